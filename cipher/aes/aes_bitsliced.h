#pragma once

// The portable AES: bitsliced on 64-bit planes, eight blocks per pass, constant time.

#include <cstddef>
#include <cstdint>

#include "aes/aes_key_schedule.h"

namespace varn32cipher::aes_cipher {

// One round key (16 bytes) in the bitsliced form the portable code adds to its state.
void slice_round_key(const uint8_t round_key[16], uint64_t sliced[8]);

void bitsliced_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);
void bitsliced_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks);

} // namespace varn32cipher::aes_cipher
