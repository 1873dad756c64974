/*
 * Draws the small vector pictograms the pictures are built from, in the shared palette, into a
 * painter already mapped to picture units. Outlines come from one helper with round joins and
 * caps. Each function leaves its pen and brush set, except key, which saves and restores the
 * painter around its own scaling.
 */
#include "shapes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

#include "palette.h"

namespace shapes {
namespace {

// Outlines are one unit wide in the 48-unit pictures; thinner pictures pass their own.
QPen outline(double width)
{
    QPen pen(palette::ink, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

double outline_width(const QRectF& body)
{
    // Width grows with the body but never falls below 0.9 units: a 40-wide body gives 40/22 ≈
    // 1.82, while a 16-wide one would give 0.73 and is raised to 0.9.
    return qMax(0.9, body.width() / 22.0);
}

} // namespace

void padlock(QPainter& p, const QRectF& body, double lift, double glow)
{
    const double w = outline_width(body);
    const double shackle_width = body.width() * 0.62;
    // Thickness of the shackle; small locks get a sturdier one so it stays visible.
    const double bar = body.width() * (body.width() < 16 ? 0.24 : 0.16);
    const double cx = body.center().x();
    const double top = body.top() - body.height() * 0.62 - lift;

    // Shackle: a thick arch whose legs go down into the body.
    QPainterPath arch;
    // The bounding square is as tall as it is wide, so the arch is a half circle meeting the
    // straight legs at the square's middle line.
    const QRectF outer(cx - shackle_width / 2, top, shackle_width, shackle_width);
    const QRectF inner = outer.adjusted(bar, bar, -bar, -bar);
    // Legs end 30% down the body; the body is painted afterwards over them, so only their part
    // above it stays visible.
    const double leg_bottom = body.top() + body.height() * 0.3;
    // Up the outer left leg, clockwise over the outer arc, down to the right foot, up the inner
    // right side and back over the inner arc: a band bar units thick.
    arch.moveTo(outer.left(), leg_bottom);
    arch.lineTo(outer.left(), outer.center().y());
    arch.arcTo(outer, 180, -180);
    arch.lineTo(outer.right(), leg_bottom);
    arch.lineTo(inner.right(), leg_bottom);
    arch.lineTo(inner.right(), outer.center().y());
    arch.arcTo(inner, 0, 180);
    arch.lineTo(inner.left(), leg_bottom);
    arch.closeSubpath();
    QLinearGradient steel(outer.topLeft(), outer.topRight());
    steel.setColorAt(0, palette::blue_light);
    steel.setColorAt(0.45, palette::blue);
    steel.setColorAt(1, palette::blue_dark);
    p.setPen(outline(w));
    p.setBrush(steel);
    p.drawPath(arch);

    // Body: a rounded block with light from above.
    const double radius = body.width() * 0.16;
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    face.setColorAt(0, palette::magenta_light);
    face.setColorAt(0.35, palette::magenta);
    face.setColorAt(1, palette::magenta_dark);
    p.setBrush(face);
    p.drawRoundedRect(body, radius, radius);

    // A highlight along the top edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(body.left() + w * 1.5, body.top() + w * 1.2, body.width() - w * 3, body.height() * 0.22),
                      radius * 0.6, radius * 0.6);

    // Keyhole: a round head and a tapered slot.
    const double r = body.width() * 0.12;
    const QPointF head(cx, body.top() + body.height() * 0.45);
    QPainterPath hole;
    hole.addEllipse(head, r, r);
    QPolygonF slot;
    slot << QPointF(cx - r * 0.55, head.y()) << QPointF(cx + r * 0.55, head.y())
         << QPointF(cx + r * 0.85, head.y() + r * 2.6) << QPointF(cx - r * 0.85, head.y() + r * 2.6);
    hole.addPolygon(slot);
    // simplified() merges the circle and slot into one outline, so the rim stroke does not run
    // across where they overlap.
    hole.setFillRule(Qt::WindingFill);
    QColor key_light = palette::paper;
    // Red and green fall from full by 0.55 × glow of their gap to the blue's channels; blue stays
    // full. At glow 1, red ≈ 0.66 and green ≈ 0.75.
    if (glow > 0) {
        // The keyhole lights up in blue while the lock works.
        key_light = QColor::fromRgbF(1.0 - 0.55 * glow * (1 - palette::blue.redF()),
                                     1.0 - 0.55 * glow * (1 - palette::blue.greenF()), 1.0);
    }
    p.setBrush(key_light);
    p.setPen(QPen(palette::magenta_dark.darker(130), w * 0.6));
    p.drawPath(hole.simplified());
}

void small_window(QPainter& p, const QRectF& frame)
{
    p.setPen(outline(0.8));
    p.setBrush(palette::paper);
    p.drawRoundedRect(frame, 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::blue);
    const QRectF title(frame.left() + 0.4, frame.top() + 0.4, frame.width() - 0.8, frame.height() * 0.28);
    p.drawRoundedRect(title, 0.9, 0.9);
}

void arrow(QPainter& p, double cx, double cy, double size, int direction, const QColor& fill)
{
    const double h = size / 2;
    const double shaft = size * 0.22;
    QPolygonF shape;
    // Drawn pointing down, then mirrored for up.
    shape << QPointF(-shaft, -h) << QPointF(shaft, -h) << QPointF(shaft, 0) << QPointF(h, 0)
          << QPointF(0, h) << QPointF(-h, 0) << QPointF(-shaft, 0);
    for (QPointF& pt : shape)
        pt = QPointF(cx + pt.x(), cy + direction * pt.y());
    p.setPen(outline(0.8));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

void gear(QPainter& p, const QPointF& centre, double radius, int teeth)
{
    QPainterPath path;
    const double inner = radius * 0.74;
    // Four evenly spaced points per tooth, two on the outer radius and two on the inner 74% one,
    // so tip, root and both flanks each span one step; 8 teeth give 32 points 11.25° apart.
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * M_PI * i / steps;
        const double r = (i % 4 == 0 || i % 4 == 1) ? radius : inner;
        const QPointF pt(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    QPainterPath hub;
    hub.addEllipse(centre, radius * 0.32, radius * 0.32);
    QLinearGradient metal(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
    metal.setColorAt(0, palette::blue_light);
    metal.setColorAt(1, palette::blue_dark);
    p.setPen(outline(0.8));
    p.setBrush(metal);
    // The hub is cut out, and the magenta dot of 20% radius sits inside the 32% hole with
    // background around it.
    p.drawPath(path.subtracted(hub));
    p.setBrush(palette::magenta);
    p.drawEllipse(centre, radius * 0.2, radius * 0.2);
}

void key(QPainter& p, const QRectF& box)
{
    // Lying flat: a magenta bow on the left, a blue blade with two bits to the right.
    const double s = box.width() / 16.0;
    p.save();
    p.translate(box.topLeft());
    p.scale(s, s);
    p.setPen(outline(0.8));
    QPainterPath blade;
    blade.moveTo(7.0, 4.9);
    blade.lineTo(15.2, 4.9);
    blade.lineTo(15.2, 10.0);
    blade.lineTo(13.6, 10.0);
    blade.lineTo(13.6, 7.3);
    blade.lineTo(12.6, 7.3);
    blade.lineTo(12.6, 9.2);
    blade.lineTo(11.0, 9.2);
    blade.lineTo(11.0, 7.3);
    blade.lineTo(7.0, 7.3);
    blade.closeSubpath();
    p.setBrush(palette::blue);
    p.drawPath(blade);
    QPainterPath bow;
    bow.addEllipse(QPointF(4.6, 6.1), 4.0, 4.0);
    bow.addEllipse(QPointF(3.6, 6.1), 1.3, 1.3);
    // Odd-even fill makes the smaller, off-centre circle a hole in the bow.
    bow.setFillRule(Qt::OddEvenFill);
    p.setBrush(palette::magenta);
    p.drawPath(bow);
    p.restore();
}

} // namespace shapes
