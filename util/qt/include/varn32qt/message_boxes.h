#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "varn32qt/export.h"

class QWidget;

// Message boxes with the program's style and button numbers.
namespace mb {
// Buttons (low four bits of the style).
constexpr unsigned ok = 0x0, ok_cancel = 0x1, abort_retry_ignore = 0x2, yes_no_cancel = 0x3,
                   yes_no = 0x4, retry_cancel = 0x5;
// Icons.
constexpr unsigned icon_error = 0x10, icon_question = 0x20, icon_warning = 0x30,
                   icon_information = 0x40, user_icon = 0x80;
// Default button.
constexpr unsigned default_button2 = 0x100, default_button3 = 0x200;
// Answers.
constexpr int id_ok = 1, id_cancel = 2, id_abort = 3, id_retry = 4, id_ignore = 5, id_yes = 6, id_no = 7;
} // namespace mb

// Shows a modal message box and returns the button chosen. An empty caption reads
// "Quenderlock"; icon_resource, when not 0, is the program icon shown in the box.
VARN32QT_API int msgbox(QWidget* owner, const QString& text, const QString& caption, unsigned style,
                        int icon_resource = 0);
// The same, placed at the centre of the owner (of the screen without one), kept inside the
// work area.
VARN32QT_API int centered_msgbox(QWidget* owner, const QString& text, const QString& caption, unsigned style,
                                 int icon_resource = 0);

// Where a box of box_size goes over parent: centred, then pushed inside work_area on the right
// and bottom and kept at 0 or more on the left and top.
VARN32QT_API QPoint centered_box_position(const QRect& parent, const QSize& box_size, const QRect& work_area);
