#include "scourmill/frames.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include "scourmill/protocol.h"

namespace scourmill {
namespace {

void put32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = char((value >> (8 * i)) & 0xFF);
}

std::uint32_t get32(const char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | std::uint8_t(at[i]);
    return value;
}

using clock = std::chrono::steady_clock;

// Reads exactly size bytes before the deadline (none when timeout_ms < 0).
read_result read_exactly(int fd, char* data, std::size_t size, int timeout_ms, clock::time_point start) {
    std::size_t done = 0;
    while (done < size) {
        int wait = -1;
        if (timeout_ms >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
            if (spent >= timeout_ms) return read_result::timeout;
            wait = int(timeout_ms - spent);
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return read_result::closed;
        if (ready == 0) return read_result::timeout;
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return read_result::closed;
        done += std::size_t(n);
    }
    return read_result::ok;
}

} // namespace

bool write_frame(int fd, std::uint32_t message, const std::string& payload) {
    if (payload.size() > max_payload) return false;
    std::string frame(8, '\0');
    put32(frame.data(), message);
    put32(frame.data() + 4, std::uint32_t(payload.size()));
    frame += payload;
    std::size_t done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

read_result read_frame(int fd, std::uint32_t& message, std::string& payload, int timeout_ms) {
    const auto start = clock::now();
    char header[8];
    if (const read_result r = read_exactly(fd, header, sizeof header, timeout_ms, start); r != read_result::ok) return r;
    message = get32(header);
    const std::uint32_t length = get32(header + 4);
    if (length > max_payload) return read_result::malformed;
    payload.assign(length, '\0');
    return read_exactly(fd, payload.data(), length, timeout_ms, start);
}

std::string number_payload(std::uint32_t value) {
    std::string payload(4, '\0');
    put32(payload.data(), value);
    return payload;
}

bool payload_number(const std::string& payload, std::uint32_t& value) {
    if (payload.size() != 4) return false;
    value = get32(payload.data());
    return true;
}

} // namespace scourmill
