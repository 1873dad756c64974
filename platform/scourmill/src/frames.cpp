/*
 * Moves length-prefixed frames over a socket without blocking: poll waits for readiness and each
 * send or recv uses MSG_DONTWAIT. One deadline, taken at the start, covers the whole frame.
 * read_frame() checks the claimed length against max_payload and the caller's limit before it
 * allocates anything.
 */
#include "scourmill/frames.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "scourmill/protocol.h"
#include "wire_numbers.h"

namespace scourmill {
namespace {

using clock = std::chrono::steady_clock;

// The poll wait left before the deadline: -1 without one, 0 once it has passed.
int wait_left(int timeout_ms, clock::time_point start) {
    if (timeout_ms < 0) return -1;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
    // Example: a 5000 ms limit with 4200 ms spent leaves 800; at 5000 or more it is 0, which
    // callers take as a timeout.
    return spent >= timeout_ms ? 0 : int(timeout_ms - spent);
}

// Reads exactly size bytes before the deadline.
read_result read_exactly(int fd, char* data, std::size_t size, int timeout_ms, clock::time_point start) {
    std::size_t done = 0;
    while (done < size) {
        const int wait = wait_left(timeout_ms, start);
        if (wait == 0) return read_result::timeout;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        // A poll error other than an interrupt is taken as the peer being gone, as is a recv of 0
        // bytes below.
        if (ready < 0) return read_result::closed;
        if (ready == 0) return read_result::timeout;
        // MSG_DONTWAIT keeps a spurious wakeup from blocking past the deadline.
        const ssize_t n = ::recv(fd, data + done, size - done, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return read_result::closed;
        done += std::size_t(n);
    }
    return read_result::ok;
}

} // namespace

bool write_frame(int fd, std::uint32_t message, const std::string& payload, int timeout_ms) {
    // Checked before anything is sent, so an oversized payload never leaves a partial frame on the
    // socket.
    if (payload.size() > max_payload) return false;
    std::string frame(8, '\0');
    put_le32(frame.data(), message);
    put_le32(frame.data() + 4, std::uint32_t(payload.size()));
    frame += payload;
    const auto start = clock::now();
    std::size_t done = 0;
    while (done < frame.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        // The peer does not read: wait for room, but not past the deadline.
        const int wait = wait_left(timeout_ms, start);
        if (wait == 0) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, wait);
        // An interrupted poll loops back to send, which then either writes or waits again.
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0) return false;
    }
    return true;
}

read_result read_frame(int fd, std::uint32_t& message, std::string& payload, int timeout_ms, std::uint32_t limit) {
    const auto start = clock::now();
    char header[8];
    if (const read_result r = read_exactly(fd, header, sizeof header, timeout_ms, start); r != read_result::ok) return r;
    message = get_le32(header);
    const std::uint32_t length = get_le32(header + 4);
    if (length > max_payload || length > limit) return read_result::malformed;
    // Grows in steps as the bytes come, so a header that promises much costs nothing by itself.
    constexpr std::size_t step = 64 * 1024;
    payload.clear();
    while (payload.size() < length) {
        const std::size_t have = payload.size();
        // Example: a claimed 200000 bytes grows the buffer to 65536, 131072, 196608 and 200000
        // bytes, with one read for each step.
        payload.resize(std::min<std::size_t>(length, have + step));
        if (const read_result r = read_exactly(fd, payload.data() + have, payload.size() - have, timeout_ms, start);
            r != read_result::ok)
            return r;
    }
    return read_result::ok;
}

std::string number_payload(std::uint32_t value) {
    std::string payload(4, '\0');
    put_le32(payload.data(), value);
    return payload;
}

bool payload_number(const std::string& payload, std::uint32_t& value) {
    // Anything but exactly 4 bytes is refused, and value is left untouched.
    if (payload.size() != 4) return false;
    value = get_le32(payload.data());
    return true;
}

} // namespace scourmill
