// Case-insensitive comparison of names (list entries, settings sections and keys). Simple
// one-to-one lower-casing of the scripts names are written in: Latin, Greek, Cyrillic and the
// full-width Latin letters.
#include "varn32/strings.h"

char16_t to_lower_char(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    // Latin-1 capitals, except the one non-letter in this range, lower-case by adding 32; for
    // example 0xC4 becomes 0xE4.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    if (c == 0x130)
        return u'i';
    // In these Latin Extended-A runs the capital is the even code and its lower case follows it;
    // for example 0x100 becomes 0x101.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? char16_t(c + 1) : c;
    // In these runs the pairing is shifted by one, so the odd code is the capital.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? char16_t(c + 1) : c;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return char16_t(c + 32);
    if (c == 0x386)
        return 0x3AC;
    // Greek accented capitals map to their lower-case forms by fixed offsets, for example 0x388
    // becomes 0x3AD.
    if (c >= 0x388 && c <= 0x38A)
        return char16_t(c + 37);
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return char16_t(c + 63);
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 32);
    // The order of these checks matters: 0x410 to 0x42F are taken first, so this branch only sees
    // 0x400 to 0x40F, which map to 0x450 to 0x45F.
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
        return (c % 2 == 0) ? char16_t(c + 1) : c;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return char16_t(c + 32);
    return c;
}

std::u16string to_lower_copy(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        c = to_lower_char(c);
    return out;
}

int compare_no_case(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Each UTF-16 unit is folded on its own, so surrogate pairs compare by their raw code
        // units.
        const char16_t x = to_lower_char(a[i]), y = to_lower_char(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one string is a prefix of the other after folding, the shorter one sorts first.
    return a.size() < b.size() ? -1 : 1;
}

bool equals_no_case(std::u16string_view a, std::u16string_view b)
{
    // Folding is one unit to one unit, so strings of different lengths can never be equal, and the
    // length check skips the scan.
    return a.size() == b.size() && compare_no_case(a, b) == 0;
}
