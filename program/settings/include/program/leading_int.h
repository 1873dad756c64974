#pragma once

#include <cstdint>
#include <string_view>

// The leading decimal integer of a text, read like _wtoi: blanks skipped, an optional sign, the
// digits up to the first other character; no number gives 0 ('2x' -> 2, ' -7' -> -7, 'x' -> 0).
// Values beyond the 32-bit range are held at its ends.
int32_t leading_int(std::u16string_view text);
