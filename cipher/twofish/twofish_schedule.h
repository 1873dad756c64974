#pragma once

// The expanded Twofish key: 40 round-key words and, for full keying, the key-dependent S-boxes
// already multiplied by the MDS matrix, so that g is four look-ups and three xors:
//   g(x) = sbox[0][byte 0 of x] ^ sbox[1][byte 1] ^ sbox[2][byte 2] ^ sbox[3][byte 3]
// The four tables are contiguous, so SIMD paths can gather from one base with an offset of
// 256 words per byte position.

#include <cstdint>

namespace varn32cipher::twofish_cipher {

struct key_schedule {
    uint32_t round_keys[40]; // K0..K3 input whitening, K4..K7 output whitening, K8..K39 rounds
    alignas(64) uint32_t sbox[4][256];
};

// The algorithm's one schedule, replaced by every key setup.
key_schedule& schedule();

} // namespace varn32cipher::twofish_cipher
