#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "varn32qt/colors.h"
#include "varn32qt/export.h"

class QAction;
class QMenu;
class QWidget;

// The program's resources, found by their numbers in the Qt resource system of the process:
//   bitmaps   :/bitmaps/<id>.png
//   icons     :/icons/<id>/<size>.png   (one file per size)
//   menus     :/menus/<id>.json          {"popups":[{"text":..,"items":[{"command":n,"text":..},
//                                          {"separator":true},{"text":..,"items":[..]}]}]}
//   strings   :/strings/strings.json     {"<id>": "text", ...}
// Whichever library links the resource files makes them visible to all of these.

// The bitmap, or a null pixmap when there is none.
VARN32QT_API QPixmap load_bitmap(int id);
// The icon with every size that exists; null when there is none.
VARN32QT_API QIcon load_icon(int id);
// The string-table entry; empty when there is none.
VARN32QT_API QString load_string(int id);
// A new menu holding the items of popup number index (0 for the first) of the menu resource,
// owned by parent; nullptr when the menu or the popup does not exist. Every command item's
// data() and objectName hold its command number.
VARN32QT_API QMenu* load_menu_popup(int id, int index, QWidget* parent);
// The item of the command in menu or its sub-menus; nullptr when there is none.
VARN32QT_API QAction* find_menu_command(QMenu* menu, int command);

// A copy of bitmap whose pixels of exactly the colour mask are transparent.
VARN32QT_API QPixmap make_transparent(const QPixmap& bitmap, colorref mask);
