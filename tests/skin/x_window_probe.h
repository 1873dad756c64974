#pragma once

#include <QRegion>
#include <QSize>

// What the X server holds about a window, asked directly (Xlib and the SHAPE extension are kept
// out of the test sources, whose names they would clash with).
bool x_server_available();
void x_sync();
QRegion x_bounding_shape(unsigned long window);
QSize x_window_size(unsigned long window);
