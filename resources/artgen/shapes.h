#pragma once

#include <QImage>
#include <QPainter>

// The drawing vocabulary every picture is built from. Coordinates are in a 48-unit square for
// the large pictures and a 16-unit square for the small ones; the painter is scaled to the
// image beforehand.
namespace shapes {

// A padlock: body in magenta, shackle in blue raised by lift units, keyhole in white.
// glow (0..1) brightens the keyhole, as when the lock is at work.
void padlock(QPainter& p, const QRectF& body, double lift, double glow = 0.0);
// A 5-unit window frame with a blue title bar, for the menu pictures.
void small_window(QPainter& p, const QRectF& frame);
// A filled arrow pointing down (direction 1) or up (-1), centred at (cx, cy).
void arrow(QPainter& p, double cx, double cy, double size, int direction, const QColor& fill);
// A gear with the given number of teeth.
void gear(QPainter& p, const QPointF& centre, double radius, int teeth);
// A key lying diagonally, bow at the top left.
void key(QPainter& p, const QRectF& box);

} // namespace shapes

// An image of the edge length, transparent, with a painter scaled so that units fit it.
class canvas {
public:
    canvas(int edge, double units);
    QPainter& painter() { return painter_; }
    // The finished picture with its soft edges.
    QImage finish();
    // The finished picture for a colour-keyed bitmap: pixels at least half covered keep their
    // own colour fully opaque, the rest become key - so no fringe of the key colour survives.
    QImage finish_keyed(const QColor& key);

private:
    QImage image_;
    QPainter painter_;
};
