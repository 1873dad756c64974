/*
 * A progress bar drawn by hand: the filled part in one colour, the rest in another. A caption with
 * the percentage, or with the scaled position, is centred on top. Each letter takes the text
 * colour meant for the part beneath it. The position is kept within the range, and the filled
 * width is percent() of the inner width. Colours start from the palette and can be replaced;
 * font_face_ and font_height_ set the text's font and the height hint.
 */
#include "varn32ctrl/progress_ctrl_vn.h"

#include <QPainter>

#include "varn32/values.h"
#include "varn32qt/fonts.h"

CProgressCtrlVN::CProgressCtrlVN(QWidget* parent)
    : QWidget(parent)
{
    const QPalette pal = palette();
    filled_ = pal.color(QPalette::Highlight);
    unfilled_ = pal.color(QPalette::Base);
    filled_text_ = pal.color(QPalette::HighlightedText);
    unfilled_text_ = pal.color(QPalette::Highlight);
}

void CProgressCtrlVN::SetTextColor(colorref filled, colorref unfilled)
{
    filled_text_ = to_qcolor(filled);
    // Takes effect at the next repaint; no update is requested here.
    unfilled_text_ = to_qcolor(unfilled);
}

void CProgressCtrlVN::SetBkColor(colorref filled, colorref unfilled)
{
    filled_ = to_qcolor(filled);
    unfilled_ = to_qcolor(unfilled);
}

void CProgressCtrlVN::SetText(const QString& caption)
{
    caption_ = caption;
    update();
}

void CProgressCtrlVN::MultiplyPosWithForDraw(int factor)
{
    multiplier_ = factor;
    // Switches the text from percent to position times factor: position 30 with factor 1024 shows
    // 30720 and no % sign.
    draw_percent_ = false;
}

void CProgressCtrlVN::SetPosition(int position)
{
    position_ = qBound(lower_, position, upper_);
    update();
}

void CProgressCtrlVN::SetRange(int lower, int upper)
{
    lower_ = lower;
    // An upper below lower is raised to lower, so the range is never inverted.
    upper_ = qMax(lower, upper);
    position_ = qBound(lower_, position_, upper_);
    update();
}

int CProgressCtrlVN::percent() const
{
    // An empty range (upper 0) shows nothing filled rather than a negative share.
    if (upper_ == 0)
        return 0;
    // The share is of upper_ alone: range 0 to 200 at position 50 gives 25.
    return mul_div(position_, 100, upper_);
}

QRect CProgressCtrlVN::bar_rect() const
{
    return rect().adjusted(1, 1, -1, -1);
}

int CProgressCtrlVN::filled_width() const
{
    // Clamped to the bar; for example, 25 percent of a 200 px bar fills 50 px.
    return qBound(0, mul_div(percent(), bar_rect().width(), 100), bar_rect().width());
}

QString CProgressCtrlVN::display_text() const
{
    long value = draw_percent_ ? percent() : position_;
    // A multiplier_ of -1 means no scaling.
    if (multiplier_ != -1)
        value *= multiplier_;
    QString text = QStringLiteral("%1 %2").arg(caption_).arg(value);
    if (draw_percent_)
        text += QLatin1Char('%');
    return text;
}

QSize CProgressCtrlVN::sizeHint() const
{
    // The height is the font height plus room for the two edge rings.
    return QSize(120, font_height_ + 6);
}

void CProgressCtrlVN::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar = bar_rect();
    const int w = filled_width();
    const QRect filled(bar.left(), bar.top(), w, bar.height());
    const QRect rest(bar.left() + w, bar.top(), bar.width() - w, bar.height());
    painter.fillRect(filled, filled_);
    painter.fillRect(rest, unfilled_);

    // The text, centred at half the width with its baseline at 0.8 of the height, drawn once
    // per part so it takes that part's colour.
    const QFont font = font_with_pixel_height(font_face_, font_height_);
    painter.setFont(font);
    const QString text = display_text();
    const int text_width = painter.fontMetrics().horizontalAdvance(text);
    // A bar at (1, 1), 200 wide and 20 high, with text 60 wide puts the origin at (1 + 100 - 30, 1
    // + 16) = (71, 17).
    const QPointF origin(bar.left() + bar.width() / 2.0 - text_width / 2.0, bar.top() + bar.height() * 0.8);
    for (const auto& [clip, colour] : {std::pair{filled, filled_text_}, std::pair{rest, unfilled_text_}}) {
        // A part with no width, at 0 or 100 percent, draws no text.
        if (clip.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(clip);
        painter.setPen(colour);
        painter.drawText(origin, text);
        painter.restore();
    }

    // A bump edge around the bar, one pixel out: raised outside, sunken inside.
    const QPalette pal = palette();
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    auto edge = [&painter](const QRect& r, const QColor& top_left, const QColor& bottom_right) {
        painter.setPen(top_left);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottom_right);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // The inner ring lies on bar_rect's border pixels, so it is drawn after the fill to stay
    // visible.
    edge(outer, light, dark);
    edge(inner, dark, light);
}
