/*
 * Shows each file's password hint, which is read from the file header without a password, mapping
 * header errors to short texts.
 */
#include "shelldlg/view_hint_dlg.h"

#include "codec/errors.h"
#include "codec/file_info.h"

CViewHintDlg::CViewHintDlg(const selected_files* files, QWidget* parent)
    : shell_list_dialog(IDD, QStringLiteral("Quenderlock - View Password Hint"), QStringLiteral("Password Hint"),
                        files, parent)
{
}

QString CViewHintDlg::result_for(const selected_file& file)
{
    QString hint;
    try {
        hint = QString::fromStdU16String(codec::read_file_header(file.engine_path()).hint);
    } catch (const codec::err_exception& e) {
        if (e.code() == codec::err_invalid_file)
            return QStringLiteral("Not Quenderlock File");
        if (e.code() == codec::err_version)
            return QStringLiteral("Invalid File Version");
        return QStringLiteral("Unable to read file");
    }
    // An empty hint is shown as "-" so that the cell is never blank.
    return hint.isEmpty() ? QStringLiteral("-") : hint;
}
