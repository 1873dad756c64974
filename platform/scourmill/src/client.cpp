/*
 * Drives the program's side of the companion conversation over one socket. open() settles
 * availability through the query and, when asked for, the prepare step; erase() cuts the items
 * into drops; erase_drop() writes each drop and waits through working beats for the status reply.
 * write_mutex_ keeps frames from interleaving, so a cancel from another thread goes out between
 * frames, and only once per connection.
 */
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
    // The reply must echo the message number and hold exactly 4 bytes; the limit of 4 refuses a
    // longer payload before it is read.
    return read_frame(fd_, reply, payload, reply_timeout_ms, 4) == read_result::ok && reply == message &&
           payload_number(payload, answer);
}

bool companion_client::open() {
    fd_ = connect_to_companion(path_);
    if (fd_ < 0) return false;
    std::uint32_t answer = 0;
    // 0 is unavailable, 1 needs the prepare step first, and any other number is available at once;
    // the value the prepare reply carries is not used.
    if (!ask(msg_query, answer) || answer == 0) return false;
    if (answer == 1) {
        std::uint32_t ignored = 0;
        if (!ask(msg_prepare, ignored)) return false;
    }
    return true;
}

erase_outcome companion_client::erase(const std::vector<erase_item>& items, std::vector<std::uint8_t>& statuses) {
    // Filled first so that every early return leaves the unanswered items at not_done.
    statuses.assign(items.size(), not_done);
    if (fd_ < 0) return erase_outcome::broken_off;
    for (std::size_t first = 0; first < items.size();) {
        if (cancelled_) return erase_outcome::cancelled;
        // As many names as fit in one drop.
        // A drop's bytes: the block's header and closing zero, and each name with its zero.
        std::size_t count = 0, bytes = drop_header_size + 1;
        // Example: for a header of H bytes, names of 10 and 20 bytes take bytes from H+1 to H+33.
        // A drop closes at 1024 names, or when the next name would push it past 1048576 bytes.
        while (first + count < items.size() && count < max_request_files &&
               bytes + items[first + count].path.size() + 1 <= max_payload) {
            bytes += items[first + count].path.size() + 1;
            ++count;
        }
        if (count == 0) return erase_outcome::broken_off; // a name no drop can carry
        if (const erase_outcome outcome = erase_drop(items, first, count, statuses); outcome != erase_outcome::answered)
            return outcome;
        first += count;
    }
    return erase_outcome::answered;
}

erase_outcome companion_client::erase_drop(const std::vector<erase_item>& items, std::size_t first, std::size_t count,
                                           std::vector<std::uint8_t>& statuses) {
    const std::vector<erase_item> part(items.begin() + std::ptrdiff_t(first),
                                       items.begin() + std::ptrdiff_t(first + count));
    bool all_recorded = true;
    // Identities go only when every item of the drop has a record, so records and names pair one
    // to one.
    for (const erase_item& item : part) all_recorded = all_recorded && item.record.has_value();
    {
        std::lock_guard lock(write_mutex_);
        if ((all_recorded && !write_frame(fd_, msg_identities, identity_payload(part))) ||
            !write_frame(fd_, msg_drop_files, drop_payload(part)))
            return erase_outcome::broken_off;
        // A cancel() that found the lock taken during these writes only set the flag; the cancel
        // is sent here instead, between frames.
        if (cancelled_) send_cancel();
    }
    using clock = std::chrono::steady_clock;
    clock::time_point heard = clock::now(), cancelled_at{};
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        // The 100 ms tick lets the cancel and the silence limit be checked while no frame arrives.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) return erase_outcome::broken_off;
        if (ready > 0) {
            // A frame has begun: the whole of it follows at once.
            std::uint32_t message = 0;
            std::string payload;
            if (read_frame(fd_, message, payload, reply_timeout_ms, max_request_files) != read_result::ok)
                return erase_outcome::broken_off;
            if (message == msg_working) {
                heard = clock::now();
                continue;
            }
            // Anything but the drop reply with one known status per name ends as broken_off, and
            // the drop's statuses stay not_done.
            if (message != msg_drop_files || payload.size() != count) return erase_outcome::broken_off;
            for (char status : payload)
                if (std::uint8_t(status) >= erase_status_count) return erase_outcome::broken_off;
            for (std::size_t i = 0; i < count; ++i) statuses[first + i] = std::uint8_t(payload[i]);
            return erase_outcome::answered;
        }
        const auto now = clock::now();
        if (cancelled_) {
            // A default time_point means the cancel has not been seen here yet. Once it is seen,
            // the companion has 800 ms to answer before the wait ends as cancelled.
            if (cancelled_at == clock::time_point{}) {
                cancelled_at = now;
                std::lock_guard lock(write_mutex_);
                send_cancel();
            }
            if (now - cancelled_at > std::chrono::milliseconds(cancel_grace_ms)) return erase_outcome::cancelled;
        } else if (now - heard > std::chrono::milliseconds(working_timeout_ms)) {
            return erase_outcome::timed_out;
        }
    }
}

void companion_client::cancel() {
    cancelled_ = true;
    // Never waits behind a drop being written: the erasing thread then sends the cancel itself.
    std::unique_lock lock(write_mutex_, std::try_to_lock);
    if (lock.owns_lock()) send_cancel();
}

void companion_client::send_cancel() {
    // cancel_sent_ keeps it to one cancel per connection. The write gets a quarter of the grace
    // period, 200 ms.
    if (fd_ < 0 || cancel_sent_) return;
    cancel_sent_ = true;
    write_frame(fd_, msg_cancel, {}, cancel_grace_ms / 4);
}

} // namespace scourmill
