#pragma once

#include <string>
#include <string_view>

// Values of the data files pass through the settings-file reader, which drops blanks around a
// value and one pair of matching quotes around it, and cuts values at 1023 characters.
namespace ini_text {

// Puts into text what to write so that the reader gives back value exactly: value quoted when
// the reader would otherwise change it (a password ending in a blank, a name in quotes).
void protect(std::u16string_view value, std::u16string& text);

// Whether value can be stored and read back unchanged: at most 1023 characters once protected,
// no line break.
bool storable(std::u16string_view value);

// "FOLDER 001", "Bookmark 012": prefix and the number with at least three digits ("%03ld").
std::u16string numbered_section(std::u16string_view prefix, long n);

// A wide string whose characters are wiped when it goes, for secrets on their way through the
// settings-file reader and writer.
struct wiped_string {
    std::u16string text;
    wiped_string() = default;
    wiped_string(const wiped_string&) = delete;
    wiped_string& operator=(const wiped_string&) = delete;
    ~wiped_string();
};

} // namespace ini_text
