/*
 * Presses and drags sliders through injected touches and checks the values they take. Make builds
 * a slider and steps a frame, At turns a fraction of the handle's travel into a screen point, and
 * the fixture's Down, Move and Up act there. The checks cover mapping, clamping, rounding and
 * which changes reach listeners.
 */
#include <vector>

#include "platform/ui/slider.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

class Sliders : public test::UiTest {
protected:
    Slider& Make(float min, float max, float value, bool whole) {
        Slider* s = nullptr;
        Build([&] {
            Transform& canvas = ui::CreateCanvas("Canvas").transform();
            s = &ui::CreateSlider(canvas, "Slider", ui::kBottomLeft, {100, 100}, {1000, 100}, min, max, value);
            s->wholeNumbers = whole;
        });
        t.Step();
        return *s;
    }
    // The screen point at a fraction of the handle's travel (the slide area is the slider less one knob).
    Vector2 At(const Slider& s, float fraction) const {
        Rect area = s.handleRect->transform().parent()->gameObject().GetComponent<RectTransform>()->screenRect();
        // A fraction above 1 gives a point past the right end, which the drag test uses for
        // clamping.
        return {area.x + fraction * area.width, area.center().y};
    }
};

TEST_F(Sliders, APressMapsItsPositionToTheRange) {
    struct Case {
        float min, max;
        bool whole;
        float fraction;
        float expected;
    };
    // The value is min + fraction × (max − min): 0.2 + 0.5 × 1.8 = 1.1. Whole sliders round to the
    // nearest, so 3.4 gives 3 and 3.6 gives 4.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},  {0.2f, 2.0f, false, 0.5f, 1.1f}, {0.2f, 2.0f, false, 0.0f, 0.2f},
        {0.2f, 2.0f, false, 1.0f, 2.0f}, {0, 10, true, 0.34f, 3.0f},   {0, 10, true, 0.36f, 4.0f},
        {-1, 1, false, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        Slider& s = Make(c.min, c.max, c.min, c.whole);
        Down(At(s, c.fraction));
        Up(At(s, c.fraction));
        EXPECT_NEAR(s.value(), c.expected, 1e-3f) << c.min << ".." << c.max << " at " << c.fraction;
        EXPECT_NEAR(s.ValueAtScreenPoint(At(s, c.fraction)), c.expected, 1e-3f);
        // Removes the canvas just built, since the next case puts its slider in the same place; s
        // must not be used after this.
        Destroy(*SceneManager::GetActiveScene().roots().back());
        t.Step();
    }
}

TEST_F(Sliders, DraggingMovesTheValueAndTheHandleAndTellsListenersOfChangesOnly) {
    Slider& s = Make(0, 100, 50, true);
    std::vector<float> heard;
    s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Down(At(s, 0.5f));  // already 50: no change to report
    Move(At(s, 0.2f));
    Move(At(s, 0.2f));
    Move(At(s, 1.3f));  // past the end: clamped
    Up(At(s, 1.3f));
    EXPECT_EQ(heard, (std::vector<float>{20, 100}));
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
    EXPECT_FLOAT_EQ(s.handleRect->anchorMin.x, 1.0f);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);

    // SetValue clamps to 0 and is the third change heard; the quiet setter still rounds 30.4 to 30
    // but adds nothing, so the count stays 3.
    s.SetValue(-5);
    EXPECT_EQ(s.value(), 0.0f);
    s.SetValueWithoutNotify(30.4f);
    EXPECT_EQ(s.value(), 30.0f);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Sliders, AnUnwholeSliderKeepsItsExactValue) {
    Slider& s = Make(0.2f, 2.0f, 1.0f, false);
    s.SetValue(1.26f);
    EXPECT_FLOAT_EQ(s.value(), 1.26f);
    s.SetValue(7);
    EXPECT_FLOAT_EQ(s.value(), 2.0f);
}

}  // namespace
}  // namespace fs
