#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <cstdint>
#include <string>

class QPainter;
namespace varn32 {
class animator;
}

// The main window's classic look (no skin): white, "Drop Files Here", the animation frame, the
// status text, and while a job works the current-file bar (magenta) and the overall bar (blue).

struct classic_view {
    QSize client;
    int display_state = 0;
    int current_percent = -1;
    int overall_percent = -1;
    QString status_text;
    QString event_file_name;
    const varn32::animator* animation = nullptr;
};

inline const QColor current_bar_colour(234, 70, 183);
inline const QColor overall_bar_colour(96, 137, 255);

// Paints the client area with its top-left corner at the painter's origin.
void paint_classic(QPainter& painter, const classic_view& view);

// The filled width of a bar: percent of the client width, rounded; -1 for an unknown percent.
int bar_width(int percent, int client_width);
// "Overall 40%".
QString overall_bar_text(int percent);

// What the status line needs to know.
struct status_facts {
    int display_state = 0;
    bool has_current_item = false;
    std::u16string current_item_size_text;
    std::u16string total_size_text;
    std::size_t file_count = 0;
    std::int64_t elapsed_seconds = 0;
};

// The status line of a display state: the version when idle, the cancelling and erasing notes,
// and while working the current file's size, the job's total, or the time elapsed.
QString status_text(const status_facts& facts);

// The display state after a tick of the status rotation: 3 -> 4 -> 5 -> 3 while working; any
// other state beyond 2 goes up by one; 0 to 2 stay.
int rotated_display_state(int state);
