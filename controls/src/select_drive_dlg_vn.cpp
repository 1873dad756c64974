/*
 * Lets the user choose one of the fixed drives a drive_source reports, listing each as root, label
 * and serial, and can return the chosen drive's details. get_drive_info turns a source's volume
 * facts into the fixed 32-unit fields of drive_info. It is used both to fill the list and, in
 * get_selected_drive_info, to query the chosen root again. Drives that are removable, unknown to
 * the source or have serial 0 are left out.
 */
#include "varn32ctrl/select_drive_dlg_vn.h"

#include <QComboBox>
#include <algorithm>

#include "varn32ctrl/drive_source.h"
#include "varn32ctrl/image_button_vn.h"

namespace {

// Copies text into a fixed field, cut to leave room for the terminator.
void copy_field(char16_t (&field)[32], const QString& text)
{
    // Longer text is cut at 31 units. For example, a 40-unit label keeps its first 31, followed by
    // a zero.
    const qsizetype units = std::min<qsizetype>(text.size(), 31);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), units, field);
    field[units] = u'\0';
}

QString field_text(const char16_t (&field)[32])
{
    // The text runs to the first zero, or to 32 units if there is none.
    return QString::fromUtf16(field, std::find(field, field + 32, u'\0') - field);
}

} // namespace

CSelectDriveDlgVN::CSelectDriveDlgVN(QWidget* parent, const drive_source* source)
    : CDialogVN(IDD, parent), source_(source ? *source : mounted_volumes())
{
    setWindowTitle(QStringLiteral("Select Drive"));
    const dialog_units du(this);
    place(du, new QComboBox(this), id_drives, 7, 7, 185, 14);
    place(du, new CImageButtonVN(QStringLiteral("&OK"), this), IDOK, 88, 26, 50, 14);
    place(du, new CImageButtonVN(QStringLiteral("C&ancel"), this), IDCANCEL, 142, 26, 50, 14);
    set_client_size(du.size(199, 47));
}

QString CSelectDriveDlgVN::entry_text(const QString& root, const QString& label, const QString& serial_text)
{
    // For example, "/mnt/data", "Backup" and "00AB12CD" give "/mnt/data - Backup (serial #:
    // 00AB12CD)", cut to 1024 characters.
    return QStringLiteral("%1 - %2 (serial #: %3)").arg(root, label, serial_text).left(1024);
}

bool CSelectDriveDlgVN::get_drive_info(const drive_source& source, const QString& root, drive_info* info,
                                       bool allow_removable)
{
    if (!info)
        return false;
    const std::optional<volume_facts> facts = source.query(root);
    if (!facts || (facts->removable && !allow_removable) || facts->serial == 0)
        return false;
    info->max_component_length = 255;
    copy_field(info->volume_name, facts->label);
    copy_field(info->file_system_name, facts->file_system);
    info->file_system_flags = facts->flags;
    info->max_component_length = facts->max_component_length;
    // The serial is shown as eight upper-case hex digits with leading zeros, so 0xab12cd becomes
    // "00AB12CD".
    copy_field(info->serial_text, QStringLiteral("%1").arg(facts->serial, 8, 16, QLatin1Char('0')).toUpper());
    return true;
}

bool CSelectDriveDlgVN::get_selected_drive_info(drive_info* info) const
{
    if (selected_root_.isEmpty())
        return false;
    // The root is queried again, so the details reflect the drive at call time, and the call fails
    // if it no longer qualifies.
    return get_drive_info(source_, selected_root_, info, false);
}

bool CSelectDriveDlgVN::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    auto* list = control<QComboBox>(id_drives);
    for (const QString& root : source_.roots()) {
        drive_info info{};
        if (!get_drive_info(source_, root, &info, false))
            continue;
        // The root is kept as item data, so OnOK can read it back without parsing the display
        // text.
        list->addItem(entry_text(root, field_text(info.volume_name), field_text(info.serial_text)), root);
    }
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    return true;
}

void CSelectDriveDlgVN::OnOK()
{
    const auto* list = control<QComboBox>(id_drives);
    // With an empty list, selected_root_ keeps its previous value.
    if (list->currentIndex() >= 0)
        selected_root_ = list->currentData().toString();
    EndDialog(IDOK);
}
