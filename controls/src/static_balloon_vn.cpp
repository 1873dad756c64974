/*
 * Provides a plain-text label that acts like a link. It switches its text colour between a normal
 * and a hover colour as the mouse enters and leaves. A left-button release opens a balloon at the
 * label with the title and text set through SetBalloonTexts.
 */
#include "varn32ctrl/static_balloon_vn.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include "varn32ctrl/balloon_help_vn.h"

CStaticBalloonVN::CStaticBalloonVN(QWidget* parent)
    : CStaticBalloonVN(QString(), parent)
{
}

CStaticBalloonVN::CStaticBalloonVN(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // The palette is set at construction so the colour applies from the first paint.
    apply_colour();
}

void CStaticBalloonVN::SetBalloonTexts(const QString& title, const QString& text)
{
    balloon_title_ = title;
    balloon_text_ = text;
}

void CStaticBalloonVN::SetTextColors(colorref normal, colorref hover)
{
    normal_colour_ = to_qcolor(normal);
    hover_colour_ = to_qcolor(hover);
    apply_colour();
}

void CStaticBalloonVN::apply_colour()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, current_text_color());
    setPalette(pal);
}

void CStaticBalloonVN::enterEvent(QEnterEvent* event)
{
    // hover_ is set before apply_colour, so the colour written matches the new state.
    hover_ = true;
    apply_colour();
    QLabel::enterEvent(event);
}

void CStaticBalloonVN::leaveEvent(QEvent* event)
{
    hover_ = false;
    apply_colour();
    QLabel::leaveEvent(event);
}

void CStaticBalloonVN::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons keep QLabel's handling.
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Taken here, so the release does not travel on to the dialog.
    event->accept();
    CBalloonHelpVN::LaunchAtControl(this, balloon_title_, balloon_text_);
}
