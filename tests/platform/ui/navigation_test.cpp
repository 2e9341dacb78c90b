/*
 * Drives UI focus with injected keys, pad buttons and touches, and checks which button holds the
 * focus and which ones get pressed. The fixture builds one screen of five buttons, and a button
 * made through Make adds its name to pressed when clicked. Tests send input frame by frame and
 * compare Focused() and pressed with names. Focus starts hidden, so the first navigation key only
 * shows it and the next one moves it.
 */
#include <SDL_keyboard.h>

#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_navigation.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

using test::UiTest;
using ui::kBottomLeft;

// A screen laid out as
//        [Wide         ]           (top, the biggest)
//   [Left]   [Middle]   [Right]
//                [Back]            (bottom, the way back)
class Navigation : public UiTest {
protected:
    Navigation() {
        Build([&] {
            Transform& canvas = ui::CreateCanvas("Canvas").transform();
            wide = &Make(canvas, "Wide", {700, 700}, {600, 200});
            Make(canvas, "Left", {200, 400}, {200, 150});
            Make(canvas, "Middle", {860, 400}, {200, 150});
            Make(canvas, "Right", {1500, 400}, {200, 150});
            Make(canvas, "Back", {900, 100}, {150, 100}).backButton = true;
        });
        t.Step();
    }
    Button& Make(Transform& parent, const std::string& name, Vector2 at, Vector2 size) {
        Button& b = ui::CreateButton(parent, name, name, ui::palette::kGood, kBottomLeft, at, size);
        // The listener copies name, because the reference may be gone by the time a click comes.
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }
    // One frame with the key down, then one with it up, so that two calls with the same key count
    // as two presses.
    void Key(SDL_Scancode key) {
        Input::InjectKey(key, true);
        t.Step();
        Input::InjectKey(key, false);
        t.Step();
    }
    // Gives an empty string both when nothing has the focus and when the focus is there but
    // hidden.
    std::string Focused() {
        UiNavigation& nav = Runtime::System<UiSystem>()->navigation();
        return nav.focused() && nav.showingFocus() ? nav.focused()->gameObject().name() : "";
    }
    Transform* RootNamed(const std::string& name) {
        for (GameObject* root : SceneManager::GetActiveScene().roots())
            if (root->name() == name) return &root->transform();
        return nullptr;
    }
    Button* wide = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(Navigation, TheFirstKeyShowsTheFocusOnTheBiggestButtonAndArrowsGoThatWay) {
    EXPECT_EQ(Focused(), "");
    Key(SDL_SCANCODE_RIGHT);  // shows, does not move
    EXPECT_EQ(Focused(), "Wide");
    EXPECT_GT(wide->GetComponent<RectTransform>()->feedbackScale, 1.0f);
    struct Step {
        SDL_Scancode key;
        const char* then;
    };
    // The second Left stays on Left, as arrows don't wrap round. Down from Right reaches Back
    // although it lies off to the side, and Up from Back lands on Middle, not on Right where the
    // focus came from.
    const Step steps[] = {{SDL_SCANCODE_DOWN, "Middle"},  {SDL_SCANCODE_LEFT, "Left"},  {SDL_SCANCODE_LEFT, "Left"},
                          {SDL_SCANCODE_RIGHT, "Middle"}, {SDL_SCANCODE_RIGHT, "Right"}, {SDL_SCANCODE_DOWN, "Back"},
                          {SDL_SCANCODE_UP, "Middle"},    {SDL_SCANCODE_UP, "Wide"}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.then) << SDL_GetScancodeName(s.key);
    }
    EXPECT_TRUE(pressed.empty());
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(pressed, std::vector<std::string>{"Wide"});
}

TEST_F(Navigation, TabStepsInReadingOrderAndThePadMovesAndPressesToo) {
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "Wide");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Key(SDL_SCANCODE_TAB);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Left", "Middle", "Right", "Back", "Wide"}));
    Input::InjectKey(SDL_SCANCODE_LSHIFT, true);  // Shift+Tab goes back, round the end
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "Back");
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "Right");
    // The release gets no step of its own: the next Key call's first frame sees it. Two forward
    // Tabs then go from Right to Back to Wide.
    Input::InjectKey(SDL_SCANCODE_LSHIFT, false);
    Key(SDL_SCANCODE_TAB);
    Key(SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused(), "Wide");

    auto pad = [&](SDL_GameControllerButton b) {
        Input::InjectGamepadButton(1, b, true);  // any pad
        t.Step();
        Input::InjectGamepadButton(1, b, false);
        t.Step();
    };
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Focused(), "Middle");
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pressed, std::vector<std::string>{"Middle"});
    pad(SDL_CONTROLLER_BUTTON_B);  // the screen's back button, wherever the focus is
    EXPECT_EQ(pressed, (std::vector<std::string>{"Middle", "Back"}));
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(pressed.back(), "Back");
    // The last entry was Back before Escape too, so the count is what proves a second press:
    // Middle, Back, Back.
    EXPECT_EQ(pressed.size(), 3u);
}

TEST_F(Navigation, APanelOnTopTakesTheFocusAndTheRestComeBackWhenItGoes) {
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "Middle");
    GameObject* panel = nullptr;
    Build([&] {
        Transform& top = ui::CreateCanvas("Top", 10).transform();
        Image& cover = ui::CreateImage(top, "Cover", nullptr, Color(0, 0, 0, 0.5f), ui::kCenter, {}, {0, 0});
        cover.GetComponent<RectTransform>()->Stretch();
        Make(cover.transform(), "Ok", {900, 500}, {200, 120});
        // Bigger than Ok (400×150 = 60000 against 200×120 = 24000), so it would win as the biggest
        // button if disabled ones counted.
        Make(cover.transform(), "Disabled", {900, 200}, {400, 150}).interactable = false;
        panel = &top.gameObject();
    });
    t.Step();
    EXPECT_EQ(Focused(), "Ok") << "the covered buttons are out of reach, the disabled one too";
    for (SDL_Scancode k : {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_TAB}) {
        Key(k);
        EXPECT_EQ(Focused(), "Ok");
    }
    Key(SDL_SCANCODE_ESCAPE);  // the panel has no back button; the one beneath is covered
    EXPECT_TRUE(pressed.empty());
    panel->SetActive(false);
    t.Step();
    // The focus starts again from the biggest button; it doesn't return to Middle, where it was
    // before the panel came.
    EXPECT_EQ(Focused(), "Wide");
}

TEST_F(Navigation, ThePointerHidesTheFocusAndButtonsUnderASkipAreLeftOut) {
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "Wide");
    Tap({10, 10});
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(wide->isFocused());
    wide->gameObject().AddComponent<SkipNavigation>();
    Key(SDL_SCANCODE_DOWN);
    // Left, Middle and Right tie at 200×150 = 30000, ahead of Back's 15000, so reading order
    // decides.
    EXPECT_EQ(Focused(), "Left") << "of the biggest buttons left, the first in reading order";
    Key(SDL_SCANCODE_UP);
    EXPECT_EQ(Focused(), "Left") << "nothing above it takes the focus";
}

TEST_F(Navigation, LeftAndRightMoveAFocusedSliderAndUpAndDownLeaveIt) {
    Slider* speed = nullptr;
    Build([&] {
        Transform& canvas = *RootNamed("Canvas");
        // Its 400×60 area is smaller than Wide's, so the first key still shows the focus on Wide;
        // at height 300 it lies between Middle and Back.
        speed = &ui::CreateSlider(canvas, "Speed", kBottomLeft, {760, 300}, {400, 60}, 0.0f, 2.0f, 1.0f);
    });
    t.Step();
    Key(SDL_SCANCODE_DOWN);  // shows the focus on Wide
    Key(SDL_SCANCODE_DOWN);
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "Speed");
    // One press moves the value by 0.2, a tenth of the 0 to 2 range: 1.0 becomes 1.2, and two
    // Lefts then give 0.8.
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_FLOAT_EQ(speed->value(), 1.2f);
    Key(SDL_SCANCODE_LEFT);
    Key(SDL_SCANCODE_LEFT);
    EXPECT_FLOAT_EQ(speed->value(), 0.8f);
    Key(SDL_SCANCODE_RETURN);  // a slider has nothing to press
    EXPECT_TRUE(pressed.empty());
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Focused(), "Back");
}

}  // namespace
}  // namespace fs
