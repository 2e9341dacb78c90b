/*
 * Drives two on-screen joysticks with injected touches and checks the input axes they write. Each
 * stick has its own zone and its own pair of axis names, so mixing up fingers would show on the
 * wrong axes. Touches are injected first and take effect in the following t.Step, after which
 * ExpectAxes compares the values.
 */
#include "platform/ui/virtual_joystick.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

class Joysticks : public test::UiTest {
protected:
    Joysticks() {
        Build([&] {
            Transform& canvas = ui::CreateCanvas("Canvas").transform();
            left = &ui::CreateJoystick(canvas, "Left", "MoveX", "MoveY", ui::kBottomLeft, {0, 0}, {600, 600}, 300);
            right = &ui::CreateJoystick(canvas, "Right", "MoveX2", "MoveY2", ui::kBottomRight, {0, 0}, {600, 600}, 300);
            // With a range of 100 an axis is the finger's offset from the base centre divided by
            // 100, so 50 pixels give 0.5.
            left->movementRange = right->movementRange = 100;
        });
        t.Step();
    }
    VirtualJoystick* left = nullptr;
    VirtualJoystick* right = nullptr;
    // Base centres: the zones are 600×600 in the bottom corners of a 1920×1080 screen.
    const Vector2 leftCenter{300, 300};
    const Vector2 rightCenter{1620, 300};
};

void ExpectAxes(Vector2 expected, const char* x, const char* y) {
    EXPECT_NEAR(Input::GetAxis(x), expected.x, 1e-3f) << x;
    EXPECT_NEAR(Input::GetAxis(y), expected.y, 1e-3f) << y;
}

TEST_F(Joysticks, TwoTouchesDriveTwoJoysticksEachWithItsOwnAxes) {
    // Touches are told apart by their id, the first argument. Both begin before a single step, so
    // they arrive in the same frame.
    Input::InjectTouch(1, TouchPhase::Began, leftCenter + Vector2{50, 0});
    Input::InjectTouch(2, TouchPhase::Began, rightCenter + Vector2{0, -25});
    t.Step();
    ExpectAxes({0.5f, 0}, "MoveX", "MoveY");
    ExpectAxes({0, -0.25f}, "MoveX2", "MoveY2");

    // Both fingers move in the same frame; each stick follows only its own.
    Input::InjectTouch(1, TouchPhase::Moved, leftCenter + Vector2{-30, 40});
    Input::InjectTouch(2, TouchPhase::Moved, rightCenter + Vector2{300, 400});  // far out: clamped to the range
    t.Step();
    ExpectAxes({-0.3f, 0.4f}, "MoveX", "MoveY");
    // The offset (300, 400) is 500 long. It is shortened to the range with its direction kept,
    // giving (0.6, 0.8) rather than (1, 1).
    ExpectAxes({0.6f, 0.8f}, "MoveX2", "MoveY2");

    // Letting go of one leaves the other held.
    Input::InjectTouch(1, TouchPhase::Ended, leftCenter);
    t.Step();
    ExpectAxes({0, 0}, "MoveX", "MoveY");
    ExpectAxes({0.6f, 0.8f}, "MoveX2", "MoveY2");
    // Releasing must also bring the knob back to the centre, not just clear the axes.
    EXPECT_EQ(left->knob->anchoredPosition, Vector2{});
    EXPECT_TRUE(right->held());

    Input::InjectTouch(2, TouchPhase::Ended, rightCenter);
    t.Step();
    ExpectAxes({0, 0}, "MoveX2", "MoveY2");
}

TEST_F(Joysticks, ASecondFingerInAHeldZoneDoesNotStealTheStick) {
    Input::InjectTouch(1, TouchPhase::Began, leftCenter + Vector2{0, 100});
    t.Step();
    Input::InjectTouch(2, TouchPhase::Began, leftCenter + Vector2{-100, 0});
    t.Step();
    // Had the second finger taken over, the axes would read (-1, 0). Its release must not let go
    // of the stick either, as finger 1 is still down.
    ExpectAxes({0, 1}, "MoveX", "MoveY");
    Input::InjectTouch(2, TouchPhase::Ended, leftCenter);
    t.Step();
    ExpectAxes({0, 1}, "MoveX", "MoveY");
}

TEST_F(Joysticks, DisablingAHeldJoystickZeroesItsAxes) {
    Input::InjectTouch(1, TouchPhase::Began, leftCenter + Vector2{100, 0});
    t.Step();
    ExpectAxes({1, 0}, "MoveX", "MoveY");
    left->gameObject().SetActive(false);
    // Checked without a step and with the finger still down: switching the object off must clear
    // the axis itself, or the value 1 would remain.
    EXPECT_EQ(Input::GetAxis("MoveX"), 0.0f);
}

}  // namespace
}  // namespace fs
