/*
 * Base for read-only result windows that show one list row per selected file with a file name and
 * a result column, a total count and a Close button. OnInitDialog fills the rows, asking the
 * subclass's result_for for each usable file between the begin_files and end_files hooks.
 */
#include "shelldlg/list_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "varn32ctrl/list_ctrl_vn.h"

shell_list_dialog::shell_list_dialog(int template_id, const QString& caption, const QString& result_heading,
                                     const selected_files* files, QWidget* parent)
    : CDialogVN(template_id, parent), files_(files), result_heading_(result_heading)
{
    setWindowTitle(caption);
    const dialog_units du(this);
    place(du, new CListCtrlVN(this), IDC_LIST, 7, 7, 257, 98);
    place(du, new QLabel(QStringLiteral("Total objects"), this), 0, 7, 114, 50, 8);
    place(du, new QLabel(QStringLiteral("<objects>"), this), IDC_OBJECTS, 60, 114, 80, 8);
    auto* close = place(du, new QPushButton(QStringLiteral("&Close"), this), IDOK, 214, 111, 50, 14);
    close->setDefault(true);
    set_client_size(du.size(271, 134));
}

CListCtrlVN* shell_list_dialog::list() const
{
    return control<CListCtrlVN>(IDC_LIST);
}

bool shell_list_dialog::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    // The total counts every selected file, unusable names included.
    control<QLabel>(IDC_OBJECTS)->setText(QString::number(long(files_->size())));
    CListCtrlVN* rows = list();
    rows->SetStyleVN(true);
    rows->InsertColumn(0, QStringLiteral("Filename"), 220);
    rows->InsertColumn(1, result_heading_, 160);
    const QIcon icon = first_file_icon(*files_);
    begin_files();
    for (const selected_file& file : *files_) {
        // Files whose names are not UTF-8 never reach result_for and show the fixed text instead.
        const QString result = file.usable ? result_for(file) : unusable_name_text();
        const int row = rows->InsertItem(rows->GetItemCount(), file.file_name(), icon);
        rows->SetItemText(row, 1, result);
    }
    end_files();
    return true;
}
