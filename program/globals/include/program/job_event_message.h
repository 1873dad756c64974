#pragma once

#include <QEvent>

#include "codec/events.h"

// The worker's event as a window receives it: WM_APP_JOB_EVENT, sent synchronously (the worker
// waits until the handler returns). Every window that watches a batch (the main window, the
// encrypt-folders run window) takes it by this number.
enum job_event_message_number : int {
    WM_APP_JOB_EVENT = 32769,
};

constexpr QEvent::Type event_type(job_event_message_number message)
{
    return QEvent::Type(int(message));
}

// The record is valid while the worker waits for the handler.
class job_event_message : public QEvent {
public:
    explicit job_event_message(const codec::job_event& record) : QEvent(event_type(WM_APP_JOB_EVENT)), record_(record) {}
    const codec::job_event& record() const { return record_; }

private:
    const codec::job_event& record_;
};
