/*
 * Starts coroutines on a component, steps frames by hand and checks when each one resumes and when
 * it is dropped. The runner writes "late" from LateUpdate, which marks a place in the frame: a
 * line before it came from a routine resumed earlier in that frame, a line after it from one
 * resumed at the end. Some tests read the log, others the number of stamps or the runtime's count
 * of live routines.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "recorder.hpp"
#include "test_runtime.hpp"

using namespace fs;
using namespace fs::test;

namespace {
class Runner : public Component {
public:
    // Must be set before Inner, Outer or Forever is started, as they write through it without a
    // check; LateUpdate alone copes with null.
    std::vector<std::string>* out = nullptr;
    std::vector<double> stamps;

    Routine RealTicks(double seconds, int n) {
        for (int i = 0; i < n; ++i) {
            co_await RealTimeWait(seconds);
            stamps.push_back(Time::unscaledTimeAsDouble);
        }
    }
    // The wait is in game time but the stamp is in real time; the tests here use only how many
    // stamps there are.
    Routine ScaledTicks(double seconds, int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitForSeconds(seconds);
            stamps.push_back(Time::unscaledTimeAsDouble);
        }
    }
    // The tag is taken by value, so the coroutine keeps its own copy while it is suspended.
    Routine Inner(std::string tag) {
        out->push_back(tag + "-in");
        co_await NextFrame();
        out->push_back(tag + "-out");
    }
    Routine Outer() {
        out->push_back("outer-begin");
        co_await Inner("a");
        co_await Inner("b");
        out->push_back("outer-end");
    }
    // Has no end of its own, so it leaves the runtime's count only when something stops it.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            out->push_back("tick");
        }
    }
    void LateUpdate() override {
        if (out) out->push_back("late");
    }
};

struct Fixture {
    TestRuntime t;
    std::vector<std::string> log;
    Runner* r;
    Fixture() {
        r = &GameObject::Create("runner").AddComponent<Runner>();
        r->out = &log;
        // Gets the runner's first frame over with, so that the tests begin with an empty log.
        t.Step();
        log.clear();
    }
};
}  // namespace

TEST(Routine, RealTimeRunsThroughAFrozenGameAndScaledTimeDoesNot) {
    struct Case {
        float timeScale;
        bool scaled;
        double wait;
        int framesToFirstTick;  // -1: never within 5 s
    };
    // A frame is 1/60 s here, so one real second is 60 frames at whatever scale. In the last case
    // 0.05 s of game time at scale 0.05 also takes one real second, again 60 frames.
    const Case cases[] = {
        {1.0f, false, 1.0, 60}, {0.0f, false, 1.0, 60}, {0.05f, false, 1.0, 60},
        {1.0f, true, 1.0, 60},  {0.0f, true, 1.0, -1},  {0.05f, true, 0.05, 60},
    };
    for (const Case& c : cases) {
        Fixture f;
        Time::timeScale = c.timeScale;
        f.r->StartRoutine(c.scaled ? f.r->ScaledTicks(c.wait, 1) : f.r->RealTicks(c.wait, 1));
        int frames = 0;
        // 300 frames are the 5 s after which a wait counts as never ending.
        while (f.r->stamps.empty() && frames < 300) {
            f.t.Step();
            ++frames;
        }
        SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << (c.scaled ? " scaled" : " real"));
        if (c.framesToFirstTick < 0) EXPECT_TRUE(f.r->stamps.empty());
        else EXPECT_EQ(frames, c.framesToFirstTick);
    }
}

TEST(Routine, ZeroWaitGoesOnAtOnceOtherWaitsLastToTheNextFrame) {
    Fixture f;
    // None of the three zero waits suspends, so all the stamps are there when StartRoutine
    // returns.
    f.r->StartRoutine(f.r->RealTicks(0.0, 3));
    EXPECT_EQ(f.r->stamps.size(), 3u);
    f.r->stamps.clear();
    // Far shorter than a frame, yet it still has to wait for the next one.
    f.r->StartRoutine(f.r->RealTicks(0.001, 1));
    EXPECT_TRUE(f.r->stamps.empty());
    f.t.Step();
    EXPECT_EQ(f.r->stamps.size(), 1u);
}

TEST(Routine, NestedRoutinesRunToTheirEndInOrder) {
    Fixture f;
    f.r->StartRoutine(f.r->Outer());
    EXPECT_EQ(f.log, (std::vector<std::string>{"outer-begin", "a-in"}));
    // Frame one ends the first Inner and goes straight on into the second; frame two ends that one
    // and Outer with it; frame three has only "late" left.
    f.t.Step(3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"outer-begin", "a-in", "a-out", "b-in", "late", "b-out", "outer-end", "late", "late"}));
    EXPECT_EQ(f.t.rt->routineCount(), 0);
}

TEST(Routine, StopsWhenTheObjectIsDeactivatedButNotWhenDisabled) {
    Fixture f;
    f.r->StartRoutine(f.r->Forever());
    // Disabling silences the runner's LateUpdate but not its routine, which ticks in both frames.
    f.r->SetEnabled(false);
    f.t.Step(2);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "tick"), 2);
    f.r->SetEnabled(true);
    f.r->gameObject().SetActive(false);
    EXPECT_EQ(f.t.rt->routineCount(), 0);
    // Coming back does not revive the routine: the count of ticks stays at 2.
    f.r->gameObject().SetActive(true);
    f.t.Step(2);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "tick"), 2);
    // Deactivating a parent stops the routines below it too.
    auto& parent = GameObject::Create("parent");
    f.r->transform().SetParent(&parent.transform());
    f.r->StartRoutine(f.r->Forever());
    parent.SetActive(false);
    EXPECT_EQ(f.t.rt->routineCount(), 0);
}

TEST(Routine, StopRoutineStopAllAndDestroy) {
    Fixture f;
    RoutineId a = f.r->StartRoutine(f.r->Forever());
    f.r->StartRoutine(f.r->Forever());
    EXPECT_EQ(f.t.rt->routineCount(), 2);
    f.r->StopRoutine(a);
    EXPECT_EQ(f.t.rt->routineCount(), 1);
    f.r->StopAllRoutines();
    EXPECT_EQ(f.t.rt->routineCount(), 0);
    f.r->StartRoutine(f.r->Forever());
    Destroy(f.r->gameObject());
    // Destroy takes effect at the end of the frame, so the count is read after a step.
    f.t.Step();
    EXPECT_EQ(f.t.rt->routineCount(), 0);
}

TEST(Routine, AnInactiveObjectCannotStartOne) {
    Fixture f;
    f.r->gameObject().SetActive(false);
    LogCapture log;
    // 0 is the id returned when nothing was started, and the refusal is logged as one warning.
    EXPECT_EQ(f.r->StartRoutine(f.r->Forever()), 0u);
    EXPECT_EQ(f.t.rt->routineCount(), 0);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST(Routine, EndOfFrameResumesAfterLateUpdateAndWaitUntilPolls) {
    Fixture f;
    bool flag = false;
    // Kept in a named variable because a coroutine lambda reads its captures through the closure,
    // which must live as long as the routine runs.
    auto routine = [&]() -> Routine {
        co_await EndOfFrame();
        f.log.push_back("eof");
        co_await WaitUntil([&] { return flag; });
        f.log.push_back("flag");
    };
    f.r->StartRoutine(routine());
    f.t.Step();
    EXPECT_EQ(f.log, (std::vector<std::string>{"late", "eof"}));
    f.t.Step(3);
    EXPECT_EQ(f.log.back(), "late");
    flag = true;
    f.t.Step();
    EXPECT_EQ(f.log.back(), "late");
    // The condition is polled before LateUpdate, so "flag" stands just ahead of that frame's
    // "late".
    EXPECT_EQ(f.log[f.log.size() - 2], "flag");
}

// The frame is over at its end: seconds waited from there count from the next frame, for game time
// and real time alike, while a routine started there counts from the frame it was started in.
TEST(Routine, ATimeWaitBegunAtTheEndOfAFrameCountsFromTheNextFrame) {
    Fixture f;
    std::int64_t eofFrame = 0, scaledDone = 0, realDone = 0, startedDone = 0;
    auto started = [&]() -> Routine {
        co_await WaitForSeconds(3 * f.t.frameSeconds);
        startedDone = Time::frameCount;
    };
    auto scaled = [&]() -> Routine {
        co_await EndOfFrame();
        eofFrame = Time::frameCount;
        f.r->StartRoutine(started());
        co_await WaitForSeconds(3 * f.t.frameSeconds);
        scaledDone = Time::frameCount;
    };
    auto real = [&]() -> Routine {
        co_await EndOfFrame();
        co_await RealTimeWait(3 * f.t.frameSeconds);
        realDone = Time::frameCount;
    };
    f.r->StartRoutine(scaled());
    f.r->StartRoutine(real());
    f.t.Step(10);
    // If the frame that ended was N, the two waits count from N+1 and finish in N+4. The routine
    // started at that same point counts from N and finishes in N+3.
    EXPECT_EQ(scaledDone - eofFrame, 4);
    EXPECT_EQ(realDone - eofFrame, 4);
    EXPECT_EQ(startedDone - eofFrame, 3);
}

TEST(Routine, AStoppingRoutineCanDeactivateItsOwnObject) {
    Fixture f;
    auto routine = [&]() -> Routine {
        co_await NextFrame();
        // The routine stops its own object while it is running. It still goes on to its next
        // co_await, so "after-deactivate" is logged, and it is not resumed from there.
        f.r->gameObject().SetActive(false);
        f.log.push_back("after-deactivate");
        co_await NextFrame();
        f.log.push_back("never");
    };
    f.r->StartRoutine(routine());
    f.t.Step(3);
    EXPECT_NE(std::find(f.log.begin(), f.log.end(), "after-deactivate"), f.log.end());
    EXPECT_EQ(std::find(f.log.begin(), f.log.end(), "never"), f.log.end());
    EXPECT_EQ(f.t.rt->routineCount(), 0);
}
