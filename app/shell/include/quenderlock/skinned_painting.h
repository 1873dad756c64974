#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "program/skin_attributes.h"

class QPainter;
namespace varn32skin {
class skin;
}

// The main window's skinned look: the skin bitmap, the title and the status text in the boxes
// the skin's attributes give, and while a job works the two bars. While the skin debug console
// is open the boxes are outlined and both bars stand at 50 percent with their names, so a skin
// author sees every place at once.

struct skinned_view {
    const varn32skin::skin* skin = nullptr;
    const skin_attribute_list* attributes = nullptr;
    int display_state = 0;
    int current_percent = -1;
    int overall_percent = -1;
    QString status_text;
    QString event_file_name;
    bool console_open = false;
};

// Paints the whole bitmap area with its top-left corner at the painter's origin.
void paint_skinned(QPainter& painter, const skinned_view& view);

// An attribute's rectangle (right and bottom exclusive) and colour as Qt takes them.
QRect skin_rect(const rect_value& rect);
QColor skin_colour(colorref colour);
