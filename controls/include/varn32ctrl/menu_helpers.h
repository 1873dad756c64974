#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include "varn32ctrl/export.h"
#include "varn32qt/colors.h"

class CListCtrlVN;
class QMenu;
class QObject;
class QWidget;

// Images of one size kept in order, as the sort arrows of list headings use them.
class VARN32CTRL_API image_list {
public:
    image_list(int width, int height) : size_(width, height) {}
    QSize image_size() const { return size_; }
    int count() const { return int(images_.size()); }
    // Appends the image (scaled to the list's size); returns its index.
    int add(const QPixmap& image);
    QPixmap image(int index) const;

private:
    QSize size_;
    QList<QPixmap> images_;
};

// Shows menu at global_pos and delivers the chosen item's command to command_target (as a
// command_event). Returns the command, or 0 when nothing was chosen.
VARN32CTRL_API int track_popup_menu(QMenu* menu, const QPoint& global_pos, QObject* command_target);

// Shows the first popup of the menu resource under button; the chosen command reaches target.
// default_command is the popup's default (bold) item. Returns the command or 0.
VARN32CTRL_API int pop_submenu(QObject* target, QWidget* button, int menu_id, int default_command);
// Appends the bitmap resource, with mask_colour transparent, as the next image of the list.
VARN32CTRL_API bool add_bitmap_to_imagelist(image_list& list, int bitmap_id, colorref mask_colour);
// bitmap receives the image at index as a width x height picture; false when there is none.
VARN32CTRL_API bool get_bitmap_from_imagelist(const image_list& list, int index, int width, int height,
                                              QPixmap& bitmap);
// The column's heading shows bitmap as its sort arrow (and the other headings none).
VARN32CTRL_API void set_listctrl_header_arrow(CListCtrlVN* list, int column, const QPixmap& bitmap);
