/*
 * Helpers for popup menus and small image lists. track_popup_menu runs a menu modally, reads the
 * command number stored in the chosen action's data and forwards it with send_command. pop_submenu
 * loads a menu resource and drops it below a button. image_list holds pixmaps scaled to one size,
 * filled from bitmap resources with one colour made transparent. set_listctrl_header_arrow puts
 * one image into a single list heading.
 */
#include "varn32ctrl/menu_helpers.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QWidget>
#include <memory>

#include "varn32ctrl/command.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32qt/resources.h"

int image_list::add(const QPixmap& image)
{
    // Images are scaled to the list size, ignoring aspect ratio; the new index is returned.
    images_.append(image.size() == size_ ? image : image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(images_.size()) - 1;
}

QPixmap image_list::image(int index) const
{
    // An index out of range yields a null pixmap.
    return index >= 0 && index < images_.size() ? images_.at(index) : QPixmap();
}

int track_popup_menu(QMenu* menu, const QPoint& global_pos, QObject* command_target)
{
    if (!menu)
        return 0;
    // QPointer becomes null if the target is destroyed while the menu runs, so no command goes to
    // a dead object.
    QPointer<QObject> target(command_target);
    // The triggered signal also reports items chosen without a click of the menu itself.
    QAction* chosen = nullptr;
    const QMetaObject::Connection seen =
        QObject::connect(menu, &QMenu::triggered, menu, [&chosen](QAction* action) { chosen = action; });
    // exec's own result takes precedence when it has one.
    if (QAction* returned = menu->exec(global_pos))
        chosen = returned;
    QObject::disconnect(seen);
    // Separators and submenu entries carry no command.
    if (!chosen || chosen->isSeparator() || chosen->menu())
        return 0;
    const int command = chosen->data().toInt();
    // Data that is not a number gives 0, which is returned but not sent.
    if (command != 0 && target)
        send_command(target, command);
    return command;
}

int pop_submenu(QObject* target, QWidget* button, int menu_id, int default_command)
{
    // The loaded menu is owned here and destroyed on return.
    std::unique_ptr<QMenu> menu(load_menu_popup(menu_id, 0, nullptr));
    if (!menu || !button)
        return 0;
    if (QAction* preferred = find_menu_command(menu.get(), default_command))
        menu->setDefaultAction(preferred);
    // Opens at the button's bottom-left corner.
    return track_popup_menu(menu.get(), button->mapToGlobal(QPoint(0, button->height())), target);
}

bool add_bitmap_to_imagelist(image_list& list, int bitmap_id, colorref mask_colour)
{
    const QPixmap bitmap = load_bitmap(bitmap_id);
    if (bitmap.isNull())
        return false;
    list.add(make_transparent(bitmap, mask_colour));
    return true;
}

bool get_bitmap_from_imagelist(const image_list& list, int index, int width, int height, QPixmap& bitmap)
{
    const QPixmap image = list.image(index);
    if (image.isNull())
        return false;
    bitmap = image.size() == QSize(width, height) ? image : image.scaled(width, height);
    return true;
}

void set_listctrl_header_arrow(CListCtrlVN* list, int column, const QPixmap& bitmap)
{
    if (!list)
        return;
    QTreeWidgetItem* heading = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c)
        heading->setIcon(c, c == column ? QIcon(bitmap) : QIcon());
    list->FitHeadings();
}
