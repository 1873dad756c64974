#pragma once

// Getting the password into secure memory: from the first line of a file or standard input, or
// from the terminal without echo. The text never passes through ordinary heap memory (no stdio
// or std::string buffers) and is converted from UTF-8 to the UTF-16 units the key derivation
// takes.

#include <cstddef>
#include <string>

#include "varn32cipher/safe_buffer.h"

namespace cli {

// The longest password in UTF-16 units (the engine keeps derived texts in 4096-byte buffers).
inline constexpr std::size_t max_password_units = 1024;
inline constexpr int max_password_tries = 3;

struct password {
    SafeBuffer utf16; // the units, then a 0 unit
    std::size_t units = 0;
};

// Each throws usage_error with a message that says what is wrong (and never shows the password).
// path "-" reads standard input.
void read_password_file(const std::string& path, password& out);
// Asks on the controlling terminal; with confirm, asks again and requires the same text, starting
// over up to max_password_tries times (then input_error).
void ask_password(bool confirm, password& out);

// Strict UTF-8 to UTF-16; false for malformed input or when capacity (in units) is too small.
bool utf8_to_utf16(const unsigned char* in, std::size_t length, char16_t* out, std::size_t capacity,
                   std::size_t& units);

} // namespace cli
