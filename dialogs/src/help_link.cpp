#include "quenderlock/help_link.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "program/globals_singleton.h"
#include "varn32qt/qt_strings.h"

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

QUrl help_link::topic_url() const
{
    QUrl url = QUrl::fromLocalFile(to_qstring(globals().paths.help_file));
    url.setFragment(QString::number(topic_));
    return url;
}

void help_link::set_colour(const QColor& colour)
{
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
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        QDesktopServices::openUrl(topic_url());
    QLabel::mouseReleaseEvent(e);
}
