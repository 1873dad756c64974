// Numbers, byte counts and durations as display text. Decimal points are always '.', whatever
// locale the program runs in.
#include "varn32/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "unicode.h"

namespace {

std::u16string widen_ascii(const char* text, std::size_t n)
{
    return std::u16string(text, text + n);
}

// printf's "%.<precision>f".
std::string fixed(double value, int precision)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

} // namespace

std::u16string val_to_str(std::int32_t value)
{
    const std::string text = std::to_string(value);
    return widen_ascii(text.data(), text.size());
}

std::u16string size_to_str(std::int64_t value, std::u16string_view separator)
{
    const std::string text = std::to_string(value);
    const std::size_t sign = (value < 0) ? 1 : 0;
    const std::size_t digits = text.size() - sign;
    std::u16string out = widen_ascii(text.data(), sign);
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            out += separator;
        out.push_back(char16_t(text[sign + i]));
    }
    return out;
}

std::u16string size_to_str2(std::uint64_t bytes)
{
    static const char* const units[] = {" Bytes", " KB", " MB", " GB", " TB"};
    int k = 0;
    double unit = 1.0;
    while (k < 4 && bytes >= (std::uint64_t(1) << (10 * (k + 1)))) {
        ++k;
        unit *= 1024.0;
    }
    const std::string text = fixed(double(bytes) / unit, k == 0 ? 0 : 1) + units[k];
    return widen_ascii(text.data(), text.size());
}

std::u16string seconds_to_string(std::uint32_t seconds)
{
    const double parts[3] = {double(seconds / 3600), double((seconds % 3600) / 60), double(seconds % 60)};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        std::string part = fixed(parts[i], 0);
        if (part.size() < 2)
            part.insert(0, 2 - part.size(), '0');
        if (i)
            text += ':';
        text += part;
    }
    return widen_ascii(text.data(), text.size());
}

double _ttof(std::u16string_view text)
{
    // Only the first 79 bytes of the UTF-8 form are read, as the original fixed buffer held.
    std::string bytes = varn32::detail::utf16_to_utf8(text.substr(0, std::min<std::size_t>(text.size(), 79)));
    if (bytes.size() > 79)
        bytes.resize(79);
    const auto zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);

    const char* p = bytes.c_str();
    const char* end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Only the plain decimal form: digits, '.', fraction, exponent. from_chars reads no sign of
    // its own, so "--1" stays 0.
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // Out of range: from_chars leaves value alone; atof gives HUGE_VAL or 0.
    if (result.ec == std::errc::result_out_of_range) {
        const char* q = p;
        while (q < end && ((*q >= '0' && *q <= '9') || *q == '.'))
            ++q;
        const bool tiny = q < end && (*q == 'e' || *q == 'E') && q + 1 < end && q[1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}
