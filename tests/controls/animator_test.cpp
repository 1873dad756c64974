/*
 * Checks the frame animator against a clock the test controls. The fixture hands the animator a
 * tick source that reads the `clock` member and loads eight frames. Each test then calls the timer
 * handler by hand and reads back the step counter and the running timer id. Together they cover
 * wrapping over the frames, a timed run ending, a count of ticks that wraps past zero, foreign
 * timer ids and skipped missing bitmaps.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "varn32qt/animator.h"

namespace {

struct fixture : ::testing::Test {
    QWidget window;
    varn32::animator anim;
    // Milliseconds returned by the tick source; tests move time on by adding to it.
    std::uint32_t clock = 1000;

    void SetUp() override
    {
        anim.init(&window);
        // Installed before any animate call, so every start time the animator takes comes from
        // `clock`.
        anim.set_tick_source([this] { return clock; });
        // The window animation's eight frames.
        anim.set_anim_bmps({132, 155, 156, 157, 150, 157, 156, 155}, 48, 48);
    }
};

} // namespace

TEST_F(fixture, StepsWrapAroundTheFrames)
{
    ASSERT_EQ(anim.frame_count(), 8u);
    ASSERT_TRUE(anim.animate(150, varn32::animator::without_end));
    EXPECT_EQ(anim.running_timer(), 16u);
    // The handler returns 0 for its own timer id 16; nine steps over eight frames leave the step
    // at 9 mod 8 = 1.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(anim.animator_anim_timer_handler(16, 0), 0);
    EXPECT_EQ(anim.step(), 1u);
    // Stopping with true puts the step back to 0 and the timer id to 0, as checked below.
    anim.stop_anim(true);
    EXPECT_EQ(anim.step(), 0u);
    EXPECT_EQ(anim.running_timer(), 0u);
}

TEST_F(fixture, ADurationStopsOnTheFirstTickAfterIt)
{
    anim.animate(150, 1000);
    // Exactly 1000 ms after the start the run has not yet ended, so this tick still steps to 1.
    clock += 1000;
    anim.animator_anim_timer_handler(16, 0);
    EXPECT_EQ(anim.step(), 1u);
    EXPECT_EQ(anim.running_timer(), 16u);
    // One millisecond past the duration: the next tick stops the run and resets step and timer.
    clock += 1;
    anim.animator_anim_timer_handler(16, 0);
    EXPECT_EQ(anim.step(), 0u);
    EXPECT_EQ(anim.running_timer(), 0u);
}

TEST_F(fixture, TheDurationIsMeasuredAcrossAWrapOfTheTickCount)
{
    clock = 0xFFFFFF00u;
    anim.animate(150, 1000);
    // 0xFFFFFF00 + 0x200 is 0x100 in 32 bits; unsigned subtraction gives 0x200 = 512 elapsed,
    // under 1000, so the timer must still run.
    clock += 0x200;   // wraps past zero, 512 ms later
    anim.animator_anim_timer_handler(16, 0);
    EXPECT_EQ(anim.running_timer(), 16u);
}

TEST_F(fixture, OtherTimersAreNotOurs)
{
    anim.animate(150, varn32::animator::without_end);
    // Id 15 is not the animator's: the handler answers 1 and the step is left alone.
    EXPECT_EQ(anim.animator_anim_timer_handler(15, 0), 1);
    EXPECT_EQ(anim.step(), 0u);
    anim.stop_anim(false);
    // After a stop the handler no longer claims its old id 16 either.
    EXPECT_EQ(anim.animator_anim_timer_handler(16, 0), 1);
}

TEST_F(fixture, MissingBitmapsAreSkipped)
{
    // Resource 1 yields no bitmap and is dropped, leaving two frames.
    anim.set_anim_bmps({132, 1, 150}, 48, 48);
    EXPECT_EQ(anim.frame_count(), 2u);
    // With only two frames a step of 5 leaves the step at 0, while the valid step 1 below is
    // taken.
    anim.set_step(5, false);
    EXPECT_EQ(anim.step(), 0u);
    anim.set_step(1, false);
    EXPECT_EQ(anim.step(), 1u);
}
