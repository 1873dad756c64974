/*
 * Small UTF-16 helpers: a length that counts null as empty, a splitter that cuts a buffer by
 * writing zeros over delimiters, and a decimal parser that clamps to 32 bits.
 */
#include "split.h"

#include <limits>

namespace varn32::detail {

std::size_t wlen(const char16_t* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

namespace {
bool is_delimiter(char16_t c, const char16_t* delimiters)
{
    if (!delimiters)
        return false;
    for (const char16_t* d = delimiters; *d; ++d)
        if (*d == c)
            return true;
    return false;
}

bool is_blank(char16_t c)
{
    // Blanks are the space and the control characters from tab to carriage return.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
} // namespace

std::vector<char16_t*> split_in_place(char16_t* text, const char16_t* delimiters)
{
    std::vector<char16_t*> items;
    if (!text)
        return items;
    char16_t* p = text;
    for (;;) {
        while (*p && is_delimiter(*p, delimiters))
            ++p;
        if (!*p)
            break;
        items.push_back(p);
        while (*p && !is_delimiter(*p, delimiters))
            ++p;
        // Each item's ending delimiter becomes a zero and is stepped over, so "a,,b" split on ","
        // gives "a" and "b".
        if (!*p)
            break;
        *p++ = 0;
    }
    return items;
}

std::int32_t wtoi(const char16_t* text)
{
    if (!text)
        return 0;
    const char16_t* p = text;
    while (is_blank(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-')
        negative = *p++ == u'-';
    std::int64_t value = 0;
    // The value is capped at 2^31 while digits are read, so long strings cannot overflow; 2^31
    // itself is kept because "-2147483648" must negate to INT32_MIN.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    while (*p >= u'0' && *p <= u'9') {
        value = value * 10 + (*p++ - u'0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    // Positive values of 2^31 or more clamp, so "99999999999" gives 2147483647, while
    // "-99999999999" is capped and negates to INT32_MIN.
    return value >= limit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

} // namespace varn32::detail
