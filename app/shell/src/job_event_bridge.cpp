/*
 * Lets the job's worker thread reach the main window. run_in_window runs work directly on the
 * window's thread, or queues it there and blocks until it has run. Job events, the erase option
 * read, erase repaints and status timer changes all go through it. detach marks the shared channel
 * so queued work is skipped and waiting workers return, letting the window shut down while a job
 * thread still waits.
 */
#include "quenderlock/job_event_bridge.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include "program/globals_singleton.h"
#include "quenderlock/private_messages.h"
#include "varn32qt/message_boxes.h"

job_event_bridge::job_event_bridge(QWidget* window, std::function<void(bool)> status_timer)
    : window_(window), status_timer_(std::move(status_timer))
{
}

bool job_event_bridge::run_in_window(const std::function<void()>& work)
{
    // After detach, nothing runs and false is returned.
    if (detached())
        return false;
    if (QThread::currentThread() == window_->thread()) {
        work();
        return true;
    }
    // The call runs the work only while the bridge is attached; detach() happens in the same
    // thread, so the work is either done or never started when the worker goes on.
    const std::shared_ptr<channel> shared = channel_;
    // done is shared with the queued lambda so the wait below sees its result, even though the
    // lambda runs on the window's thread.
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        window_,
        [shared, done, work] {
            {
                std::lock_guard lock(shared->mutex);
                // A detach that arrived after queuing leaves the work unrun.
                if (shared->detached)
                    return;
            }
            work();
            {
                std::lock_guard lock(shared->mutex);
                *done = true;
            }
            shared->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    // Wakes once the work is done or the bridge is detached; false tells the caller the work did
    // not run.
    shared->cv.wait(lock, [&] { return *done || shared->detached; });
    return *done;
}

void job_event_bridge::on_job_event(codec::codec& /*job*/, const codec::job_event& event)
{
    // sendEvent handles the message synchronously on the window's thread, so the event reference
    // stays valid while the worker waits.
    run_in_window([this, &event] {
        job_event_message message(event);
        QCoreApplication::sendEvent(window_, &message);
    });
}

bool job_event_bridge::confirm_stop()
{
    // A detached bridge asks nothing and treats the stop as confirmed.
    if (detached())
        return true;
    return msgbox(window_, QStringLiteral("Really stop?"), QString(), mb::yes_no | mb::icon_question) == mb::id_yes;
}

bool job_event_bridge::confirm_stop_erasing()
{
    if (detached())
        return true;
    return msgbox(window_, QStringLiteral("Really stop erasing?\nNote: If you choose Yes, some files may be left UNERASED."),
                  QString(), mb::yes_no | mb::icon_warning) == mb::id_yes;
}

codec::erase_failures job_event_bridge::erase_files(const codec::original_list& originals)
{
    bool use_companion = false;
    // The option is read on the window's thread; if the bridge is detached, use_companion stays
    // false.
    run_in_window([&use_companion] { use_companion = globals().options.use_scourmill; });
    return eraser_.erase(originals, use_companion, [this] {
        set_display_state(codec::display_erasing);
        run_in_window([this] { window_->update(); });
    });
}

void job_event_bridge::stop_erasing()
{
    eraser_.stop();
}

int job_event_bridge::display_state() const
{
    return globals().display_state.load();
}

void job_event_bridge::set_display_state(int state)
{
    globals().display_state.store(state);
}

void job_event_bridge::set_status_timer(bool running)
{
    run_in_window([this, running] {
        if (status_timer_)
            status_timer_(running);
    });
}

void job_event_bridge::detach()
{
    {
        std::lock_guard lock(channel_->mutex);
        channel_->detached = true;
    }
    channel_->cv.notify_all();
}
