#pragma once

// The key-independent parts of Twofish: the byte permutations q0 and q1 and the MDS matrix as
// four multiplication tables. Built once, on the first key setup, and kept for the process.

#include <cstdint>

namespace varn32cipher::twofish_cipher {

struct fixed_tables {
    uint8_t q[2][256];    // q[0] = q0, q[1] = q1
    uint32_t mds[4][256]; // mds[j][y]: column j of the MDS matrix times y, packed little-endian
};

const fixed_tables& fixed();

// Product in GF(2^8) reduced by the given polynomial (0x169 for MDS, 0x14D for Reed-Solomon).
uint8_t gf_multiply(uint8_t a, uint8_t b, unsigned polynomial);

} // namespace varn32cipher::twofish_cipher
