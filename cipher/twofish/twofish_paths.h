#pragma once

// The ways of running Twofish over many blocks. Each SIMD path handles whole groups of its
// width and returns how many blocks it did; the caller finishes the rest on the portable path.

#include <cstddef>
#include <cstdint>

#include "twofish/twofish_schedule.h"

namespace varn32cipher::twofish_cipher {

void encrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

// x86-64 builds other than the Windows stub (VARN32_TWOFISH_SIMD).
size_t encrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
size_t decrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::twofish_cipher
