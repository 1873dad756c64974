#pragma once

#include <functional>
#include <string>

#include "program/auto_folder_item.h"
#include "program/exit_run_record.h"

class QWidget;

// The encrypt-on-exit list at the program's and the session's end: quitting, logging off or
// shutting down.

// Whether the program may quit, or the session may end, now. Refuses while the skin console is
// open (quitting only) or a job works (the window comes back from the tray), asks before
// quitting, removes the tray icon (remove_tray_icon, when given) and runs the list's folders for
// that end type: at once when quitting, and after the refused query for log off and shut down
// (WM_APP_SESSION_END_JOB is posted to the window; that run ends the session itself).
bool check_end_request(session_end_kind end, QWidget* window, const std::function<void()>& remove_tray_icon = {});

// Runs the list's folders for the end type in the run window with the main window hidden and
// the options kept; a confirmed run then performs its end action, a cancelled one shows the
// window again with session_end_mode back at quit.
void run_encrypt_folders(session_end_kind end, QWidget* window);

// The session ends already (the desktop's session manager has said so, or a termination signal
// came while the session closes): runs the list's folders for that end at once, without asking,
// and asks nothing of the system afterwards. False when no folder runs at that end, or a run is
// open already.
bool run_encrypt_folders_as_session_ends(session_end_kind end, QWidget* window);

// The list as stored; messages about the data file are shown over owner.
auto_folder_list load_folder_list(QWidget* owner);

// Whether any folder of the stored list runs at that end (a data file that had to be reset is
// reported).
bool folders_run_at(session_end_kind end);

// At start-up: a run as the session or the machine ended that was cut short is said, with the
// folders that may not be encrypted, in a message and in the journal.
void report_cut_short_run(QWidget* owner);
// The journal's line of such a run: the message, each folder name as its own bytes.
std::string cut_short_run_journal_text(const exit_run_record& record);

// The system follows the stored list: the session's "block" lock while folders run at shutdown,
// and the user service that runs the list as the last session ends or the machine shuts down
// while folders run at either.
void follow_list_on_system();

// True while the run window is open, and once a confirmed run has asked for its end action.
bool folder_run_open();
bool end_action_requested();
