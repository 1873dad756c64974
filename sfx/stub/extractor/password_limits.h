#pragma once

// Passwords live in 4096-byte secure buffers, as everywhere in Quenderlock: at most 2,047
// UTF-16 units and a terminator.

#include <cstdint>

namespace stub {

inline constexpr uint32_t password_buffer_size = 4096;
inline constexpr int password_max_units = password_buffer_size / 2 - 1;
inline constexpr const char16_t* password_too_long = u"The password is too long";

} // namespace stub
