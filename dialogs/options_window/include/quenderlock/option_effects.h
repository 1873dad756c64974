#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

// The system side of the Options window's switches and buttons, one function per effect. Each
// switch answers the real state after the attempt, and on failure a reason for the user. The
// parts of the program that own these effects (start at logon, swap wiping, the file
// association, the file-manager extension, the quick-restore hotkey, the dialogs of the
// utilities) plug in here.
namespace option_effects {

// What lives with the main window: it gives these once it exists. Unset, the effect does nothing.
struct shell_hooks {
    std::function<void(QWidget* main_window)> install_quick_restore;
    std::function<void()> remove_quick_restore;
    std::function<void(QWidget* parent)> open_encrypt_folders_on_exit;
    std::function<void(QWidget* parent)> open_folder_bookmarks;
    std::function<void(QWidget* main_window)> minimize_to_tray;
};
void set_shell_hooks(shell_hooks hooks);

// Start at logon: whether the program starts with the session, and switching it.
bool start_at_logon_enabled();
bool set_start_at_logon(bool on, QString& error);

// Wiping the swap space at shutdown: a system unit under root ("" for this machine; tests give a
// folder of their own so the machine's system is never touched).
void set_system_root(std::string root);
bool pagefile_clearing_enabled();
bool set_pagefile_clearing(bool on, QString& error);

// The ".drp" file association (type "quenderlock_file").
bool file_association_exists();
bool remove_file_association(const std::string& extension, const std::string& type_name);

// The file-manager extension for ".drp" files: its state, and the registration tool run with
// "-i" or "-u". Returns the tool's exit code; started tells whether it could be started.
bool check_contextmenuhandler_state(const std::string& class_id);
int run_registration_tool(bool install, bool& started);

// The quick-restore hotkey for the main window.
void install_quick_restore_hook(QWidget* main_window);
void remove_quick_restore_hook();
// The key-combination dialog; true on OK with the new combination.
bool configure_quick_restore(QWidget* parent, bool& alt, bool& ctrl, bool& shift, std::u16string& key);

// The main window into the tray (or, without a tray, the task bar).
void minimize_to_tray(QWidget* main_window);

// The dialogs of the utilities.
void open_create_sfx(QWidget* parent);
void open_encrypt_folders_on_exit(QWidget* parent);
void open_folder_bookmarks(QWidget* parent);

} // namespace option_effects
