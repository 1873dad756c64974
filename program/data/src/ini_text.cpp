/*
 * Helps store values in the settings-file format so that they read back exactly, names numbered
 * sections, and holds secrets in strings that are wiped.
 */
#include "ini_text.h"

#include <cstdio>

#include "varn32cipher/safe_buffer.h"

namespace ini_text {
namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
bool is_quote(char16_t c) { return c == u'"' || c == u'\''; }

// Whether the reader would change value as it stands.
bool needs_quotes(std::u16string_view value) {
    // " pw" and "'abc'" need quotes; a lone "'" does not, since the reader strips only a matching
    // pair around at least two characters.
    return !value.empty() && (is_blank(value.front()) || is_blank(value.back()) ||
                              (value.size() >= 2 && is_quote(value.front()) && value.front() == value.back()));
}

} // namespace

void protect(std::u16string_view value, std::u16string& text) {
    text.clear();
    if (needs_quotes(value)) text.append(u"\"").append(value).append(u"\"");
    else text.assign(value);
}

bool storable(std::u16string_view value) {
    if (value.find_first_of(u"\r\n") != std::u16string_view::npos) return false;
    // The two added quotes count against the limit, so a 1022-character value that ends in a blank
    // does not fit.
    return value.size() + (needs_quotes(value) ? 2 : 0) <= 1023;
}

std::u16string numbered_section(std::u16string_view prefix, long n) {
    char digits[24];
    // n 7 gives "007" and n 1234 gives "1234"; 24 bytes hold any long with its sign.
    std::snprintf(digits, sizeof digits, "%03ld", n);
    std::u16string section(prefix);
    section += u' ';
    for (const char* p = digits; *p; ++p) section += static_cast<char16_t>(*p);
    return section;
}

// The extra unit covers the terminator past the capacity.
wiped_string::~wiped_string() { secure_wipe(text.data(), (text.capacity() + 1) * sizeof(char16_t)); }

} // namespace ini_text
