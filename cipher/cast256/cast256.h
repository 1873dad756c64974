#pragma once

// cast256: key setup and whole-block encryption/decryption for the library's table.
// The schedule is the algorithm's own static state (one per process).

#include <cstddef>
#include <cstdint>

namespace varn32cipher::cast256_cipher {

void key_setup(const uint8_t* key, unsigned key_bits);
void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::cast256_cipher
