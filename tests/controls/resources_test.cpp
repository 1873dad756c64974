/*
 * Checks the resource loaders keyed by number: string table entries, bitmap sizes, the program
 * icon's sizes, colour-keyed transparency, and popup menus whose actions carry command numbers in
 * their data. Ids 4007, 1 and 999 give an empty string, a null pixmap and a null menu.
 */
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

#include "varn32qt/resources.h"

TEST(Resources, StringTableByNumber)
{
    EXPECT_EQ(load_string(2002), QStringLiteral("You have not selected any files to be encrypted/decrypted."));
    EXPECT_EQ(load_string(5003), QStringLiteral("New password"));
    EXPECT_TRUE(load_string(4000).contains(QLatin1Char('\n')));
    EXPECT_TRUE(load_string(4007).isEmpty());
}

// Bitmaps come in two size classes, 48×48 and 16×16; id 1 gives a null pixmap.
TEST(Resources, BitmapsHaveTheirSizes)
{
    for (int id : {132, 150, 155, 156, 157})
        EXPECT_EQ(load_bitmap(id).size(), QSize(48, 48)) << id;
    for (int id : {138, 168, 159, 160, 165, 166, 173, 174, 176, 177, 185, 186})
        EXPECT_EQ(load_bitmap(id).size(), QSize(16, 16)) << id;
    EXPECT_TRUE(load_bitmap(1).isNull());
}

TEST(Resources, ProgramIconInEverySize)
{
    const QIcon icon = load_icon(128);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 7);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
}

TEST(Resources, KeyedBitmapsMaskTheirColour)
{
    // The password-source button's bitmap is keyed by RGB(227, 0, 255); its corner is key.
    const QImage raw = load_bitmap(138).toImage();
    EXPECT_EQ(raw.pixelColor(0, 0), QColor(227, 0, 255));
    // make_transparent clears the alpha where the key colour is and leaves other pixels, such as
    // (6, 6), opaque.
    const QImage masked = make_transparent(load_bitmap(138), rgb(227, 0, 255)).toImage();
    EXPECT_EQ(masked.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(masked.pixelColor(6, 6).alpha(), 255);
}

TEST(Resources, MenusCarryTheirCommands)
{
    // The caller owns the returned menu. Command numbers are read from each action's data, with
    // separators counted apart: six commands and three separators. find_menu_command returns null
    // for a number that is not in the menu.
    std::unique_ptr<QMenu> menu(load_menu_popup(157, 0, nullptr));
    ASSERT_TRUE(menu);
    QList<int> commands;
    int separators = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            ++separators;
        else
            commands.append(action->data().toInt());
    }
    EXPECT_EQ(commands, (QList<int>{32779, 32777, 32799, 32797, 32778, 32780}));
    EXPECT_EQ(separators, 3);
    ASSERT_TRUE(find_menu_command(menu.get(), 32797));
    EXPECT_EQ(find_menu_command(menu.get(), 32797)->text(), QStringLiteral("Random password creator"));
    EXPECT_EQ(find_menu_command(menu.get(), 1), nullptr);

    std::unique_ptr<QMenu> options(load_menu_popup(167, 0, nullptr));
    ASSERT_TRUE(options);
    for (int command : {40008, 40010, 32771, 32782, 32814, 32840, 32805, 32806})
        EXPECT_TRUE(find_menu_command(options.get(), command)) << command;
    // A second argument of 1 for menu 157, and an unknown menu, both give null.
    EXPECT_EQ(load_menu_popup(157, 1, nullptr), nullptr);
    EXPECT_EQ(load_menu_popup(999, 0, nullptr), nullptr);
}
