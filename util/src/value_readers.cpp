// Readers of colour, point, size, rectangle, font and boolean values.
#include "varn32/values.h"

#include <string>
#include <vector>

#include "split.h"
#include "varn32/strings.h"

using varn32::detail::split_in_place;
using varn32::detail::wtoi;

namespace {

// Never returns, which is why boolean_from_str needs no return after its last call.
[[noreturn]] void raise(const char16_t* before, const std::u16string& quoted, const char16_t* after)
{
    throw parse_error(std::u16string(before) + quoted + after);
}

// A zero-terminated working copy of the text (which ends at its first zero character), split
// like wcstok. The message of a wrong count quotes the text as it was before splitting.
class items_of {
public:
    // items_ points into buffer_, which split_in_place overwrites, so the message quotes a copy
    // taken beforehand. The pointers stay valid as long as the items_of object lives.
    items_of(std::u16string_view text, const char16_t* delimiters, std::size_t count, const char16_t* before,
             const char16_t* after)
        : buffer_(text.substr(0, text.find(char16_t(0))))
    {
        const std::u16string original = buffer_;
        items_ = split_in_place(buffer_.data(), delimiters);
        // A wrong count throws: "1,2" for RGB gives "Invalid RGB format: 1,2 (use format
        // 'xxx,yyy,zzz')".
        if (items_.size() != count)
            raise(before, original, after);
    }
    const char16_t* operator[](std::size_t i) const { return items_[i]; }
    std::int32_t number(std::size_t i) const { return wtoi(items_[i]); }

private:
    std::u16string buffer_;
    std::vector<char16_t*> items_;
};

} // namespace

colorref rgb_from_str(std::u16string_view text)
{
    const items_of items(text, u",", 3, u"Invalid RGB format: ", u" (use format 'xxx,yyy,zzz')");
    // Each component keeps its low 8 bits: 256 becomes 0, -1 becomes 255.
    const std::uint32_t r = std::uint32_t(items.number(0)) & 0xFF;
    const std::uint32_t g = std::uint32_t(items.number(1)) & 0xFF;
    const std::uint32_t b = std::uint32_t(items.number(2)) & 0xFF;
    // Red goes in the low byte and blue in bits 16 to 23: "255,128,0" gives 0x0080FF.
    return r | (g << 8) | (b << 16);
}

point_value pt_from_str(std::u16string_view text)
{
    const items_of items(text, u",", 2, u"Invalid position/point format: ", u" (use format 'xxx,yyy')");
    return {items.number(0), items.number(1)};
}

size_value size_from_str(std::u16string_view text)
{
    const items_of items(text, u"x", 2, u"Invalid size format: ", u" (use format '123x456')");
    return {items.number(0), items.number(1)};
}

rect_value rect_from_str(std::u16string_view text)
{
    const items_of items(text, u",", 4, u"Invalid rectangle format: ", u" (use format 'left,top,right,bottom')");
    return {items.number(0), items.number(1), items.number(2), items.number(3)};
}

font_spec font_spec_from_str(std::u16string_view text)
{
    const items_of items(text, u",", 2, u"Invalid font format: ", u" (use format 'fontname,fontsize')");
    // "Sans,10" gives the name "Sans" and the size 10.
    return {std::u16string(items[0]), items.number(1)};
}

std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c)
{
    // A zero divisor and a result outside int32 both give -1, so -1 can also be a genuine result,
    // as in mul_div(-1, 1, 1).
    if (c == 0)
        return -1;
    // The 64-bit product of two int32 values cannot overflow.
    const std::int64_t product = std::int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::uint64_t num = product < 0 ? std::uint64_t(-product) : std::uint64_t(product);
    const std::uint64_t den = c < 0 ? std::uint64_t(-std::int64_t(c)) : std::uint64_t(c);
    // mul_div(7, 1, 2) gives (7 + 1) / 2 = 4, and mul_div(-7, 1, 2) gives -4.
    const std::uint64_t q = (num + den / 2) / den;   // halves away from zero
    // A negative result may reach 0x80000000, so INT32_MIN can still be returned.
    if (q > 0x7FFFFFFFull + (negative ? 1 : 0))
        return -1;
    return negative ? static_cast<std::int32_t>(-std::int64_t(q)) : static_cast<std::int32_t>(q);
}

std::int32_t font_height_from_points(std::int32_t point_size, std::int32_t dpi)
{
    // 12 points at 96 dpi: mul_div(12, 96, 72) = 16, returned as -16.
    return -mul_div(point_size, dpi, 72);
}

bool boolean_from_str(std::u16string_view text)
{
    // Case is ignored and the text ends at its first zero character: "TRUE" gives true, and "yes"
    // throws with the lowered text quoted.
    const std::u16string value = to_lower_copy(text.substr(0, text.find(char16_t(0))));
    if (value == u"true" || value == u"1")
        return true;
    if (value == u"false" || value == u"0")
        return false;
    raise(u"Invalid boolean format: ", value, u" (use 'true' or 'false')");
}
