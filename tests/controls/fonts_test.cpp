/*
 * Checks that a "face,size" string becomes a QFont whose size in points is turned into a pixel
 * height using the screen's vertical dpi. A blank after the comma is accepted, and a string
 * without a comma throws its message as a std::u16string.
 */
#include <gtest/gtest.h>

#include "varn32qt/fonts.h"
#include "varn32qt/qt_strings.h"

TEST(FontFromStr, FaceAndPixelHeightFromPoints)
{
    const int dpi = screen_dpi_y();
    const QFont font = font_from_str(std::u16string_view(u"Tahoma,8"));
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    // 8 points: 8 * dpi / 72 rounded to nearest (11 pixels on a 96 dpi screen).
    EXPECT_EQ(font.pixelSize(), (8 * dpi + 36) / 72);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
}

TEST(FontFromStr, BlankAfterCommaBelongsToTheSize)
{
    const QFont font = font_from_str(std::u16string_view(u"Arial, 10"));
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    // At 96 dpi: (10 * 96 + 36) / 72 = 996 / 72 = 13, and 13.33 rounded is also 13.
    EXPECT_EQ(font.pixelSize(), (10 * screen_dpi_y() + 36) / 72);
}

TEST(FontFromStr, WrongFormThrowsTheMessage)
{
    try {
        font_from_str(std::u16string_view(u"Tahoma"));
        FAIL() << "no parse error";
    } catch (const std::u16string& message) {
        EXPECT_EQ(to_qstring(message), QStringLiteral("Invalid font format: Tahoma (use format 'fontname,fontsize')"));
    }
}
