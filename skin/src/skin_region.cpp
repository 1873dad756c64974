#include <QVector>

#include "varn32skin/skin.h"

namespace varn32skin {

QImage mask_without_colour(const QImage& rgb888, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    QImage mask(rgb888.size(), QImage::Format_MonoLSB);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    for (int y = 0; y < rgb888.height(); ++y) {
        const uchar* pixel = rgb888.constScanLine(y);
        uchar* bits = mask.scanLine(y);
        for (int x = 0; x < rgb888.width(); ++x, pixel += 3)
            if (pixel[0] != red || pixel[1] != green || pixel[2] != blue)
                bits[x >> 3] |= uchar(1u << (x & 7));
    }
    return mask;
}

QRegion region_without_colour(const QImage& rgb888, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // Rows are scanned into runs of kept pixels; a row whose runs equal the row above only
    // makes that band taller, so a plain rectangle stays one rectangle. The bands come out
    // sorted and never abut sideways, as QRegion::setRects wants them.
    QVector<QRect> rects;
    QVector<QRect> band;        // the runs of the band being extended
    QVector<QRect> row_runs;
    const int width = rgb888.width();
    for (int y = 0; y < rgb888.height(); ++y) {
        const uchar* pixel = rgb888.constScanLine(y);
        row_runs.clear();
        int start = -1;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const bool hole = pixel[0] == red && pixel[1] == green && pixel[2] == blue;
            if (!hole && start < 0)
                start = x;
            if (hole && start >= 0) {
                row_runs.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
        if (start >= 0)
            row_runs.append(QRect(start, y, width - start, 1));

        bool same = row_runs.size() == band.size();
        for (qsizetype i = 0; same && i < band.size(); ++i)
            same = row_runs[i].left() == band[i].left() && row_runs[i].width() == band[i].width();
        if (same && !band.isEmpty()) {
            for (QRect& r : band)
                r.setHeight(r.height() + 1);
        } else {
            rects += band;
            band = row_runs;
        }
    }
    rects += band;
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), int(rects.size()));
    return region;
}

} // namespace varn32skin
