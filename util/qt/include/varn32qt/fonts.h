#pragma once

#include <QFont>
#include <string_view>

#include "varn32qt/export.h"

// 'face name,point size' -> a normal-weight font of that face, its character height
// point size * the screen's vertical dots per inch / 72 pixels, rounded to nearest. The text is
// read by the value reader of the utility library; a wrong form throws its parse_error and no
// font is made.
VARN32QT_API QFont font_from_str(std::u16string_view text);

// The font of a face and character height in pixels as the program's painting asks for it
// (normal weight, no italic, underline or strike-out).
VARN32QT_API QFont font_with_pixel_height(const QString& face, int pixel_height, int weight = 400);

// The screen's vertical dots per logical inch (96 without a screen).
VARN32QT_API int screen_dpi_y();
