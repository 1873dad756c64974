#pragma once

#include <QString>

class QWidget;

// What happens once a confirmed encrypt-folders run has ended.
enum end_action_kind : int { end_action_quit = 1, end_action_logoff = 2, end_action_shutdown = 3, end_action_restart = 4 };

// Asks the system for the end action: logging off through the desktop's own session manager
// where one answers on the session bus, otherwise by ending the caller's logind session;
// shutting down and restarting through logind (PowerOff, Reboot; polkit asks where it must).
// Quitting asks nothing. Returns an empty text on success, else the message for the user.
QString request_end_action(int action);

// Requests the end action, tells the user when the system refused it or could not be reached,
// and then quits the program in every case.
void perform_end_action(int action, QWidget* owner = nullptr);
