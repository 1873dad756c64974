#pragma once

#include <cstddef>
#include <cstdint>

// AES-256-GCM through OpenSSL's libcrypto, for whole small buffers.
namespace varn32qrypt::detail {

inline constexpr size_t key_size = 32;
inline constexpr size_t nonce_size = 12;
inline constexpr size_t tag_size = 16;

struct aead_input {
    const uint8_t* key;   // key_size bytes
    const uint8_t* nonce; // nonce_size bytes
    const uint8_t* aad;
    size_t aad_size;
};

// Encrypts size bytes of in into out (same size) and writes the tag.
bool aead_seal(const aead_input& with, const uint8_t* in, size_t size, uint8_t* out, uint8_t* tag);

// Decrypts size bytes of in into out (same size); false when the tag does not match, in which
// case out has been wiped.
bool aead_open(const aead_input& with, const uint8_t* in, size_t size, const uint8_t* tag, uint8_t* out);

// Fills out from the kernel's random source.
bool kernel_random(uint8_t* out, size_t size);

} // namespace varn32qrypt::detail
