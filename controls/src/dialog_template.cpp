/*
 * Converts dialog-template units to pixels for a widget's font. A horizontal unit is a quarter of
 * the average Latin letter width, and a vertical unit is an eighth of the font height.
 * dialog_units measures both bases once, when it is built; x, y, rect and size then scale through
 * mul_div.
 */
#include "varn32ctrl/dialog_template.h"

#include <QFontMetrics>

#include "varn32/values.h"

namespace {

// The average width of the Latin letters, as dialog units are defined.
int average_letter_width(const QFontMetrics& metrics)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters over 26 give twice the average width, and (n + 1) / 2 halves it rounding up:
    // an advance of 364 gives 14, then 7.
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

} // namespace

dialog_units::dialog_units(const QWidget* dialog)
{
    const QFontMetrics metrics(dialog->font());
    // Both bases are at least 1, so a degenerate font still yields nonzero sizes.
    base_x_ = qMax(1, average_letter_width(metrics));
    base_y_ = qMax(1, metrics.height());
}

int dialog_units::x(int units) const
{
    return mul_div(units, base_x_, 4);
}

int dialog_units::y(int units) const
{
    return mul_div(units, base_y_, 8);
}

QRect dialog_units::rect(int x_units, int y_units, int cx, int cy) const
{
    const int left = x(x_units);
    const int top = y(y_units);
    // Width and height are differences of converted edges, so rectangles that share unit edges
    // meet exactly in pixels.
    return QRect(left, top, x(x_units + cx) - left, y(y_units + cy) - top);
}

QSize dialog_units::size(int cx, int cy) const
{
    return QSize(x(cx), y(cy));
}
