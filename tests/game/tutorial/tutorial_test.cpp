// The control tips before a level fight: the pages, the joystick side picked there (checked where the
// stick takes touches), the mission panel they give back, and the controls the device has, driven
// frame by frame on the manual clock.
#include <gtest/gtest.h>

#include <stdexcept>

#include "content/content.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/fighters/player_control.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/screens/tutorial_manager.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

using namespace fs;

namespace {

// The real content, headless, in a fresh data folder: a level fight in the Arena.
struct Game : HeadlessGame {
    // A fatal assertion returns from its function and cannot be used in a constructor, so a failed
    // session is only recorded here and the test body goes on.
    Game() : HeadlessGame(GameContent(), FLAILSTICK_CONTENT_DIR) { EXPECT_TRUE(session()) << error(); }

    // Enters the fight and waits out the opening fade, which swallows presses.
    void EnterFight() {
        // Calling this again on the same Game loads the fight anew while the preferences stay,
        // which is how the tests look at a second fight. References to the earlier scene's objects
        // must not be used after it.
        Load("Arena");
        Seconds(1.0);
    }

    // A finger down and up on an element's centre.
    void Tap(const Ref<GameObject>& target) {
        // A failed ASSERT leaves only this helper, not the test that called it. Hidden targets are
        // refused because a touch at their centre would land on whatever is shown there.
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name();
        const Vector2 at = ui::RectOf(*target).screenCenter();
        // Press and release each get a frame of their own, so that the game sees them as two
        // separate events.
        Input::InjectTouch(7, TouchPhase::Began, at);
        Frames(1);
        Input::InjectTouch(7, TouchPhase::Ended, at);
        Frames(1);
    }

    // Drags a finger between two points given in fractions of the screen from the bottom left.
    void Drag(Vector2 from, Vector2 to, bool release = true) {
        // Fractions are scaled by the current screen size, so on a screen 1000 wide a start at 0.6
        // becomes 600. The same drag thus covers the same part of the card at any resolution.
        const Vector2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        Input::InjectTouch(3, TouchPhase::Began, {from.x * size.x, from.y * size.y});
        Frames(2);
        Input::InjectTouch(3, TouchPhase::Moved, {to.x * size.x, to.y * size.y});
        Frames(2);
        // With release false the finger stays down, so that the caller can read the state in
        // mid-drag. The caller must then call Release, or the finger is still down when the next
        // drag begins.
        if (release) Release();
    }
    void Release() {
        // The end carries a zero position and not the last point of the drag, so Release needs no
        // memory of where the finger was.
        Input::InjectTouch(3, TouchPhase::Ended, {});
        Frames(2);
    }

    // The player's steering after a rightward drag on one half of the screen.
    float SteeringFromHalf(bool left) {
        // Both drags stay inside their half: the left one runs from 0.2 to 0.45 of the width, the
        // right one from 0.7 to 0.95.
        const float x = left ? 0.2f : 0.7f;
        Drag({x, 0.4f}, {x + 0.25f, 0.4f}, false);
        // Read before the finger is lifted, while the drag still steers. The -9 stands for a
        // missing player or movement; it differs from both 0 and 1, so it cannot pass as a half
        // that does not steer.
        const float h = PlayerControl::Instance && PlayerControl::Instance->movement ? PlayerControl::Instance->movement->h : -9.0f;
        Release();
        return h;
    }
};

GameObject* TipsObject() { return TutorialManager::Instance ? &TutorialManager::Instance->gameObject() : nullptr; }
// Looks a path up below the tips' root. Closed tips or an unknown path give an empty reference,
// which Tap reports as a failure and Shown counts as hidden.
Ref<GameObject> Child(const char* path) {
    GameObject* root = TipsObject();
    Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>();
}
Ref<GameObject> Page1(const char* name) { return Child((std::string("Fit/Card/joystickTip/") + name).c_str()); }
Ref<GameObject> CardChild(const char* name) { return Child((std::string("Fit/Card/") + name).c_str()); }
// A misspelt path looks the same as a hidden object, so a false result proves little unless the
// same path is also expected to be shown somewhere.
bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

TEST(TutorialTips, AFreshInstallOpensThemOnPageOneWithTheStickOnTheRight) {
    Game g;
    g.EnterFight();
    // Checked fatally because the next line dereferences it.
    ASSERT_TRUE(TutorialManager::Instance);
    TutorialManager& tips = *TutorialManager::Instance;
    GUIManager& gui = *GUIManager::Instance;
    EXPECT_FALSE(gui.MissionPanel->activeSelf()) << "put away while the tips are open";
    EXPECT_TRUE(tips.onJoystickPage());
    EXPECT_TRUE(tips.joystickTip->activeSelf());
    EXPECT_FALSE(tips.ControlTip->activeSelf());
    EXPECT_TRUE(tips.btnNext->activeSelf());
    // spr[0] marks the page that is open and spr[1] the other one; statusA belongs to the joystick
    // page and statusB to the controls page.
    EXPECT_EQ(tips.statusA->sprite, tips.spr[0]);
    EXPECT_EQ(tips.statusB->sprite, tips.spr[1]);
    // No side stored means the stick on the right; opening writes that choice down.
    EXPECT_TRUE(Preferences::HasKey(PrefKeys::JoystickLeft));
    // The key check above tells a stored zero from an entry that was not written.
    EXPECT_EQ(Preferences::GetInt(PrefKeys::JoystickLeft), 0);
    EXPECT_FALSE(tips.leftChosen());
    EXPECT_FALSE(gui.joystickIsLeft);
    EXPECT_TRUE(tips.panelBlockLeft->activeSelf()) << "the side not chosen is dimmed";
    EXPECT_FALSE(tips.panelBlockRight->activeSelf());
    EXPECT_TRUE(GamePlayScreen::Instance->canvasJoyRight->activeSelf());
    EXPECT_FALSE(GamePlayScreen::Instance->canvasJoyLeft->activeSelf());
}

TEST(TutorialTips, OpeningWithTheStickOnTheLeftKeepsItThere) {
    Game g;
    // Stored after the Game has opened its data folder and before the fight loads, because the
    // tips take up the stored side as they open.
    Preferences::SetInt(PrefKeys::JoystickLeft, 1);
    g.EnterFight();
    TutorialManager& tips = *TutorialManager::Instance;
    EXPECT_EQ(Preferences::GetInt(PrefKeys::JoystickLeft), 1);
    EXPECT_TRUE(tips.leftChosen());
    EXPECT_TRUE(GUIManager::Instance->joystickIsLeft);
    EXPECT_FALSE(tips.panelBlockLeft->activeSelf());
    EXPECT_TRUE(tips.panelBlockRight->activeSelf()) << "the right-hand choice is the one dimmed";
    EXPECT_TRUE(GamePlayScreen::Instance->canvasJoyLeft->activeSelf());
}

TEST(TutorialTips, TheSidePickedIsTheHalfWhereTheStickSteers) {
    // Each pass builds its own Game, so the side picked in the first is not carried into the
    // second. Between them the passes expect each dimming panel once shown and once hidden, which
    // would expose a wrong path.
    for (const bool pickLeft : {true, false}) {
        SCOPED_TRACE(pickLeft ? "picked left" : "picked right");
        Game g;
        Preferences::SetInt(PrefKeys::JoystickLeft, pickLeft ? 0 : 1);  // start from the other side
        g.EnterFight();
        g.Tap(Page1(pickLeft ? "setJoyLeft" : "setJoyRight"));
        EXPECT_EQ(Preferences::GetInt(PrefKeys::JoystickLeft), pickLeft ? 1 : 0);
        EXPECT_EQ(GUIManager::Instance->joystickIsLeft, pickLeft);
        EXPECT_EQ(Shown(Page1("setJoyLeft/panelBlockLeft")), !pickLeft);
        EXPECT_EQ(Shown(Page1("setJoyRight/panelBlockRight")), pickLeft);

        // The order matters: the mission panel is put away until the tips are done, and Tap fails
        // on a button that is not active. Steering is tried only once the countdown has passed.
        g.Tap(CardChild("clickDone"));
        g.Tap(Ref<GameObject>(&GUIManager::Instance->MissionPanel->transform().Find("Card")->Find("clickStart")->gameObject()));
        g.Seconds(4.2);  // the countdown
        // A drag of a quarter of the screen width is enough to push the stick fully to the right,
        // hence exactly 1.
        EXPECT_FLOAT_EQ(g.SteeringFromHalf(pickLeft), 1.0f) << "the chosen half steers";
        EXPECT_FLOAT_EQ(g.SteeringFromHalf(!pickLeft), 0.0f) << "the other half does not";
    }
}

TEST(TutorialTips, SwipesAndTheNextButtonTurnThePages) {
    Game g;
    g.EnterFight();
    TutorialManager& tips = *TutorialManager::Instance;
    // The button leads from page one to page two, where it is hidden; from there the pages are
    // turned by swipes.
    g.Tap(tips.btnNext);
    EXPECT_FALSE(tips.onJoystickPage());
    EXPECT_FALSE(tips.joystickTip->activeSelf());
    EXPECT_TRUE(tips.ControlTip->activeSelf());
    EXPECT_FALSE(tips.btnNext->activeSelf());
    EXPECT_EQ(tips.statusA->sprite, tips.spr[1]);
    EXPECT_EQ(tips.statusB->sprite, tips.spr[0]);
    // A swipe across the card, back and forth.
    g.Drag({0.6f, 0.5f}, {0.3f, 0.5f});
    // The leftward swipe turns page two back to page one, and the rightward one below goes on to
    // page two.
    EXPECT_TRUE(tips.onJoystickPage());
    EXPECT_EQ(tips.statusA->sprite, tips.spr[0]);
    g.Drag({0.3f, 0.5f}, {0.6f, 0.5f});
    EXPECT_FALSE(tips.onJoystickPage());
    // Called directly, without a touch, it turns the page just as a swipe does, here from page two
    // to page one.
    tips.dragging();
    EXPECT_TRUE(tips.onJoystickPage());
    EXPECT_TRUE(tips.joystickTip->activeSelf());
    EXPECT_TRUE(tips.btnNext->activeSelf());
    EXPECT_EQ(tips.statusA->sprite, tips.spr[0]);
    EXPECT_EQ(tips.statusB->sprite, tips.spr[1]);
}

TEST(TutorialTips, DoneBringsBackTheMissionPanelAndTheTipsReturnNextFight) {
    Game g;
    g.EnterFight();
    g.Tap(CardChild("clickDone"));
    g.Frames(1);
    EXPECT_FALSE(TutorialManager::Instance);
    EXPECT_TRUE(GUIManager::Instance->MissionPanel->activeSelf());
    // Done leaves this entry unwritten, and that is why the tips open again when the fight is
    // entered a second time.
    EXPECT_FALSE(Preferences::HasKey(PrefKeys::NeverShowTips));
    // Instance is looked up afresh after this, since the tips and the panel of the first fight
    // went with their scene.
    g.EnterFight();
    EXPECT_TRUE(TutorialManager::Instance) << "shown again before the next fight";
    EXPECT_FALSE(GUIManager::Instance->MissionPanel->activeSelf());
}

TEST(TutorialTips, NeverShowAgainIsSavedAndTheNextFightOpensOnTheMissions) {
    Game g;
    g.EnterFight();
    g.Tap(CardChild("NeverShowAgain"));
    g.Frames(1);
    EXPECT_FALSE(TutorialManager::Instance);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::NeverShowTips), 1);
    EXPECT_TRUE(GUIManager::Instance->MissionPanel->activeSelf());
    g.EnterFight();
    // The preference outlives the reload, so no tips are built and the mission panel is up without
    // a tap on Done.
    EXPECT_FALSE(TutorialManager::Instance);
    EXPECT_TRUE(GUIManager::Instance->MissionPanel->activeSelf());
}

TEST(TutorialTips, TipsThatCannotBeBuiltLeaveTheMissionPanelUp) {
    Game g;
    // The builder has to be registered before the fight loads, since the tips are built then. The
    // lambda names its return type because its body only throws, and the deduced type would be
    // void. The exception must not reach the test: the fight is expected to open on its missions.
    Templates::Register(PrefKeys::TutorialResource, [](Transform*) -> GameObject& { throw std::runtime_error("no tips today"); });
    g.EnterFight();
    EXPECT_FALSE(TutorialManager::Instance);
    EXPECT_TRUE(GUIManager::Instance->MissionPanel->activeSelf());
}

TEST(TutorialTips, TheKeysAndThePadAreExplainedOnlyWhereTheDeviceHasThem) {
    Game g;
    // Set before the fight is entered, so that the tips open on a device without a keyboard.
    Input::SetKeyboardPresent(false);
    g.EnterFight();
    TutorialManager& tips = *TutorialManager::Instance;
    // The sizes are checked first because the loops below would pass on empty lists without
    // testing anything.
    ASSERT_EQ(tips.keyboardLines.size(), 2u);
    ASSERT_EQ(tips.gamepadLines.size(), 2u);
    for (const auto& line : tips.keyboardLines) EXPECT_FALSE(line->activeSelf()) << line->name();
    for (const auto& line : tips.gamepadLines) EXPECT_FALSE(line->activeSelf()) << "no pad on this phone";
    EXPECT_TRUE(Shown(Page1("Text"))) << "the touch stick is always explained";
    // The tips are already open here; one frame is enough for their lines to follow the change.
    // The pad lines appear together with the keyboard lines, although the test connects no pad.
    Input::SetKeyboardPresent(true);
    g.Frames(1);
    for (const auto& line : tips.keyboardLines) EXPECT_TRUE(line->activeSelf()) << line->name();
    for (const auto& line : tips.gamepadLines) EXPECT_TRUE(line->activeSelf()) << line->name();
}

TEST(InputDevices, ALetterTypedProvesAKeyboardAPhonesBackButtonDoesNot) {
    Game g;
    InputSystem& input = *Runtime::System<InputSystem>();
    EXPECT_EQ(Input::gamepadCount(), 0);
    // Cleared by hand first, so that a later true can only come from the keys fed in below.
    Input::SetKeyboardPresent(false);
    EXPECT_FALSE(Input::keyboardPresent());
    // Back and volume keys also arrive from phones without a keyboard, so they must leave the flag
    // false; the W further down is what turns it true.
    input.KeyFromDevice(SDL_SCANCODE_AC_BACK, true);
    input.KeyFromDevice(SDL_SCANCODE_VOLUMEUP, true);
    EXPECT_FALSE(Input::keyboardPresent());
    input.KeyFromDevice(SDL_SCANCODE_W, true);
    EXPECT_TRUE(Input::keyboardPresent());
}
