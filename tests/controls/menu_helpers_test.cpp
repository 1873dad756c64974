/*
 * Checks the menu helpers. pop_submenu shows a submenu loaded from a menu resource next to a
 * button. It returns the command of the chosen item, or 0 if the menu is dismissed, and passes the
 * choice to the dialog's OnCommand. The file also covers image-list bitmaps with a transparent key
 * colour and the sort arrow in a list heading. Because the popup runs its own event loop, the
 * tests act on it from a zero-delay timer started just before the call.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "varn32ctrl/dialog_vn.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/menu_helpers.h"

namespace {

class command_dialog : public CDialogVN {
public:
    QList<int> commands;
    command_dialog() : CDialogVN(129) {}
    bool OnCommand(int command) override
    {
        commands << command;
        return true;
    }
};

// Chooses the item of the command in the menu that opens next.
void choose_when_open(int command)
{
    // The zero-delay timer fires inside the popup's event loop, after pop_submenu has opened the
    // menu.
    QTimer::singleShot(0, [command] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        // Items are matched by the command number held in each action's data.
        for (QAction* action : menu->actions())
            if (action->data().toInt() == command)
                action->trigger();
        // Closing ends the popup loop so that pop_submenu can return.
        menu->close();
    });
}

} // namespace

TEST(MenuHelpers, PopSubmenuDeliversTheChosenCommand)
{
    command_dialog dialog;
    auto* button = new QPushButton(&dialog);
    dialog.show();
    choose_when_open(32797);
    // The chosen command is returned and reaches OnCommand exactly once.
    EXPECT_EQ(pop_submenu(&dialog, button, 157, 32779), 32797);
    EXPECT_EQ(dialog.commands, QList<int>{32797});
}

TEST(MenuHelpers, DismissedMenuDeliversNothing)
{
    command_dialog dialog;
    auto* button = new QPushButton(&dialog);
    dialog.show();
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    EXPECT_EQ(pop_submenu(&dialog, button, 157, 32779), 0);
    EXPECT_TRUE(dialog.commands.isEmpty());
    // An unknown menu resource returns 0 without opening anything.
    EXPECT_EQ(pop_submenu(&dialog, button, 4711, 0), 0);
}

TEST(MenuHelpers, SortArrowsFromTheImageList)
{
    image_list arrows(16, 16);
    ASSERT_TRUE(add_bitmap_to_imagelist(arrows, 185, rgb(255, 255, 255)));
    ASSERT_TRUE(add_bitmap_to_imagelist(arrows, 186, rgb(255, 255, 255)));
    EXPECT_FALSE(add_bitmap_to_imagelist(arrows, 4711, rgb(255, 255, 255)));
    // The failed add leaves the count at the two arrows that loaded.
    EXPECT_EQ(arrows.count(), 2);

    QPixmap down;
    ASSERT_TRUE(get_bitmap_from_imagelist(arrows, 1, 16, 16, down));
    EXPECT_EQ(down.size(), QSize(16, 16));
    // White is transparent.
    EXPECT_EQ(down.toImage().pixelColor(0, 0).alpha(), 0);
    QPixmap none;
    // Index 2 lies past the two images and gives false.
    EXPECT_FALSE(get_bitmap_from_imagelist(arrows, 2, 16, 16, none));

    CListCtrlVN list;
    list.InsertColumn(0, QStringLiteral("Name"));
    list.InsertColumn(1, QStringLiteral("Size"));
    set_listctrl_header_arrow(&list, 1, down);
    EXPECT_TRUE(list.headerItem()->icon(0).isNull());
    EXPECT_FALSE(list.headerItem()->icon(1).isNull());
    // Only one column shows the arrow at a time: setting it on column 0 clears column 1.
    set_listctrl_header_arrow(&list, 0, down);
    EXPECT_FALSE(list.headerItem()->icon(0).isNull());
    EXPECT_TRUE(list.headerItem()->icon(1).isNull());
}
