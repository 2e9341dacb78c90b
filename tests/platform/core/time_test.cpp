/*
 * Checks how frame time turns into game time and fixed physics steps, on a clock moved by hand so
 * that the results are exact. The Time values are shared static state that a new runtime resets,
 * so each test builds its runtime first and changes the settings afterwards.
 */
#include <gtest/gtest.h>

#include "test_runtime.hpp"

using namespace fs;
using namespace fs::test;

namespace {
class FixedCounter : public Component {
public:
    int fixedSteps = 0;
    float lastFixedDelta = 0;
    // Time::deltaTime must read as the fixed step in here, not as the length of the frame.
    void FixedUpdate() override {
        ++fixedSteps;
        lastFixedDelta = Time::deltaTime;
    }
};
}  // namespace

TEST(Time, FixedStepsForFrameTimesAndTimeScales) {
    struct Case {
        double frameSeconds;
        int frames;
        float timeScale;
        float fixedDelta;
        int expectedSteps;
    };
    // Expected steps are frames × frame time × scale / fixed step: 60 frames of 1/60 s at scale
    // 0.05 make 0.05 s, or 50 steps of 0.001. In the last case three frames count as 1/3 s each,
    // so 1 s / 0.02 gives 50.
    const Case cases[] = {
        {1.0 / 60, 60, 1.0f, 0.02f, 50},      // 60 fps over a second of 50 Hz physics
        {1.0 / 30, 30, 1.0f, 0.02f, 50},
        {0.02, 10, 1.0f, 0.02f, 10},          // one step per frame exactly, despite rounding
        {1.0 / 60, 60, 0.5f, 0.02f, 25},
        {1.0 / 60, 60, 0.0f, 0.02f, 0},       // frozen game: no physics
        {1.0 / 60, 60, 0.05f, 0.001f, 50},    // slow motion with fixedDeltaTime = scale × 0.02
        {1.0, 3, 1.0f, 0.02f, 50},            // long frames are clamped to a third of a second
    };
    for (const Case& c : cases) {
        TestRuntime t;
        t.frameSeconds = c.frameSeconds;
        auto& counter = GameObject::Create("c").AddComponent<FixedCounter>();
        Time::timeScale = c.timeScale;
        Time::fixedDeltaTime = c.fixedDelta;
        t.Step(c.frames);
        SCOPED_TRACE(::testing::Message() << "frame " << c.frameSeconds << " scale " << c.timeScale);
        EXPECT_EQ(counter.fixedSteps, c.expectedSteps);
        // Without a step the recorded delta is still its initial 0, so there is nothing to
        // compare.
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(counter.lastFixedDelta, c.fixedDelta);
        }
    }
}

TEST(Time, ClocksAdvanceScaledUnscaledAndClamped) {
    TestRuntime t;
    Time::timeScale = 0.5f;
    t.frameSeconds = 0.1;
    t.Step(10);
    EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-5);
    EXPECT_NEAR(Time::time, 0.5, 1e-5);
    EXPECT_NEAR(Time::deltaTime, 0.05, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime, 0.1, 1e-6);
    EXPECT_EQ(Time::frameCount, 10);
    t.frameSeconds = 5.0;
    t.Step();
    // The 5 s frame is cut to 1/3 s and then halved by the scale, giving 1/6. The unscaled delta
    // keeps the full 5 s, and real time reaches 1 + 5 = 6.
    EXPECT_NEAR(Time::deltaTime, 0.5f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime, 5.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup, 6.0, 1e-5);
}

TEST(Time, AFreshRuntimeStartsFromZero) {
    {
        // This runtime is gone before the next one starts, leaving a changed scale and five
        // counted frames behind for the new one to clear.
        TestRuntime t;
        Time::timeScale = 0.2f;
        t.Step(5);
    }
    TestRuntime t;
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::time, 0.0f);
}
