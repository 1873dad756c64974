#include "session.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "file_eraser.h"
#include "scourmill/frames.h"
#include "scourmill/protocol.h"
#include "scourmill/request.h"
#include "scourmill/socket_checks.h"

using namespace scourmill;

namespace {

// Ready at once: the companion needs no preparation.
constexpr std::uint32_t available_answer = 2;
// How often the program hears that the work goes on, and how often a stop is looked for.
constexpr auto working_interval = std::chrono::milliseconds(1000);
constexpr int stop_poll_ms = 200;

// While a drop is erased: tells the program the work goes on, and notices a cancel, the
// program hanging up, or the companion's end.
class work_watch {
public:
    work_watch(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop), last_sent_(clock::now()) {}

    bool keep_going(std::uint32_t files_done) {
        if (cancelled_ || gone_ || stop_.load()) return false;
        if (clock::now() - last_sent_ >= working_interval) {
            if (!write_frame(fd_, msg_working, number_payload(files_done))) gone_ = true;
            last_sent_ = clock::now();
        }
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (gone_ || ::poll(&p, 1, 0) <= 0) break;
            std::uint32_t message = 0;
            std::string payload;
            if (read_frame(fd_, message, payload, frame_timeout_ms, 0) != read_result::ok || message != msg_cancel) {
                gone_ = true; // hung up, or spoke out of turn
                break;
            }
            cancelled_ = true;
        }
        return !cancelled_ && !gone_;
    }
    bool gone() const { return gone_; }

private:
    using clock = std::chrono::steady_clock;
    int fd_;
    const std::atomic<bool>& stop_;
    clock::time_point last_sent_;
    bool cancelled_ = false;
    bool gone_ = false;
};

// Files overwritten but not yet flushed: one flush of their file system for all of them (a
// flush costs about as much for one file as for many), then each is unlinked. Kept small, so
// that a cancel never waits long behind it and few descriptors stay open.
class flush_group {
public:
    static constexpr std::size_t max_files = 32;
    static constexpr off_t max_bytes = off_t(32) << 20;

    bool full() const { return pending_.size() >= max_files || bytes_ >= max_bytes; }
    void add(std::size_t index, file_erasure&& erasure) {
        bytes_ += erasure.unflushed();
        pending_.push_back({index, std::move(erasure)});
    }
    void finish(std::string& statuses) {
        std::vector<std::pair<dev_t, bool>> flushed; // per file system: whether syncfs worked
        for (entry& e : pending_) {
            bool known = false;
            for (const auto& f : flushed) known = known || f.first == e.erasure.device();
            if (!known) flushed.push_back({e.erasure.device(), ::syncfs(e.erasure.descriptor()) == 0});
        }
        for (entry& e : pending_) {
            bool ok = false;
            for (const auto& f : flushed)
                if (f.first == e.erasure.device()) ok = f.second;
            statuses[e.index] = char(e.erasure.finish(ok));
        }
        pending_.clear();
        bytes_ = 0;
    }

private:
    struct entry {
        std::size_t index;
        file_erasure erasure;
    };
    std::vector<entry> pending_;
    off_t bytes_ = 0;
};

// Erases the files of one drop; false when the conversation has to end.
bool erase_drop(int fd, const std::string& payload, const std::vector<file_record>& records, uid_t owner,
                const std::atomic<bool>& stop) {
    std::vector<std::string> names;
    if (!drop_names(payload, names, max_request_files)) return false;
    if (!records.empty() && records.size() != names.size()) return false;
    std::string statuses(names.size(), char(not_done));
    work_watch watch(fd, stop);
    flush_group group;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!watch.keep_going(std::uint32_t(i))) break;
        file_erasure erasure(names[i], records.empty() ? std::nullopt : std::optional(records[i]), owner);
        erasure.overwrite([&] { return watch.keep_going(std::uint32_t(i)); });
        if (erasure.status() != file_erasure::in_progress) {
            statuses[i] = char(erasure.status());
            continue;
        }
        group.add(i, std::move(erasure));
        if (group.full()) group.finish(statuses);
    }
    group.finish(statuses);
    return !watch.gone() && write_frame(fd, msg_drop_files, statuses);
}

// Waits for the next request; false when the program stays silent too long, the companion
// ends, or the listener shut the connection.
bool wait_for_request(session_slot& slot, const std::atomic<bool>& stop) {
    for (int waited = 0; waited < session_idle_timeout_ms; waited += stop_poll_ms) {
        if (stop.load()) return false;
        pollfd p{slot.fd, POLLIN, 0};
        if (::poll(&p, 1, stop_poll_ms) > 0) {
            std::lock_guard lock(slot.mutex);
            if (slot.closed) return false;
            slot.idle = false;
            return true;
        }
    }
    return false;
}

void converse(session_slot& slot, const std::atomic<bool>& stop) {
    const int fd = slot.fd;
    uid_t owner = 0;
    if (!peer_uid(fd, owner) || owner != ::getuid()) return;
    std::vector<file_record> records; // the identities of the next drop
    for (;;) {
        {
            std::lock_guard lock(slot.mutex);
            slot.idle = true;
        }
        if (!wait_for_request(slot, stop)) return;
        std::uint32_t message = 0;
        std::string payload;
        if (read_frame(fd, message, payload, frame_timeout_ms, max_payload) != read_result::ok) return;
        switch (message) {
        case msg_query:
            if (!write_frame(fd, msg_query, number_payload(available_answer))) return;
            break;
        case msg_prepare:
            if (!write_frame(fd, msg_prepare, number_payload(0))) return;
            break;
        case msg_identities:
            if (!identity_records(payload, records) || records.size() > max_request_files) return;
            break;
        case msg_drop_files:
            if (!erase_drop(fd, payload, records, owner, stop)) return;
            records.clear();
            break;
        case msg_cancel: // nothing in progress
            break;
        default:
            return;
        }
    }
}

} // namespace

void serve_connection(session_slot& slot, const std::atomic<bool>& stop) {
    converse(slot, stop);
    std::lock_guard lock(slot.mutex);
    ::close(slot.fd);
    slot.finished = true;
}
