// The main window's face: the status line and the classic or skinned painting of the progress.
#include "quenderlock/main_window.h"

#include <QPainter>
#include <QPixmap>

#include "program/globals_singleton.h"
#include "quenderlock/classic_painting.h"
#include "quenderlock/skinned_painting.h"

QString main_window::status_text() const
{
    const globals_singleton& g = globals();
    status_facts facts;
    facts.display_state = g.display_state.load();
    facts.has_current_item = has_current_item_;
    facts.current_item_size_text = current_item_size_text_;
    facts.total_size_text = g.total_size_text;
    facts.file_count = g.job_file_list.size();
    facts.elapsed_seconds = steady_seconds() - g.job_start_time;
    return ::status_text(facts);
}

void main_window::paint_skinned_window()
{
    const globals_singleton& g = globals();
    QPixmap back_buffer(g.skin.get_bmp_w(), g.skin.get_bmp_h());
    {
        QPainter painter(&back_buffer);
        skinned_view view;
        view.skin = &g.skin;
        view.attributes = &g.skin_attributes;
        view.display_state = g.display_state.load();
        view.current_percent = g.current_percent;
        view.overall_percent = g.overall_percent;
        view.status_text = status_text();
        view.event_file_name = g.event_file_name;
        view.console_open = g.skin_console_open;
        paint_skinned(painter, view);
    }
    QPainter(this).drawPixmap(0, 0, back_buffer);
}

void main_window::paint_frame(QPainter& painter) const
{
    // The raised sizing frame of a classic window: light and white edges at the top and left,
    // grey and dark ones at the bottom and right, the face colour between.
    const QRect r = rect();
    painter.fillRect(r, QColor(212, 208, 200));
    const auto edge = [&painter](const QRect& box, const QColor& light, const QColor& dark) {
        painter.setPen(light);
        painter.drawLine(box.topLeft(), box.topRight() - QPoint(1, 0));
        painter.drawLine(box.topLeft(), box.bottomLeft() - QPoint(0, 1));
        painter.setPen(dark);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    };
    edge(r, QColor(212, 208, 200), QColor(64, 64, 64));
    edge(r.adjusted(1, 1, -1, -1), Qt::white, QColor(128, 128, 128));
}

void main_window::paint_classic_window()
{
    const globals_singleton& g = globals();
    // All painting goes to the back buffer first, then to the window in one piece.
    QPixmap back_buffer(client_size());
    {
        QPainter painter(&back_buffer);
        classic_view view;
        view.client = client_size();
        view.display_state = g.display_state.load();
        view.current_percent = g.current_percent;
        view.overall_percent = g.overall_percent;
        view.status_text = status_text();
        view.event_file_name = g.event_file_name;
        view.animation = &animator_;
        paint_classic(painter, view);
    }
    QPainter painter(this);
    paint_frame(painter);
    painter.drawPixmap(client_rect().topLeft(), back_buffer);
}
