#pragma once

#include <QColor>

// Quenderlock's artwork palette: dark ink outlines, the two colours of the progress bars
// (magenta for the current file, blue for the whole job) and white highlights.
namespace palette {
inline const QColor ink(46, 49, 80);
inline const QColor magenta(234, 70, 183);
inline const QColor magenta_dark(176, 40, 132);
inline const QColor magenta_light(248, 142, 214);
inline const QColor blue(96, 137, 255);
inline const QColor blue_dark(54, 86, 204);
inline const QColor blue_light(170, 192, 255);
inline const QColor paper(250, 250, 252);
inline const QColor shadow(46, 49, 80, 60);
} // namespace palette
