/*
 * Parses a leading decimal integer, clamping at the 32-bit range.
 */
#include "program/leading_int.h"

#include <limits>

int32_t leading_int(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Clamping each step keeps value within 64 bits however many digits follow; the negative
        // limit is one larger, so "-2147483648" comes back exact.
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}
