/*
 * Converts text between UTF-8 and UTF-16 and builds the byte form of paths. Decoding checks each
 * sequence against a lead-byte table and a narrowed range for the second byte. Bad input becomes
 * U+FFFD, or, when escaping is on, one lone surrogate U+DC80 to U+DCFF per byte. Encoding joins
 * surrogate pairs into four-byte sequences and turns every lone surrogate into U+FFFD. fs_path
 * undoes the escaping: ordinary runs go through utf16_to_utf8, escaped units go back as raw bytes,
 * and zero characters or other lone surrogates are refused.
 */
#include "unicode.h"

#include <cstdint>

namespace varn32::detail {

namespace {
constexpr char16_t replacement = 0xFFFD;
// Escaped bytes are 0x80 to 0xFF: U+DC80 to U+DCFF.
constexpr char16_t escape_base = 0xDC00;

// Only 0x80 to 0xFF are escaped, since bytes below 0x80 always decode as themselves.
bool is_escaped_byte(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// U+1F600 becomes 0xD83D 0xDE00: after the subtraction it is 0xF600, whose top ten bits are 0x3D
// and low ten bits 0x200.
void append_utf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The caller passes at most U+10FFFF; for example U+20AC gives E2 82 AC.
void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

std::u16string utf8_to_utf16(std::string_view text, bool escape_bad_bytes)
{
    std::u16string out;
    // UTF-16 never needs more units than the input has bytes, so this reserve is enough.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte (no overlongs, no
        // surrogates, nothing above U+10FFFF).
        std::size_t len = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fit no row and stay bad. The narrowed
        // second-byte ranges for E0, ED, F0 and F4 reject overlong forms, surrogates and values
        // past U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b == 0xE0) { len = 3; cp = 0; lo = 0xA0; }
        else if (b >= 0xE1 && b <= 0xEC) { len = 3; cp = b & 0x0F; }
        else if (b == 0xED) { len = 3; cp = 0x0D; hi = 0x9F; }
        else if (b >= 0xEE && b <= 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b == 0xF0) { len = 4; cp = 0; lo = 0x90; }
        else if (b >= 0xF1 && b <= 0xF3) { len = 4; cp = b & 0x07; }
        else if (b == 0xF4) { len = 4; cp = 4; hi = 0x8F; }
        if (len == 0) {
            // A bad lead byte such as 0xFF gives U+DCFF when escaping, and U+FFFD otherwise.
            out.push_back(escape_bad_bytes ? char16_t(escape_base + b) : replacement);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            const std::uint8_t c = s[i + k];
            const std::uint8_t min = k == 1 ? lo : 0x80;
            const std::uint8_t max = k == 1 ? hi : 0xBF;
            if (c < min || c > max)
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        // "E2 82 41" stops at k = 2 and gives one U+FFFD, or U+DCE2 U+DC82 when escaping. i then
        // moves on by k only, so 0x41 is decoded as 'A' on the next pass.
        if (k != len) {
            // A maximal valid prefix counts as one bad sequence (escaped: one unit per byte).
            if (escape_bad_bytes) {
                for (std::size_t j = 0; j < k; ++j)
                    out.push_back(char16_t(escape_base + s[i + j]));
            } else {
                out.push_back(replacement);
            }
            i += k;
            continue;
        }
        append_utf16(out, cp);
        i += len;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Lone surrogates, escaped bytes among them, become EF BF BD. Only fs_path turns escaped
        // bytes back into raw bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            append_utf8(out, replacement);
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

std::optional<std::string> fs_path(std::u16string_view path)
{
    std::string out;
    out.reserve(path.size());
    std::size_t from = 0; // start of the run of ordinary text not yet converted
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c == 0)
            return std::nullopt;
        // A valid pair stays in the pending run and is converted later by utf16_to_utf8.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= path.size() || path[i + 1] < 0xDC00 || path[i + 1] > 0xDFFF)
                return std::nullopt;
            ++i;
        } else if (is_escaped_byte(c)) {
            out += utf16_to_utf8(path.substr(from, i - from));
            out.push_back(static_cast<char>(c - escape_base));
            from = i + 1;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
    }
    out += utf16_to_utf8(path.substr(from));
    return out;
}

} // namespace varn32::detail
