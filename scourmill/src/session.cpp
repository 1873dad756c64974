#include "session.h"

#include <poll.h>
#include <unistd.h>

#include <string>

#include "file_eraser.h"
#include "scourmill/frames.h"
#include "scourmill/protocol.h"
#include "scourmill/socket_checks.h"
#include "varn32/drop_items.h"
#include "varn32/strings.h"

using namespace scourmill;

namespace {

// Ready at once: the companion needs no preparation.
constexpr std::uint32_t available_answer = 2;
// A frame that has begun must be complete within this time.
constexpr int frame_timeout_ms = 5000;
// A program that says nothing for this long is hung up on, so it cannot hold the companion.
constexpr int idle_timeout_ms = 60000;

// Between two files: a cancel (or the program hanging up) ends the work.
bool stop_requested(int fd) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        std::uint32_t message = 0;
        std::string payload;
        if (read_frame(fd, message, payload, frame_timeout_ms) != read_result::ok) return true;
        if (message == msg_cancel) return true;
    }
}

bool erase_block(int fd, std::string payload, uid_t owner) {
    string_list names;
    parse_drop_items(drop_block(payload.begin(), payload.end()), names);
    std::string statuses(names.size(), char(not_done));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (stop_requested(fd)) break;
        statuses[i] = char(erase_file(wstr_to_mbstr2(*names[i]), owner));
    }
    return write_frame(fd, msg_drop_files, statuses);
}

} // namespace

void serve_connection(int fd) {
    uid_t owner = 0;
    if (!peer_uid(fd, owner) || owner != ::getuid()) return;
    for (;;) {
        std::uint32_t message = 0;
        std::string payload;
        // Waits for the program's next request; a started frame must arrive whole.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, idle_timeout_ms) <= 0) return;
        if (read_frame(fd, message, payload, frame_timeout_ms) != read_result::ok) return;
        switch (message) {
        case msg_query:
            if (!write_frame(fd, msg_query, number_payload(available_answer))) return;
            break;
        case msg_prepare:
            if (!write_frame(fd, msg_prepare, number_payload(0))) return;
            break;
        case msg_drop_files:
            if (!erase_block(fd, std::move(payload), owner)) return;
            break;
        case msg_cancel: // nothing in progress
            break;
        default:
            return;
        }
    }
}
