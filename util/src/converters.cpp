// The exported UTF-8/UTF-16 converters: the text ends at its first zero character.
#include "varn32/strings.h"

#include "unicode.h"

namespace {
template <class C>
std::basic_string_view<C> up_to_terminator(const std::basic_string<C>& text)
{
    // The view points into the caller's string, so it is only valid while that string lives; each
    // converter below uses it within the call.
    std::basic_string_view<C> view(text);
    const auto zero = view.find(C(0));
    return zero == view.npos ? view : view.substr(0, zero);
}
} // namespace

void mbstr_to_wstr(std::string text, std::u16string& out)
{
    // For example, the text "ab\0cd" converts as "ab".
    out = varn32::detail::utf8_to_utf16(up_to_terminator(text));
}

std::u16string mbstr_to_wstr2(std::string text)
{
    return varn32::detail::utf8_to_utf16(up_to_terminator(text));
}

void wstr_to_mbstr(std::u16string text, std::string& out)
{
    out = varn32::detail::utf16_to_utf8(up_to_terminator(text));
}

std::string wstr_to_mbstr2(std::u16string text)
{
    return varn32::detail::utf16_to_utf8(up_to_terminator(text));
}
