#pragma once

// AES-256 decryption for version-512 files, kept by the engine itself: an equivalent inverse
// cipher key schedule (FIPS-197, 5.3.5) and table-driven rounds. There is no encryption path:
// the engine writes only version 2048.

#include <cstddef>
#include <cstdint>

namespace codec::legacy_aes {

inline constexpr std::size_t schedule_words = 60; // 15 round keys of AES-256

// Expands the 32-byte key into the decryption schedule (schedule_words words).
void expand_decryption_key(const uint8_t key[32], uint32_t* schedule);
// Decrypts whole 16-byte blocks in place.
void decrypt_blocks(const uint32_t* schedule, uint8_t* data, std::size_t blocks);

} // namespace codec::legacy_aes
