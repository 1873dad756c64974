#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "varn32/export.h"
#include "varn32/string_list.h"

// Splitting, searching and converting wide strings.

// Empties list, then appends one entry per item of text split at any of delimiters (wcstok
// rules; the caller's text is not changed). Throws parse_error "Invalid vector format: ..."
// when there is no item.
VARN32_API bool strvect_from_str(string_list& list, std::u16string_view text, const char16_t* delimiters);
// Empties list, appends one entry per item; true when at least one item. Never throws.
VARN32_API bool parse_str_to_items(std::u16string_view text, string_list& list, const char16_t* delimiters);
// Position of the first entry equal to item without regard to case; nullopt and false when none.
VARN32_API bool find_from_vector(const string_list& list, std::u16string item, std::optional<std::size_t>& position);
// Replaces search by replacement until none is left, rescanning across replaced boundaries
// ('aabb', 'ab' -> 'a' gives 'a'). An empty search, or a replacement holding the search text,
// replaces each original occurrence once instead of looping.
VARN32_API std::u16string find_and_replace(std::u16string text, std::u16string search, std::u16string replacement);

// UTF-8 <-> UTF-16. Invalid input becomes U+FFFD; text stops at the first zero character.
VARN32_API void mbstr_to_wstr(std::string text, std::u16string& out);
VARN32_API std::u16string mbstr_to_wstr2(std::string text);
VARN32_API void wstr_to_mbstr(std::u16string text, std::string& out);
VARN32_API std::string wstr_to_mbstr2(std::u16string text);

// Case-insensitive comparison as used for names in lists and settings files: simple Unicode
// lower-casing of Latin, Greek and Cyrillic letters, then code-unit order. <0, 0, >0.
VARN32_API int compare_no_case(std::u16string_view a, std::u16string_view b);
VARN32_API bool equals_no_case(std::u16string_view a, std::u16string_view b);
// The lower-case form compare_no_case uses.
VARN32_API char16_t to_lower_char(char16_t c);
VARN32_API std::u16string to_lower_copy(std::u16string_view text);
