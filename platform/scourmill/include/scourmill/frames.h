#pragma once

#include <cstdint>
#include <string>

// Frames over a connected stream socket (see protocol.h).
namespace scourmill {

// Writes one whole frame; false when the peer is gone. Never raises SIGPIPE.
bool write_frame(int fd, std::uint32_t message, const std::string& payload = {});

enum class read_result { ok, closed, timeout, malformed };
// Reads one frame. timeout_ms < 0 waits without limit; the limit covers the whole frame.
// A payload over max_payload is malformed.
read_result read_frame(int fd, std::uint32_t& message, std::string& payload, int timeout_ms);

// A 32-bit answer as payload, and back (false unless the payload is exactly 4 bytes).
std::string number_payload(std::uint32_t value);
bool payload_number(const std::string& payload, std::uint32_t& value);

} // namespace scourmill
