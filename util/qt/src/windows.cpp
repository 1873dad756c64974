/*
 * Centres a window over a reference: the helper computes a position kept within the screen size,
 * and center_window measures the reference in global coordinates before moving the window there.
 */
#include "varn32qt/windows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint centered_window_position(const QRect& reference, const QSize& window_size, const QSize& screen_size)
{
    int x = reference.left() + (reference.width() - window_size.width()) / 2;
    int y = reference.top() + (reference.height() - window_size.height()) / 2;
    x = qMax(x, 0);
    y = qMax(y, 0);
    // The screen edge is checked after the zero clamp and wins, so a window wider than the screen
    // ends at a negative x; for example, a 1200-wide window on a 1024-wide screen gets x = -176.
    if (x + window_size.width() > screen_size.width())
        x = screen_size.width() - window_size.width();
    if (y + window_size.height() > screen_size.height())
        y = screen_size.height() - window_size.height();
    return {x, y};
}

void center_window(QWidget* window, QWidget* reference)
{
    if (!window || !reference)
        return;
    const QRect ref = reference->isWindow()
                          ? reference->frameGeometry()
                          : QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    const QScreen* screen = reference->screen() ? reference->screen() : QGuiApplication::primaryScreen();
    const QSize screen_size = screen ? screen->geometry().size() : QSize(1024, 768);
    window->move(centered_window_position(ref, window->frameGeometry().size(), screen_size));
}
