// The main window's job: the Select Password dialog before it, the worker's events while it
// runs, and what follows its end (or the program's).
#include "quenderlock/main_window.h"

#include <QCoreApplication>
#include <QMenu>

#include "program/globals_singleton.h"
#include "program/password_buffer.h"
#include "program/sound.h"
#include "quenderlock/select_password_link.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/resources.h"

namespace {

constexpr unsigned animation_interval_ms = 150;

} // namespace

void main_window::start_job()
{
    globals_singleton& g = globals();
    if (g.skin_applied && g.skin_console_open && !g.password_dialog_open) {
        msgbox(this, load_string(IDS_SKIN_CONSOLE_OPEN), QString(), mb::ok | mb::icon_warning);
        return;
    }
    if (g.password_dialog_open)
        return;

    g.password_dialog_open = true;
    bring_to_foreground();
    setFocus();
    int result = CDialogVN::IDCANCEL;
    {
        // Owned by this window, as a dialog without a parent is by the program's main window:
        // it stays above the window even while that one is topmost.
        CSelectPasswordDlg dialog(select_password_host_for(g), this);
        password_dialog_ = &dialog;
        result = dialog.DoModal();
        if (result == CDialogVN::IDOK && !apply_select_password(dialog, g)) {
            msgbox(this, QStringLiteral("Unable to start: no secure memory could be had for the password."),
                   QString(), mb::ok | mb::icon_error);
            result = CDialogVN::IDCANCEL;
        }
    }
    g.password_dialog_open = false;

    if (result != CDialogVN::IDOK) {
        g.dropped_items.clear();
        held_.release(this);
        return;
    }
    has_current_item_ = false;
    current_item_size_text_.clear();
    if (!g.start_batch(bridge_)) {
        msgbox(this, QStringLiteral("Unable to start: no secure memory could be had for the key."), QString(),
               mb::ok | mb::icon_error);
        g.dropped_items.clear();
        g.job_file_list.clear();
        held_.release(this);
        return;
    }
    animator_.animate(animation_interval_ms, varn32::animator::without_end);
    g.display_state = display_current_file;
    tray_.job_started();
    update();
}

void main_window::on_job_event(const codec::job_event& record)
{
    globals_singleton& g = globals();
    // The worker waits while this runs: its fields can be read safely here, and only here.
    has_current_item_ = g.job.current_item_index() >= 0;
    current_item_size_text_ = g.job.current_item_size_text();
    switch (record.code) {
    case codec::event_file_start:
        g.event_file_name = record.text ? QString::fromUtf16(record.text) : QString();
        break;
    case codec::event_file_progress:
        g.current_percent = record.number;
        // The job's one file is the whole job: the overall bar moves with it, not only at its end.
        if (g.job_file_list.size() == 1)
            g.overall_percent = record.number;
        break;
    case codec::event_overall_progress:
        g.overall_percent = record.number;
        break;
    case codec::event_batch_complete:
        g.note_batch_complete();
        break;
    case codec::event_batch_end:
        end_of_job();
        break;
    default:
        break;
    }
    update();
}

void main_window::end_of_job()
{
    globals_singleton& g = globals();
    g.current_percent = -1;
    g.overall_percent = -1;
    g.display_state = display_idle;
    has_current_item_ = false;
    current_item_size_text_.clear();
    animator_.stop_anim(true);
    // Its commands mean nothing once the job has ended.
    if (working_menu_)
        working_menu_->close();
    // A window in the tray blinks there and asks about the log once it is back.
    if (!tray_.job_ended())
        QCoreApplication::postEvent(this, new private_message_event(WM_APP_JOB_DONE_VISIBLE));
    if (g.options.clear_password)
        g.options.password.Zero();
    const bool had_errors = g.job.statistics().errors > 0;
    // Still inside the last event: the worker is joined by the next batch or at the program's end.
    g.job.ReleaseThreadHandle();
    g.job_file_list.clear();
    g.dropped_items.clear();
    play_end_of_job_sound(sound_options_from(g.options), had_errors);
    // Held drops follow once the log question is answered, or at once when none is asked now.
    if (g.log_question_pending)
        held_.release(this);
}

void main_window::end_job_for_exit()
{
    globals_singleton& g = globals();
    // A delivery under way is let go unrun, and the stop asks nothing.
    bridge_.detach();
    g.job.RequestStop();
    g.job.Wait();
    timers_.kill(TIMER_STATUS_ROTATION);
    animator_.stop_anim(false);
    g.display_state = display_idle;
}
