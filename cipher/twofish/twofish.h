#pragma once

// twofish: key setup and whole-block encryption/decryption for the library's table.
// The schedule is the algorithm's own static state (one per process).
//
// Keys and blocks are byte sequences in the cipher designers' order (32-bit words taken
// little-endian). 128-, 192- and 256-bit keys are Twofish proper. Any other length is padded with
// zero bytes up to the next of those lengths (0 to 127 bits act as 128, 136 to 184 as 192,
// 200 to 248 as 256); only whole bytes count, and bytes past the 32nd are ignored.
//
// encrypt_blocks and decrypt_blocks take any number of 16-byte blocks; in may equal out.

#include <cstddef>
#include <cstdint>

namespace varn32cipher::twofish_cipher {

void key_setup(const uint8_t* key, unsigned key_bits);
void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::twofish_cipher
