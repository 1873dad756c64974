#include "quenderlock/folder_dialogs.h"

#include <QAction>
#include <QMenu>
#include <memory>

#include "quenderlock/encrypt_folders_on_exit_dlg.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/folder_bookmarks_dlg.h"
#include "quenderlock/session_end.h"

void open_encrypt_folders_on_exit(QWidget* parent)
{
    {
        CEncryptFoldersOnExitDlg dialog(parent);
        dialog.DoModal();
    }
    if (session_end_watch* watch = session_end_watch::instance())
        watch->set_block(folders_run_at_shutdown());
}

void open_folder_bookmarks(QWidget* parent)
{
    CFolderBookmarksDlg dialog(parent);
    dialog.DoModal();
}

void show_options_stand_in(QWidget* window, const QPoint& global_pos)
{
    // Shown without waiting for it, as a click elsewhere only closes it.
    auto* menu = new QMenu(window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu->addAction(QStringLiteral("Encrypt Folders on Exit...")), &QAction::triggered, window,
                     [window] { open_encrypt_folders_on_exit(window); });
    QObject::connect(menu->addAction(QStringLiteral("Manage Folder Bookmarks...")), &QAction::triggered, window,
                     [window] { open_folder_bookmarks(window); });
    menu->popup(global_pos);
}
