#pragma once

// The ways of running CAST-256 over many blocks. Each SIMD path handles whole groups of its
// width and returns how many blocks it did; the caller finishes the rest on the portable path.

#include <cstddef>
#include <cstdint>

#include "cast256/cast256_schedule.h"

namespace varn32cipher::cast256_cipher {

void encrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

// x86-64 builds other than the Windows stub (VARN32_CAST256_SIMD).
size_t encrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
size_t decrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::cast256_cipher
