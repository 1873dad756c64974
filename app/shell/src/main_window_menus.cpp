// The main window's commands: its keys, its right-click choices, the working menu and the
// commands the menus and the tray send it.
#include "quenderlock/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>
#include <memory>

#include "program/globals_singleton.h"
#include "program/help_pages.h"
#include "quenderlock/folder_dialogs.h"
#include "quenderlock/log_viewer_dlg.h"
#include "quenderlock/options_window_hooks.h"
#include "quenderlock/skin_console.h"
#include "varn32ctrl/command.h"
#include "varn32ctrl/menu_helpers.h"
#include "varn32qt/resources.h"

void main_window::install_accelerators()
{
    // Accelerator table 130. Like the program's message loop, the keys act only while no modal
    // dialog runs its own loop.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::Key_F1), ID_HELP},
        {QKeySequence(Qt::Key_F5), ID_SKIN_CONSOLE},
        {QKeySequence(Qt::ALT | Qt::Key_X), ID_QUIT},
    };
    for (const auto& [sequence, command] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = command] {
            if (!QApplication::activeModalWidget())
                send_command(this, command);
        });
    }
}

bool main_window::on_command(int command)
{
    globals_singleton& g = globals();
    if (command >= ID_BOOKMARK_FIRST && command < ID_BOOKMARK_FIRST + int(g.bookmarks.size())) {
        run_folders_as_job(g.bookmarks[std::size_t(command - ID_BOOKMARK_FIRST)]->folders);
        return true;
    }
    switch (command) {
    case ID_HELP:
        open_help();
        return true;
    case ID_SKIN_CONSOLE:
        // The skin debug console opens only while a skin is applied and no job works.
        if (g.skin_applied && !g.job.working())
            open_skin_console(this);
        return true;
    case ID_MINIMIZE_TO_TRAY:
        tray_.minimize_to_tray();
        return true;
    case ID_OPEN_QUENDERLOCK:
        tray_.restore_from_tray();
        return true;
    case ID_STOP_JOB:
        g.job.RequestStop();
        update();
        return true;
    case ID_QUIT:
        close();
        return true;
    default:
        return false;
    }
}

void main_window::show_working_menu(const QPoint& global_pos)
{
    std::unique_ptr<QMenu> menu(load_menu_popup(IDR_WORKING_MENU, 0, this));
    if (!menu)
        return;
    const std::pair<int, int> bitmaps[] = {{ID_MINIMIZE_TO_TRAY, IDB_MENU_TO_TRAY}, {ID_STOP_JOB, IDB_MENU_STOP}};
    for (const auto& [command, bitmap] : bitmaps) {
        QAction* item = find_menu_command(menu.get(), command);
        if (item && item->isEnabled())
            item->setIcon(QIcon(globals().menu_item_bitmap(bitmap)));
    }
    QAction* first = menu->actions().value(0);
    auto* title = new QAction(QString::fromUtf16(program_version_text), menu.get());
    title->setData(0);
    menu->insertAction(first, title);
    menu->setDefaultAction(title);
    menu->insertSeparator(first);
    working_menu_ = menu.get();
    track_popup_menu(menu.get(), global_pos, this);
}

void main_window::open_help()
{
    ::open_help(this, help_contents);
}

// A right-click: the working menu while a job works, else the bookmark menu (Shift), the log
// (Ctrl) or the Options window.
void main_window::on_right_click(const QPoint& global_pos, Qt::KeyboardModifiers modifiers)
{
    const globals_singleton& g = globals();
    if (g.job.working()) {
        show_working_menu(global_pos);
    } else if (g.options_window_open || g.skin_console_open) {
        // Nothing else opens while one of them is open.
    } else if (modifiers & Qt::ShiftModifier) {
        show_bookmark_menu(this, global_pos);
    } else if (modifiers & Qt::ControlModifier) {
        open_log_viewer(CLogViewerDlg::mode_on_request);
    } else {
        run_options_window(this);
    }
}
