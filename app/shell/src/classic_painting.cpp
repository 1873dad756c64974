/*
 * Paints the main window's classic look and words the texts it shows: a white client area with a
 * drop prompt, an optional animation, a centred status line and, outside display states 0 to 2,
 * two progress bars. status_text gives the line for each display state, and rotated_display_state
 * cycles states 3, 4 and 5 while leaving 0 to 2 fixed. bar_width and overall_bar_text supply each
 * bar's length and label.
 */
#include "quenderlock/classic_painting.h"

#include <QPainter>
#include <cstdio>

#include "quenderlock/private_messages.h"
#include "varn32/values.h"
#include "varn32qt/animator.h"
#include "varn32qt/fonts.h"
#include "varn32qt/qt_strings.h"

namespace {

// Text drawn with its top edge at y, centred on x.
void draw_centred_at(QPainter& painter, int x, int y, const QString& text)
{
    // The box reaches 4096 pixels either side of x, which is wide enough for a status line to
    // centre without clipping; it is one line high plus 2.
    const int half = 4096;
    painter.drawText(QRect(x - half, y, 2 * half, painter.fontMetrics().height() + 2), Qt::AlignHCenter | Qt::AlignTop,
                     text);
}

// One progress bar: filled from the left edge to width, its text centred in the filled part.
void draw_bar(QPainter& painter, int top, int bottom, int width, const QColor& colour, const QString& text)
{
    if (width == -1)
        return;
    // The corners are inclusive, so bottom and width are exclusive: top 110 and bottom 122 fill
    // rows 110 to 121.
    const QRect filled(QPoint(0, top), QPoint(width - 1, bottom - 1));
    painter.fillRect(filled, colour);
    painter.setPen(Qt::white);
    painter.drawText(filled, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

int bar_width(int percent, int client_width)
{
    return mul_div(percent, client_width, 100);
}

QString overall_bar_text(int percent)
{
    char text[80];
    // 80 bytes hold "Overall ", any int and the percent sign.
    std::snprintf(text, sizeof text, "Overall %ld%%", long(percent));
    return QString::fromLatin1(text);
}

void paint_classic(QPainter& painter, const classic_view& view)
{
    // Each font is built on the first paint and kept for the rest of the run.
    static const QFont drop_font = font_from_str(u"system,8");
    static const QFont status_font = font_with_pixel_height(QStringLiteral("Arial"), 12);
    static const QFont bar_font = font_with_pixel_height(QStringLiteral("New Times Roman"), 12);

    const int width = view.client.width();
    painter.fillRect(QRect(QPoint(0, 0), view.client), Qt::white);

    painter.setPen(Qt::black);
    painter.setFont(drop_font);
    draw_centred_at(painter, width / 2, 5, QStringLiteral("Drop Files Here"));

    if (view.animation)
        view.animation->render(painter, width / 2 - 24, 28);

    painter.setPen(Qt::black);
    painter.setFont(status_font);
    draw_centred_at(painter, width / 2, 80, view.status_text);

    // States 0 to 2 (version, cancelling, erasing) show no bars; from state 3 on, both bars are
    // drawn.
    if (view.display_state >= 0 && view.display_state <= 2)
        return;
    painter.setFont(bar_font);
    draw_bar(painter, 110, 122, bar_width(view.overall_percent, width), overall_bar_colour,
             overall_bar_text(view.overall_percent));
    // The current bar sits above the overall one (rows 95 to 106 against 110 to 121) and is
    // labelled with the event's file name.
    draw_bar(painter, 95, 107, bar_width(view.current_percent, width), current_bar_colour, view.event_file_name);
}

QString status_text(const status_facts& facts)
{
    switch (facts.display_state) {
    case 0:
        return QString::fromUtf16(program_version_text);
    case 1:
        return QStringLiteral("Cancelling. Please wait..");
    case 2:
        return QStringLiteral("Erasing. Please wait...");
    case 3:
        // Without a current item or its size text, state 3 shows an empty line.
        if (facts.has_current_item && !facts.current_item_size_text.empty())
            return QStringLiteral("Cur. File: %1").arg(to_qstring(facts.current_item_size_text));
        return QString();
    case 4:
        return QStringLiteral("Total: %1 (%2 Files)").arg(to_qstring(facts.total_size_text)).arg(facts.file_count);
    case 5: {
        const std::int64_t t = facts.elapsed_seconds;
        char text[64];
        // Hours wrap at 24: 90061 seconds gives 25 % 24 = 1 hour, 1501 % 60 = 1 minute and 1
        // second, shown as 01:01:01.
        std::snprintf(text, sizeof text, "Time Elapsed: %02ld:%02ld:%02ld", long((t / 3600) % 24), long((t / 60) % 60),
                      long(t % 60));
        return QString::fromLatin1(text);
    }
    default:
        return QString();
    }
}

int rotated_display_state(int state)
{
    if (state >= 0 && state <= 2)
        return state;
    // The cycle runs 3 to 4, 4 to 5 and 5 back to 3; states 0 to 2 stay put, and any other value
    // just grows by one.
    if (state == 5)
        return 3;
    return state + 1;
}
