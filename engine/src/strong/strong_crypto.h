#pragma once

// The keyed functions of the version-4096 format (libsodium's BLAKE2b, Poly1305 and Argon2id;
// the file's own cipher from the cipher library in counter mode).

#include <cstddef>
#include <cstdint>

namespace codec::strong::detail {

// The file's keys from the password key and the file's nonce: 64 bytes, the cipher key
// (32 bytes) and then the MAC key (32 bytes).
inline constexpr std::size_t file_keys_bytes = 64;
void file_keys(const uint8_t* password_key, const uint8_t* nonce, uint8_t* keys);
inline const uint8_t* cipher_key(const uint8_t* keys) { return keys; }
inline const uint8_t* mac_key(const uint8_t* keys) { return keys + 32; }

// The 16-byte password check stored in the header.
void password_check(const uint8_t* password_key, uint8_t* check);
// The 16-byte tag of the header's first 200 bytes.
void header_tag(const uint8_t* mac_key, const uint8_t* header, uint8_t* tag);

// Chunk 0 is the info record; the contents are chunks 1 to n, the last one marked.
enum chunk_kind : uint8_t { chunk_more = 0, chunk_last = 1, chunk_info = 2 };

// Counter mode with the cipher library's selected algorithm and key: out = in XOR keystream of
// chunk index. out must not overlap in and must have room for length rounded up to 16 bytes
// (the bytes past length receive keystream).
void crypt_chunk(uint64_t index, const uint8_t* in, uint8_t* out, uint32_t length);

// The same for a chunk of any length with a keystream buffer of keystream_bytes (secure memory,
// the caller wipes it): out may be in itself or lie before it.
inline constexpr uint32_t keystream_bytes = 4096;
void crypt_chunk_over(uint64_t index, const uint8_t* in, uint8_t* out, uint32_t length, uint8_t* keystream);

// Poly1305 tag of an encrypted chunk under the one-time key for (index, kind).
void chunk_tag(const uint8_t* mac_key, uint64_t index, chunk_kind kind, const uint8_t* data, uint32_t length,
               uint8_t* tag);
// Constant-time check of a chunk's tag.
bool chunk_tag_matches(const uint8_t* mac_key, uint64_t index, chunk_kind kind, const uint8_t* data,
                       uint32_t length, const uint8_t* tag);

// Constant-time comparison of two 16-byte values.
bool equal16(const uint8_t* a, const uint8_t* b);

// Random bytes for salts and nonces (the tests' source when one is set). False on failure.
bool random_fill(uint8_t* data, std::size_t length);

} // namespace codec::strong::detail
