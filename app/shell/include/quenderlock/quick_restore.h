#pragma once

#include <QString>

class QWidget;
class main_window;

// The quick-restore hotkey: the keyboard hook library loaded beside the program, told the
// combination, and fed by a system-wide grab of that combination. Every press of it reaches the
// main window as WM_APP_QUICK_RESTORE.

// Installs the hook for the main window when "EnableQuickRestore" is on; true when it runs.
// Failures switch the option off (kept where no X display is: a Wayland session); they are
// shown (each message once per run), or, when failure is given, put there every time for the
// caller to show.
bool install_quick_restore_hook(QWidget* main_window, QString* failure = nullptr);
// Removes the hook and unloads the library; false after a failure, which is shown.
bool remove_quick_restore_hook();
bool quick_restore_hook_installed();

// WM_APP_QUICK_RESTORE: between the tray and the screen, at most once per 300 ms, and not
// while the Options window is open.
void on_quick_restore_message(main_window& window);

// For the Options window.
// Whether a hotkey can work on this desktop (an X display is needed); the reason when not.
bool quick_restore_available(QString* reason = nullptr);
// Switches "EnableQuickRestore" and installs or removes the hook; true when the hook runs.
// Switching on without a combination chosen takes Alt+Q. A hook that does not run switches the
// option off again (failure, when given, says why).
bool set_quick_restore_enabled(QWidget* main_window, bool on, QString* failure = nullptr);
// Runs the key-combination dialog over parent with the current combination; on OK the hook is
// removed, the new combination stored, and the hook installed again (failure as above). True
// on OK.
bool change_quick_restore_combination(QWidget* main_window, QWidget* parent, QString* failure = nullptr);
// Whether the desktop has a tray to minimise into (otherwise the task bar serves).
bool tray_exists();
