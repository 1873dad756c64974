#pragma once

#include <cstddef>

namespace varn32::detail {

// n bytes from the kernel's random source; false when it could not deliver them all.
// random_source_posix.cpp (getrandom) and random_source_win32.cpp (the Windows build of the
// self-extracting stub) implement it.
bool random_bytes(void* out, std::size_t n);

} // namespace varn32::detail
