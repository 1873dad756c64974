#pragma once

class QWidget;

// The two system switches, kept in the current options. read true: the option takes the state
// the system is in. read false: the system is set to the option, then read again, so the option
// always shows the real state. A write that fails shows its message (2011, 2010) over parent.

// Start at logon: the user's autostart entry running the program with "/minimized". Per user,
// so anyone may switch it.
void start_at_logon_switch(bool read, QWidget* parent = nullptr);
// Clear swap at shutdown: the swap-wiping unit installed and enabled. Only an administrator
// changes it; for anyone else a write is skipped without a message.
void clear_page_file_switch(bool read, QWidget* parent = nullptr);

// Start-up: reads both switches.
void read_system_switches();
