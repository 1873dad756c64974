/*
 * Gives a window an X11 bounding shape from a 1-bit mask. The mask's rows are repacked into an XBM
 * buffer, made into a server bitmap and combined with the window. A null mask clears the shape,
 * and not_x11 comes back when Qt has no X11 display.
 */
#include "x11_shape.h"

#include <QGuiApplication>
#include <QWidget>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace varn32skin {

x11_shape_result set_x11_shape(QWidget* window, const QImage& mask)
{
    // qGuiApp is null before the application exists; nativeInterface is null off X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !window)
        return x11_shape_result::not_x11;
    const Window id = Window(window->winId());
    if (mask.isNull()) {
        // Combining None with ShapeSet removes the shape, leaving the plain rectangle.
        XShapeCombineMask(display, id, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(display);
        return x11_shape_result::done;
    }
    // XBM layout: rows padded to whole bytes, the leftmost pixel in the lowest bit, as
    // QImage's MonoLSB rows are (those are padded to 32 bits).
    const int width = mask.width(), height = mask.height();
    // Example: width 20 gives 3 bytes per row, while a MonoLSB scan line holds 4. Copying row by
    // row drops that padding.
    const qsizetype stride = (width + 7) / 8;
    std::vector<char> rows(std::size_t(stride) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(reinterpret_cast<const char*>(mask.constScanLine(y)), stride, rows.data() + std::size_t(stride) * std::size_t(y));
    const Pixmap pixmap = XCreateBitmapFromData(display, id, rows.data(), unsigned(width), unsigned(height));
    if (!pixmap)
        return x11_shape_result::failed;
    XShapeCombineMask(display, id, ShapeBounding, 0, 0, pixmap, ShapeSet);
    // The shape keeps its own copy on the server, so the bitmap can be freed straight away.
    XFreePixmap(display, pixmap);
    XFlush(display);
    return x11_shape_result::done;
}

} // namespace varn32skin
