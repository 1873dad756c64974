#pragma once

// The cipher library: four 128-bit block ciphers behind six exported operations.
// One process-wide state: the selected algorithm, one key schedule per algorithm (in secure
// memory), and two 4096-byte secure scratch buffers. Only one thread at a time may use it.
//
// Algorithm identifiers: 0 AES, 1 Twofish, 2 CAST-256, 3 Serpent.
// Direction: a non-zero low byte encrypts, zero decrypts.
//
// The functions have C linkage, so they are found by name in the shared object; they are
// declared inside a namespace only to keep `codec` apart from the engine's namespace.

#include "varn32cipher/export.h"

namespace varn32cipher {

extern "C" {

VARN32CIPHER_API bool initialize();
VARN32CIPHER_API void select_algorithm(int id);
// The key is a 0-terminated text: its length is where the first 0 byte is.
VARN32CIPHER_API void select_key(const unsigned char* key);
// A key of raw bytes, 0 bytes included: key_bits bits (a multiple of 8, at most 256).
VARN32CIPHER_API void select_key_bits(const unsigned char* key, unsigned int key_bits);
VARN32CIPHER_API int get_selected_algorithm();
// Transforms whole 16-byte blocks in place (ECB). Trailing bytes of a length that is not a
// multiple of 16 are left untouched. Always returns 1.
VARN32CIPHER_API int codec(unsigned char* data, unsigned int length, int direction);
VARN32CIPHER_API void codec_128bit_block(unsigned char* block, int direction);
// Wipes the key schedules of every algorithm and gives their secure memory back (a batch calls
// it when it ends); the next select_key starts afresh.
VARN32CIPHER_API void release_keys();

} // extern "C"

enum algorithm_id : int { aes = 0, twofish = 1, cast256 = 2, serpent = 3 };
inline constexpr int algorithm_count = 4;
inline constexpr unsigned block_size = 16;
inline constexpr unsigned scratch_size = 4096;

} // namespace varn32cipher
