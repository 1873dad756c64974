/*
 * A push button that paints its own image and text over the style's bevel. SetButtonImage loads a
 * bitmap, makes one colour transparent and builds a greyed copy for the disabled state. image_rect
 * centres the image when it stands alone, or places it at the left when there is text. paintEvent
 * draws the bevel, then the image, then the text, shifting both by one pixel while pressed. Enter
 * and leave events track hover for the bevel, and align_ chooses the text's alignment and
 * wrapping.
 */
#include "varn32ctrl/image_button_vn.h"

#include <QEnterEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "varn32qt/resources.h"

namespace {

constexpr int image_margin = 4;

// Right takes precedence over centre, and bottom over vcenter; with neither flag set the text sits
// at the top left. For example, align_center with align_bottom gives AlignHCenter with
// AlignBottom.
Qt::Alignment qt_alignment(unsigned flags)
{
    Qt::Alignment a;
    if (flags & CImageButtonVN::align_right)
        a |= Qt::AlignRight;
    else if (flags & CImageButtonVN::align_center)
        a |= Qt::AlignHCenter;
    else
        a |= Qt::AlignLeft;
    if (flags & CImageButtonVN::align_bottom)
        a |= Qt::AlignBottom;
    else if (flags & CImageButtonVN::align_vcenter)
        a |= Qt::AlignVCenter;
    else
        a |= Qt::AlignTop;
    return a;
}

} // namespace

CImageButtonVN::CImageButtonVN(QWidget* parent)
    : CImageButtonVN(QString(), parent)
{
}

CImageButtonVN::CImageButtonVN(const QString& text, QWidget* parent)
    : QPushButton(text, parent), text_colour_(palette().color(QPalette::ButtonText))
{
    setAttribute(Qt::WA_Hover);
}

int CImageButtonVN::SetButtonImage(int bitmap_id, colorref transparent)
{
    const QPixmap bitmap = load_bitmap(bitmap_id);
    if (bitmap.isNull())
        return 0;
    image_ = make_transparent(bitmap, transparent);
    QStyleOption option;
    option.initFrom(this);
    // The greyed copy is made once by the current style; a later style change does not redo it.
    disabled_image_ = style()->generatedIconPixmap(QIcon::Disabled, image_, &option);
    // sizeHint grows with the image, so layouts must ask for it again.
    updateGeometry();
    update();
    return 1;
}

void CImageButtonVN::SetTextColor(colorref colour)
{
    text_colour_ = to_qcolor(colour);
    update();
}

QRect CImageButtonVN::content_rect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QRect CImageButtonVN::image_rect() const
{
    if (image_.isNull())
        return {};
    const QRect content = content_rect();
    const QSize size = image_.deviceIndependentSize().toSize();
    // For example, content 20 px high with a 16 px image gives a y of top + 2.
    const int y = content.top() + (content.height() - size.height()) / 2;
    // Alone the image sits in the middle; with a text it leads on the left.
    const int x = text().isEmpty() ? content.left() + (content.width() - size.width()) / 2 : content.left() + image_margin;
    return QRect(QPoint(x, y), size);
}

QSize CImageButtonVN::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    if (!image_.isNull())
        hint.rwidth() += image_.width() + image_margin;
    return hint;
}

void CImageButtonVN::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // Text and icon are cleared so the style draws only the bevel; the label is drawn below by
    // hand.
    option.text.clear();
    option.icon = QIcon();
    if (hover_)
        option.state |= QStyle::State_MouseOver;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const bool pressed = isDown() || isChecked();
    // Pressed or checked content moves one pixel down and right.
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    QRect text_area = content_rect();
    if (!image_.isNull()) {
        const QRect place = image_rect();
        painter.drawPixmap(place.translated(shift), isEnabled() ? image_ : disabled_image_);
        if (!label.isEmpty())
            text_area.setLeft(place.right() + 1);
    }
    if (label.isEmpty())
        return;

    // With TextShowMnemonic, an ampersand underlines the next letter.
    int flags = int(qt_alignment(align_)) | Qt::TextShowMnemonic;
    if (align_ & align_single_line)
        flags |= Qt::TextSingleLine;
    else
        flags |= Qt::TextWordWrap;
    text_area.translate(shift);
    if (isEnabled()) {
        painter.setPen(text_colour_);
        painter.drawText(text_area, flags, label);
    } else {
        // Embossed: a light copy one pixel down-right under the grey text.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(text_area.translated(1, 1), flags, label);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(text_area, flags, label);
    }
}

void CImageButtonVN::enterEvent(QEnterEvent* event)
{
    // The flag feeds State_MouseOver in paintEvent, so each change needs a repaint.
    hover_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CImageButtonVN::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}
