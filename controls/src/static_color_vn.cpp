/*
 * Provides a label that paints its own single line of text in a chosen colour and font instead of
 * QLabel's drawing.
 */
#include "varn32ctrl/static_color_vn.h"

#include <QPainter>

#include "varn32/values.h"
#include "varn32qt/fonts.h"

CStaticColorVN::CStaticColorVN(QWidget* parent)
    : CStaticColorVN(QString(), parent)
{
}

CStaticColorVN::CStaticColorVN(const QString& text, QWidget* parent)
    : QLabel(text, parent), colour_(palette().color(QPalette::WindowText))
{
    setTextFormat(Qt::PlainText);
}

void CStaticColorVN::SetTextColor(colorref colour)
{
    colour_ = to_qcolor(colour);
    update();
}

void CStaticColorVN::SetWindowTextW(const QString& text)
{
    setText(text);
    update();
}

void CStaticColorVN::SetNewFont(int points, int weight, const QString& face)
{
    // Points become pixels at the screen's vertical DPI. For example, 10 points at 96 dpi is 960 /
    // 72, about 13 pixels. An empty face keeps the current family.
    const int height = mul_div(points, screen_dpi_y(), 72);
    own_font_ = font_with_pixel_height(face.isEmpty() ? font().family() : face, height, weight);
    update();
}

void CStaticColorVN::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(text_font());
    painter.setPen(colour_);
    // Mnemonics are underlined only when a buddy is set; otherwise '&' is drawn as it stands.
    const int flags = int(alignment()) | Qt::TextSingleLine | (buddy() ? Qt::TextShowMnemonic : 0);
    painter.drawText(contentsRect(), flags, text());
}
