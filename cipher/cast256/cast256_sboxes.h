#pragma once

#include <cstdint>

namespace varn32cipher::cast256_cipher {

// sbox[0] = S1 ... sbox[3] = S4. Contiguous, so SIMD paths can gather from one base.
extern const uint32_t sbox[4][256];

} // namespace varn32cipher::cast256_cipher
