/*
 * Checks the expanding dialog. It is built with a frame control that marks the collapsed area and
 * a toggle button. It opens collapsed to the frame's size, with the frame hidden and controls
 * outside it disabled. It switches between the two sizes through the button or Expand. Before each
 * real change the subclass is asked whether to go ahead, and afterwards it is told the result; a
 * refusal leaves size, text and enabled states as they were.
 */
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "varn32ctrl/expanding_dialog_vn.h"

namespace {

// A dialog with a frame over its top part, a button and an edit inside it, and an edit below.
class test_dialog : public CExpandingDialogVN {
public:
    bool allow = true;
    // Hook calls in the order they happen, so the test can check who was asked what, and when.
    std::vector<std::pair<char, bool>> calls;   // ('i' expanding / 'e' expanded, argument)

    test_dialog() : CExpandingDialogVN(900)
    {
        auto* frame = new QFrame(this);
        // SetFrameID(10) and SetBtnID(12) below find these controls by this numeric object name.
        frame->setObjectName(QStringLiteral("10"));
        frame->setGeometry(0, 0, 240, 80);
        auto* inside = new QLineEdit(this);
        inside->setObjectName(QStringLiteral("11"));
        inside->setGeometry(10, 10, 150, 24);
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("12"));
        button->setGeometry(170, 50, 60, 24);
        auto* outside = new QLineEdit(this);
        outside->setObjectName(QStringLiteral("13"));
        // At y 100, below the frame's bottom at 80, so this edit lies outside the collapsed area.
        outside->setGeometry(10, 100, 150, 24);
        SetFrameID(10);
        SetBtnID(12);
        // The full size; the collapsed size is taken from the frame's 240 by 80.
        set_client_size(QSize(300, 160));
    }

protected:
    bool OnDialogExpanding(bool expanded) override
    {
        calls.emplace_back('i', expanded);
        // Returning false vetoes the change, and then OnDialogExpanded is not called.
        return allow;
    }
    void OnDialogExpanded(bool expanded) override { calls.emplace_back('e', expanded); }
};

} // namespace

TEST(ExpandingDialog, OpensCollapsedAndReturnsExactlyToBothSizes)
{
    test_dialog dialog;
    dialog.show();
    auto* button = dialog.control<QPushButton>(12);
    EXPECT_FALSE(dialog.IsExpanded());
    // Collapsed, the dialog takes the frame's size, and the frame itself is hidden.
    EXPECT_EQ(dialog.size(), QSize(240, 80));
    EXPECT_EQ(dialog.full_size(), QSize(300, 160));
    EXPECT_EQ(button->text(), QStringLiteral("&More >>"));
    EXPECT_FALSE(dialog.control(13)->isEnabled());
    EXPECT_TRUE(dialog.control(11)->isEnabled());
    EXPECT_TRUE(dialog.control(10)->isHidden());

    button->click();
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_EQ(dialog.size(), QSize(300, 160));
    EXPECT_EQ(button->text(), QStringLiteral("&More <<"));
    EXPECT_TRUE(dialog.control(13)->isEnabled());

    EXPECT_TRUE(dialog.Expand(false));
    EXPECT_EQ(dialog.size(), QSize(240, 80));
    // Each toggle returns exactly to the stored size, not to an approximation.
    EXPECT_TRUE(dialog.Expand(true));
    EXPECT_EQ(dialog.size(), QSize(300, 160));

    // Asked with the current state, told the new one; nothing asked when the state holds.
    dialog.calls.clear();
    EXPECT_TRUE(dialog.Expand(true));
    EXPECT_TRUE(dialog.calls.empty());
    EXPECT_TRUE(dialog.Expand(false));
    // OnDialogExpanding got the current state, true, and OnDialogExpanded got the new state,
    // false.
    EXPECT_EQ(dialog.calls, (std::vector<std::pair<char, bool>>{{'i', true}, {'e', false}}));
}

TEST(ExpandingDialog, RefusedChangeLeavesEverything)
{
    test_dialog dialog;
    // Set before show, so the button starts with the custom collapsed text instead of "&More >>".
    dialog.SetExpandButtonTexts(QStringLiteral("O&utput"), QStringLiteral("Hi&de"));
    dialog.show();
    auto* button = dialog.control<QPushButton>(12);
    EXPECT_EQ(button->text(), QStringLiteral("O&utput"));
    dialog.allow = false;
    EXPECT_FALSE(dialog.Expand(true));
    // The button click is refused in the same way as the direct Expand call.
    button->click();
    EXPECT_FALSE(dialog.IsExpanded());
    EXPECT_EQ(dialog.size(), QSize(240, 80));
    EXPECT_EQ(button->text(), QStringLiteral("O&utput"));
    EXPECT_FALSE(dialog.control(13)->isEnabled());
}
