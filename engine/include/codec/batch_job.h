#pragma once

// The batch job: every file of a list processed with one password on one worker thread. Paths
// that count as encrypted (".drp" anywhere in the lower-cased path) are decrypted, all others
// encrypted. Progress and results go to a caller-supplied event_sink; the job can be paused,
// resumed and stopped; originals are erased after the last file, and only those of files that
// succeeded.
//
// The front end owns the options, the file list and the password and passes them to Start; the
// job keeps its own copies. While working, the job's fields are read only inside the sink's
// handlers (the worker waits there) or after the batch has ended.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "codec/collected_originals.h"
#include "codec/errors.h"
#include "codec/events.h"
#include "codec/file_walk.h"
#include "codec/file_item.h"
#include "codec/key_derivation.h"
#include "codec/log_item.h"
#include "codec/originals.h"
#include "codec/strong_format.h"
#include "varn32/string_list.h"
#include "varn32cipher/safe_buffer.h"

namespace codec {

struct job_options {
    std::u16string hint;
    std::u16string output_folder; // "" writes beside each source
    // With an output folder: one folder per file of the list, relative to the output folder
    // (ending in '/', or "" for the output folder itself), created as needed. Empty: every
    // output goes into the output folder itself.
    std::vector<std::u16string> output_subfolders;
    bool obfuscate_names = false;
    bool erase_originals = false;
    bool overwrite = false;
    int safebuffers_type = 0; // SafeBuffer mode of the derived texts: 0 automatic, 1 to 3
    bool strong_format = false; // encrypt into the authenticated format (version 4096)
};

// The batch job record.
class codec {
public:
    using err_exception = ::codec::err_exception;

    codec();
    virtual ~codec();
    codec(const codec&) = delete;
    codec& operator=(const codec&) = delete;

    // The algorithm used to encrypt (0 AES, 1 Twofish, 2 CAST-256, 3 Serpent); set while idle.
    int algorithm_number = 0;

    // Derives the key texts from the password (password_units UTF-16 units at the start of
    // password's data) and starts the worker thread. False when working, when a previous worker
    // has not ended yet, or when the secure buffers for the key texts cannot be had.
    bool Start(const job_options& options, const string_list& files, const SafeBuffer& password,
               std::size_t password_units, event_sink& sink);
    // The same with the files taken one at a time from files (a walk of a tree), which must
    // stay until the batch has ended; job_options::output_subfolders is not used.
    bool Start(const job_options& options, file_source& files, const SafeBuffer& password,
               std::size_t password_units, event_sink& sink);
    // Pauses the worker at its next chunk or file boundary.
    bool Suspend();
    bool Resume();
    // Asks the sink's "Really stop?" with the worker paused; on Yes the file in transfer ends with
    // "Cancelled" after its current chunk and the batch goes to its end.
    void RequestStop();
    // Joins the finished worker thread. Inside the handler of the last event (event_batch_end)
    // the worker is still in that call: then the next Start, Wait or the job's destructor joins it.
    void ReleaseThreadHandle();
    // Blocks until the worker thread has ended and joins it; not from inside a handler.
    void Wait();

    bool working() const { return working_.load(); }
    bool suspended() const { return suspended_.load(); }
    bool stop_requested() const { return stop_requested_.load(); }
    bool cancelled() const { return work_.cancelled; }
    bool has_thread_handle() const;

    const job_options& options() const { return options_; }
    // The list given to Start (empty for a walk).
    const string_list& file_list() const { return files_; }
    // The number of files of the batch when known beforehand (a list), else 0.
    std::size_t known_file_count() const { return source_ ? source_->known_count() : files_.size(); }
    const job_statistics& statistics() const { return work_.stats; }
    const log_item_list& log_items() const { return work_.log; }
    // The log viewer sorts the entries and clears the log and statistics between batches; the
    // user interface opens it only while no batch works.
    job_statistics& statistics() { return work_.stats; }
    log_item_list& log_items() { return work_.log; }
    const std::u16string& destination() const { return work_.destination; }
    int file_algorithm() const { return work_.file_algorithm; }
    // The algorithm byte of the last file written; -1 when none was (the "Algorithm" setting).
    int written_algorithm() const { return work_.written_algorithm; }
    int32_t current_item_index() const { return current_item_index_; }
    // The size of the file in work once it is open (before: 0, and an empty text).
    uint64_t current_item_size() const {
        return work_.current_item_size == item_context::size_unknown ? 0 : work_.current_item_size;
    }
    std::u16string current_item_size_text() const;
    // The originals collected for the erase step (complete from event 33 on).
    const collected_originals& erase_list() const { return erase_list_; }
    // The authenticated format's password keys (one Argon2id run per salt in a batch); its
    // writing costs may be set while idle.
    strong::key_cache& strong_keys() { return strong_keys_; }

private:
    struct thread_state; // shared with the worker so it can signal its end after the job is gone

    bool start_with(const job_options& options, file_source& files, const SafeBuffer& password,
                    std::size_t password_units, event_sink& sink);
    void thread_body();
    void process_files();
    void send(int32_t code, int32_t number = 0, const char16_t* text = nullptr,
              const char16_t* second_text = nullptr);
    void pass_gate();
    void collect_original(const original_file& source);
    void erase_originals();
    void record_erase_failures(const erase_failures& failures);
    bool outputs_durable();
    void keep_originals(std::size_t from, const char16_t* reason);
    void finish_elapsed_text();

    std::atomic<bool> working_{false};
    std::atomic<bool> suspended_{false};
    std::atomic<bool> stop_requested_{false};

    derived_keys keys_;
    strong::key_cache strong_keys_;
    std::unique_ptr<detail::secure_pool> pool_holder_;
    job_options options_;
    item_settings settings_;
    std::u16string output_base_;
    item_context work_;
    string_list files_;
    std::unique_ptr<listed_files> listed_; // the source over files_ when a list was given
    file_source* source_ = nullptr;
    std::size_t files_taken_ = 0;
    collected_originals erase_list_;
    static constexpr std::size_t erase_slice = 4096; // originals per call of the sink's erase
    std::atomic<bool> erase_stop_requested_{false};
    int32_t current_item_index_ = -1;
    event_sink* sink_ = nullptr;
    int64_t start_seconds_ = 0;

    std::mutex gate_mutex_;
    std::condition_variable gate_cv_;
    bool gate_closed_ = false;
    bool closing_ = false; // the job is being destroyed: the gate stays open

    mutable std::mutex thread_mutex_;
    std::thread thread_;
    std::thread previous_thread_; // a worker still in its last event, joined by the next one
    std::shared_ptr<thread_state> thread_state_;
};

// Deletes each listed file; stops early when stop becomes true. Returns every original that is
// still there afterwards (error 13 with the system's reason, or "erasing was stopped" for those
// a stop left), every symbolic link whose file stays (error 14), and the other cases of
// platform erase_original in their errors and notices, in the list's order.
erase_failures erase_plainly(const original_list& originals, const std::atomic<bool>* stop = nullptr);

// "hh:mm:ss" of a batch that took seconds: hours wrap at 24, and a seconds field of 0 shows 1.
std::u16string elapsed_text(int64_t seconds);

} // namespace codec
