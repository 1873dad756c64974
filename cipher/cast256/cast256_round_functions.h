#pragma once

// The three CAST-256 round functions on one word, used by the key schedule and the portable path.
// I is the data word combined with the masking key and rotated; its most significant byte
// indexes S1 and its least significant byte S4.

#include <bit>
#include <cstdint>

#include "cast256/cast256_sboxes.h"

namespace varn32cipher::cast256_cipher {

inline uint32_t s1(uint32_t i) {
    return sbox[0][i >> 24];
}
inline uint32_t s2(uint32_t i) {
    return sbox[1][(i >> 16) & 0xFF];
}
inline uint32_t s3(uint32_t i) {
    return sbox[2][(i >> 8) & 0xFF];
}
inline uint32_t s4(uint32_t i) {
    return sbox[3][i & 0xFF];
}

inline uint32_t f1(uint32_t d, uint32_t km, uint32_t kr) {
    const uint32_t i = std::rotl(km + d, static_cast<int>(kr));
    return ((s1(i) ^ s2(i)) - s3(i)) + s4(i);
}

inline uint32_t f2(uint32_t d, uint32_t km, uint32_t kr) {
    const uint32_t i = std::rotl(km ^ d, static_cast<int>(kr));
    return ((s1(i) - s2(i)) + s3(i)) ^ s4(i);
}

inline uint32_t f3(uint32_t d, uint32_t km, uint32_t kr) {
    const uint32_t i = std::rotl(km - d, static_cast<int>(kr));
    return ((s1(i) + s2(i)) ^ s3(i)) - s4(i);
}

} // namespace varn32cipher::cast256_cipher
