/*
 * A label that acts as a help link: underlined and blue, drawn lighter while the pointer is over
 * it. A left click released inside it opens help for topic_ on the top-level window.
 */
#include "quenderlock/help_link.h"

#include <QMouseEvent>

#include "program/help_pages.h"

namespace {

const QColor normal_colour(0, 0, 200);
const QColor hover_colour(110, 110, 200);

} // namespace

help_link::help_link(const QString& text, int topic, QWidget* parent) : QLabel(text, parent), topic_(topic)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    set_colour(normal_colour);
}

QString help_link::topic_address() const
{
    return help_topic_address(topic_);
}

void help_link::set_colour(const QColor& colour)
{
    // The colour is set through the palette's WindowText role, which QLabel uses for its text; the
    // enter and leave events switch this role between the two colours.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void help_link::enterEvent(QEnterEvent* e)
{
    set_colour(hover_colour);
    QLabel::enterEvent(e);
}

void help_link::leaveEvent(QEvent* e)
{
    set_colour(normal_colour);
    QLabel::leaveEvent(e);
}

void help_link::mouseReleaseEvent(QMouseEvent* e)
{
    // A release outside the label's rectangle opens nothing, so dragging off the link cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        open_help(window(), topic_);
    QLabel::mouseReleaseEvent(e);
}
