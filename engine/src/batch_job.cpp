/*
 * Runs a batch of files on one worker thread. Start copies the options, derives the password texts
 * and launches a thread that runs thread_body. process_files pulls each path from the file source,
 * sets up the cipher, encrypts or decrypts the item and reports to the event sink. After the
 * batch, the originals are erased only once every output file system has been synced. Suspend and
 * Resume close and open a gate that the worker passes before each item and at the item code's
 * pause points. The destructor stops the worker and waits for it.
 */
#include "codec/batch_job.h"

#include <chrono>
#include <cstdio>

#include "codec/transform.h"
#include "item_work.h"
#include "platform_file.h"
#include "secure_pool.h"
#include "strong/strong_item.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32/values.h"
#include "varn32cipher/varn32cipher.h"

namespace codec {

// One per worker, shared by the codec and the thread's lambda, so it outlives a replaced
// thread_state_. ended is set under the mutex only after thread_body has returned, which is what
// wait and has_ended report.
struct codec::thread_state {
    std::mutex mutex;
    std::condition_variable cv;
    bool ended = false;

    void wait() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return ended; });
    }
    bool has_ended() {
        std::lock_guard lock(mutex);
        return ended;
    }
};

namespace {

// A steady clock, so changes to the wall clock do not disturb the elapsed time; only differences
// of its values are used.
int64_t now_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Hours wrap at 24 and a zero seconds part is shown as 1. For example t=3725 gives "01:02:05", and
// t=0 gives "00:00:01".
std::u16string elapsed_text(int64_t t) {
    long hours = static_cast<long>((t / 3600) % 24);
    long minutes = static_cast<long>((t / 60) % 60);
    long secs = static_cast<long>(t % 60);
    if (secs == 0) secs = 1;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, minutes, secs);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The pool lives as long as the codec; each batch only releases its contents at the end.
codec::codec() : pool_holder_(std::make_unique<detail::secure_pool>()) {}

// The state is copied under the lock and waited on without it, because the worker takes
// thread_mutex_ itself when it starts. closing_ keeps the gate open for good, so a suspended
// worker runs on to its next stop check.
codec::~codec() {
    std::shared_ptr<thread_state> state;
    {
        std::lock_guard lock(thread_mutex_);
        state = thread_state_;
    }
    if (state && !state->has_ended()) {
        // Nothing may outlive the job: end the batch at its next check and wait for it.
        stop_requested_ = true;
        {
            std::lock_guard lock(gate_mutex_);
            closing_ = true;
            gate_closed_ = false;
        }
        gate_cv_.notify_all();
        state->wait();
    }
    std::lock_guard lock(thread_mutex_);
    if (thread_.joinable()) thread_.join();
    keys_.release();
}

bool codec::has_thread_handle() const {
    std::lock_guard lock(thread_mutex_);
    return thread_.joinable();
}

// The list is copied into files_ so that listed_ reads a copy that lives as long as the batch.
bool codec::Start(const job_options& options, const string_list& files, const SafeBuffer& password,
                  std::size_t password_units, event_sink& sink) {
    if (working_) return false;
    files_ = files;
    listed_ = std::make_unique<listed_files>(files_, options_.output_subfolders);
    return start_with(options, *listed_, password, password_units, sink);
}

// The caller's source is used in place and must outlive the batch; any list from an earlier Start
// is dropped.
bool codec::Start(const job_options& options, file_source& files, const SafeBuffer& password,
                  std::size_t password_units, event_sink& sink) {
    if (working_) return false;
    files_.clear();
    listed_.reset();
    return start_with(options, files, password, password_units, sink);
}

// Both key sets are derived before anything else changes. On failure the job is not started and
// the texts already derived are released.
bool codec::start_with(const job_options& options, file_source& files, const SafeBuffer& password,
                       std::size_t password_units, event_sink& sink) {
    if (working_) return false;
    std::lock_guard lock(thread_mutex_);
    if (!derive_keys(password, password_units, options.safebuffers_type, keys_)) return false;
    if (!strong_keys_.set_password(password, password_units)) {
        keys_.release();
        return false;
    }

    options_ = options;
    source_ = &files;
    sink_ = &sink;
    settings_.output_folder = options.output_folder;
    // The trailing backslash lets output_base_ plus an item's subfolder text form a folder path.
    if (!settings_.output_folder.empty()) ensure_backslash(settings_.output_folder);
    output_base_ = settings_.output_folder;
    settings_.hint = options.hint;
    settings_.obfuscate_names = options.obfuscate_names;
    settings_.overwrite = options.overwrite;
    settings_.strong_format = options.strong_format;

    working_ = true;
    stop_requested_ = false;
    suspended_ = false;
    gate_closed_ = false;
    // The worker waits for thread_mutex_, which is held until this call returns. So it cannot take
    // previous_thread_ before it is set, nor end before thread_state_ is assigned.
    auto state = std::make_shared<thread_state>();
    // A worker that is still inside its last event (this call comes from that event's handler)
    // has finished with the job's fields; the new worker joins it before it begins.
    if (thread_.joinable()) {
        if (thread_state_->has_ended()) thread_.join();
        else previous_thread_ = std::move(thread_);
    }
    try {
        thread_ = std::thread([this, state] {
            std::thread previous;
            {
                std::lock_guard taken(thread_mutex_);
                previous = std::move(previous_thread_);
            }
            if (previous.joinable()) previous.join();
            thread_body();
            {
                std::lock_guard done(state->mutex);
                state->ended = true;
            }
            state->cv.notify_all();
        });
    } catch (const std::system_error&) {
        thread_ = std::move(previous_thread_);
        working_ = false;
        keys_.release();
        strong_keys_.clear();
        return false;
    }
    thread_state_ = std::move(state);
    return true;
}

// The worker stops at its next pass_gate, not at once. Suspend is refused while the destructor is
// closing.
bool codec::Suspend() {
    if (!working_ || suspended_ || !has_thread_handle()) return false;
    {
        std::lock_guard lock(gate_mutex_);
        if (closing_) return false;
        gate_closed_ = true;
    }
    suspended_ = true;
    return true;
}

bool codec::Resume() {
    if (!working_) return false;
    if (!suspended_ || !has_thread_handle()) return false;
    {
        std::lock_guard lock(gate_mutex_);
        gate_closed_ = false;
    }
    gate_cv_.notify_all();
    suspended_ = false;
    return true;
}

// While erasing, a confirmed stop sets erase_stop_requested_, which is checked between slices.
// Otherwise the worker is paused while the question is shown, and the gate is reopened whatever
// the answer. An already suspended job gets no question.
void codec::RequestStop() {
    if (!working_ || !sink_) return;
    const int state = sink_->display_state();
    if (state == display_cancelling) return;
    if (state == display_erasing) {
        if (sink_->confirm_stop_erasing()) {
            erase_stop_requested_ = true;
            sink_->stop_erasing();
        }
        return;
    }
    if (!Suspend()) return;
    const bool yes = sink_->confirm_stop();
    stop_requested_ = yes;
    if (yes) sink_->set_display_state(display_cancelling);
    Resume();
}

// The worker is never joined from its own thread, nor while it has not ended.
void codec::ReleaseThreadHandle() {
    std::lock_guard lock(thread_mutex_);
    if (!thread_.joinable()) return;
    // Called from the handler of the last event the worker is still inside that call: the next
    // Start, Wait or the job's end joins it.
    if (thread_.get_id() != std::this_thread::get_id() && thread_state_->has_ended()) thread_.join();
}

// The join happens only if the awaited worker is still the current one and this is not its own
// thread.
void codec::Wait() {
    std::shared_ptr<thread_state> state;
    {
        std::lock_guard lock(thread_mutex_);
        state = thread_state_;
    }
    if (!state) return;
    state->wait();
    std::lock_guard lock(thread_mutex_);
    if (thread_.joinable() && thread_state_ == state && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

// Blocks while the gate is closed, unless the destructor is closing.
void codec::pass_gate() {
    std::unique_lock lock(gate_mutex_);
    gate_cv_.wait(lock, [this] { return !gate_closed_ || closing_; });
}

// The texts point into the caller's strings and are valid only during the call.
void codec::send(int32_t code, int32_t number, const char16_t* text, const char16_t* second_text) {
    job_event e;
    e.code = code;
    e.number = number;
    e.text = text;
    e.second_text = second_text;
    sink_->on_job_event(*this, e);
}

// Only originals of items that succeeded get here; each is kept with its output's path.
void codec::collect_original(const original_file& source) {
    if (options_.erase_originals) erase_list_.add(source, work_.destination);
}

// An original left in place is a failure the user must hear of: it is still there in clear. A
// notice (how an original went) gets its entry too, without counting as an error.
void codec::record_erase_failures(const erase_failures& failures) {
    // A notice gets an entry with empty destination fields and is not counted as an error.
    for (const erase_failure& failure : failures) {
        _log_item item;
        item.text = error_text(failure.code, failure.detail);
        item.source_path = failure.path;
        item.source_name = extract_filename_from_path(failure.path);
        if (!failure.notice) {
            item.destination_path = log_text_error;
            item.destination_name = log_text_error;
        }
        item.icon = sink_->file_icon(failure.path);
        work_.log.push_back(item);
        if (!failure.notice) ++work_.stats.errors;
    }
}

// No original may go before its replacement is on disk: one barrier per file system written to,
// after the last output and before the first erase.
bool codec::outputs_durable() {
    // Every file system is synced even after one fails; the result is false if any failed.
    bool ok = true;
    for (const auto& system : work_.output_file_systems)
        if (!platform::sync_file_system(system.second)) ok = false;
    return ok;
}

// Every original from the from'th on stays, each with its entry saying why.
void codec::keep_originals(std::size_t from, const char16_t* reason) {
    // Each slice call moves from past the originals it returned; the loop ends at the first empty
    // slice.
    for (;;) {
        erase_failures kept;
        for (const original_file& original : erase_list_.slice(from, erase_slice, from))
            kept.push_back({original.path, err_erase, reason});
        if (kept.empty()) break;
        record_erase_failures(kept);
    }
}

// The originals go to the sink in slices, so a large batch never holds all their paths at once;
// a batch of fewer originals (nearly every one) makes a single call.
void codec::erase_originals() {
    std::size_t from = 0;
    for (;;) {
        // Checked before each slice, so a stop takes effect between slices and every original not
        // yet handed over is logged as kept.
        if (erase_stop_requested_) {
            keep_originals(from, u"erasing was stopped");
            return;
        }
        const original_list slice = erase_list_.slice(from, erase_slice, from);
        if (slice.empty()) break;
        record_erase_failures(sink_->erase_files(slice));
    }
}

std::u16string codec::current_item_size_text() const {
    const uint64_t size = work_.current_item_size;
    // Empty when no item is in work or the open has not yet told the size.
    if (current_item_index_ < 0 || size == item_context::size_unknown) return {};
    return size_to_str2(size);
}

void codec::finish_elapsed_text() { work_.stats.elapsed = elapsed_text(now_seconds() - start_seconds_); }

// The cipher library is initialized once per batch; if that fails, every item is logged with the
// open error instead of being processed.
void codec::process_files() {
    const bool cipher_ready = varn32cipher::initialize();
    const platform::folder_reuse folders;
    const std::size_t count = source_->known_count();
    std::u16string path, sub;
    for (int32_t index = 0;; ++index) {
        // The gate comes before the stop check, so a stop confirmed during a suspension is seen as
        // soon as the gate opens.
        pass_gate();
        if (stop_requested_) break;
        if (!source_->next(path, sub)) break;
        ++files_taken_;
        current_item_index_ = index;
        const std::u16string name = extract_filename_from_path(path);
        const std::u16string folder = extract_path_from_filename(path);
        send(event_file_start, 0, name.c_str(), folder.c_str());

        if (!output_base_.empty()) {
            const std::u16string target = output_base_ + sub;
            if (target != settings_.output_folder) {
                settings_.output_folder = target;
                // A folder is created only for a non-empty subfolder that does not exist yet; the
                // base folder itself is made in thread_body.
                if (!sub.empty() && !is_existing_directory(target)) create_directory(target);
            }
        }
        // Learnt from the open (no look-up of its own).
        work_.current_item_size = item_context::size_unknown;
        // Set again for each item, so a row, algorithm or key chosen while the previous item was
        // processed does not carry over.
        select_transform_row(row_library);
        varn32cipher::select_algorithm(algorithm_number);
        varn32cipher::select_key(keys_.key_bytes());

        const bool decrypting = is_encrypted_path(path);
        bool ok = false;
        if (!cipher_ready) {
            work_.destination.clear();
            detail::record_failure(work_, path, error_text(err_open, {}), !decrypting);
        } else {
            ok = decrypting ? decrypt_item(work_, path) : encrypt_item(work_, path);
        }
        if (ok) collect_original(work_.original);
        // A cancelled file removed its own partial output; the batch goes straight to its end.
        if (!ok && stop_requested_) break;

        send(event_file_done);
        // A walked tree has no count beforehand: its progress is the file in work.
        if (count) send(event_overall_progress, mul_div(index + 1, 100, static_cast<int32_t>(count)));
        current_item_index_ = -1;
    }
}

// Resets the shared item context for this batch and connects its hooks to the codec's gate, events
// and sink. run_started is wall-clock time in nanoseconds.
void codec::thread_body() {
    work_.log.clear();
    work_.stats = job_statistics{};
    work_.cancelled = false;
    work_.destination.clear();
    work_.written_algorithm = -1;
    work_.settings = &settings_;
    work_.keys = &keys_;
    work_.strong_keys = &strong_keys_;
    work_.strong_encrypt = strong::encrypt_file;
    work_.strong_decrypt = strong::decrypt_file;
    work_.stop_requested = &stop_requested_;
    work_.pause_point = [this] { pass_gate(); };
    work_.on_progress = [this](int percent) { send(event_file_progress, percent); };
    work_.on_encrypt_failed = [this](const std::u16string& text, const std::u16string& path) {
        send(event_encrypt_failed, 0, text.c_str(), path.c_str());
    };
    work_.icon_for = [this](const std::u16string& path) { return sink_->file_icon(path); };
    work_.pool = pool_holder_.get();
    work_.swept_folders.clear();
    work_.output_file_systems.clear();
    work_.run_started = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    erase_list_.clear();
    erase_stop_requested_ = false;
    files_taken_ = 0;

    if (!settings_.output_folder.empty() && !file_or_dir_exists(settings_.output_folder))
        create_directory(settings_.output_folder);

    start_seconds_ = now_seconds();
    sink_->set_status_timer(true);
    process_files();
    current_item_index_ = -1;
    sink_->set_status_timer(false);

    // A walked tree has no known count, so the number of files taken is used.
    work_.stats.items = static_cast<int32_t>(source_->known_count() ? source_->known_count() : files_taken_);
    finish_elapsed_text();
    // The completion event goes out before erasing, so erase failures reach the log after it.
    send(event_batch_complete);

    if (!erase_list_.empty()) {
        if (outputs_durable()) erase_originals();
        else keep_originals(0, u"its replacement could not be made durable");
        erase_list_.clear();
    }

    // The keys are wiped and working_ is cleared before the last event, so the event's handler may
    // call Start again; start_with then defers the join to the new worker.
    keys_.zero();
    strong_keys_.clear();
    pool_holder_->release();
    varn32cipher::release_keys();
    clear_legacy_key();
    work_.destination.clear();
    {
        std::lock_guard lock(gate_mutex_);
        gate_closed_ = false;
    }
    suspended_ = false;
    stop_requested_ = false;
    working_ = false;
    send(event_batch_end);
}

} // namespace codec
