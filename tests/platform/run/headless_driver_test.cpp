/*
 * Checks that a fixed-rate driver turns seconds into whole frames and moves the global clock: at
 * 60 fps, 0.001 s still steps one frame.
 */
#include <gtest/gtest.h>

#include "platform/run/headless_driver.hpp"

using namespace fs;

TEST(HeadlessDriver, StepsWholeFramesOfTheManualClock) {
    HeadlessDriver d(60);
    EXPECT_EQ(d.StepSeconds(1.5), 90);
    EXPECT_EQ(Time::frameCount, 90);
    EXPECT_NEAR(Time::realtimeSinceStartup, 1.5, 1e-6);
    EXPECT_EQ(d.StepSeconds(0.001), 1);
    EXPECT_EQ(d.StepSeconds(0), 0);
    // A new driver starts the clock afresh: 3 frames at 30 fps read 0.1 s, without the earlier 91
    // frames.
    HeadlessDriver slow(30);
    slow.StepFrames(3);
    EXPECT_NEAR(Time::unscaledTime, 0.1, 1e-6);
}
