#pragma once

#include <cstdint>
#include <string>

// Frames over a connected stream socket (see protocol.h).
namespace scourmill {

// How long one frame may take to go out or, once begun, to come in.
inline constexpr int frame_timeout_ms = 5000;

// Writes one whole frame within timeout_ms; false when the peer is gone or does not read.
// Never raises SIGPIPE.
bool write_frame(int fd, std::uint32_t message, const std::string& payload = {}, int timeout_ms = frame_timeout_ms);

enum class read_result { ok, closed, timeout, malformed };
// Reads one frame. timeout_ms < 0 waits without limit; the limit covers the whole frame.
// A payload over limit bytes is malformed. Memory grows with the bytes that really arrive, not
// with the length the header claims.
read_result read_frame(int fd, std::uint32_t& message, std::string& payload, int timeout_ms,
                       std::uint32_t limit = UINT32_MAX);

// A 32-bit answer as payload, and back (false unless the payload is exactly 4 bytes).
std::string number_payload(std::uint32_t value);
bool payload_number(const std::string& payload, std::uint32_t& value);

} // namespace scourmill
