#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "varn32qt/export.h"

class QWidget;

// Centres window over reference (its frame), kept at 0 or more on the left and top and pushed
// back from the right and bottom screen edges; a window wider than the screen thus ends at a
// negative x.
VARN32QT_API void center_window(QWidget* window, QWidget* reference);
// The position center_window gives a window of window_size over reference on a screen of
// screen_size.
VARN32QT_API QPoint centered_window_position(const QRect& reference, const QSize& window_size, const QSize& screen_size);
