/*
 * Shows a read-only summary of one options record. The constructor lays out a group box with
 * caption and value labels for six options, plus an output-folder line. OnInitDialog then reads
 * the referenced options and writes "Yes"/"No", the filter's name and the folder into those
 * labels. Because the dialog keeps only a reference, the values shown are those current when the
 * dialog opens, not when it is constructed.
 */
#include "quenderlock/batch_options_dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "program/program_options.h"
#include "varn32ctrl/auto_static_vn.h"
#include "varn32qt/qt_strings.h"

namespace {

QString yes_no(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

CBatchOptionsDlg::CBatchOptionsDlg(const quenderlock::_program_options& options, QWidget* parent)
    : CDialogVN(IDD, parent), options_(options)
{
    build_template();
}

QString CBatchOptionsDlg::filter_name(int filter)
{
    // Only 1 and 2 have their own names. Every other number, including 0 and negative values,
    // reads "All Files".
    switch (filter) {
    case 1:
        return QStringLiteral("Encrypted Files Only");
    case 2:
        return QStringLiteral("Non-Encrypted Files Only");
    default:
        return QStringLiteral("All Files");
    }
}

void CBatchOptionsDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Options"));
    const dialog_units du(this);

    place(du, new QGroupBox(QStringLiteral("Options of the last batch"), this), 0, 7, 5, 226, 106);
    struct row {
        int id;
        const char* caption;
    };
    // Each row's value label takes the row's id, so OnInitDialog can fill it through control.
    static constexpr row rows[] = {
        {IDC_RECURSE, "Recurse subfolders:"},
        {IDC_OBFUSCATE, "Obfuscate file names:"},
        {IDC_ERASE, "Erase originals:"},
        {IDC_OVERWRITE, "Overwrite existing files:"},
        {IDC_CLEAR_PASSWORD, "Clear password when done:"},
        {IDC_FILTER, "Filter:"},
    };
    // The rows step 12 units from 18, so the six rows sit at 18 through 78. The loop ends with y
    // at 90, where the output-folder caption goes, and its value goes 11 units lower.
    int y = 18;
    for (const row& r : rows) {
        // Caption labels use id 0, so nothing looks them up later.
        place(du, new QLabel(QString::fromLatin1(r.caption), this), 0, 15, y, 100, 8);
        place(du, new QLabel(this), r.id, 120, y, 106, 8);
        y += 12;
    }
    place(du, new QLabel(QStringLiteral("Output folder:"), this), 0, 15, y, 100, 8);
    // The folder may be long: it keeps its beginning and its last name.
    place(du, new CAutoStaticVN(this), IDC_OUTPUT_FOLDER, 15, y + 11, 211, 8);

    auto* close = place(du, new QPushButton(QStringLiteral("&Close"), this), IDOK, 179, 117, 54, 14);
    close->setDefault(true);
    // The group box was created before the labels. Lowering it keeps it drawn beneath them, so the
    // labels are not hidden behind it.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    set_client_size(du.size(240, 138));
}

bool CBatchOptionsDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    control<QLabel>(IDC_RECURSE)->setText(yes_no(options_.recurse));
    control<QLabel>(IDC_OBFUSCATE)->setText(yes_no(options_.obfuscate_names));
    control<QLabel>(IDC_ERASE)->setText(yes_no(options_.erase_originals));
    control<QLabel>(IDC_OVERWRITE)->setText(yes_no(options_.overwrite_existing));
    control<QLabel>(IDC_CLEAR_PASSWORD)->setText(yes_no(options_.clear_password));
    control<QLabel>(IDC_FILTER)->setText(filter_name(options_.filter));
    control<CAutoStaticVN>(IDC_OUTPUT_FOLDER)
        ->SetWindowTextW(options_.output_folder.empty() ? QStringLiteral("Same as input folder")
                                                        : to_qstring(options_.output_folder));
    return true;
}
