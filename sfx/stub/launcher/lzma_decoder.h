#pragma once

// Decoder for LZMA1 data, raw (as xz --format=raw writes it, closed by an end marker) or behind
// the 13-byte header of the ".lzma" format (properties, dictionary size, uncompressed size or
// all ones when an end marker closes the data). The launcher carries the extractor compressed
// raw. Freestanding: no C or C++ runtime, no allocation of its own.

#include <cstddef>
#include <cstdint>

namespace lzma {

inline constexpr std::size_t header_size = 13;

struct stream_info {
    unsigned lc = 0, lp = 0, pb = 0;
    uint64_t size = 0;      // uncompressed size; all ones when unknown
    std::size_t probability_count = 0; // workspace the decoder needs, in 16-bit counters
};

// The properties of a raw stream (size unknown: an end marker closes it); false when out of range.
bool raw_properties(unsigned lc, unsigned lp, unsigned pb, stream_info& info);

// Reads a ".lzma" header; false when it is short or its properties are out of range. The
// coded data follows at in + header_size.
bool read_header(const uint8_t* in, std::size_t in_size, stream_info& info);

// Decodes the coded data (after any header) into out. workspace holds info.probability_count
// counters. Returns the decoded size, or -1 for damaged data or output that would not fit.
long long decode(const uint8_t* data, std::size_t size, const stream_info& info, uint16_t* workspace,
                 uint8_t* out, std::size_t capacity);

} // namespace lzma
