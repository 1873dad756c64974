#pragma once

// Bytes from the kernel's random source: for the sealed block's filler and the hidden names of
// partial outputs.

#include <cstddef>

namespace codec::platform {

// False when the system could not deliver (the bytes are then unspecified).
bool random_bytes(void* data, std::size_t length);

// The same bytes drawn from a reserve that one call to the system fills for many files: for
// what is random but no secret (filler, names). Each byte is given out once, then cleared.
bool reserved_random_bytes(void* data, std::size_t length);

} // namespace codec::platform
