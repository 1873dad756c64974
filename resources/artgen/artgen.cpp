// Draws Quenderlock's pictures into PNG files, so the artwork is made from code in one style:
//   artgen <output folder>
// writes bitmaps/<id>.png and icons/128/<size>.png below the folder;
//   artgen --skins <skins folder>
// draws the shipped skins (skins.cpp).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

#include "palette.h"
#include "shapes.h"
#include "skins.h"

namespace {

// Colour keys the dialogs give for their bitmaps (red, green, blue).
const QColor key_password_button(227, 0, 255);   // bitmap 138
const QColor key_options_button(255, 0, 255);    // bitmap 168
const QColor key_tray(0, 255, 0);                // tray bitmaps 159-165
const QColor key_white(255, 255, 255);           // sort arrows 185, 186

// The program's padlock filling a square of the given edge.
QImage program_icon(int edge)
{
    canvas c(edge, 48);
    QPainter& p = c.painter();
    // A soft shadow under the lock grounds it on any background.
    p.setPen(Qt::NoPen);
    p.setBrush(palette::shadow);
    p.drawEllipse(QPointF(24, 44.5), 15, 2.6);
    shapes::padlock(p, QRectF(9, 20, 30, 23), 0);
    return c.finish();
}

// Window animation: the lock opens and shuts while a job works. The steps are drawn
// closed (0) to fully open (4); the program plays them 0 1 2 3 4 3 2 1.
QImage window_frame(int step)
{
    canvas c(48, 48);
    QPainter& p = c.painter();
    p.setPen(Qt::NoPen);
    p.setBrush(palette::shadow);
    p.drawEllipse(QPointF(24, 45), 14, 2.4);
    shapes::padlock(p, QRectF(10, 21, 28, 22), step * 1.6, step / 4.0);
    return c.finish();
}

// The tray's padlock, drawn for 16 pixels: an open-centred shackle stroke that stays
// readable at this size. While a job works the shackle rises and falls (steps 0 to 5) and the
// keyhole glows blue at the top of the swing; step -1 is the lock at rest.
QImage tray_lock(int step)
{
    static const double lifts[] = {0.0, 0.7, 1.4, 2.0, 1.4, 0.7};
    const double lift = step >= 0 ? lifts[step % 6] : 0.0;
    canvas c(16, 16);
    QPainter& p = c.painter();
    QPainterPath shackle;
    shackle.moveTo(5.0, 8.5);
    shackle.lineTo(5.0, 5.4 - lift);
    shackle.arcTo(QRectF(5.0, 2.4 - lift, 6.0, 6.0), 180, -180);
    shackle.lineTo(11.0, 8.5);
    p.setBrush(Qt::NoBrush);
    for (const auto& [pen_width, colour] : {std::pair{3.2, palette::ink}, std::pair{1.6, palette::blue}}) {
        QPen pen(colour, pen_width);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawPath(shackle);
    }
    const QRectF body(2.5, 7.5, 11.0, 7.8);
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    face.setColorAt(0, palette::magenta_light);
    face.setColorAt(0.4, palette::magenta);
    face.setColorAt(1, palette::magenta_dark);
    p.setPen(QPen(palette::ink, 0.9));
    p.setBrush(face);
    p.drawRoundedRect(body, 1.6, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(step >= 0 && lift >= 1.4 ? palette::blue_light : palette::paper);
    p.drawEllipse(QPointF(8.0, 10.5), 1.3, 1.3);
    p.drawRect(QRectF(7.4, 10.5, 1.2, 2.8));
    return c.finish_keyed(key_tray);
}

QImage plain_white()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Menu pictures (transparent): to the tray, stop, open, quit.
QImage menu_to_tray()
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    shapes::small_window(p, QRectF(0.8, 0.8, 10, 8));
    p.setPen(QPen(palette::ink, 0.8));
    p.setBrush(palette::blue);
    p.drawRoundedRect(QRectF(1.2, 13.2, 13.6, 2.2), 0.8, 0.8);
    shapes::arrow(p, 11.6, 8.6, 7, 1, palette::magenta);
    return c.finish();
}

QImage menu_stop()
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        const double angle = M_PI / 8 + i * M_PI / 4;
        octagon << QPointF(8 + 7 * std::cos(angle), 8 + 7 * std::sin(angle));
    }
    p.setPen(QPen(palette::ink, 0.8));
    p.setBrush(palette::magenta);
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::paper);
    p.drawRoundedRect(QRectF(5.2, 5.2, 5.6, 5.6), 0.8, 0.8);
    return c.finish();
}

QImage menu_open()
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    shapes::small_window(p, QRectF(0.8, 4.4, 11, 10.6));
    shapes::arrow(p, 11.6, 5.6, 7.5, -1, palette::blue);
    return c.finish();
}

QImage menu_quit()
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    // The power sign: an open ring and a bar, ink around magenta.
    QPainterPath ring;
    ring.arcMoveTo(QRectF(2, 2.6, 12, 12), 120);
    ring.arcTo(QRectF(2, 2.6, 12, 12), 120, 300);
    for (const auto& [pen_width, colour] : {std::pair{3.4, palette::ink}, std::pair{1.8, palette::magenta}}) {
        QPen pen(colour, pen_width);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(ring);
        p.drawLine(QPointF(8, 1.4), QPointF(8, 7.6));
    }
    return c.finish();
}

// Buttons: the password-source menu (a key and a small drop-down mark) and the options (a gear).
QImage button_password_source()
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    shapes::key(p, QRectF(0, 0, 16, 16));
    QPolygonF mark;
    mark << QPointF(2.2, 12.0) << QPointF(7.8, 12.0) << QPointF(5.0, 15.2);
    p.setPen(QPen(palette::ink, 0.6));
    p.setBrush(palette::ink);
    p.drawPolygon(mark);
    return c.finish_keyed(key_password_button);
}

QImage button_options()
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    shapes::gear(p, QPointF(8, 8), 7.2, 8);
    return c.finish_keyed(key_options_button);
}

QImage sort_arrow(int direction)
{
    canvas c(16, 16);
    QPainter& p = c.painter();
    QPolygonF triangle;
    triangle << QPointF(4, 8 - 2.5 * direction) << QPointF(12, 8 - 2.5 * direction) << QPointF(8, 8 + 2.5 * direction);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::ink);
    p.drawPolygon(triangle);
    return c.finish_keyed(key_white);
}

// A dark band that ends in plain ink on the right, so a window can continue it with ink: a
// slight gradient, and along the bottom the two progress colours fading into the ink.
QImage banner(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, width, 0);
    ground.setColorAt(0, palette::ink.darker(160));
    ground.setColorAt(1, palette::ink);
    p.fillRect(image.rect(), ground);
    QLinearGradient stripe(0, 0, width, 0);
    stripe.setColorAt(0, palette::magenta);
    stripe.setColorAt(0.45, palette::blue);
    stripe.setColorAt(1, palette::ink);
    p.fillRect(QRectF(0, height - 3, width, 3), stripe);
    return image;
}

// The About box's picture: the band with the padlock at its left.
QImage about_picture()
{
    QImage image = banner(240, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(40.0 / 48.0, 40.0 / 48.0);
    p.translate(6, 2);
    shapes::padlock(p, QRectF(9, 20, 30, 23), 4, 0.6);
    return image;
}

bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--skins")
        return draw_skins(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    const std::vector<std::pair<int, std::function<QImage()>>> bitmaps = {
        {132, [] { return window_frame(0); }},
        {155, [] { return window_frame(1); }},
        {156, [] { return window_frame(2); }},
        {157, [] { return window_frame(3); }},
        {150, [] { return window_frame(4); }},
        {138, button_password_source},
        {168, button_options},
        {159, [] { return tray_lock(-1); }},
        {160, [] { return tray_lock(0); }},
        {161, [] { return tray_lock(1); }},
        {162, [] { return tray_lock(2); }},
        {163, [] { return tray_lock(3); }},
        {164, [] { return tray_lock(4); }},
        {165, [] { return tray_lock(5); }},
        {166, plain_white},
        {173, menu_to_tray},
        {174, menu_stop},
        {176, menu_open},
        {177, menu_quit},
        {185, [] { return sort_arrow(-1); }},
        {186, [] { return sort_arrow(1); }},
        {189, [] { return banner(270, 58); }},
        {201, about_picture},
    };
    bool ok = true;
    for (const auto& [id, draw] : bitmaps)
        ok = save(draw(), QStringLiteral("%1/bitmaps/%2.png").arg(out).arg(id)) && ok;
    for (int edge : {16, 24, 32, 48, 64, 128, 256})
        ok = save(program_icon(edge), QStringLiteral("%1/icons/128/%2.png").arg(out).arg(edge)) && ok;
    return ok ? 0 : 1;
}
