#pragma once

// serpent: key setup and whole-block encryption/decryption for the library's table.
// The schedule is the algorithm's own static state (one per process).
//
// Byte order: keys and blocks are big-endian numbers. Block bytes 0..3 are the most
// significant word X3 and bytes 12..15 the least significant X0; key byte 0 is the most
// significant byte of the key. This equals the usual (NESSIE) convention with the key and the
// block bytes reversed before and the output bytes reversed after.
//
// Key lengths: any whole number of bytes up to 32 (key_bits a multiple of 8, at most 256).
// A shorter key is padded as Serpent pads short keys: zero words above it and a 1 bit just
// above its most significant bit (bit key_bits of the 256-bit key). This also covers lengths
// that are not a multiple of 32 bits. Any other length (above 256 bits or not whole bytes) is
// refused and the previous schedule stays.

#include <cstddef>
#include <cstdint>

namespace varn32cipher::serpent_cipher {

void key_setup(const uint8_t* key, unsigned key_bits);
void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);
void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::serpent_cipher
