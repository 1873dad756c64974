#pragma once

#include "program/steady_seconds.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <Qt>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/batch_job.h"
#include "program/folder_bookmark.h"
#include "program/program_options.h"
#include "program/program_paths.h"
#include "program/session_end_kind.h"
#include "program/settings_file.h"
#include "program/skin_attributes.h"
#include "program/skin_files.h"
#include "varn32/string_list.h"
#include "varn32/sysinfo.h"
#include "varn32skin/skin.h"

class QWidget;

namespace quenderlock {

// A bitmap shown beside a menu item, loaded once at start-up.
struct _menu_item_bitmap {
    int resource = 0;
    QPixmap bitmap;
};

} // namespace quenderlock

// What the main window shows while a job works.
enum display_state_value : int {
    display_idle = 0,
    display_cancelling = codec::display_cancelling,  // 1
    display_erasing = codec::display_erasing,        // 2
    display_current_file = 3,                        // 3, 4 and 5 rotate while a job works
    display_total = 4,
    display_elapsed = 5,
};

// The program's one global state: the options, the batch job, the file lists and every path.
// Created before start-up, it lives until process exit; globals() reaches it from everywhere.
class globals_singleton {
public:
    globals_singleton();
    ~globals_singleton();
    globals_singleton(const globals_singleton&) = delete;
    globals_singleton& operator=(const globals_singleton&) = delete;

    // Start-up's initialisation of the global state: paths, the settings folder, the skins,
    // the password buffer, the account and system facts, the menu bitmaps and the bookmarks.
    // Returns the message that ends start-up, or an empty text. Messages to show without
    // ending start-up (a data file that was reset) are added to notices.
    QString initialise(std::vector<QString>& notices);

    // Options: the current ones and the batch's copy (the options of the last batch).
    quenderlock::_program_options options;
    quenderlock::_program_options last_options;
    settings_file settings{std::u16string()};

    // The batch job record.
    codec::codec job;

    program_paths paths;
    string_list command_line_items;
    bool start_minimized = false;
    std::uint32_t instance_handle = 0;
    varn32::sysinfo system_information;
    skin_file_list skin_files;
    // The skin shown (built when one is selected) and its attributes.
    varn32skin::skin skin;
    skin_attribute_list skin_attributes;
    std::vector<std::shared_ptr<quenderlock::_menu_item_bitmap>> menu_item_bitmaps;
    Qt::CursorShape move_cursor = Qt::SizeAllCursor;
    bookmark_list bookmarks;

    // The main window and what it shows.
    QPointer<QWidget> main_window;
    string_list dropped_items;
    string_list job_file_list;
    bool decrypt_mode = true;
    bool has_folders = false;
    std::atomic<int> display_state{display_idle};
    int current_percent = -1;
    int overall_percent = -1;
    QString event_file_name;
    std::int64_t job_start_time = 0;   // seconds of the steady clock
    std::u16string total_size_text;
    bool password_dialog_open = false;
    bool options_window_open = false;
    QPointer<QWidget> options_window;   // while it is open, so that others can close it
    bool restart_on_exit = false;       // start a new copy once this one has let go and saved
    bool skin_console_open = false;
    bool skin_applied = false;
    bool log_question_pending = false;
    session_end_kind session_end_mode = session_end_kind::quit;

    // Builds the job file list from the dropped items by the recurse flag and the filter of
    // the options, and sets the decrypt-mode and has-folders flags.
    void rebuild_file_list();

    // Takes the job start time and starts the batch worker on the job file list with the current
    // options and password; its events go to sink. False when a job works or no secure memory
    // could be had for the key.
    bool start_batch(codec::event_sink& sink);
    // The batch has done its files (event 33): keeps the options it ran with, shown by the log
    // viewer, and makes the algorithm its files were written with the "Algorithm" setting.
    void note_batch_complete();

    // The menu bitmap of that resource; null when it was not loaded.
    QPixmap menu_item_bitmap(int resource) const;

    // Lets go of what belongs to the window system, before it goes away.
    void release_window_resources();
};

// The process's global state; there is exactly one while the program runs.
globals_singleton& globals();
bool globals_exist();
