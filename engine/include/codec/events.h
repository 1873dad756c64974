#pragma once

// The batch job's events and the sink that receives them. The worker calls the sink on its own
// thread and waits until each call returns (the synchronous send of the desktop program), so the
// texts an event points to, and the job's statistics and lists, may be read inside the call.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/originals.h"
#include "varn32/string_list.h"

namespace codec {

class codec;

// An original the erase step could not remove (or only its symbolic link): error code and detail.
// A notice tells how an original went (deleted plainly, data left under other names) without
// being a failure: it gets its log entry but counts no error.
struct erase_failure {
    std::u16string path;
    int code = 0;
    std::u16string detail;
    bool notice = false;
};
using erase_failures = std::vector<erase_failure>;

enum job_event_code : int32_t {
    event_file_start = 26,        // text: the item's file name; second: its folder, ending in '/'
    event_file_progress = 27,     // number: current-file percent (sent when it changes)
    event_overall_progress = 28,  // number: (index + 1) * 100 / files, after each file
    event_file_done = 29,         // after each file, before 28
    event_batch_end = 31,         // last of all, when the batch has ended
    event_encrypt_failed = 32,    // text: the error text; second: the item's full path
    event_batch_complete = 33,    // statistics complete, before the erase step
};

struct job_event {
    int32_t code = 0;
    int32_t number = 0;
    const char16_t* text = nullptr;
    const char16_t* second_text = nullptr;
};

// display_state values the job sets (the main window defines the others).
enum : int { display_cancelling = 1, display_erasing = 2 };

class event_sink {
public:
    virtual ~event_sink() = default;

    // On the worker thread; the worker waits for the return.
    virtual void on_job_event(codec& job, const job_event& event) = 0;

    // Called by codec::RequestStop on the caller's thread, with the worker paused: "Really stop?"
    virtual bool confirm_stop() { return true; }
    // "Really stop erasing?\nNote: If you choose Yes, some files may be left UNERASED."
    virtual bool confirm_stop_erasing() { return true; }

    // The status page of the front end; the job sets display_cancelling and display_erasing.
    virtual int display_state() const { return display_state_; }
    virtual void set_display_state(int state) { display_state_ = state; }

    // The status rotation timer of the front end, running while files are processed.
    virtual void set_status_timer(bool /*running*/) {}

    // Erases the originals collected by the batch and returns those it could not (the job logs
    // each as an error). The default deletes each file plainly; stop_erasing() asks an erase in
    // progress to end early.
    virtual erase_failures erase_files(const original_list& originals);
    virtual void stop_erasing();

    // Icon index for a source's log entry.
    virtual int file_icon(const std::u16string& /*path*/) { return 0; }

protected:
    bool erase_stop_requested() const;

private:
    int display_state_ = 0;
    std::atomic<bool> erase_stop_{false};
};

} // namespace codec
