#include "scourmill/client.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>

#include "scourmill/frames.h"
#include "scourmill/protocol.h"
#include "scourmill/socket_checks.h"
#include "varn32/drop_items.h"

namespace scourmill {

companion_client::companion_client(std::string path) : path_(std::move(path)) {}

companion_client::~companion_client() {
    if (fd_ >= 0) ::close(fd_);
}

bool companion_client::ask(std::uint32_t message, std::uint32_t& answer) {
    {
        std::lock_guard lock(write_mutex_);
        if (!write_frame(fd_, message)) return false;
    }
    std::uint32_t reply = 0;
    std::string payload;
    return read_frame(fd_, reply, payload, reply_timeout_ms) == read_result::ok && reply == message &&
           payload_number(payload, answer);
}

bool companion_client::open() {
    fd_ = connect_to_companion(path_);
    if (fd_ < 0) return false;
    std::uint32_t answer = 0;
    if (!ask(msg_query, answer) || answer == 0) return false;
    if (answer == 1) {
        std::uint32_t ignored = 0;
        if (!ask(msg_prepare, ignored)) return false;
    }
    return true;
}

bool companion_client::erase(const string_list& paths, std::vector<std::uint8_t>& statuses) {
    statuses.assign(paths.size(), not_done);
    if (fd_ < 0) return false;
    const drop_block block = build_drop_block(paths);
    if (block.size() > max_payload) return false;
    {
        std::lock_guard lock(write_mutex_);
        if (!write_frame(fd_, msg_drop_files, std::string(block.begin(), block.end()))) return false;
    }
    // No limit while the companion works; once cancelled it gets reply_timeout_ms to finish.
    using clock = std::chrono::steady_clock;
    clock::time_point cancelled_at{};
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) {
            // The answer has begun: the whole frame follows at once.
            std::uint32_t message = 0;
            std::string payload;
            if (read_frame(fd_, message, payload, reply_timeout_ms) != read_result::ok || message != msg_drop_files ||
                payload.size() != paths.size())
                return false;
            statuses.assign(payload.begin(), payload.end());
            return true;
        }
        if (cancelled_) {
            if (cancelled_at == clock::time_point{}) cancelled_at = clock::now();
            if (clock::now() - cancelled_at > std::chrono::milliseconds(reply_timeout_ms)) return false;
        }
    }
}

void companion_client::cancel() {
    if (cancelled_.exchange(true)) return;
    std::lock_guard lock(write_mutex_);
    if (fd_ >= 0) write_frame(fd_, msg_cancel);
}

} // namespace scourmill
