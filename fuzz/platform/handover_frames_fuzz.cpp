// libFuzzer target for the hand-over frame reader: the bytes another process sends to the running
// instance, arriving in pieces of any size.
//
// Input: one byte that sets the piece size (1 to 64 bytes), then the stream. Whatever the pieces,
// the frames taken must be exactly the frames the stream starts with: re-encoded one after the
// other they give back a prefix of the stream, and a stream cut short keeps its last bytes
// buffered, never delivered.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "varn32instance/handover_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    // A small limit, so the fuzzer meets oversized frames without building them.
    handover_frame_reader reader(4096);
    std::vector<std::uint8_t> delivered;
    handover_frame frame;
    for (std::size_t at = 0; at < size && !reader.failed(); at += piece) {
        reader.append(data + at, std::min(piece, size - at));
        while (reader.next(frame)) {
            const auto encoded =
                handover_frame_reader::encode(frame.message, frame.payload.data(), frame.payload.size());
            delivered.insert(delivered.end(), encoded.begin(), encoded.end());
        }
    }
    if (delivered.size() > size || !std::equal(delivered.begin(), delivered.end(), data))
        __builtin_trap();
    if (!reader.failed() && delivered.size() + reader.buffered() != size)
        __builtin_trap();
    return 0;
}
