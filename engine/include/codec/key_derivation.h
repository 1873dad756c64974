#pragma once

// The texts derived from a password, each in a 4096-byte secure buffer:
//   name digest  32 lower-case hex digits of MD5 over the password's UTF-16LE units, UTF-16
//   verifier     the same over the name digest's 64 bytes of UTF-16LE, UTF-16
//   key          the name digest as 32 ASCII bytes and a 0 byte: the 256-bit key every
//                algorithm receives
// Computed once per batch; the file format stores the verifier, never the key.

#include <cstddef>
#include <cstdint>

#include "varn32cipher/safe_buffer.h"

namespace codec {

inline constexpr uint32_t derived_text_size = 4096;
inline constexpr std::size_t key_bytes = 32;

struct derived_keys {
    SafeBuffer name_digest;
    SafeBuffer verifier;
    SafeBuffer key;

    const char16_t* verifier_text() const { return reinterpret_cast<const char16_t*>(verifier.data()); }
    const uint8_t* key_bytes() const { return key.data(); }
    bool ready() const { return name_digest.data() && verifier.data() && key.data(); }
    // Wipes the three texts; the memory stays allocated.
    void zero();
    void release();
};

// Allocates the three buffers with the given SafeBuffer mode (0 automatic, 1 to 3 a type) and
// fills them from the password: password_units UTF-16 units at the start of password's data
// (an allocated buffer even for an empty password). False when a buffer cannot be had or the
// password does not fit its buffer; the texts are then released.
bool derive_keys(const SafeBuffer& password, std::size_t password_units, int safebuffer_mode, derived_keys& out);

} // namespace codec
