#pragma once

#include <QImage>

class QWidget;

namespace varn32skin {

// Gives a window on an X server the shape of a 1-bit mask (set bits are kept), sent as a
// bitmap: the request's size follows the bitmap's size, never the count of rectangles a
// region of it would have, and Xlib cuts the image into requests the server accepts. A null
// mask gives the window its rectangle back. not_x11 when the program does not run on X11 (the
// caller then gives the window a region through Qt).
enum class x11_shape_result { not_x11, done, failed };
x11_shape_result set_x11_shape(QWidget* window, const QImage& mono_lsb_mask);

} // namespace varn32skin
