#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "varn32/export.h"

// Readers of the value strings kept in settings and skin files, and the display formatters.
//
// The readers split their text like wcstok: every delimiter character cuts, runs of delimiters
// count as one, no empty items arise, and the text ends at its first zero character. Numbers
// are read like _wtoi (' 12' -> 12, '7px' -> 7, 'abc' -> 0). They work on a copy: the caller's
// text is never changed. A wrong form throws a parse_error holding the message.

// The parse error: the complete, user-visible message text.
using parse_error = std::u16string;

// 0x00BBGGRR, red in the low byte.
using colorref = std::uint32_t;

struct point_value {
    std::int32_t x = 0, y = 0;
    bool operator==(const point_value&) const = default;
};
struct size_value {
    std::int32_t cx = 0, cy = 0;
    bool operator==(const size_value&) const = default;
};
struct rect_value {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const rect_value&) const = default;
};
// The two items of a font value; the Qt part creates the font from them.
struct font_spec {
    std::u16string face;
    std::int32_t point_size = 0;
};

// 'r,g,b' -> colour; each item keeps its low 8 bits.
VARN32_API colorref rgb_from_str(std::u16string_view text);
// 'x,y' -> point.
VARN32_API point_value pt_from_str(std::u16string_view text);
// '123x456' (lower-case x, no blanks) -> size.
VARN32_API size_value size_from_str(std::u16string_view text);
// 'left,top,right,bottom' -> rectangle.
VARN32_API rect_value rect_from_str(std::u16string_view text);
// 'face name,point size' -> face (taken whole) and size; the font itself is made by the Qt part.
VARN32_API font_spec font_spec_from_str(std::u16string_view text);
// The pixel height of a font of point_size at dpi: -(point_size * dpi / 72), rounded to nearest.
VARN32_API std::int32_t font_height_from_points(std::int32_t point_size, std::int32_t dpi);
// "true"/"1" -> true, "false"/"0" -> false in any letter case; compared after lower-casing.
VARN32_API bool boolean_from_str(std::u16string_view text);

// Decimal, with '-' for negative values ("%ld").
VARN32_API std::u16string val_to_str(std::int32_t value);
// Decimal with separator before every full group of three digits: 1234567, "," -> "1,234,567".
VARN32_API std::u16string size_to_str(std::int64_t value, std::u16string_view separator);
// Byte count in the largest fitting unit of 1024: "0 Bytes", "1.5 KB", ..., "1024.0 TB".
VARN32_API std::u16string size_to_str2(std::uint64_t bytes);
// "hh:mm:ss", hours not wrapped into days: 360000 -> "100:00:00".
VARN32_API std::u16string seconds_to_string(std::uint32_t seconds);
// atof in the classic locale on the text's first 79 UTF-8 bytes; no number gives 0.0.
VARN32_API double _ttof(std::u16string_view text);

// MulDiv: a * b / c rounded to nearest (halves away from zero); -1 when c is 0.
VARN32_API std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c);
