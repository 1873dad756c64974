/*
 * Checks the progress bar's text and painting. The text is the caption and a space, followed by
 * either the percent of the range or the position times a multiplier. The filled width is measured
 * inside a one-pixel edge. Painting must use the unfilled colours over an empty bar and only the
 * filled ones over a full bar. Setting a multiplier turns the percent display off.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "varn32ctrl/progress_ctrl_vn.h"

namespace {

struct text_case {
    const char* name;
    int lower, upper, position;
    QString caption;
    // -1 leaves the multiplier unset, so the position is not multiplied.
    int multiplier;   // -1: none
    bool draw_percent;
    QString expected;
};

} // namespace

TEST(ProgressCtrl, Texts)
{
    const text_case cases[] = {
        // The strength meter: range 0..32, 32 characters show 256 bits, no percent sign.
        {"meter full", 0, 32, 32, "Bits: ", 8, false, "Bits:  256"},
        {"meter empty", 0, 32, 0, "Bits: ", 8, false, "Bits:  0"},
        {"meter 11", 0, 32, 11, "Bits: ", 8, false, "Bits:  88"},
        {"percent", 0, 100, 50, "", -1, true, " 50%"},
        // 25 of 200 is 12.5 percent, rounded to 13.
        {"rounded percent", 0, 200, 25, "Overall", -1, true, "Overall 13%"},
        {"plain position", 0, 10, 7, "Done", -1, false, "Done 7"},
        // A position beyond the range is kept at its end.
        {"clamped", 0, 32, 40, "Bits: ", 8, false, "Bits:  256"},
    };
    for (const text_case& c : cases) {
        CProgressCtrlVN bar;
        bar.SetRange(c.lower, c.upper);
        bar.SetText(c.caption);
        bar.SetDrawPercent(c.draw_percent);
        if (c.multiplier != -1)
            bar.MultiplyPosWithForDraw(c.multiplier);
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.display_text(), c.expected) << c.name;
    }
}

TEST(ProgressCtrl, MultiplierSwitchesPercentOff)
{
    CProgressCtrlVN bar;
    EXPECT_TRUE(bar.draws_percent());
    EXPECT_EQ(bar.multiplier(), -1);
    // Setting a multiplier switches the percent sign off by itself.
    bar.MultiplyPosWithForDraw(8);
    EXPECT_FALSE(bar.draws_percent());
}

TEST(ProgressCtrl, FilledWidthFollowsThePercent)
{
    CProgressCtrlVN bar;
    bar.resize(102, 20);   // 100 pixels inside the edge
    bar.SetRange(0, 32);
    bar.SetPosition(16);
    // 16 of 32 fills half of the 100 inner pixels.
    EXPECT_EQ(bar.filled_width(), 50);
    bar.SetPosition(32);
    EXPECT_EQ(bar.filled_width(), 100);
    bar.SetRange(0, 0);
    // An empty range gives no fill at all.
    EXPECT_EQ(bar.filled_width(), 0);
}

TEST(ProgressCtrl, EmptyBarIsAllUnfilledWithTheUnfilledTextColour)
{
    CProgressCtrlVN bar;
    bar.resize(160, 24);
    bar.SetRange(0, 32);
    bar.SetText(QStringLiteral("Bits: "));
    bar.MultiplyPosWithForDraw(8);
    // Colours chosen so that any mix of the unfilled ones has equal red and green.
    bar.SetBkColor(rgb(0, 255, 0), rgb(255, 255, 255));
    bar.SetTextColor(rgb(255, 0, 0), rgb(0, 0, 255));
    bar.SetPosition(0);
    const QImage image = bar.grab().toImage();
    // Shrunk by one pixel on each side to skip the edge.
    const QRect inside = bar.bar_rect().adjusted(1, 1, -1, -1);
    bool text_seen = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ASSERT_EQ(c.red(), c.green()) << x << "," << y;
            // Pixels with much more blue than red come from the blue unfilled text.
            text_seen = text_seen || c.blue() > c.red() + 100;
        }
    }
    EXPECT_TRUE(text_seen);

    // Full: the filled colour and its text colour only.
    bar.SetPosition(32);
    // Full, only green and red are drawn, and neither has any blue.
    const QImage full = bar.grab().toImage();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ASSERT_EQ(full.pixelColor(x, y).blue(), 0) << x << "," << y;
}
