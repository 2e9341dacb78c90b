/*
 * Checks the input layer from injected keys, touches and virtual gamepads through to the axes and
 * pointer state that a game reads. Events are injected first, then a frame is stepped, then the
 * state is read, because presses, releases and touch phases are reported per frame. Axis values
 * set directly by code are read back without a frame in between. The Input calls are static and
 * reach the system that the fixture adds to the runtime, so one test also runs without that system
 * to pin down what happens then.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>

#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "tests/support/case_file.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs {
namespace {

class InputTest : public ::testing::Test {
protected:
    // The runtime member is already built when this body runs, so the input system is in place
    // before a test injects its first event.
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

    // D and A are both still held here, so the keys alone would give 0.
    Input::SetAxisValue("MoveX", -0.4f);  // an on-screen stick wins over keys
    EXPECT_FLOAT_EQ(Input::GetAxis("MoveX"), -0.4f);
    Input::SetAxisOverride("MoveX", 0.7f);  // a script wins over everything
    EXPECT_FLOAT_EQ(Input::GetAxis("MoveX"), 0.7f);
    Input::ClearAxisOverrides();
    // A published value of 0 gives the axis back to the keys instead of holding it still. With A
    // released and D still down from the start, the axis returns to 1.
    Input::SetAxisValue("MoveX", 0.0f);
    Input::InjectKey(SDL_SCANCODE_A, false);
    t.Step();
    EXPECT_EQ(Input::GetAxis("MoveX"), 1.0f);

    // D is still held, so MoveX falling to 0 below shows that its binding is gone. The new binding
    // carries its own strength, and a held key yields exactly that -0.5.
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
    // No event arrives in this frame: the key stays held, but the press itself is no longer
    // reported.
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

    // The new finger is injected ahead of the old one's move, yet the old one must keep index 0
    // and stay the pointer. Its delta is the distance from the last frame: 130 - 100 and 260 -
    // 200.
    Input::InjectTouch(8, TouchPhase::Began, {900, 50});
    Input::InjectTouch(7, TouchPhase::Moved, {130, 260});
    t.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_FALSE(Input::GetPointerDown());  // a second finger is not a new primary press
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, 60}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::pointerPosition(), (Vector2{130, 260}));

    // A frame without an event for a touch that is still down makes it stationary.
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
    // Press and release land in the same frame, so both edges must be true at once and the event
    // list must keep their order. The mouse's pointer id is used, so the mouse position follows to
    // the last point.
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
    // Both layouts run on the same input system, so each round releases its keys and steps once
    // more; a key left down would leak into the next layout's axes.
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

// Two pads steer the two fighters, each its own; a pad unplugged leaves the other its fighter, and
// the next one plugged in takes the free place. SDL's virtual pads stand in for real ones.
TEST_F(InputTest, EachPadSteersItsOwnFighterThroughUnplugAndReplug) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    InputSystem& input = *t.rt->GetSystem<InputSystem>();
    // Tells the input system about the pad directly instead of waiting for an SDL event. A failed
    // ASSERT in here leaves only the lambda, not the whole test.
    auto plug = [&input] {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        input.GamepadAdded(index);
    };
    // SDL knows a pad by two numbers: a device index that shifts as pads come and go, and an
    // instance id that stays. Detaching needs the index and GamepadRemoved takes the id, so the id
    // is read first and the index is looked up from it.
    auto unplug = [&input](int slot) {
        SDL_Joystick* stick = SDL_GameControllerGetJoystick(input.gamepad(slot));
        const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        input.GamepadRemoved(id);
    };
    // Pushes the left stick of the pad in `slot` fully left (or back to the middle) and reads both fighters' MoveX.
    auto lean = [&](int slot, bool left) {
        // SDL holds a virtual axis value back until its next update, so the update has to come
        // before the step or the frame would still see the old position.
        SDL_JoystickSetVirtualAxis(SDL_GameControllerGetJoystick(input.gamepad(slot)), SDL_CONTROLLER_AXIS_LEFTX, left ? -32767 : 0);
        SDL_GameControllerUpdate();
        t.Step();
        return std::pair{Input::GetAxis("MoveX"), Input::GetAxis("MoveX2")};
    };
    using Axes = std::pair<float, float>;

    plug();
    plug();
    ASSERT_EQ(Input::gamepadCount(), 2);
    EXPECT_EQ(lean(0, true), (Axes{-1.0f, 0.0f})) << "the first pad steers player 1";
    EXPECT_EQ(lean(0, false), (Axes{0.0f, 0.0f}));
    EXPECT_EQ(lean(1, true), (Axes{0.0f, -1.0f})) << "the second pad steers player 2";

    // The places do not close up: place 0 becomes empty and the second pad stays in place 1.
    unplug(0);
    EXPECT_EQ(Input::gamepadCount(), 1);
    EXPECT_EQ(input.gamepad(0), nullptr);
    EXPECT_EQ(lean(1, true), (Axes{0.0f, -1.0f})) << "player 2 keeps its pad";

    plug();
    ASSERT_NE(input.gamepad(0), nullptr) << "the new pad takes the free place";
    // The second pad has been held left since the check before the replug, so both fighters move
    // until it is let go in the next line.
    EXPECT_EQ(lean(0, true), (Axes{-1.0f, -1.0f}));
    EXPECT_EQ(lean(1, false), (Axes{-1.0f, 0.0f}));

    t.rt.reset();  // closes the pads before their devices go
    // Runs from the last index down, because detaching a device shifts the ones after it.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Uses no fixture, so the runtime has no input system: injecting logs a message, while reading an
// axis or the touch count just gives zero.
TEST(InputWithoutSystem, InjectionIsReportedAndReadsAreQuiet) {
    test::TestRuntime t;
    LogCapture log;
    Input::InjectTouch(1, TouchPhase::Began, {0, 0});
    EXPECT_TRUE(log.contains("no input system"));
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(GamepadMappings, TheCommunityFileTeachesSdlNewPadsAndABadOneIsNamed) {
    test::CaseFile file("fs-pads-");
    // SDL adds only the lines for the platform it runs on, so the Windows line adds nothing on
    // Linux. The test therefore looks up the first pad by its GUID.
    const std::string path = file.Write(
        "# Game controller mappings, one a line\n"
        "03000000f00d0000beef000001000000,Flailstick Test Pad,a:b0,b:b1,start:b7,leftx:a0,lefty:a1,platform:Linux,\n"
        "03000000f00d0000beef000002000000,Another Pad,a:b0,b:b1,platform:Windows,\n");
    std::string error;
    int added = -1;
    ASSERT_TRUE(Input::LoadGamepadMappings(path, error, &added)) << error;
    EXPECT_GE(added, 1);
    SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000f00d0000beef000001000000");
    // The string belongs to the caller and has to be released with SDL_free.
    char* mapping = SDL_GameControllerMappingForGUID(guid);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Flailstick Test Pad"), std::string::npos);
    SDL_free(mapping);

    EXPECT_FALSE(Input::LoadGamepadMappings(path + ".missing", error));
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message begins with the path.
    EXPECT_EQ(error.rfind(path + ".missing: ", 0), 0u) << error;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace fs
