#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs {
namespace {

class InputTest : public ::testing::Test {
protected:
    InputTest() { t.rt->AddSystem<InputSystem>(); }
    test::TestRuntime t;
};

TEST_F(InputTest, AxesTakeTheStrongestSourceInOrder) {
    // Default bindings: D pushes MoveX right, the arrows too; L drives the second player's MoveX2.
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f);
    Input::InjectKey(SDL_SCANCODE_D, true);
    t.Step();
    EXPECT_EQ(Input::GetAxis("MoveX"), 1.0f);
    EXPECT_EQ(Input::GetAxis("MoveX2"), 0.0f);
    Input::InjectKey(SDL_SCANCODE_A, true);  // both ways at once cancel out
    t.Step();
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f);

    Input::SetAxisValue("MoveX", -0.4f);  // an on-screen stick wins over keys
    EXPECT_FLOAT_EQ(Input::GetAxis("MoveX"), -0.4f);
    Input::SetAxisOverride("MoveX", 0.7f);  // a script wins over everything
    EXPECT_FLOAT_EQ(Input::GetAxis("MoveX"), 0.7f);
    Input::ClearAxisOverrides();
    Input::SetAxisValue("MoveX", 0.0f);
    Input::InjectKey(SDL_SCANCODE_A, false);
    t.Step();
    EXPECT_EQ(Input::GetAxis("MoveX"), 1.0f);

    Input::ClearBindings();
    Input::BindKeyAxis("Lean", SDL_SCANCODE_Q, -0.5f);
    Input::InjectKey(SDL_SCANCODE_Q, true);
    t.Step();
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Lean"), -0.5f);
    Input::SetAxisValue("MoveY2", 3.0f);
    EXPECT_EQ(Input::GetAxis("MoveY2"), 1.0f);  // published values are clamped
}

TEST_F(InputTest, KeysAreDownAndUpForOneFrameEach) {
    Input::InjectKey(SDL_SCANCODE_SPACE, true);
    t.Step();
    EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
    t.Step();
    EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
    Input::InjectKey(SDL_SCANCODE_SPACE, false);
    t.Step();
    EXPECT_TRUE(Input::GetKeyUp(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_SPACE));
    t.Step();
    EXPECT_FALSE(Input::GetKeyUp(SDL_SCANCODE_SPACE));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndTheFirstIsThePrimaryPointer) {
    Input::InjectTouch(7, TouchPhase::Began, {100, 200});
    t.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::pointerPosition(), (Vector2{100, 200}));

    Input::InjectTouch(8, TouchPhase::Began, {900, 50});
    Input::InjectTouch(7, TouchPhase::Moved, {130, 260});
    t.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_FALSE(Input::GetPointerDown());  // a second finger is not a new primary press
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, 60}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::pointerPosition(), (Vector2{130, 260}));

    t.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(7, TouchPhase::Ended, {130, 260});
    Input::InjectTouch(8, TouchPhase::Ended, {900, 50});
    t.Step();
    EXPECT_EQ(Input::touchCount(), 2);  // ended touches show for the frame they end in
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    t.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameStillReportsBothEventsInOrder) {
    Input::InjectTouch(kMousePointerId, TouchPhase::Began, {10, 10});
    Input::InjectTouch(kMousePointerId, TouchPhase::Ended, {12, 10});
    t.Step();
    const auto& events = Input::pointerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_EQ(events[1].phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::mousePosition(), (Vector2{12, 10}));
}

TEST_F(InputTest, TheArrowsSteerTheOnlyFighterOrTheSecondOneOnASharedKeyboard) {
    struct Case {
        const char* layout;
        float moveX, moveX2;
    };
    for (const Case& c : {Case{Input::kDefaultKeyLayout, -1.0f, 0.0f}, Case{"twoPlayers", 0.0f, -1.0f}}) {
        Input::SetKeyLayout(c.layout);
        Input::InjectKey(SDL_SCANCODE_LEFT, true);
        t.Step();
        EXPECT_EQ(Input::GetAxis("MoveX"), c.moveX) << c.layout;
        EXPECT_EQ(Input::GetAxis("MoveX2"), c.moveX2) << c.layout;
        Input::InjectKey(SDL_SCANCODE_LEFT, false);
        Input::InjectKey(SDL_SCANCODE_A, true);  // WASD stays with the first fighter in both
        t.Step();
        EXPECT_EQ(Input::GetAxis("MoveX"), -1.0f) << c.layout;
        Input::InjectKey(SDL_SCANCODE_A, false);
        t.Step();
    }
    Input::SetKeyLayout("");
    EXPECT_EQ(Input::keyLayout(), Input::kDefaultKeyLayout) << "no name means the usual layout";
}

TEST(InputWithoutSystem, InjectionIsReportedAndReadsAreQuiet) {
    test::TestRuntime t;
    LogCapture log;
    Input::InjectTouch(1, TouchPhase::Began, {0, 0});
    EXPECT_TRUE(log.contains("no input system"));
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace fs
