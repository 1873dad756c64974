#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The frames of the hand-over between a second start and the running instance, as they arrive
// from the socket in pieces of any size: the message number and the payload length (32 bits
// each, little endian), then the payload.
//
// The bytes come from another process, so nothing in them is trusted: a frame announcing more
// than max_payload bytes ends the connection instead of making the reader wait for (and buffer)
// that much.

struct handover_frame {
    std::uint32_t message = 0;
    std::vector<std::uint8_t> payload;
};

class handover_frame_reader {
public:
    static constexpr std::size_t header_size = 8;

    explicit handover_frame_reader(std::uint32_t max_payload) : max_payload_(max_payload) {}

    // Adds received bytes. Ignored once the reader has failed.
    void append(const std::uint8_t* data, std::size_t size);
    // Takes the next complete frame; false when none is complete yet or the reader has failed.
    bool next(handover_frame& frame);
    // A frame announced a payload larger than the limit: the connection must end.
    bool failed() const { return failed_; }
    // Bytes received but not yet taken as frames.
    std::size_t buffered() const { return buffer_.size() - consumed_; }

    // The frame of a message, as the second start sends it.
    static std::vector<std::uint8_t> encode(std::uint32_t message, const std::uint8_t* payload, std::size_t size);

private:
    std::uint32_t max_payload_;
    std::vector<std::uint8_t> buffer_;
    std::size_t consumed_ = 0;
    bool failed_ = false;
};
