#pragma once

#include <cstdint>
#include <vector>

namespace varn32::detail {

// Splits a zero-terminated buffer in place exactly as wcstok does: leading delimiters are
// skipped, each item ends at the next delimiter (which becomes a terminator) or at the end.
// Returns the items in text order. A null delimiter set means no delimiters.
std::vector<char16_t*> split_in_place(char16_t* text, const char16_t* delimiters);

// _wtoi: blanks skipped, optional sign, decimal digits up to the first other character;
// no digits give 0, values beyond 32 bits are clamped.
std::int32_t wtoi(const char16_t* text);

// Length of a zero-terminated wide text.
std::size_t wlen(const char16_t* text);

} // namespace varn32::detail
