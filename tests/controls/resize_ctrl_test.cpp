/*
 * Tests how CResizeCtrl moves and sizes registered child widgets when their parent is resized.
 * Each control gets four percentages; the checks below show they apply to the left edge, top edge,
 * width and height, in that order. share_of turns a size change and a percentage into whole pixels
 * and carries the remainder, in hundredths, to the next call, so many small steps add up exactly.
 * The fixture registers three buttons on a 300×200 parent, and each test resizes the parent and
 * reads the geometry back.
 */
#include <QPushButton>
#include <QSizeGrip>
#include <QWidget>
#include <gtest/gtest.h>

#include "varn32ctrl/resize_ctrl.h"

TEST(ResizeShares, CarriedRemaindersAddUp)
{
    // A share of 33 over three growths of 1 pixel: 0, 0, then the carried 99 + 33 gives 1.
    int carried = 0;
    EXPECT_EQ(CResizeCtrl::share_of(1, 33, carried), 0);
    EXPECT_EQ(CResizeCtrl::share_of(1, 33, carried), 0);
    EXPECT_EQ(CResizeCtrl::share_of(1, 33, carried), 0);
    EXPECT_EQ(CResizeCtrl::share_of(1, 33, carried), 1);
    EXPECT_EQ(carried, 32);

    struct row {
        int delta, share, carried_in, pixels, carried_out;
    };
    // Pixels are (carried + delta × share) / 100, cut toward zero, with the remainder carried: 7 ×
    // 50 = 350 gives 3 with 50 left, and the next 7 gives 400, so 4 with 0 left. Negative changes
    // keep a negative carry, and -50 + 50 cancels to 0.
    const row rows[] = {
        {10, 100, 0, 10, 0},  {10, 50, 0, 5, 0},   {7, 50, 0, 3, 50},   {7, 50, 50, 4, 0},
        {-7, 50, 0, -3, -50}, {-7, 50, -50, -4, 0}, {3, 0, 0, 0, 0},     {-1, 50, 50, 0, 0},
    };
    for (const row& r : rows) {
        int c = r.carried_in;
        EXPECT_EQ(CResizeCtrl::share_of(r.delta, r.share, c), r.pixels) << r.delta << " " << r.share;
        EXPECT_EQ(c, r.carried_out) << r.delta << " " << r.share;
    }
}

namespace {

struct resizing : ::testing::Test {
    QWidget parent;
    QPushButton* bottom_left = new QPushButton(&parent);
    QPushButton* half = new QPushButton(&parent);
    QPushButton* stretch = new QPushButton(&parent);
    std::unique_ptr<CResizeCtrl> resizer;

    void SetUp() override
    {
        parent.resize(300, 200);
        bottom_left->setObjectName(QStringLiteral("1001"));
        bottom_left->setGeometry(10, 170, 80, 20);
        half->setObjectName(QStringLiteral("1002"));
        half->setGeometry(10, 10, 100, 50);
        stretch->setGeometry(10, 70, 50, 30);
        resizer = std::make_unique<CResizeCtrl>(&parent);
        // Controls are found by object name for numeric ids (1001, 1002) or taken by pointer; an
        // id with no such child (4711) is refused.
        ASSERT_TRUE(resizer->Add(1001, 0, 100, 0, 0));
        ASSERT_TRUE(resizer->Add(1002, 50, 0, 50, 100));
        ASSERT_TRUE(resizer->Add(stretch, 0, 0, 100, 0));
        EXPECT_FALSE(resizer->Add(4711, 0, 0, 0, 0));
        // A hidden window gets its resize events only once shown.
        parent.show();
    }
};

} // namespace

TEST_F(resizing, BottomShareKeepsTheLeftEdgeAndFollowsTheBottom)
{
    // The parent grows by 40×50: bottom_left moves down 50 and keeps its left edge, half moves
    // right 20 and grows 20 wide and 50 high, and stretch grows 40 wide.
    parent.resize(340, 250);
    EXPECT_EQ(bottom_left->geometry(), QRect(10, 220, 80, 20));
    EXPECT_EQ(half->geometry(), QRect(30, 10, 120, 100));
    EXPECT_EQ(stretch->geometry(), QRect(10, 70, 90, 30));
}

TEST_F(resizing, RepeatedOddStepsNeverDrift)
{
    // Thirty growths of 1 pixel and back: half shares move by exactly 15, then back to the start.
    for (int i = 1; i <= 30; ++i)
        parent.resize(300 + i, 200 + i);
    // 30 × 50% = 15, so x goes from 10 to 25 and the width from 100 to 115, while the height share
    // of 100% gives 50 + 30 = 80.
    EXPECT_EQ(half->geometry(), QRect(25, 10, 115, 80));
    for (int i = 29; i >= 0; --i)
        parent.resize(300 + i, 200 + i);
    EXPECT_EQ(half->geometry(), QRect(10, 10, 100, 50));
    EXPECT_EQ(bottom_left->geometry(), QRect(10, 170, 80, 20));
}

TEST_F(resizing, SizesStopAtZeroAndGiveBackWhatWasCut)
{
    parent.resize(200, 200);   // stretch would be 50 - 100 = -50 wide
    EXPECT_EQ(stretch->width(), 0);
    parent.resize(260, 200);   // 60 back: the 50 owed first, then 10
    EXPECT_EQ(stretch->width(), 10);
    parent.resize(300, 200);
    EXPECT_EQ(stretch->width(), 50);
}

TEST_F(resizing, MinimumTrackingSizeAndGrip)
{
    // The current 300×200 becomes the minimum, and a smaller resize is held at it. The grip sits
    // in the corner: QRect's bottomRight is inclusive, so a 400×300 parent gives (399, 299).
    resizer->SetMinimumTrackingSize();
    EXPECT_EQ(resizer->MinimumTrackingSize(), QSize(300, 200));
    parent.resize(100, 100);
    EXPECT_EQ(parent.size(), QSize(300, 200));
    resizer->SetGripEnabled(true);
    auto* grip = parent.findChild<QSizeGrip*>();
    ASSERT_TRUE(grip);
    EXPECT_TRUE(grip->isVisible());
    parent.resize(400, 300);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(399, 299));
}
