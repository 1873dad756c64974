#pragma once

#include <QColor>

#include "varn32/values.h"

// Colours as the program stores them (colorref, 0x00BBGGRR, red in the low byte) and as Qt
// draws them.

constexpr colorref rgb(int red, int green, int blue)
{
    return colorref(red & 0xFF) | (colorref(green & 0xFF) << 8) | (colorref(blue & 0xFF) << 16);
}

inline QColor to_qcolor(colorref c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline colorref to_colorref(const QColor& c)
{
    return rgb(c.red(), c.green(), c.blue());
}
