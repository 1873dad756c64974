/*
 * Writes and reads 32- and 64-bit unsigned numbers byte by byte in little-endian order, whatever
 * the host's own order is.
 */
#pragma once

#include <cstdint>

// Little-endian numbers of the companion's frames and records.
namespace scourmill {

inline void put_le32(char* at, std::uint32_t value) {
    // Least significant byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) at[i] = char((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t get_le32(const char* at) {
    std::uint32_t value = 0;
    // Reading from the highest byte down shifts each earlier byte up, rebuilding the value.
    for (int i = 3; i >= 0; --i) value = (value << 8) | std::uint8_t(at[i]);
    return value;
}

inline void put_le64(char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = char((value >> (8 * i)) & 0xFF);
}

inline std::uint64_t get_le64(const char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | std::uint8_t(at[i]);
    return value;
}

} // namespace scourmill
