/*
 * Builds and runs an expanding dialog that creates a random password and makes sure the user keeps
 * it before OK is accepted. The collapsed part holds the password field, a strength meter, a
 * length spin box with a chars/bits unit, and the buttons. The expanded part offers copying to the
 * clipboard and saving as XML. kept_ records whether the current password was copied, saved or
 * confirmed. Create New clears it, and OnOK insists on it before copying the text into the
 * fixed-size result_ buffer that resulting_password reads.
 */
#include "varn32ctrl/random_password_creator_dlg_vn.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "varn32/random.h"
#include "varn32ctrl/balloon_help_vn.h"
#include "varn32ctrl/image_button_vn.h"
#include "password_xml.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32qt/clipboard.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"

namespace {

constexpr std::uint32_t result_capacity = 4096;   // bytes: 2047 characters and the terminator

QLabel* warning_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

CRandomPasswordCreatorDlgVN::CRandomPasswordCreatorDlgVN(QWidget* parent)
    : CExpandingDialogVN(IDD, parent)
{
    // id_frame and id_expand name controls that build_template places afterwards: the
    // collapsed-area frame and the toggle button. The toggle gets its two captions here.
    SetFrameID(id_frame);
    SetBtnID(id_expand);
    SetExpandButtonTexts(QStringLiteral("&Save"), QStringLiteral("&Hide"));
    build_template();
}

CRandomPasswordCreatorDlgVN::~CRandomPasswordCreatorDlgVN() = default;

void CRandomPasswordCreatorDlgVN::build_template()
{
    setWindowTitle(QStringLiteral("Random Password Creator"));
    const dialog_units du(this);

    // The collapsed area: the password group and the button column.
    auto* frame = place(du, new QFrame(this), id_frame, 0, 0, 282, 88);
    frame->setFrameShape(QFrame::NoFrame);

    place(du, new QGroupBox(QStringLiteral("&Password"), this), 0, 7, 5, 200, 78);
    auto* password = place(du, new QLineEdit(this), id_password, 15, 18, 146, 14);
    // 2047 characters matches result_capacity, so whatever the field holds fits the copy OnOK
    // makes.
    password->setMaxLength(2047);
    // Keeping the password is one click away: the originals go once it is used.
    auto* copy_now = place(du, new CImageButtonVN(QStringLiteral("Cop&y"), this), id_copy_now, 165, 18, 34, 14);
    copy_now->setToolTip(QStringLiteral("Copy to clipboard"));
    place(du, new CProgressCtrlVN(this), id_meter, 15, 37, 184, 12);
    auto* length_label = place(du, new QLabel(QStringLiteral("Created password &length:"), this), 0, 15, 58, 92, 8);
    auto* spin = place(du, new QSpinBox(this), id_length_spin, 110, 55, 42, 14);
    spin->setAlignment(Qt::AlignRight);
    // The spin box's inner line edit gets id_length_edit's number as its object name, as far as
    // one is found.
    if (auto* edit = spin->findChild<QLineEdit*>())
        edit->setObjectName(QString::number(id_length_edit));
    length_label->setBuddy(spin);
    auto* unit = place(du, new QComboBox(this), id_unit, 156, 55, 43, 14);
    unit->addItems({QStringLiteral("chars"), QStringLiteral("bits")});

    place(du, new CImageButtonVN(QStringLiteral("C&reate New"), this), id_create, 216, 9, 58, 14);
    place(du, new CImageButtonVN(QStringLiteral("&OK"), this), IDOK, 216, 27, 58, 14);
    place(du, new CImageButtonVN(QStringLiteral("C&ancel"), this), IDCANCEL, 216, 45, 58, 14);
    place(du, new CImageButtonVN(this), id_expand, 216, 69, 58, 14);

    // The expanded part: keeping the password.
    place(du, new QGroupBox(QStringLiteral("Store password for later use"), this), 0, 7, 93, 267, 100);
    place(du,
          warning_label(QStringLiteral("WARNING: Don't forget to clear your clipboard after you are done with the "
                                       "password. Other users can easily access your clipboard and that way steal "
                                       "your password."),
                        this),
          0, 15, 106, 176, 40);
    place(du, new CImageButtonVN(QStringLiteral("&Copy to clipboard"), this), id_copy, 196, 115, 72, 14);
    place(du,
          warning_label(QStringLiteral("WARNING: The saved file is an XML text file that can be opened with any text "
                                       "editor. We recommend that you copy the file to a safe place or encrypt it."),
                        this),
          0, 15, 149, 176, 40);
    place(du, new CImageButtonVN(QStringLiteral("Sa&ve to file..."), this), id_save, 196, 158, 72, 14);

    // The marker frame and the groups stay behind the controls they surround.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    frame->lower();
    set_client_size(du.size(282, 200));
}

bool CRandomPasswordCreatorDlgVN::OnInitDialog()
{
    CExpandingDialogVN::OnInitDialog();

    auto* meter = control<CProgressCtrlVN>(id_meter);
    // The range 0–32 matches the character limit of the spin box, because on_create sets the
    // position to the length in characters. The factor 8 and the "Bits: " caption are handed to
    // the meter for drawing.
    meter->SetRange(0, 32);
    meter->SetText(QStringLiteral("Bits: "));
    meter->MultiplyPosWithForDraw(8);
    meter->SetPosition(0);

    // The unit starts at characters, with 5 to 32 allowed and 16 chosen. on_unit_changed rescales
    // these when bits is picked.
    control<QComboBox>(id_unit)->setCurrentIndex(unit_chars);
    auto* spin = control<QSpinBox>(id_length_spin);
    spin->setRange(5, 32);
    spin->setValue(16);

    connect(control<QAbstractButton>(id_create), &QAbstractButton::clicked, this, [this] { on_create(); });
    connect(control<QAbstractButton>(id_copy), &QAbstractButton::clicked, this, [this] { on_copy(id_copy); });
    // Both copy buttons share on_copy, which shows its balloon at the button that was pressed.
    connect(control<QAbstractButton>(id_copy_now), &QAbstractButton::clicked, this, [this] { on_copy(id_copy_now); });
    connect(control<QAbstractButton>(id_save), &QAbstractButton::clicked, this, [this] { on_save(); });
    connect(control<QComboBox>(id_unit), &QComboBox::currentIndexChanged, this,
            [this](int index) { on_unit_changed(index); });
    return true;
}

QString CRandomPasswordCreatorDlgVN::resulting_password() const
{
    // result_ stays empty until OnOK has allocated and filled it, so before that an empty string
    // is returned.
    if (!result_.data())
        return QString();
    // The bytes are read as UTF-16 up to their first zero unit.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(result_.data()));
}

int CRandomPasswordCreatorDlgVN::current_length()
{
    auto* spin = control<QSpinBox>(id_length_spin);
    // In characters the spin value is the length as it stands.
    if (control<QComboBox>(id_unit)->currentIndex() != unit_bits)
        return spin->value();
    int bits = spin->value();
    // In bits the value is rounded up to a whole byte, written back to the spin box and turned
    // into characters. For example, 45 becomes 48 and yields 6. Passing 256 restarts at 40, which
    // is already a multiple of 8.
    while (bits % 8 != 0) {
        ++bits;
        if (bits > 256)
            bits = 40;
    }
    spin->setValue(bits);
    return bits / 8;
}

void CRandomPasswordCreatorDlgVN::on_unit_changed(int index)
{
    if (index == last_unit_)
        return;
    auto* spin = control<QSpinBox>(id_length_spin);
    const int former = spin->value();
    // The range is changed before the value, so the old value may be clamped first. Then the
    // scaled value is set: 16 chars becomes 128 bits, and 45 bits becomes 5 chars because the
    // division drops the remainder.
    if (index == unit_bits) {
        spin->setRange(40, 256);
        spin->setValue(former * 8);
    } else {
        spin->setRange(5, 32);
        spin->setValue(former / 8);
    }
    last_unit_ = index;
}

void CRandomPasswordCreatorDlgVN::on_create()
{
    const int length = current_length();
    // The length is in characters, and in bits mode it is derived after rounding.
    std::u16string created = random_string(length);
    control<QLineEdit>(id_password)->setText(to_qstring(created));
    control<CProgressCtrlVN>(id_meter)->SetPosition(length);
    // Once the field holds the text, the local copy is overwritten with zeros.
    std::fill(created.begin(), created.end(), u'\0');
    // A new password has been neither copied nor saved, so OK will ask again.
    kept_ = false;
}

bool CRandomPasswordCreatorDlgVN::check_password()
{
    if (!control<QLineEdit>(id_password)->text().isEmpty())
        return true;
    CBalloonHelpVN::LaunchAtControl(control(id_create), QStringLiteral("Create new password"),
                                    QStringLiteral("You have not created any password yet.\nClick 'Create New' "
                                                   "button to create a password."));
    return false;
}

void CRandomPasswordCreatorDlgVN::OnOK()
{
    // The dialog stays open if there is no password yet or the user has not confirmed keeping it.
    if (!check_password() || !confirm_kept())
        return;
    const QString text = control<QLineEdit>(id_password)->text();
    // If Allocate fails nothing is copied, but the dialog still closes with IDOK.
    if (result_.Allocate(result_capacity)) {
        // At most 4096 / 2 − 1 = 2047 UTF-16 units are copied, two bytes each. This copy never
        // writes the last two bytes of the 4096.
        const qsizetype units = std::min<qsizetype>(text.size(), result_capacity / 2 - 1);
        std::copy_n(reinterpret_cast<const std::uint8_t*>(text.utf16()), units * 2, result_.data());
    }
    EndDialog(IDOK);
}

bool CRandomPasswordCreatorDlgVN::confirm_kept()
{
    if (kept_)
        return true;
    // The question is asked only while kept_ is false. A Yes, a copy or a successful save sets it,
    // and Create New clears it.
    const int answer = msgbox(this,
                              QStringLiteral("Have you copied or saved this password?\n\nThe files are encrypted "
                                             "with it and can be opened only with it; it is not shown again."),
                              windowTitle(), mb::yes_no | mb::icon_question);
    // Any answer but Yes keeps the dialog open and points the user at the Copy button.
    if (answer != mb::id_yes) {
        CBalloonHelpVN::LaunchAtControl(control(id_copy_now), QStringLiteral("Keep your password"),
                                        QStringLiteral("Copy the password, or save it to a file with 'Save',\n"
                                                       "before you use it."));
        return false;
    }
    kept_ = true;
    return true;
}

void CRandomPasswordCreatorDlgVN::on_copy(int button)
{
    if (!check_password())
        return;
    copy_text_to_clipboard(control<QLineEdit>(id_password)->text());
    kept_ = true;
    CBalloonHelpVN::LaunchAtControl(control(button), QStringLiteral("Copied"),
                                    QStringLiteral("Above password was copied to clipboard."));
}

void CRandomPasswordCreatorDlgVN::on_save()
{
    if (!check_password())
        return;
    QString path;
    // Cancelling the file dialog leaves kept_ as it was.
    if (!browse_saveas_filename(this, QString(), {{QStringLiteral("XML files"), QStringLiteral("*.xml")}}, 0,
                                QStringLiteral(".txt"), path))
        return;
    // kept_ is set only when the file was written, so after a failed save OK still asks.
    if (save_password_xml(path, control<QLineEdit>(id_password)->text())) {
        kept_ = true;
        CBalloonHelpVN::LaunchAtControl(control(id_save), QStringLiteral("Password saved"),
                                        QStringLiteral("Above password has been saved to the selected XML file."));
    } else {
        CBalloonHelpVN::LaunchAtControl(control(id_save), QStringLiteral("Password not saved"),
                                        QStringLiteral("The password could not be written to the selected file."));
    }
}

bool CRandomPasswordCreatorDlgVN::save_password_xml(const QString& path, const QString& password)
{
    return write_password_xml(path, password);
}
