#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/run/scenario_io.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

using test::UiTest;

class ScenarioIo : public UiTest {};

// A scripted click may only go to a control that would take it: the target's own button or slider,
// or the nearest one above it (where a press on a label or icon goes).
TEST_F(ScenarioIo, AClickTargetIsInteractableOnlyWhenItsControlTakesPresses) {
    struct Case {
        const char* what;
        std::function<void(Button&, Slider&)> setUp;
        bool onLabel;                // the button's label rather than the button
        std::optional<bool> button;  // what Interactable says of the button (or its label)
        std::optional<bool> slider;
    };
    const Case cases[] = {
        {"both as built", [](Button&, Slider&) {}, false, true, true},
        {"a label of a live button", [](Button&, Slider&) {}, true, true, true},
        {"not interactable", [](Button& b, Slider& s) { b.interactable = s.interactable = false; }, false, false, false},
        {"a label of a locked button", [](Button& b, Slider&) { b.interactable = false; }, true, false, true},
        {"a disabled component", [](Button& b, Slider& s) { b.SetEnabled(false); s.SetEnabled(false); }, false, false, false},
        {"a label of a disabled button", [](Button& b, Slider&) { b.SetEnabled(false); }, true, false, true},
        {"inside a locked group",
         [](Button& b, Slider&) { b.transform().parent()->gameObject().AddComponent<CanvasGroup>().interactable = false; }, false, false, true},
    };
    for (const Case& c : cases) {
        Button* button = nullptr;
        Slider* slider = nullptr;
        GameObject* plain = nullptr;
        Build([&] {
            Transform& canvas = ui::CreateCanvas("Canvas").transform();
            Transform& panel = ui::CreateElement(canvas, "Panel", ui::kCenter, {}, {800, 600}).transform();
            button = &ui::CreateButton(panel, "Button", "GO", ui::palette::kGood, ui::kCenter, {}, {200, 100});
            slider = &ui::CreateSlider(canvas, "Slider", ui::kBottom, {0, 40}, {400, 60}, 0, 1, 0.5f);
            plain = &ui::CreateElement(canvas, "Plain", ui::kTop, {0, -40}, {100, 100});
        });
        c.setUp(*button, *slider);
        GameObject& target = c.onLabel ? button->transform().Find("Label")->gameObject() : button->gameObject();
        EXPECT_EQ(scenario_io::Interactable(target), c.button) << c.what;
        EXPECT_EQ(scenario_io::Interactable(slider->gameObject()), c.slider) << c.what;
        EXPECT_EQ(scenario_io::Interactable(*plain), std::nullopt) << c.what;
    }
}

}  // namespace
}  // namespace fs
