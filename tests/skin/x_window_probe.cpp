/*
 * Answers questions about X windows straight from the X server, through the Xlib display of the
 * running Qt application: whether there is one, a round trip that waits for pending requests, a
 * window's bounding shape and its size. Each call looks the display up again, so nothing is kept
 * between calls.
 */
#include "x_window_probe.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {

Display* x_display()
{
    // Without a QGuiApplication, or on a platform that is not X11, there is no X11 interface and
    // the answer is null.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool x_server_available()
{
    return x_display() != nullptr;
}

void x_sync()
{
    if (Display* display = x_display())
        XSync(display, False);
}

QRegion x_bounding_shape(unsigned long window)
{
    Display* display = x_display();
    // The round trip makes sure requests Qt has already sent are handled before the shape is read.
    XSync(display, False);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, Window(window), ShapeBounding, &count, &ordering);
    QRegion region;
    for (int i = 0; i < count; ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    // The rectangle list comes from Xlib and is freed with XFree. When the window has no
    // rectangles, the list is null and nothing is freed.
    if (rects)
        XFree(rects);
    return region;
}

QSize x_window_size(unsigned long window)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(x_display(), Window(window), &root, &x, &y, &w, &h, &border, &depth);
    return QSize(int(w), int(h));
}
