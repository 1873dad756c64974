#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "codec/events.h"
#include "scourmill/erase_originals.h"

class QWidget;

// Carries the batch job's events to the window that shows the job. The worker waits for each:
// the event is delivered as WM_APP_JOB_EVENT by a queued call into the user-interface thread
// that the worker waits on, so the record and the texts it points to stay valid while the window
// reads them. Once detached, a delivery still waiting is let go without being run.
class job_event_bridge : public codec::event_sink {
public:
    // status_timer starts (true) or stops the window's status rotation; it runs in the window's
    // thread.
    job_event_bridge(QWidget* window, std::function<void(bool)> status_timer);

    void on_job_event(codec::codec& job, const codec::job_event& event) override;
    bool confirm_stop() override;
    bool confirm_stop_erasing() override;
    int display_state() const override;
    void set_display_state(int state) override;
    void set_status_timer(bool running) override;
    // The originals go to the companion eraser when "UseScourmill" is on and one listens;
    // otherwise they are deleted plainly. A stop cancels the companion's work.
    codec::erase_failures erase_files(const codec::original_list& originals) override;
    void stop_erasing() override;

    // The program is ending: from now on events reach nobody and a stop needs no answer; a
    // worker waiting for a delivery goes on at once. Call it in the window's thread.
    void detach();
    bool detached() const { return channel_->detached.load(); }

private:
    // What the worker and the window's thread share; it outlives the bridge while a delivery is
    // under way.
    struct channel {
        std::mutex mutex;
        std::condition_variable cv;
        // Set under the mutex, so that a worker waiting on cv sees it; read alone anywhere.
        std::atomic<bool> detached{false};
    };

    // Runs work in the window's thread and waits for it; false when detached.
    bool run_in_window(const std::function<void()>& work);

    QWidget* window_;
    std::function<void(bool)> status_timer_;
    const std::shared_ptr<channel> channel_ = std::make_shared<channel>();
    scourmill::originals_eraser eraser_;
};
