/*
 * Exercises the dialog base class. It checks where each background-bitmap style puts a 48 by 48
 * bitmap in a client area. It checks that OnInitDialog runs once, however often the dialog is
 * shown. It checks that the buttons named "1" and "2" end the dialog with IDOK or IDCANCEL, and
 * that only OK runs a saving data exchange. Last, it checks that only a dialog marked resizable
 * gets a resize control.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "varn32ctrl/command.h"
#include "varn32ctrl/dialog_vn.h"

TEST(DialogBase, BackgroundBitmapStyles)
{
    CDialogVN dialog(100);
    EXPECT_FALSE(dialog.set_bk_bitmap(4711));
    ASSERT_TRUE(dialog.set_bk_bitmap(132));   // 48 x 48
    const QSize client(200, 100);
    dialog.set_bk_bitmap_style(CDialogVN::bk_centered);
    // Centred: x = (200 - 48) / 2 = 76, y = (100 - 48) / 2 = 26.
    EXPECT_EQ(dialog.bk_bitmap_rect(client), QRect(76, 26, 48, 48));
    // A client area smaller than the bitmap: drawn from the corner on that axis.
    EXPECT_EQ(dialog.bk_bitmap_rect(QSize(30, 100)), QRect(0, 26, 48, 48));
    dialog.set_bk_bitmap_style(CDialogVN::bk_stretched);
    EXPECT_EQ(dialog.bk_bitmap_rect(client), QRect(0, 0, 200, 100));
    dialog.set_bk_bitmap_style(CDialogVN::bk_at_position);
    dialog.set_bk_bitmap_pos(QPoint(10, 20));
    // The position set after the style is used as is, with the bitmap's own size.
    EXPECT_EQ(dialog.bk_bitmap_rect(client), QRect(10, 20, 48, 48));
    dialog.set_bk_bitmap_style(7);   // tiled from the top-left corner
    EXPECT_EQ(dialog.bk_bitmap_rect(client), QRect(0, 0, 48, 48));
}

namespace {

class counting_dialog : public CDialogVN {
public:
    int inits = 0;
    int exchanges_saving = 0;
    counting_dialog() : CDialogVN(100)
    {
        auto* ok = new QPushButton(QStringLiteral("&OK"), this);
        // Controls are found by their numeric object name, so "1" and "2" are the buttons that
        // `control(IDOK)` and `control(IDCANCEL)` return below.
        ok->setObjectName(QStringLiteral("1"));
        auto* cancel = new QPushButton(QStringLiteral("C&ancel"), this);
        cancel->setObjectName(QStringLiteral("2"));
    }
    bool OnInitDialog() override
    {
        ++inits;
        return CDialogVN::OnInitDialog();
    }
    // Counts only saving exchanges, so the test can tell that Cancel triggers none.
    void DoDataExchange(bool saving) override { exchanges_saving += saving ? 1 : 0; }
};

} // namespace

TEST(DialogBase, InitialisesOnceAndEndsByItsButtons)
{
    counting_dialog dialog;
    dialog.show();
    dialog.hide();
    dialog.show();
    // Showing again after a hide must not initialise a second time.
    EXPECT_EQ(dialog.inits, 1);
    dialog.control<QPushButton>(CDialogVN::IDOK)->click();
    EXPECT_EQ(dialog.result(), CDialogVN::IDOK);
    // OK ran one saving exchange before closing.
    EXPECT_EQ(dialog.exchanges_saving, 1);
    dialog.show();
    dialog.control<QPushButton>(CDialogVN::IDCANCEL)->click();
    EXPECT_EQ(dialog.result(), CDialogVN::IDCANCEL);
    // Cancel ends the dialog without another saving exchange.
    EXPECT_EQ(dialog.exchanges_saving, 1);
}

TEST(DialogBase, ResizableDialogGetsItsResizer)
{
    CDialogVN fixed(100);
    fixed.resize(200, 100);
    fixed.show();
    EXPECT_EQ(fixed.resize_ctrl(), nullptr);
    // Equal minimum and maximum sizes: the non-resizable dialog is fixed once shown.
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize());

    CDialogVN resizable(101);
    resizable.set_resizable(true);
    resizable.show();
    EXPECT_NE(resizable.resize_ctrl(), nullptr);
    // The dialog is still the non-resizable one; send_command reports false when no handler takes
    // the command.
    EXPECT_FALSE(send_command(&fixed, 32779));   // the base handles no command
}
