#include "quenderlock/folder_dialogs.h"

#include "quenderlock/encrypt_folders_on_exit_dlg.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/folder_bookmarks_dlg.h"
#include "program/globals_singleton.h"
#include "quenderlock/session_end.h"

void open_encrypt_folders_on_exit(QWidget* parent)
{
    {
        const globals_singleton& g = globals();
        CEncryptFoldersOnExitDlg dialog(g.paths.encrypt_folders_file, g.options.safebuffers_type, parent);
        const session_end_watch* watch = session_end_watch::instance();
        dialog.set_end_coverage(watch ? watch->coverage(session_end_kind::log_off) : QString(),
                                watch ? watch->coverage(session_end_kind::shut_down) : QString());
        dialog.DoModal();
    }
    follow_list_on_system();
}

void open_folder_bookmarks(QWidget* parent)
{
    CFolderBookmarksDlg dialog(parent);
    dialog.DoModal();
}
