#pragma once

// The x86-64 AES paths. Each lives in its own file compiled with its own instruction-set flags;
// the caller checks cpu() before calling one. No table lookups: the rounds are the processor's.

#include <cstddef>
#include <cstdint>

#include "aes/aes_key_schedule.h"

namespace varn32cipher::aes_cipher {

// Fills ks.decrypt_keys from ks.encrypt_keys with AESIMC (needs AES-NI).
void ni_make_decrypt_keys(key_schedule& ks);

// AES-NI on 128-bit registers, eight blocks interleaved.
void ni_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
void ni_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

// VAES on 256-bit registers (two blocks each), eight registers interleaved.
void vaes256_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
void vaes256_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

// VAES on 512-bit registers (four blocks each), eight registers interleaved.
void vaes512_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
void vaes512_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::aes_cipher
