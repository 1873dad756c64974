/*
 * Splits the hand-over byte stream into frames and builds them. append collects bytes at the end
 * of one buffer, and next reads an 8-byte header at the consumed_ offset, handing out a frame only
 * once its whole payload has arrived. encode writes the same layout. Taken frames are discarded
 * lazily: append compacts the buffer before it grows.
 */
#include "varn32instance/handover_frames.h"

#include <algorithm>

namespace {

std::uint32_t read_le32(const std::uint8_t* p)
{
    // The value is built byte by byte, so the result does not depend on the host's byte order;
    // bytes 01 00 00 00 give 1.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void write_le32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(value >> (8 * i));
}

} // namespace

void handover_frame_reader::append(const std::uint8_t* data, std::size_t size)
{
    if (failed_ || size == 0)
        return;
    // Taken frames are dropped from the front before the buffer grows, so a long-lived
    // connection keeps only what it has not read yet.
    if (consumed_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(consumed_));
        consumed_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

bool handover_frame_reader::next(handover_frame& frame)
{
    if (failed_ || buffered() < header_size)
        return false;
    const std::uint8_t* header = buffer_.data() + consumed_;
    const std::uint32_t length = read_le32(header + 4);
    // The length is checked before waiting for the payload, so an oversized frame fails at once
    // instead of being buffered. Because append and next both test failed_, the failure is
    // permanent.
    if (length > max_payload_) {
        failed_ = true;
        buffer_.clear();
        consumed_ = 0;
        return false;
    }
    // This cannot underflow because of the header check above. For example, 12 bytes buffered
    // leave 4 payload bytes, short of a length of 5, so the frame waits.
    if (buffered() - header_size < length)
        return false;
    frame.message = read_le32(header);
    frame.payload.assign(header + header_size, header + header_size + length);
    consumed_ += header_size + length;
    return true;
}

std::vector<std::uint8_t> handover_frame_reader::encode(std::uint32_t message, const std::uint8_t* payload,
                                                        std::size_t size)
{
    std::vector<std::uint8_t> frame(header_size + size);
    write_le32(frame.data(), message);
    write_le32(frame.data() + 4, std::uint32_t(size));
    if (size)
        std::copy(payload, payload + size, frame.begin() + header_size);
    return frame;
}
