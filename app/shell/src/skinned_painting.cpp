#include "quenderlock/skinned_painting.h"

#include <QPainter>
#include <algorithm>

#include "quenderlock/classic_painting.h"
#include "varn32/values.h"
#include "varn32skin/skin.h"

namespace {

// The attributes the painting reads, looked up by name.
struct skin_refs {
    explicit skin_refs(const skin_attribute_list& list) : list_(list) {}
    // The attribute when it is there and valid; null otherwise.
    const quenderlock::_skin_attribute* operator()(std::u16string_view name) const
    {
        const skin_attribute_ptr a = find_skin_attribute(list_, name);
        return a && a->valid ? a.get() : nullptr;
    }

private:
    const skin_attribute_list& list_;
};

int horizontal_flag(std::int32_t alignment)
{
    switch (alignment) {
    case skin_align_center:
        return Qt::AlignHCenter;
    case skin_align_right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// The system's window-frame colour, as the console's outlines use it.
const QColor window_frame_colour(0, 0, 0);

// A text box: title or status, drawn when shown is set and its font, box and colour are valid
// (an alignment that is not valid aligns left); outlined while the console is open.
void paint_text_box(QPainter& painter, bool shown, const QString& text, const quenderlock::_skin_attribute* font,
                    const quenderlock::_skin_attribute* rect, const quenderlock::_skin_attribute* align, const quenderlock::_skin_attribute* colour,
                    bool console_open)
{
    if (shown && font && rect && colour && font->font) {
        painter.setFont(*font->font);
        painter.setPen(skin_colour(colour->colour));
        painter.drawText(skin_rect(rect->rect),
                         Qt::TextSingleLine | Qt::AlignVCenter | horizontal_flag(align ? align->alignment : 0), text);
    }
    if (console_open && rect) {
        painter.setPen(window_frame_colour);
        painter.setBrush(Qt::NoBrush);
        const QRect box = skin_rect(rect->rect);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

// A sunken edge two pixels wide just inside box: dark above and left, light below and right.
void draw_sunken_edge(QPainter& painter, const QRect& box)
{
    const auto edge = [&painter](const QRect& r, const QColor& top_left, const QColor& bottom_right) {
        painter.setPen(top_left);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottom_right);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    edge(box, QColor(128, 128, 128), QColor(255, 255, 255));
    edge(box.adjusted(1, 1, -1, -1), QColor(64, 64, 64), QColor(212, 208, 200));
}

void paint_bar(QPainter& painter, const skin_refs& refs, const quenderlock::_skin_attribute* rect, const quenderlock::_skin_attribute* complete,
               const quenderlock::_skin_attribute* incomplete, int percent, const QString& text)
{
    if (!complete || !incomplete || percent == -1)
        return;
    const QRect box = skin_rect(rect->rect);
    const int done = std::max(0, mul_div(percent, box.width(), 100));
    painter.fillRect(box, skin_colour(incomplete->colour));
    painter.fillRect(QRect(box.left(), box.top(), std::min(done, box.width()), box.height()), skin_colour(complete->colour));
    const quenderlock::_skin_attribute* font = refs(u"progress_font");
    const quenderlock::_skin_attribute* text_colour = refs(u"progress_text_rgb");
    if (font && text_colour && font->font) {
        painter.setFont(*font->font);
        painter.setPen(skin_colour(text_colour->colour));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    if (const quenderlock::_skin_attribute* edges = refs(u"progress_draw_edges"); edges && edges->boolean)
        draw_sunken_edge(painter, box.adjusted(-1, -1, 1, 1));
}

} // namespace

QRect skin_rect(const rect_value& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QColor skin_colour(colorref c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void paint_skinned(QPainter& painter, const skinned_view& view)
{
    if (view.skin)
        view.skin->render(painter);
    if (!view.attributes)
        return;
    painter.setBackgroundMode(Qt::TransparentMode);
    const skin_refs refs(*view.attributes);

    // The title needs its text; the status text needs its alignment.
    const quenderlock::_skin_attribute* title = refs(u"title");
    paint_text_box(painter, title != nullptr, title ? QString::fromStdU16String(title->text) : QString(),
                   refs(u"title_font"), refs(u"title_rect"), refs(u"title_align"), refs(u"title_rgb"), view.console_open);
    const quenderlock::_skin_attribute* about_align = refs(u"about_align");
    paint_text_box(painter, about_align != nullptr, view.status_text, refs(u"about_font"), refs(u"about_rect"),
                   about_align, refs(u"about_rgb"), view.console_open);

    const quenderlock::_skin_attribute* current_rect = refs(u"progress_curr_rect");
    const quenderlock::_skin_attribute* overall_rect = refs(u"progress_overall_rect");
    const bool working = view.display_state < 0 || view.display_state > 2;
    // The open console shows the bars even while no job works: that is when it can be open.
    if (!current_rect || !overall_rect || !(working || view.console_open))
        return;
    const int current = view.console_open ? 50 : view.current_percent;
    const int overall = view.console_open ? 50 : view.overall_percent;
    paint_bar(painter, refs, current_rect, refs(u"progress_curr_complete_rgb"), refs(u"progress_curr_incomplete_rgb"),
              current, view.console_open ? QStringLiteral("Current Progress") : view.event_file_name);
    paint_bar(painter, refs, overall_rect, refs(u"progress_overall_complete_rgb"),
              refs(u"progress_overall_incomplete_rgb"), overall,
              view.console_open ? QStringLiteral("Overall Progress") : overall_bar_text(overall));
}
