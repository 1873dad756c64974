#pragma once

#include "quenderlock/options_window_dlg.h"

class QWidget;

// The Options window as the main window opens it: its host is filled from the program's global
// state (the options record, the skins, the paths, the system description) and the services that
// live with the main window (the quick-restore hotkey, the tray, the encrypt-on-exit and bookmark
// windows, which keep the session's end in step).
options_window_host options_window_host_for(QWidget* main_window);

// Opens the Options window modally over the main window, marked open in the global state while
// it runs, and applies its result there (a new skin: restart on exit).
void run_options_window(QWidget* main_window);
