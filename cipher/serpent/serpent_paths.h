#pragma once

// The implementations behind encrypt_blocks / decrypt_blocks. Each takes the round keys
// (round_key_words words) and whole 16-byte blocks in the library's byte order; in may equal
// out. A SIMD path handles a multiple of its width: `groups` is the number of 8- or 16-block
// groups. The SIMD paths exist on x86-64 only and may be called only when cpu() has them.

#include <cstddef>
#include <cstdint>

namespace varn32cipher::serpent_cipher {

void encrypt_portable(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_portable(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t blocks);

#if defined(__x86_64__)
inline constexpr size_t avx2_width = 8;
void encrypt_avx2(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups);
void decrypt_avx2(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups);

inline constexpr size_t avx512_width = 16;
void encrypt_avx512(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups);
void decrypt_avx512(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups);
#endif

} // namespace varn32cipher::serpent_cipher
