/*
 * Draws each built-in window skin as a colour-keyed bitmap and writes its settings file from the
 * same skin_layout, so the rectangles in the file match the frame painted around them. Each skin
 * pairs a layout function that fills the record with a draw function that paints in the record's
 * pixel coordinates; draw_skins runs each pair, making one folder per skin. Painting happens in a
 * premultiplied transparent image that keyed() reduces to opaque pixels and hole-colour pixels,
 * and the settings file names that hole colour as the transparent one.
 */
#include "skins.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cstdio>
#include <functional>

#include "palette.h"
#include "shapes.h"

namespace {

// Every shipped skin keys its holes with pure magenta, a colour none of them paints with.
const QColor hole_key(255, 0, 255);

// The attributes of a skin, in the order the skin file lists them.
struct skin_layout {
    QString name;
    // Bitmap size in pixels; the draw functions paint directly in these coordinates, without
    // scaling.
    QSize size;
    QString title;
    QRect title_rect;
    QString title_font;
    QColor title_rgb;
    QString title_align;
    QRect about_rect;
    QString about_font;
    QColor about_rgb;
    QString about_align;
    QRect current_rect;
    QColor current_complete, current_incomplete;
    QRect overall_rect;
    QColor overall_complete, overall_incomplete;
    QString progress_font;
    QColor progress_text_rgb;
    bool draw_edges = false;
};

QString rgb(const QColor& c)
{
    // Alpha is not written: only red, green and blue, in decimal.
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString rect(const QRect& r)
{
    // QRect's right() and bottom() are inclusive, so one is added to each: QRect(76, 58, 152, 14)
    // becomes 76,58,228,72.
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

bool write_ini(const skin_layout& s, const QString& path)
{
    QFile file(path);
    // Truncate keeps a longer earlier file from leaving a tail behind the new keys.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // The first two lines start with ';' and so are comments in the file; the keys follow in
    // skin_layout's order.
    out << "; Quenderlock skin \"" << s.name << "\", drawn by artgen. Edit it live with F5 (the skin debug\n"
        << "; console); rectangles are left,top,right,bottom in pixels of the bitmap, \"-\" hides an item.\n"
        << "[skin]\n"
        << "file_version=1.0\n"
        << "bitmap_file=" << s.name << ".bmp\n"
        << "bitmap_transparent_rgb=" << rgb(hole_key) << "\n"
        << "title=" << s.title << "\n"
        << "title_rect=" << rect(s.title_rect) << "\n"
        << "title_font=" << s.title_font << "\n"
        << "title_rgb=" << rgb(s.title_rgb) << "\n"
        << "title_align=" << s.title_align << "\n"
        << "about_rect=" << rect(s.about_rect) << "\n"
        << "about_font=" << s.about_font << "\n"
        << "about_rgb=" << rgb(s.about_rgb) << "\n"
        << "about_align=" << s.about_align << "\n"
        << "progress_curr_rect=" << rect(s.current_rect) << "\n"
        << "progress_curr_complete_rgb=" << rgb(s.current_complete) << "\n"
        << "progress_curr_incomplete_rgb=" << rgb(s.current_incomplete) << "\n"
        << "progress_overall_rect=" << rect(s.overall_rect) << "\n"
        << "progress_overall_complete_rgb=" << rgb(s.overall_complete) << "\n"
        << "progress_overall_incomplete_rgb=" << rgb(s.overall_incomplete) << "\n"
        << "progress_font=" << s.progress_font << "\n"
        << "progress_text_rgb=" << rgb(s.progress_text_rgb) << "\n"
        << "progress_draw_edges=" << (s.draw_edges ? "true" : "false") << "\n";
    return out.status() == QTextStream::Ok && file.flush();
}

// The finished picture: pixels at least half covered keep their colour, fully opaque; the rest
// become the hole colour, so no fringe of it survives along the edge.
QImage keyed(const QImage& drawn)
{
    // Converting to straight alpha undoes premultiplication, so a partly covered edge pixel keeps
    // its true colour instead of a darkened one.
    const QImage straight = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage out(straight.size(), QImage::Format_RGB32);
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb px = straight.pixel(x, y);
            // Alpha 128 keeps its colour, 127 becomes the key; the RGB32 result has no partial
            // transparency for the key colour to blend into.
            out.setPixel(x, y, qAlpha(px) >= 128 ? qRgb(qRed(px), qGreen(px), qBlue(px)) : hole_key.rgb());
        }
    return out;
}

// A recessed well a bar sits in, one pixel larger than the bar each way.
void bar_well(QPainter& p, const QRect& bar, const QColor& fill, const QColor& rim)
{
    p.setPen(QPen(rim, 1));
    p.setBrush(fill);
    // The rectangle lies 2.5 pixels outside the bar with a 1-pixel rim centred on its edge, so the
    // rim covers whole pixels: for a bar starting at x 76 the rim fills column 73 and the fill
    // begins at 74.
    p.drawRoundedRect(QRectF(bar).adjusted(-2.5, -2.5, 2.5, 2.5), 3, 3);
}

void small_caption(QPainter& p, const QRect& box, const QString& text, const QColor& colour, int pixel_size,
                   int flags = Qt::AlignCenter)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixel_size);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

// "freelancer": a dark folder with its tab on top - the title sits on the tab, the padlock at
// the left, status and bars at the right, and a hint to drop files along the bottom.
skin_layout freelancer_layout()
{
    skin_layout s;
    s.name = QStringLiteral("freelancer");
    s.size = QSize(240, 132);
    s.title = QStringLiteral("Quenderlock");
    // All rectangles are bitmap pixels; the title's 14–110 by 3–19 lies within the tab, drawn from
    // 0.5 to 118.5 across and 0.5 to 34.5 down.
    s.title_rect = QRect(14, 3, 96, 16);
    s.title_font = QStringLiteral("DejaVu Sans,8");
    s.title_rgb = palette::paper;
    s.title_align = QStringLiteral("left");
    s.about_rect = QRect(74, 30, 156, 18);
    s.about_font = QStringLiteral("DejaVu Sans,7");
    s.about_rgb = palette::blue_light;
    s.about_align = QStringLiteral("left");
    s.current_rect = QRect(76, 58, 152, 14);
    s.current_complete = palette::magenta;
    s.current_incomplete = QColor(34, 36, 62);
    s.overall_rect = QRect(76, 84, 152, 14);
    s.overall_complete = palette::blue;
    s.overall_incomplete = QColor(34, 36, 62);
    s.progress_font = QStringLiteral("DejaVu Sans,6");
    s.progress_text_rgb = QColor(255, 255, 255);
    s.draw_edges = true;
    return s;
}

QImage draw_freelancer(const skin_layout& s)
{
    QImage image(s.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QPainterPath folder;
    // Tab and body overlap from y 18.5 to 34.5; simplified() merges them into one outline so the
    // 1-pixel stroke does not cross the tab's foot. The half-pixel offsets put that stroke on
    // pixel centres.
    folder.addRoundedRect(QRectF(0.5, 0.5, 118, 34), 9, 9);
    folder.addRoundedRect(QRectF(0.5, 18.5, s.size.width() - 1, s.size.height() - 19), 12, 12);
    folder.setFillRule(Qt::WindingFill);
    folder = folder.simplified();
    QLinearGradient body(0, 0, 0, s.size.height());
    body.setColorAt(0, QColor(66, 71, 116));
    body.setColorAt(0.4, QColor(46, 49, 80));
    body.setColorAt(1, QColor(26, 28, 48));
    p.setPen(QPen(QColor(16, 17, 30), 1));
    p.setBrush(body);
    p.drawPath(folder);
    // The tab's lighter face.
    p.setPen(Qt::NoPen);
    QLinearGradient tab(0, 0, 0, 20);
    tab.setColorAt(0, QColor(96, 137, 255, 140));
    tab.setColorAt(1, QColor(96, 137, 255, 20));
    p.setBrush(tab);
    p.drawRoundedRect(QRectF(2, 2, 114, 17), 7, 7);

    // The padlock on a soft glow.
    QRadialGradient glow(QPointF(38, 74), 34);
    glow.setColorAt(0, QColor(96, 137, 255, 90));
    glow.setColorAt(1, QColor(96, 137, 255, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(38, 74), 34, 34);
    p.save();
    // Shifted, the padlock body spans x 18–58 and y 64–94, centred across under the glow at x 38;
    // its shackle top reaches y 45.4.
    p.translate(14, 44);
    shapes::padlock(p, QRectF(4, 20, 40, 30), 0);
    p.restore();

    bar_well(p, s.current_rect, QColor(20, 21, 38), QColor(90, 98, 160));
    bar_well(p, s.overall_rect, QColor(20, 21, 38), QColor(90, 98, 160));
    small_caption(p, QRect(74, 106, 156, 18), QStringLiteral("Drop Files Here  \u25BE"), QColor(140, 150, 210), 10,
                  Qt::AlignLeft | Qt::AlignVCenter);
    // Ending the painter before keyed() makes sure all drawing has reached the image.
    p.end();
    return keyed(image);
}

// "pebble": a round, light disc in a magenta ring - the padlock in the middle, the title above
// it, the status text and both bars below.
skin_layout pebble_layout()
{
    skin_layout s;
    s.name = QStringLiteral("pebble");
    s.size = QSize(176, 176);
    s.title = QStringLiteral("Quenderlock");
    s.title_rect = QRect(38, 20, 100, 18);
    s.title_font = QStringLiteral("DejaVu Sans,9");
    s.title_rgb = palette::ink;
    s.title_align = QStringLiteral("center");
    s.about_rect = QRect(26, 94, 124, 16);
    s.about_font = QStringLiteral("DejaVu Sans,7");
    s.about_rgb = palette::ink;
    s.about_align = QStringLiteral("center");
    s.current_rect = QRect(40, 116, 96, 12);
    s.current_complete = palette::magenta;
    s.current_incomplete = QColor(228, 230, 242);
    s.overall_rect = QRect(40, 134, 96, 12);
    s.overall_complete = palette::blue;
    s.overall_incomplete = QColor(228, 230, 242);
    s.progress_font = QStringLiteral("DejaVu Sans,6");
    s.progress_text_rgb = palette::ink;
    s.draw_edges = false;
    return s;
}

QImage draw_pebble(const skin_layout& s)
{
    QImage image(s.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(88, 88);

    QLinearGradient ring(0, 0, 0, 176);
    ring.setColorAt(0, palette::magenta_light);
    ring.setColorAt(0.5, palette::magenta);
    ring.setColorAt(1, palette::magenta_dark);
    p.setPen(QPen(palette::ink, 1.2));
    p.setBrush(ring);
    // Radius 87 with a 1.2 pen reaches 87.6 from the centre, keeping the ring 0.4 pixels inside
    // the bitmap's edge.
    p.drawEllipse(centre, 87, 87);

    // The face gradient centres above and left of the disc's middle, so it is brightest toward the
    // top left.
    QRadialGradient face(QPointF(72, 60), 110);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(226, 228, 242));
    p.setPen(QPen(palette::magenta_dark, 1));
    p.setBrush(face);
    // A 76-pixel face inside the 87-pixel ring leaves 11 pixels of magenta showing.
    p.drawEllipse(centre, 76, 76);

    p.save();
    // Shifted, the body spans x 70–106, centred on the disc's x of 88, and y 64–90, above the
    // status text at 94.
    p.translate(64, 42);
    shapes::padlock(p, QRectF(6, 22, 36, 26), 0);
    p.restore();

    // The wells take the bars' own unfilled colour, so an empty bar blends into its well.
    bar_well(p, s.current_rect, QColor(228, 230, 242), QColor(170, 172, 200));
    bar_well(p, s.overall_rect, QColor(228, 230, 242), QColor(170, 172, 200));
    // A small mark where files go.
    p.setPen(Qt::NoPen);
    p.setBrush(palette::blue);
    QPolygonF chevron;
    // A small triangle centred at x 88, below the lower bar's well.
    chevron << QPointF(82, 152) << QPointF(94, 152) << QPointF(88, 158);
    p.drawPolygon(chevron);
    p.end();
    return keyed(image);
}

// "ticket": a wide admission ticket with notches at both ends - a paper stub with the padlock,
// then a blue field holding the title, the status text and both bars.
skin_layout ticket_layout()
{
    skin_layout s;
    s.name = QStringLiteral("ticket");
    s.size = QSize(300, 76);
    s.title = QStringLiteral("Quenderlock");
    s.title_rect = QRect(92, 5, 192, 18);
    s.title_font = QStringLiteral("DejaVu Sans,9");
    s.title_rgb = QColor(255, 255, 255);
    s.title_align = QStringLiteral("left");
    s.about_rect = QRect(92, 23, 192, 14);
    s.about_font = QStringLiteral("DejaVu Sans,7");
    s.about_rgb = QColor(226, 232, 255);
    s.about_align = QStringLiteral("right");
    s.current_rect = QRect(92, 42, 186, 11);
    s.current_complete = palette::magenta;
    s.current_incomplete = QColor(40, 62, 160);
    s.overall_rect = QRect(92, 58, 186, 11);
    s.overall_complete = palette::ink;
    s.overall_incomplete = QColor(40, 62, 160);
    s.progress_font = QStringLiteral("DejaVu Sans,6");
    s.progress_text_rgb = QColor(255, 255, 255);
    s.draw_edges = true;
    return s;
}

QImage draw_ticket(const skin_layout& s)
{
    QImage image(s.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double w = s.size.width(), h = s.size.height();

    QPainterPath ticket;
    ticket.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
    QPainterPath notches;
    // Radius-11 bites at mid-height of each end, and radius-6 bites top and bottom at x 80 where
    // stub and field meet.
    notches.addEllipse(QPointF(0, h / 2), 11, 11);
    notches.addEllipse(QPointF(w, h / 2), 11, 11);
    notches.addEllipse(QPointF(80, 0), 6, 6);
    notches.addEllipse(QPointF(80, h), 6, 6);
    ticket = ticket.subtracted(notches);

    // The stub: paper. The field: blue, darker towards the bottom.
    p.setPen(Qt::NoPen);
    // The whole ticket is painted as paper first; the blue field then covers everything right of x
    // 80.
    p.setBrush(palette::paper);
    p.drawPath(ticket);
    p.save();
    // Clipping to the ticket keeps the field's plain rectangle out of the notches and the rounded
    // corners; restore() lifts the clip before the outline.
    p.setClipPath(ticket);
    QLinearGradient field(0, 0, 0, h);
    field.setColorAt(0, QColor(112, 150, 255));
    field.setColorAt(1, palette::blue_dark);
    p.setBrush(field);
    p.drawRect(QRectF(80, 0, w - 80, h));
    p.restore();
    p.setPen(QPen(palette::ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ticket);
    // The perforation between stub and field.
    QPen dots(palette::ink, 1.4, Qt::DotLine);
    p.setPen(dots);
    // Stopping 8 pixels short of each edge keeps the dots clear of the radius-6 notches.
    p.drawLine(QPointF(80, 8), QPointF(80, h - 8));

    p.save();
    // Shifted, the body spans x 22–58, centred on the 80-pixel stub at x 40, and y 32–60.
    p.translate(16, 10);
    shapes::padlock(p, QRectF(6, 22, 36, 28), 0);
    p.restore();

    bar_well(p, s.current_rect, QColor(40, 62, 160), QColor(30, 40, 110));
    bar_well(p, s.overall_rect, QColor(40, 62, 160), QColor(30, 40, 110));
    p.end();
    // The notches, never painted, stay transparent and so become holes.
    return keyed(image);
}

} // namespace

bool draw_skins(const QString& folder)
{
    const std::vector<std::pair<skin_layout, std::function<QImage(const skin_layout&)>>> skins = {
        {freelancer_layout(), draw_freelancer},
        {pebble_layout(), draw_pebble},
        {ticket_layout(), draw_ticket},
    };
    bool ok = true;
    for (const auto& [layout, draw] : skins) {
        const QString dir = QDir(folder).filePath(layout.name);
        QDir().mkpath(dir);
        const QString bitmap = QDir(dir).filePath(layout.name + QStringLiteral(".bmp"));
        const QString ini = QDir(dir).filePath(layout.name + QStringLiteral(".ini"));
        // When the bitmap cannot be saved the settings file is not written; either failure marks
        // the result false, but the loop still goes on to the remaining skins.
        if (!draw(layout).save(bitmap, "BMP") || !write_ini(layout, ini)) {
            std::fprintf(stderr, "artgen: cannot write the skin %s\n", qPrintable(dir));
            ok = false;
        }
    }
    return ok;
}
