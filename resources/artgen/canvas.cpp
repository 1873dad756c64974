/*
 * Gives a transparent, antialiased square image whose painter is scaled so a fixed number of
 * drawing units spans the edge. Each finish method ends the painter before converting the image,
 * so no drawing can follow a finish.
 */
#include "shapes.h"

canvas::canvas(int edge, double units)
    : image_(edge, edge, QImage::Format_ARGB32_Premultiplied)
{
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    // Edge 32 with 16 units scales by 2.
    painter_.scale(edge / units, edge / units);
}

QImage canvas::finish()
{
    painter_.end();
    return image_.convertToFormat(QImage::Format_ARGB32);
}

QImage canvas::finish_keyed(const QColor& key)
{
    painter_.end();
    QImage straight = image_.convertToFormat(QImage::Format_ARGB32);
    QImage out(straight.size(), QImage::Format_RGB32);
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb px = straight.pixel(x, y);
            out.setPixel(x, y, qAlpha(px) >= 128 ? qRgb(qRed(px), qGreen(px), qBlue(px)) : key.rgb());
        }
    }
    return out;
}
