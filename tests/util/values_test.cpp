/*
 * Tests the readers that parse colours, points, sizes, rectangles, fonts and booleans from text,
 * and the formatters for numbers, byte counts, durations and decimal text. Readers report a wrong
 * item count by throwing parse_error, and message_of captures its text so the exact wording can be
 * compared. Numeric items are read leniently: each gives its leading number, or 0 when it has
 * none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "varn32/values.h"

namespace {

// The message a reader raises for text, or "" when it raises none.
template <class F>
std::u16string message_of(F reader)
{
    // A caught error is returned as its text, so parse_error must convert to std::u16string. A
    // reader that returns normally gives an empty string, and that is how a missing error shows
    // up.
    try {
        reader();
    } catch (const parse_error& e) {
        return e;
    }
    return {};
}

TEST(ValueReaders, Colours)
{
    struct row { const char16_t* text; colorref expected; };
    // Each part is taken modulo 256 as a byte, red lowest: 300 gives 44, -1 gives 255 and 256
    // gives 0, so "255,128,0" is 0x000080FF. Empty items are skipped and trailing non-digits are
    // ignored, so "7px,0,abc" gives 7.
    const row rows[] = {
        {u"255,128,0", 0x000080FF}, {u"300,0,0", 44}, {u"-1,0,0", 255}, {u"256,256,256", 0},
        {u"1,,2,3", 0x00030201},    {u" 1, 2, 3", 0x00030201}, {u"7px,0,abc", 7}, {u"0,0,255", 0x00FF0000},
    };
    for (const auto& r : rows)
        EXPECT_EQ(rgb_from_str(r.text), r.expected) << std::u16string(r.text).size();
}

TEST(ValueReaders, WrongCountsRaiseTheirMessages)
{
    // Two or four items fail where three pass. Each message repeats the input, the boolean one in
    // lowercase, and a size must be split by a lowercase 'x'.
    EXPECT_EQ(message_of([] { rgb_from_str(u"10,20"); }),
              u"Invalid RGB format: 10,20 (use format 'xxx,yyy,zzz')");
    EXPECT_EQ(message_of([] { rgb_from_str(u"1,2,3,4"); }),
              u"Invalid RGB format: 1,2,3,4 (use format 'xxx,yyy,zzz')");
    EXPECT_EQ(message_of([] { pt_from_str(u"5"); }),
              u"Invalid position/point format: 5 (use format 'xxx,yyy')");
    EXPECT_EQ(message_of([] { size_from_str(u"100X200"); }),
              u"Invalid size format: 100X200 (use format '123x456')");
    EXPECT_EQ(message_of([] { rect_from_str(u"1,2,3"); }),
              u"Invalid rectangle format: 1,2,3 (use format 'left,top,right,bottom')");
    EXPECT_EQ(message_of([] { font_spec_from_str(u"Tahoma"); }),
              u"Invalid font format: Tahoma (use format 'fontname,fontsize')");
    EXPECT_EQ(message_of([] { boolean_from_str(u"Yes"); }),
              u"Invalid boolean format: yes (use 'true' or 'false')");
    EXPECT_EQ(message_of([] { rgb_from_str(u""); }), u"Invalid RGB format:  (use format 'xxx,yyy,zzz')");
}

TEST(ValueReaders, PointsSizesRectangles)
{
    EXPECT_EQ(pt_from_str(u" 12, 34"), (point_value{12, 34}));
    // An item with no leading number reads as 0, and a sign may lead a number.
    EXPECT_EQ(pt_from_str(u"abc,5"), (point_value{0, 5}));
    EXPECT_EQ(pt_from_str(u"-3,+4"), (point_value{-3, 4}));
    EXPECT_EQ(size_from_str(u"100x200"), (size_value{100, 200}));
    EXPECT_EQ(size_from_str(u"x100xx200x"), (size_value{100, 200}));
    EXPECT_EQ(rect_from_str(u"1,2,3,4"), (rect_value{1, 2, 3, 4}));
    // Values beyond 32 bits clamp to INT32_MAX and INT32_MIN rather than wrapping.
    EXPECT_EQ(rect_from_str(u"99999999999,-99999999999,0,0"), (rect_value{INT32_MAX, INT32_MIN, 0, 0}));
}

TEST(ValueReaders, CallersTextIsNotChanged)
{
    std::u16string text = u",1,,2,3,";
    EXPECT_EQ(rgb_from_str(text), 0x00030201u);
    EXPECT_EQ(text, u",1,,2,3,");
    std::u16string flag = u"TRUE";
    EXPECT_TRUE(boolean_from_str(flag));
    EXPECT_EQ(flag, u"TRUE");
    // The text ends at its first zero character, as in the zero-terminated original.
    EXPECT_EQ(pt_from_str(std::u16string(u"1,2\0,3", 6)), (point_value{1, 2}));
}

TEST(ValueReaders, Booleans)
{
    struct row { const char16_t* text; bool expected; };
    for (const row r : {row{u"true", true}, row{u"TRUE", true}, row{u"1", true}, row{u"False", false},
                        row{u"0", false}})
        EXPECT_EQ(boolean_from_str(r.text), r.expected);
    // Accepted are "true" or "false" in any case and the single digits 1 and 0; surrounding
    // spaces, extra characters and other words throw.
    for (const char16_t* bad : {u"", u" true", u"yes", u"01", u"truex"})
        EXPECT_THROW(boolean_from_str(bad), parse_error);
}

TEST(ValueReaders, Fonts)
{
    const font_spec tahoma = font_spec_from_str(u"Tahoma,8");
    EXPECT_EQ(tahoma.face, u"Tahoma");
    EXPECT_EQ(tahoma.point_size, 8);
    // The face keeps the space before the comma, while the size item's leading space is skipped by
    // the number read.
    const font_spec spaced = font_spec_from_str(u"MS Sans Serif , 10");
    EXPECT_EQ(spaced.face, u"MS Sans Serif ");
    EXPECT_EQ(spaced.point_size, 10);
    // The height is minus points × dpi / 72, rounded: 8 × 96 / 72 = 10.67 gives -11, 9 × 96 / 72 =
    // 12 gives -12, and 10 × 120 / 72 = 16.67 gives -17.
    EXPECT_EQ(font_height_from_points(8, 96), -11);
    EXPECT_EQ(font_height_from_points(9, 96), -12);
    EXPECT_EQ(font_height_from_points(10, 120), -17);   // 16.67
}

TEST(ValueReaders, MulDivRoundsHalvesAwayFromZero)
{
    // mul_div(a, b, c) gives a × b / c with halves rounded away from zero (1.5 to 2, -1.5 to -2,
    // 1.25 to 1), and -1 for a zero divisor or a result outside 32 bits.
    EXPECT_EQ(mul_div(3, 1, 2), 2);
    EXPECT_EQ(mul_div(-3, 1, 2), -2);
    EXPECT_EQ(mul_div(5, 1, 4), 1);
    EXPECT_EQ(mul_div(1, 1, 0), -1);
    EXPECT_EQ(mul_div(INT32_MAX, 2, 1), -1);
}

TEST(Formatters, Numbers)
{
    EXPECT_EQ(val_to_str(-42), u"-42");
    EXPECT_EQ(val_to_str(0), u"0");
    EXPECT_EQ(val_to_str(INT32_MIN), u"-2147483648");

    struct row { std::int64_t value; const char16_t* sep; const char16_t* expected; };
    // Digits are grouped in threes from the right and joined with the separator, which may be
    // several characters or empty. A negative value keeps its sign ahead of the first group.
    const row rows[] = {
        {1234567, u",", u"1,234,567"}, {1000, u".", u"1.000"}, {999, u",", u"999"}, {0, u",", u"0"},
        {123456, u",", u"123,456"},    {1234, u" - ", u"1 - 234"}, {1234, u"", u"1234"},
        {-1234567, u",", u"-1,234,567"}, {INT64_MAX, u",", u"9,223,372,036,854,775,807"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(size_to_str(r.value, r.sep), r.expected) << r.value;
}

TEST(Formatters, ByteCounts)
{
    struct row { std::uint64_t bytes; const char16_t* expected; };
    // Below 1024 the count is given in Bytes. Above that it is divided by 1024 per step up to TB
    // with one decimal, and TB is the largest unit, so 2^50 bytes is 1024.0 TB. 1048575 bytes is
    // 1023.999 KB, which rounds to 1024.0 KB rather than moving up to MB.
    const row rows[] = {
        {0, u"0 Bytes"},           {1, u"1 Bytes"},          {1023, u"1023 Bytes"},
        {1024, u"1.0 KB"},         {1536, u"1.5 KB"},        {1048575, u"1024.0 KB"},
        {1ull << 20, u"1.0 MB"},   {1ull << 30, u"1.0 GB"},  {1ull << 40, u"1.0 TB"},
        {1ull << 50, u"1024.0 TB"}, {UINT64_MAX, u"16777216.0 TB"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(size_to_str2(r.bytes), r.expected) << r.bytes;
}

TEST(Formatters, Durations)
{
    struct row { std::uint32_t seconds; const char16_t* expected; };
    // Hours never wrap into days: 360000 s is 100 hours, and UINT32_MAX (4294967295 s) is 1193046
    // h 28 min 15 s.
    const row rows[] = {
        {0, u"00:00:00"}, {59, u"00:00:59"}, {3661, u"01:01:01"}, {360000, u"100:00:00"},
        {86399, u"23:59:59"}, {UINT32_MAX, u"1193046:28:15"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(seconds_to_string(r.seconds), r.expected) << r.seconds;
}

TEST(Formatters, TextToDouble)
{
    struct row { const char16_t* text; double expected; };
    // Reading stops at the first character that can't continue a number, so "1,5" and "1e" both
    // give 1. Leading whitespace is skipped, underflow gives 0 and overflow gives infinity.
    const row rows[] = {
        {u"1,5", 1.0},   {u"1.5", 1.5},     {u"  -2.5e2x", -250.0}, {u"+.5", 0.5},
        {u"abc", 0.0},   {u"", 0.0},        {u"--1", 0.0},          {u"1e", 1.0},
        {u"\t3", 3.0},   {u"1e-400", 0.0},
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(_ttof(r.text), r.expected) << std::u16string(r.text).size();
    EXPECT_TRUE(std::isinf(_ttof(u"1e400")));
    // Only the first 79 bytes count: the digit at byte 80 is never read.
    EXPECT_DOUBLE_EQ(_ttof(std::u16string(79, u'0') + u"7"), 0.0);
    // With 78 zeros the 7 is byte 79 and is still read.
    EXPECT_DOUBLE_EQ(_ttof(std::u16string(78, u'0') + u"7"), 7.0);
}

} // namespace
