#pragma once

#include <QEvent>
#include <string>

#include "program/job_event_message.h"
#include "varn32/drop_items.h"

// The main window's private messages, as event types with their numbers, its commands and
// its timers. Second instances, the hook and the shell's own parts reach the window through
// these; the worker's event (WM_APP_JOB_EVENT) is the program state's, since dialogs take it too.

enum private_message : int {
    WM_APP_QUICK_RESTORE = 33018,      // from the keyboard hook
    WM_APP_ACTIVATE = 33019,           // from a second instance started without paths
    WM_APP_OPEN_ARGUMENTS = 33020,     // the command-line items are waiting
    WM_APP_SESSION_END_JOB = 33021,    // run the encrypt-folders list for the session's end
    WM_APP_PROCESS_DROP_LIST = 33024,  // a bookmark's folders are the dropped items
    WM_APP_JOB_DONE_VISIBLE = 33025,   // a job ended with the window on the screen
    WM_APP_TRAY_NOTIFY = 33068,        // from the tray icon
};

constexpr QEvent::Type event_type(private_message message)
{
    return QEvent::Type(int(message));
}

// A private message without parameters.
class private_message_event : public QEvent {
public:
    explicit private_message_event(private_message message) : QEvent(event_type(message)) {}
};

// The dropped-files message: a drop block (a second instance's hand-over, or our own command
// line) or the text/uri-list of a drop on the window. The receiver owns what it carries.
class drop_files_event : public QEvent {
public:
    static constexpr int message_number = 563;
    static constexpr QEvent::Type type_id = QEvent::Type(QEvent::User + message_number);

    explicit drop_files_event(drop_block block) : QEvent(type_id), block_(std::move(block)) {}
    explicit drop_files_event(std::string uri_list) : QEvent(type_id), uri_list_(std::move(uri_list)), is_uri_list_(true) {}

    bool is_uri_list() const { return is_uri_list_; }
    drop_block& block() { return block_; }
    const std::string& uri_list() const { return uri_list_; }

private:
    drop_block block_;
    std::string uri_list_;
    bool is_uri_list_ = false;
};

// Commands of the main window (menus and accelerators).
enum main_command : int {
    ID_BOOKMARK_FIRST = 25000,       // + bookmark number
    ID_HELP = 32772,                 // F1, tray menu "Help"
    ID_MINIMIZE_TO_TRAY = 32780,     // working menu "Minimize to System Tray"
    ID_OPEN_QUENDERLOCK = 32781,     // tray menu "Open Quenderlock"
    ID_SKIN_CONSOLE = 32794,         // F5
    ID_STOP_JOB = 40006,             // working menu "Stop Encrypting/Decrypting"
    ID_QUIT = 40013,                 // Alt+X, tray menu "Quit"
};

// Timers of the main window.
enum main_timer : int {
    TIMER_STATUS_ROTATION = 1,       // 4000 ms while a job processes files
    TIMER_QUICK_RESTORE_REARM = 2,   // 300 ms after a quick-restore toggle
    TIMER_TRAY_ANIMATION = 15,
    TIMER_WINDOW_ANIMATION = 16,     // the window animator's own
};

inline constexpr int status_rotation_interval_ms = 4000;

// Resources the main window uses.
enum main_resource : int {
    IDR_MAINFRAME = 128,             // program icon
    IDR_ACCELERATORS = 130,
    IDR_WORKING_MENU = 169,
    IDB_MENU_TO_TRAY = 173,
    IDB_MENU_STOP = 174,
    IDB_MENU_OPEN = 176,
    IDB_MENU_QUIT = 177,
};

// The status texts and messages of the main window.
inline constexpr char16_t program_version_text[] = u"Quenderlock v" QL_VERSION_TEXT;
enum main_string : int {
    IDS_VIEW_LOG_NOW = 1001,
    IDS_REALLY_QUIT = 1500,
    IDS_BUSY_WORKING = 2007,
    IDS_SKIN_CONSOLE_OPEN = 2008,
};
