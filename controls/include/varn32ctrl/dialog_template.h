#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "varn32ctrl/export.h"

// Dialog templates built in code. Positions and sizes are written in dialog units - a quarter
// of the dialog font's average character width across, an eighth of its height down - so
// every dialog keeps its proportions with any font and screen.
class VARN32CTRL_API dialog_units {
public:
    explicit dialog_units(const QWidget* dialog);

    QRect rect(int x, int y, int cx, int cy) const;
    QSize size(int cx, int cy) const;
    int x(int units) const;
    int y(int units) const;

private:
    int base_x_;
    int base_y_;
};

// Places widget on dialog at the rectangle (in dialog units) and names it by its number
// (id 0 or less: no number, as for plain labels and group boxes). Returns widget.
template <class W>
W* place(const dialog_units& units, W* widget, int id, int x, int y, int cx, int cy)
{
    if (id > 0)
        widget->setObjectName(QString::number(id));
    widget->setGeometry(units.rect(x, y, cx, cy));
    return widget;
}

// The control of the dialog with that number, or nullptr.
template <class W = QWidget>
W* find_control(const QWidget* dialog, int id)
{
    return dialog->findChild<W*>(QString::number(id));
}
