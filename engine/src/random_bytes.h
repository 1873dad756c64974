#pragma once

// Bytes from the kernel's random source, for the sealed block's filler.

#include <cstddef>

namespace codec::platform {

// False when the system could not deliver (the bytes are then unspecified).
bool random_bytes(void* data, std::size_t length);

} // namespace codec::platform
