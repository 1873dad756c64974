/*
 * Opens the encrypt-on-exit and folder-bookmarks dialogs and turns a chosen set of folders into a
 * job. Folders reach the main window by being stored in the shared globals and announced with a
 * posted process-drop-list message. The job therefore starts later from the window's event loop,
 * not inside the dialog.
 */
#include "quenderlock/folder_dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include "quenderlock/encrypt_folders_on_exit_dlg.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/folder_bookmarks_dlg.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/session_end.h"
#include "program/globals_singleton.h"

void open_encrypt_folders_on_exit(QWidget* parent)
{
    {
        const globals_singleton& g = globals();
        CEncryptFoldersOnExitDlg dialog(g.paths.encrypt_folders_file, g.options.safebuffers_type, parent);
        const session_end_watch* watch = session_end_watch::instance();
        // Without a session-end watch, both coverage texts are empty strings.
        dialog.set_end_coverage(watch ? watch->coverage(session_end_kind::log_off) : QString(),
                                watch ? watch->coverage(session_end_kind::shut_down) : QString());
        dialog.DoModal();
    }
    follow_list_on_system();
}

void run_folders_as_job(const string_list& folders)
{
    globals_singleton& g = globals();
    g.dropped_items = folders;
    // Without a main window, the folders stay stored in dropped_items but no job is started.
    if (g.main_window)
        QCoreApplication::postEvent(g.main_window, new private_message_event(WM_APP_PROCESS_DROP_LIST));
}

folder_bookmarks_host program_bookmarks_host(QWidget* parent)
{
    globals_singleton& g = globals();
    return {g.bookmarks, g.paths.bookmarks_file, [parent](const string_list& folders) {
                // The Options window, when it is open, closes before the job starts.
                if (globals().options_window_open && parent)
                    QCoreApplication::postEvent(parent->window(), new QCloseEvent);
                run_folders_as_job(folders);
            }};
}

void open_folder_bookmarks(QWidget* parent)
{
    CFolderBookmarksDlg dialog(program_bookmarks_host(parent), parent);
    dialog.DoModal();
}
