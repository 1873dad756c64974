#include "quenderlock/encrypt_on_exit.h"

#include <QCoreApplication>
#include <QWidget>
#include <syslog.h>

#include "program/encrypt_folders_file.h"
#include "program/exit_list_unit_switch.h"
#include "program/exit_run_record.h"
#include "program/folder_run_host.h"
#include "quenderlock/encrypt_folders_run_dlg.h"
#include "quenderlock/end_action.h"
#include "program/globals_singleton.h"
#include "quenderlock/job_event_bridge.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/session_end.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"

namespace {

bool run_open = false;
bool ending = false;

void restore_window(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized() || !window->isVisible())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

bool has_folders_for(const auto_folder_list& list, session_end_kind end)
{
    for (const auto& item : list)
        if (item && item->runs_on(end))
            return true;
    return false;
}

// The run itself, on a list already loaded. When the session ends already the run window
// closes as soon as the run has ended and nothing more is asked of the system.
void run_list(auto_folder_list list, session_end_kind end, QWidget* window, bool session_ending = false)
{
    globals_singleton& g = globals();
    if (window)
        window->hide();

    // Each folder's batch runs with the folder's own options; the user's come back afterwards.
    quenderlock::_program_options kept;
    kept.copy_from(g.options);
    const int kept_algorithm = g.job.algorithm_number;

    // A run as the session or the machine ends may be cut short: its record says so next time.
    const std::u16string record = exit_run_record_path(g.paths.encrypt_folders_file);
    if (end != session_end_kind::quit) {
        exit_run_record pending{end, {}};
        for (const auto& item : list)
            if (item && item->runs_on(end))
                pending.folders.push_back(item->path);
        write_exit_run_record(record, pending);
    }

    run_open = true;
    int result = CDialogVN::IDCANCEL;
    int action = static_cast<int>(end);
    {
        CEncryptFoldersRunDlg dialog(std::move(list), end, folder_run_host_for(g));
        dialog.set_close_when_done(session_ending);
        job_event_bridge bridge(&dialog, [](bool) {});
        dialog.set_event_sink(&bridge);
        result = dialog.DoModal();
        action = dialog.end_action();
        // The last batch has told its end; its thread is joined before the window goes.
        bridge.detach();
        g.job.Wait();
    }
    run_open = false;
    if (end != session_end_kind::quit)
        remove_exit_run_record(record);

    g.options.copy_from(kept);
    g.job.algorithm_number = kept_algorithm;
    g.dropped_items.clear();
    g.job_file_list.clear();
    g.display_state = display_idle;

    // A run made as the session ends asks nothing more of the system: its caller ends the program.
    if (result == CDialogVN::IDOK && !session_ending) {
        ending = true;
        // The program's own request must not wait for the program's locks.
        if (session_end_watch* watch = session_end_watch::instance())
            watch->release_locks();
        perform_end_action(action, window);
        return;
    }
    g.session_end_mode = session_end_kind::quit;
    if (window) {
        window->show();
        restore_window(window);
    }
}

} // namespace

bool folder_run_open()
{
    return run_open;
}

bool end_action_requested()
{
    return ending;
}

auto_folder_list load_folder_list(QWidget* owner)
{
    globals_singleton& g = globals();
    auto_folder_list list;
    for (const std::u16string& message : load_encrypt_folders(g.paths.encrypt_folders_file, list,
                                                              g.options.safebuffers_type))
        msgbox(owner, to_qstring(message), QString(), mb::ok | mb::icon_warning);
    return list;
}

bool folders_run_at(session_end_kind end)
{
    globals_singleton& g = globals();
    if (g.paths.encrypt_folders_file.empty() || !file_or_dir_exists(g.paths.encrypt_folders_file))
        return false;
    // A list that had to be reset is said so now rather than found missing at the end.
    return has_folders_for(load_folder_list(nullptr), end);
}

namespace {

QString cut_short_heading(session_end_kind end)
{
    return QStringLiteral("The encrypt-on-exit run at %1 did not finish before the %2 ended. These folders "
                          "may not be encrypted:")
        .arg(end == session_end_kind::shut_down ? QStringLiteral("shutdown") : QStringLiteral("log off"),
             end == session_end_kind::shut_down ? QStringLiteral("system") : QStringLiteral("session"));
}

} // namespace

std::string cut_short_run_journal_text(const exit_run_record& record)
{
    std::string journal = cut_short_heading(record.end).toStdString();
    for (const std::u16string& folder : record.folders) {
        std::string bytes;
        if (!path_to_native(folder, bytes))
            bytes.clear(); // names no file (a zero character would cut the line)
        journal += "\n" + bytes;
    }
    return journal;
}

void report_cut_short_run(QWidget* owner)
{
    globals_singleton& g = globals();
    if (g.paths.encrypt_folders_file.empty())
        return;
    const std::optional<exit_run_record> record = take_exit_run_record(exit_run_record_path(g.paths.encrypt_folders_file));
    if (!record)
        return;
    QString text = cut_short_heading(record->end);
    for (const std::u16string& folder : record->folders)
        text += QStringLiteral("\n") + to_qstring(folder);
    // Also in the journal, where the user service's own runs are.
    ::syslog(LOG_WARNING, "%s", cut_short_run_journal_text(*record).c_str());
    msgbox(owner, text, QString(), mb::ok | mb::icon_warning);
}

void follow_list_on_system()
{
    globals_singleton& g = globals();
    auto_folder_list list;
    if (!g.paths.encrypt_folders_file.empty() && file_or_dir_exists(g.paths.encrypt_folders_file))
        list = load_folder_list(nullptr);
    if (session_end_watch* watch = session_end_watch::instance())
        watch->set_block(has_folders_for(list, session_end_kind::shut_down));
    follow_exit_list(list);
}

bool check_end_request(session_end_kind end, QWidget* window, const std::function<void()>& remove_tray_icon)
{
    globals_singleton& g = globals();
    // The program has asked the system to end: the system's own query follows and is let through.
    if (ending)
        return true;
    // A run in progress ends the session itself once the user has confirmed.
    if (run_open)
        return false;
    if (end == session_end_kind::quit && g.skin_console_open) {
        msgbox(window, load_string(IDS_SKIN_CONSOLE_OPEN), QString(), mb::ok | mb::icon_warning);
        return false;
    }
    if (g.job.working()) {
        restore_window(window);
        return false;
    }
    if (end == session_end_kind::quit &&
        msgbox(window, load_string(IDS_REALLY_QUIT), QString(), mb::yes_no | mb::icon_question) != mb::id_yes)
        return false;

    // The icon goes before the list runs: the run window stands for the program meanwhile.
    if (remove_tray_icon)
        remove_tray_icon();
    auto_folder_list list = load_folder_list(window);
    if (!has_folders_for(list, end))
        return true;
    if (end == session_end_kind::quit) {
        run_list(std::move(list), end, window);
        return true;
    }
    // The session's end is refused for now; the run ends the session itself.
    if (window)
        QCoreApplication::postEvent(window, new private_message_event(WM_APP_SESSION_END_JOB));
    return false;
}

void run_encrypt_folders(session_end_kind end, QWidget* window)
{
    if (run_open || ending)
        return;
    run_list(load_folder_list(window), end, window);
}

bool run_encrypt_folders_as_session_ends(session_end_kind end, QWidget* window)
{
    if (run_open || ending)
        return false;
    auto_folder_list list = load_folder_list(nullptr);
    if (!has_folders_for(list, end))
        return false;
    globals().session_end_mode = end;
    run_list(std::move(list), end, window, true);
    return true;
}
