#pragma once

#include <functional>

#include "program/auto_folder_item.h"

namespace codec {
class event_sink;
}
class globals_singleton;

// What the encrypt-folders run window needs of the program: each folder's batch started with
// that folder's own password and options, the batch's end taken back, a stop asked for, and the
// sound at the end of the run.
struct folder_run_host {
    // Starts the folder's batch; its events go to sink. False when no secure memory could be had
    // for the password or a job works.
    std::function<bool(const quenderlock::_auto_folder_item& folder, codec::event_sink& sink)> start_batch;
    // Between two batches: the last one's thread and file lists are let go.
    std::function<void()> release_batch;
    // The batch has done its files (before it erases the originals).
    std::function<void()> batch_complete;
    // The batch has ended: whether the user stopped it.
    std::function<bool()> batch_ended;
    // "&Stop": the job asks "Really stop?".
    std::function<void()> request_stop;
    // The run has ended, with or without errors.
    std::function<void(bool had_errors)> end_sound;
};

// The host over the program's state: the batches run as the program's job with g's options,
// which the caller keeps and restores around the run.
folder_run_host folder_run_host_for(globals_singleton& g);
