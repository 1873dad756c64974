/*
 * Provides a colour label that signals clicked, showing its hover colour while the mouse is over
 * it and its normal colour otherwise.
 */
#include "varn32ctrl/static_context_sensitive_vn.h"

#include <QMouseEvent>

CStaticContextSensitiveVN::CStaticContextSensitiveVN(const QString& text, QWidget* parent)
    : CStaticColorVN(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CStaticContextSensitiveVN::SetColors(colorref normal, colorref hover)
{
    normal_ = normal;
    hover_ = hover;
    // The colour that matches the current hover state is applied at once, not at the next enter or
    // leave.
    SetTextColor(hovered_ ? hover_ : normal_);
}

void CStaticContextSensitiveVN::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    SetTextColor(hover_);
    CStaticColorVN::enterEvent(event);
}

void CStaticContextSensitiveVN::leaveEvent(QEvent* event)
{
    hovered_ = false;
    SetTextColor(normal_);
    CStaticColorVN::leaveEvent(event);
}

void CStaticContextSensitiveVN::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label after pressing on it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    CStaticColorVN::mouseReleaseEvent(event);
}
