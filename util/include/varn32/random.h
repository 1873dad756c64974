#pragma once

#include <cstddef>
#include <string>

#include "varn32/export.h"

// Random values from the kernel's random source.

// length lower-case hexadecimal digits (at most 32; a negative length gives "").
VARN32_API std::u16string random_string(int length);
// low + a uniform draw below high, kept when not above high: low..high when low >= 1,
// 0..high-1 when low is 0. Returns low when high <= 0 or high < low.
VARN32_API int randomize_int(int low, int high);
// A new random GUID '{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}' (upper-case, 38 characters and a
// terminator) into buffer; false when capacity is below 39 or no random bytes could be had.
VARN32_API bool gen_guid(char16_t* buffer, std::size_t capacity);
