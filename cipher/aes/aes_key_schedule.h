#pragma once

// The expanded AES key in every form the encryption paths use. Built once per key by
// expand_key(); the SIMD paths only read it.

#include <cstddef>
#include <cstdint>

namespace varn32cipher::aes_cipher {

inline constexpr unsigned max_rounds = 14;

struct key_schedule {
    unsigned rounds = 0; // 10, 12 or 14
    // Round key i of the cipher, FIPS-197 byte order, repeated four times so that 128-, 256- and
    // 512-bit registers load it straight from here.
    alignas(64) uint8_t encrypt_keys[max_rounds + 1][64];
    // The equivalent inverse cipher's round keys (InvMixColumns applied to the inner ones, in
    // reverse order), repeated the same way. Filled by the AES-NI code when the processor has it.
    alignas(64) uint8_t decrypt_keys[max_rounds + 1][64];
    // Round key i in the portable code's bitsliced form (four copies, eight bit planes).
    uint64_t sliced_keys[max_rounds + 1][8];
};

// Key bytes and length in bytes as given; see aes.h for how other lengths are treated.
// Runs in constant time with respect to the key's contents.
void expand_key(key_schedule& ks, const uint8_t* key, size_t length);

} // namespace varn32cipher::aes_cipher
