#pragma once

#include <cstdint>
#include <string>

namespace varn32::detail {

// Appends the 16 digest bytes as 32 lower-case hexadecimal digits.
void append_md5_hex(const std::uint8_t digest[16], std::u16string& text);

} // namespace varn32::detail
