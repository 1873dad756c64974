#pragma once

// aes: AES (FIPS-197) for the library's table, with FIPS-197 byte order for key, input and output.
//
// Key lengths: 128, 192 and 256 bits. Any other length is zero-padded up to the next of these
// (a key of 0 to 16 bytes becomes AES-128, 17 to 24 bytes AES-192, 25 to 32 bytes AES-256);
// bytes past the 32nd are ignored, and only whole bytes count (key_bits / 8).
//
// The schedule is the algorithm's own static state (one per process), wiped when the library
// unloads. Blocks are whole 16-byte blocks; in may equal out, other overlaps are not allowed.
// Every path (bitsliced portable code, AES-NI, VAES) runs without secret-dependent table
// lookups or branches; the path is chosen per call from cpu() (src/cpu_features.h).

#include <cstddef>
#include <cstdint>

namespace varn32cipher::aes_cipher {

void key_setup(const uint8_t* key, unsigned key_bits);
void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::aes_cipher
