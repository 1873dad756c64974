#pragma once

// Gives the Options window the effects that live with the main window: the quick-restore
// hotkey, and the encrypt-on-exit and bookmark windows (which keep the session's end in step).
void connect_options_window_effects();
