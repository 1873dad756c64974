/*
 * Keeps the main window's tray icon in step with the job and the window: minimizing to the tray,
 * restoring from it, animating the working icons while a job runs and the done icons when one ends
 * while minimized. At each animation tick the tooltip is rebuilt from the shared globals. A watch
 * timer runs only while the window sits in the tray rather than on the task bar. It brings the
 * window back if the tray disappears. The restore command, a tray double click, a task-bar restore
 * and a lost tray each also ask any pending log question.
 */
#include "quenderlock/main_window_tray.h"

#include <QCoreApplication>

#include "program/globals_singleton.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "varn32ctrl/command.h"
#include "varn32qt/qt_strings.h"

namespace {

constexpr colorref tray_mask = rgb(0, 255, 0);
constexpr int tray_icon_bitmap = 159;
constexpr int tray_menu = 134;
const std::vector<int> working_icons = {160, 161, 162, 163, 164, 165};
const std::vector<int> job_done_icons = {159, 166};
constexpr unsigned working_interval_ms = 300;
constexpr unsigned job_done_interval_ms = 550;
constexpr int tray_watch_interval_ms = 1000;

// A percent of -1, which end_of_job sets when no job runs, is shown as 0: an overall of -1 before
// the first progress event gives "Overall: 0%".
int shown_percent(int percent)
{
    return percent == -1 ? 0 : percent;
}

} // namespace

QString tray_tooltip_text(const tray_tooltip_facts& facts)
{
    // An idle tooltip shows only the program's version text.
    if (!facts.working)
        return QString::fromUtf16(program_version_text);
    const QString total = QString::fromStdU16String(facts.total_size_text);
    const QString files = QString::number(qulonglong(facts.file_count));
    QString text;
    // While erasing, both percents are written as a fixed 100% whatever the globals hold.
    if (facts.display_state == display_erasing)
        text = QStringLiteral("Erasing. Please wait...\nCur: 100%, Overall: 100%, Total %1 (%2) Files)").arg(total, files);
    else
        text = QStringLiteral("Cur: %1%, Overall: %2%, Total %3 (%4 Files)")
                   .arg(shown_percent(facts.current_percent))
                   .arg(shown_percent(facts.overall_percent))
                   .arg(total, files);
    // The text is built in a buffer of 1024 characters.
    return text.left(1023);
}

main_window_tray::main_window_tray(main_window& window) : window_(window)
{
    tray_.set_command_handler([this](int command) { send_command(&window_, command); });
    tray_.set_tick_handler([this] { tick(); });
    tray_watch_.setInterval(tray_watch_interval_ms);
    QObject::connect(&tray_watch_, &QTimer::timeout, [this] {
        // The panel went away (or restarts) while the window was in it: bring the window back
        // rather than leave it out of reach.
        if (tray_.minimized() && !tray_.on_task_bar() && !varn32::systray::tray_available()) {
            tray_.restore(true);
            // The window is out of the tray, so the watch has nothing left to watch.
            watch_tray(false);
            window_.ask_pending_log_question();
        }
    });
}

bool main_window_tray::init()
{
    return tray_.init(&window_, varn32::systray::no_resource, tray_icon_bitmap, tray_mask, tray_menu,
                      ID_OPEN_QUENDERLOCK, QString::fromUtf16(program_version_text),
                      QStringLiteral("_quenderlock_systray_shell_"), QStringLiteral("_quenderlock_systray_notify_"));
}

void main_window_tray::minimize_to_tray()
{
    tray_.minimize(false);
    watch_tray(true);
    // The working icons animate only if a job already works; job_started calls this again at a
    // job's start when the options ask to minimize then.
    if (globals().job.working()) {
        tray_.set_anim_icons(working_icons, true, tray_mask);
        tray_.animate(working_interval_ms, varn32::systray::without_end);
    }
}

void main_window_tray::start_minimized()
{
    tray_.minimize(true);
    watch_tray(true);
}

void main_window_tray::toggle()
{
    if (tray_.minimized()) {
        tray_.restore(false);
        watch_tray(false);
    } else {
        tray_.minimize(false);
        watch_tray(true);
    }
}

void main_window_tray::restore_from_tray()
{
    tray_.restore(false);
    watch_tray(false);
    window_.ask_pending_log_question();
}

void main_window_tray::job_started()
{
    if (globals().options.auto_minimize_systray)
        minimize_to_tray();
}

bool main_window_tray::job_ended()
{
    globals_singleton& g = globals();
    // Not in the tray: false tells end_of_job to post WM_APP_JOB_DONE_VISIBLE itself. In the tray
    // the question waits as log_question_pending until the window comes back.
    if (!tray_.minimized())
        return false;
    tray_.stop_anim();
    tray_.set_anim_icons(job_done_icons, true, tray_mask);
    tray_.animate(job_done_interval_ms, varn32::systray::without_end);
    g.log_question_pending = true;
    // Posted, not sent, so the restore runs only after end_of_job has finished its own cleanup.
    if (g.options.auto_restore_systray)
        QCoreApplication::postEvent(&window_, new command_event(ID_OPEN_QUENDERLOCK));
    return true;
}

void main_window_tray::remove_icon()
{
    watch_tray(false);
    tray_.enable_icon(false);
}

void main_window_tray::on_notify(const varn32::tray_notify_event& event)
{
    tray_.systray_event_handler(event.parameter(), event.mouse_event());
    // A double click is first passed to the systray handler; only after that does it stop the
    // watch and ask the pending log question.
    if (event.mouse_event() == varn32::systray::left_double_click) {
        watch_tray(false);
        window_.ask_pending_log_question();
    }
}

void main_window_tray::on_window_state_change()
{
    // Without a tray the window waits on the task bar; brought back from there, it is restored.
    if (tray_.minimized() && tray_.on_task_bar() && window_.isVisible() && !window_.isMinimized()) {
        tray_.restore(true);
        window_.ask_pending_log_question();
    }
}

void main_window_tray::tick()
{
    const globals_singleton& g = globals();
    tray_tooltip_facts facts;
    facts.working = g.job.working();
    facts.display_state = g.display_state.load();
    facts.current_percent = g.current_percent;
    facts.overall_percent = g.overall_percent;
    facts.total_size_text = g.total_size_text;
    facts.file_count = g.job_file_list.size();
    const QString text = tray_tooltip_text(facts);
    // The fresh tooltip text goes with the animation timer id, so the icon frame and the text
    // change at the same tick.
    tray_.systray_anim_timer_handler(varn32::systray::anim_timer_id, 0, &text);
}

void main_window_tray::watch_tray(bool on)
{
    // On the task bar no watch runs; on_window_state_change handles the return from there instead.
    if (on && tray_.minimized() && !tray_.on_task_bar())
        tray_watch_.start();
    else
        tray_watch_.stop();
}
