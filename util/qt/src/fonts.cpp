/*
 * Builds QFonts from a pixel height or from a "face,point size" text, converting points to pixels
 * with the primary screen's vertical logical DPI.
 */
#include "varn32qt/fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "varn32/values.h"
#include "varn32qt/qt_strings.h"

namespace {

QFont make_font(const font_spec& value)
{
    const int height = font_height_from_points(value.point_size, screen_dpi_y());
    // A negative height is used by its magnitude, so -16 gives 16 pixels.
    return font_with_pixel_height(to_qstring(value.face), std::abs(height));
}

} // namespace

int screen_dpi_y()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

QFont font_with_pixel_height(const QString& face, int pixel_height, int weight)
{
    QFont font(face);
    // A height of 0 asks for the face's default size.
    if (pixel_height > 0)
        font.setPixelSize(pixel_height);
    // weight is passed to QFont::Weight unchanged, and the default of 400 is QFont::Normal in Qt
    // 6.
    font.setWeight(QFont::Weight(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFont font_from_str(std::u16string_view text)
{
    return make_font(font_spec_from_str(text));
}
