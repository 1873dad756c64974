// Readers of colour, point, size, rectangle, font and boolean values.
#include "varn32/values.h"

#include <string>
#include <vector>

#include "split.h"
#include "varn32/strings.h"

using varn32::detail::split_in_place;
using varn32::detail::wtoi;

namespace {

// The message with the quoted text put in place of "%s".
[[noreturn]] void raise(const char16_t* before, const std::u16string& quoted, const char16_t* after)
{
    throw parse_error(std::u16string(before) + quoted + after);
}

// Splits text and checks the count; the message quotes the text as it was before splitting.
std::vector<char16_t*> split_exactly(char16_t* text, const char16_t* delimiters, std::size_t count,
                                     const char16_t* before, const char16_t* after)
{
    const std::u16string original(text ? text : u"");
    auto items = split_in_place(text, delimiters);
    if (items.size() != count)
        raise(before, original, after);
    return items;
}

template <class Result, class Reader>
Result on_copy(std::u16string_view text, Reader reader)
{
    std::u16string copy(text);
    return reader(copy.data());
}

} // namespace

colorref rgb_from_str(char16_t* text)
{
    const auto items = split_exactly(text, u",", 3, u"Invalid RGB format: ", u" (use format 'xxx,yyy,zzz')");
    const std::uint32_t r = std::uint32_t(wtoi(items[0])) & 0xFF;
    const std::uint32_t g = std::uint32_t(wtoi(items[1])) & 0xFF;
    const std::uint32_t b = std::uint32_t(wtoi(items[2])) & 0xFF;
    return r | (g << 8) | (b << 16);
}

colorref rgb_from_str(std::u16string_view text)
{
    return on_copy<colorref>(text, [](char16_t* t) { return rgb_from_str(t); });
}

point_value pt_from_str(char16_t* text)
{
    const auto items = split_exactly(text, u",", 2, u"Invalid position/point format: ", u" (use format 'xxx,yyy')");
    return {wtoi(items[0]), wtoi(items[1])};
}

point_value pt_from_str(std::u16string_view text)
{
    return on_copy<point_value>(text, [](char16_t* t) { return pt_from_str(t); });
}

size_value size_from_str(char16_t* text)
{
    const auto items = split_exactly(text, u"x", 2, u"Invalid size format: ", u" (use format '123x456')");
    return {wtoi(items[0]), wtoi(items[1])};
}

size_value size_from_str(std::u16string_view text)
{
    return on_copy<size_value>(text, [](char16_t* t) { return size_from_str(t); });
}

rect_value rect_from_str(char16_t* text)
{
    const auto items = split_exactly(text, u",", 4, u"Invalid rectangle format: ",
                                     u" (use format 'left,top,right,bottom')");
    return {wtoi(items[0]), wtoi(items[1]), wtoi(items[2]), wtoi(items[3])};
}

rect_value rect_from_str(std::u16string_view text)
{
    return on_copy<rect_value>(text, [](char16_t* t) { return rect_from_str(t); });
}

font_spec font_spec_from_str(char16_t* text)
{
    const auto items = split_exactly(text, u",", 2, u"Invalid font format: ", u" (use format 'fontname,fontsize')");
    return {std::u16string(items[0]), wtoi(items[1])};
}

font_spec font_spec_from_str(std::u16string_view text)
{
    return on_copy<font_spec>(text, [](char16_t* t) { return font_spec_from_str(t); });
}

std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::uint64_t num = product < 0 ? std::uint64_t(-product) : std::uint64_t(product);
    const std::uint64_t den = c < 0 ? std::uint64_t(-std::int64_t(c)) : std::uint64_t(c);
    const std::uint64_t q = (num + den / 2) / den;   // halves away from zero
    if (q > 0x7FFFFFFFull + (negative ? 1 : 0))
        return -1;
    return negative ? static_cast<std::int32_t>(-std::int64_t(q)) : static_cast<std::int32_t>(q);
}

std::int32_t font_height_from_points(std::int32_t point_size, std::int32_t dpi)
{
    return -mul_div(point_size, dpi, 72);
}

bool boolean_from_str(char16_t* text)
{
    const std::size_t n = varn32::detail::wlen(text);
    for (std::size_t i = 0; i < n; ++i)
        text[i] = to_lower_char(text[i]);
    const std::u16string_view value(text ? text : u"", n);
    if (value == u"true" || value == u"1")
        return true;
    if (value == u"false" || value == u"0")
        return false;
    raise(u"Invalid boolean format: ", std::u16string(value), u" (use 'true' or 'false')");
}

bool boolean_from_str(std::u16string_view text)
{
    return on_copy<bool>(text, [](char16_t* t) { return boolean_from_str(t); });
}
