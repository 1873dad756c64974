/*
 * Opens the dialog for a verb and returns 0 for any known verb, whatever the dialog's outcome. An
 * unknown verb returns 2, and main then prints the usage line.
 */
#include "shelldlg/shell_commands.h"

#include "shelldlg/create_sfx_dlg.h"
#include "shelldlg/enter_password_dlg.h"
#include "shelldlg/view_filename_dlg.h"
#include "shelldlg/view_hint_dlg.h"

int run_shell_command(const std::string& verb, const selected_files& files)
{
    if (verb == "convert") {
        CCreateSfxDlg dialog(&files, CCreateSfxDlg::default_stub_path());
        dialog.DoModal();
    } else if (verb == "view") {
        CViewHintDlg dialog(&files);
        dialog.DoModal();
    } else if (verb == "viewf") {
        // The password lives in the Enter Password object until View Filename has closed.
        CEnterPasswordDlg password;
        // A cancelled password dialog ends the command without opening View Filename.
        if (password.DoModal() != CDialogVN::IDOK)
            return 0;
        CViewFilenameDlg dialog(&files, &password.password());
        dialog.DoModal();
    } else {
        return 2;
    }
    return 0;
}
