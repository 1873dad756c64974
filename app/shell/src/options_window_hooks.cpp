/*
 * Joins the Options window to the shell. options_window_host_for copies the program options,
 * skins, paths and system description into a host, with callbacks that act on the main window or
 * open the folder dialogs. run_options_window shows the dialog modally with options_window_open
 * set for its whole life, then records any restart request.
 */
#include "quenderlock/options_window_hooks.h"

#include <QWidget>

#include "program/globals_singleton.h"
#include "quenderlock/folder_dialogs.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/quick_restore.h"
#include "varn32ctrl/command.h"
#include "varn32qt/qt_strings.h"

options_window_host options_window_host_for(QWidget* shell_window)
{
    globals_singleton& g = globals();
    options_window_host host(g.options);
    host.skins = g.skin_files;
    host.system_description = to_qstring(g.system_information.text());
    host.settings_file = g.paths.settings_file;
    host.update_data = g.paths.update_data;
    host.program_folder = g.paths.program_folder;
    host.sfx_stub = g.paths.sfx_stub;
    host.main_window = shell_window;
    host.apply_always_on_top = [shell_window] {
        // For any widget other than a main_window the cast yields null and the callback does
        // nothing.
        if (auto* window = dynamic_cast<main_window*>(shell_window))
            window->apply_always_on_top();
    };
    host.minimize_to_tray = [shell_window] {
        if (shell_window)
            send_command(shell_window, ID_MINIMIZE_TO_TRAY);
    };
    host.set_quick_restore = [shell_window](bool on, QString& failure) { set_quick_restore_enabled(shell_window, on, &failure); };
    host.configure_quick_restore = [shell_window](QWidget* parent, QString& failure) {
        change_quick_restore_combination(shell_window, parent, &failure);
    };
    host.open_encrypt_folders_on_exit = [](QWidget* parent) { open_encrypt_folders_on_exit(parent); };
    host.open_folder_bookmarks = [](QWidget* parent) { open_folder_bookmarks(parent); };
    return host;
}

void run_options_window(QWidget* shell_window)
{
    globals_singleton& g = globals();
    g.options_window_open = true;
    options_window_result result;
    {
        COptionsWindowDlg window(options_window_host_for(shell_window), shell_window);
        g.options_window = &window;   // so that the session's end or a bookmark run can close it
        window.DoModal();
        result = window.result();
    }
    // Cleared only after the dialog has been destroyed at the end of the block above.
    g.options_window_open = false;
    // Only ever set here, never cleared, so a later run that asks no restart keeps an earlier
    // request.
    if (result.restart)
        g.restart_on_exit = true;
}
