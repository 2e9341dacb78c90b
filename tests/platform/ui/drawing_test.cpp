// The UI drawn for real, off-screen: texts lay out in lines and leave pixels, fills cover their part.
#include "platform/render/camera.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/ui/button.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

// Opens a headless renderer and attaches the UI to it, so that tests can read back real pixels.
// The camera clears to opaque black, which gives the brightness counts and exact colour checks a
// known background. ReadPixels must fill `pixels` before Pixel or BrightIn is used.
class UiDrawing : public test::UiTest {
protected:
    UiDrawing() {
        render = &t.rt->AddSystem<RenderSystem>();
        RenderConfig config;
        config.headless = true;
        config.width = 960;  // half the reference: one canvas unit is half a pixel
        config.height = 540;
        std::string error;
        // Opening comes before AttachTo, so the UI is attached to a renderer that already has its
        // size. The error text is printed if opening fails.
        EXPECT_TRUE(render->Open(config, &error)) << error;
        Runtime::System<UiSystem>()->AttachTo(*render);
        Build([&] { GameObject::Create("Camera").AddComponent<Camera>().backgroundColor = Color::black(); });
    }
    // Screen points have y growing upwards while the buffer starts with the top row, so the row is
    // 539 - y. With four bytes a pixel, (110, 125) is row 414 and byte (414 * 960 + 110) * 4 =
    // 1590200. The point must lie inside the 960×540 screen, as there is no range check.
    Color32 Pixel(Vector2 p) {
        size_t i = (static_cast<size_t>(539 - static_cast<int>(p.y)) * 960 + static_cast<size_t>(p.x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Counts pixels whose red is above 128. Edges are cut to whole pixels and the far edges are
    // left out, so neighbouring rectangles do not count a pixel twice. The rectangle has to lie on
    // the screen.
    int BrightIn(Rect r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                n += Pixel({static_cast<float>(x), static_cast<float>(y)}).r > 128;
        return n;
    }
    RenderSystem* render = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(UiDrawing, TextsWrapAtTheirWidthAndDrawWhereTheyStand) {
    ASSERT_TRUE(render->text().ok()) << "no font found";
    Text* text = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        text = &ui::CreateText(canvas, "Text", "one two three four five six seven eight", 40, Color::white(), ui::kTopLeft,
                               {100, -100}, {400, 300}, TextAnchor::UpperLeft);
        // Without outline and shadow only the glyphs themselves leave pixels, so the strip beside
        // the box can be expected to stay black.
        text->outline = text->shadow = false;
    });
    t.Step();
    ASSERT_TRUE(render->ReadPixels(pixels));
    EXPECT_GE(text->lineCount(), 2);
    EXPECT_LE(text->lineCount(), 4);
    // The 400×300 box at (100, -100) covers x 50..250 and y 340..490 in pixels. The strip checked
    // for spills starts at x 252, two pixels clear of the edge.
    Rect box = text->GetComponent<RectTransform>()->screenRect();
    EXPECT_GT(BrightIn(box), 500);
    EXPECT_EQ(BrightIn(Rect(box.xMax() + 2, box.y, 200, box.height)), 0);  // nothing spills past the width

    // With wrapping off only the newline in the string may break it, hence exactly two lines.
    text->wrap = false;
    text->text = "short\nand two lines";
    t.Step();
    ASSERT_TRUE(render->ReadPixels(pixels));
    EXPECT_EQ(text->lineCount(), 2);
}

// A popup that grows a pixel a frame is rendered from a ladder of sizes, each drawn shrunk to the
// size of the frame; once its size holds, it is rendered at exactly that size.
TEST_F(UiDrawing, AGrowingTextIsRenderedAtAFewSizesAndASteadyOneAtItsOwn) {
    ASSERT_TRUE(render->text().ok()) << "no font found";
    Text* text = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        text = &ui::CreateText(canvas, "Text", "Head PUNCH", 40, Color::white(), ui::kTopLeft, {100, -100}, {900, 300},
                               TextAnchor::UpperLeft);
        text->outline = text->shadow = false;
        text->wrap = false;
    });
    TextRenderer& tr = render->text();
    // Each call is one frame: the step advances time and DrawFrame renders the text at its current
    // size, which is what can add to the cached lines.
    auto drawn = [&] {
        t.Step();
        render->DrawFrame();
    };
    drawn();
    // Taken after the first draw at size 40, so the counts below cover only what the growth adds.
    const int before = tr.cachedLines();
    // One canvas unit is half a pixel: sizes 40 to 80 are 20 to 40 pixels.
    for (int size = 41; size <= 80; ++size) {
        text->fontSize = static_cast<float>(size);
        drawn();
        // The integer division turns canvas units into whole pixels: size 41 is measured at 20
        // pixels, size 80 at 40. Doubling brings the width back to canvas units. The 6% tolerance
        // leaves room for that rounding and for drawing from a shrunk rung.
        const float exact = static_cast<float>(tr.Measure("Head PUNCH", size / 2)) * 2.0f;
        EXPECT_NEAR(text->drawnWidth(), exact, exact * 0.06f) << "at size " << size;
    }
    // The loop also measures at 21 pixel sizes, so the upper bound of nine holds only if measuring
    // adds no cached line.
    const int growing = tr.cachedLines() - before;
    EXPECT_LE(growing, 9) << "rungs, not one picture per pixel size (21 sizes)";
    EXPECT_GE(growing, 4);
    // Holding size 80 for 40 frames must add one line and no more, and the drawn width then has to
    // match the 40-pixel measurement without the tolerance used above.
    for (int frame = 0; frame < 40; ++frame) drawn();
    EXPECT_EQ(tr.cachedLines() - before, growing + 1) << "the steady size rendered once more, exactly";
    EXPECT_FLOAT_EQ(text->drawnWidth(), static_cast<float>(tr.Measure("Head PUNCH", 40)) * 2.0f);
}

TEST_F(UiDrawing, AFilledImageCoversItsFillAmountOnly) {
    Image* bar = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        bar = &ui::CreateImage(canvas, "Bar", nullptr, Color::white(), ui::kBottomLeft, {200, 200}, {800, 100});
        bar->type = ImageType::Filled;
        bar->fillAmount = 0.25f;
    });
    t.Step();
    ASSERT_TRUE(render->ReadPixels(pixels));
    // 800×100 canvas units at (200, 200) are 400×50 pixels at (100, 100).
    EXPECT_EQ(Pixel({110, 125}), Color32(255, 255, 255, 255));
    // A quarter of the 400-pixel bar is 100 pixels, so the fill ends at x 200: 195 is still white
    // and 205 already shows the background.
    EXPECT_EQ(Pixel({195, 125}), Color32(255, 255, 255, 255));
    EXPECT_EQ(Pixel({205, 125}), Color32(0, 0, 0, 255));
    bar->fillFromEnd = true;
    // No Step is run after the change, so reading the pixels must draw the bar as it is now. The
    // filled quarter moves to x 400..500.
    ASSERT_TRUE(render->ReadPixels(pixels));
    EXPECT_EQ(Pixel({110, 125}), Color32(0, 0, 0, 255));
    EXPECT_EQ(Pixel({490, 125}), Color32(255, 255, 255, 255));
}

TEST_F(UiDrawing, ADisabledButtonLooksGreyedAndAPressedOneDarker) {
    Button* button = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        button = &ui::CreateButton(canvas, "Button", "", Color::white(), ui::kBottomLeft, {200, 200}, {400, 200});
    });
    t.Step();
    ASSERT_TRUE(render->ReadPixels(pixels));
    // The middle of the button. Its label is empty, so no glyph can cover the sampled pixel.
    const Vector2 face{200, 150};
    Color32 normal = Pixel(face);
    EXPECT_GT(normal.r, 200);

    Down(face);  // screen points: the button spans (100..300, 100..200)
    // The look is sampled after 0.3 s rather than on the next frame, which leaves time for a
    // gradual colour change.
    t.StepSeconds(0.3);
    ASSERT_TRUE(render->ReadPixels(pixels));
    EXPECT_LT(Pixel(face).r, normal.r - 20);
    Up(face);

    // The press has been released by now, so the darker pixel below comes from the disabled state
    // alone. For a normal red of 255 the limit is 127 + 10 = 137.
    button->interactable = false;
    t.StepSeconds(0.3);
    ASSERT_TRUE(render->ReadPixels(pixels));
    EXPECT_LT(Pixel(face).r, normal.r / 2 + 10);
}

TEST_F(UiDrawing, TheKeyboardFocusIsFramedAroundItsButton) {
    Button* button = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        button = &ui::CreateButton(canvas, "Play", "", Color(0.2f, 0.2f, 0.8f, 1), ui::kCenter, {}, {400, 200});
    });
    t.Step();
    const Rect box = button->GetComponent<RectTransform>()->screenRect();
    // Four pixels above the top edge, outside the button's own face. The 200×100 pixel button is
    // centred at (480, 270), so the point is (480, 324).
    const Vector2 justOutside{box.center().x, box.yMax() + 4};
    ASSERT_TRUE(render->ReadPixels(pixels));
    const Color32 before = Pixel(justOutside);
    EXPECT_LT(before.r, 60) << "no frame before a key is used";
    Input::InjectKey(SDL_SCANCODE_TAB, true);
    t.Step();
    // Press and release go into separate frames, so the key is seen held for one step.
    Input::InjectKey(SDL_SCANCODE_TAB, false);
    t.Step();
    ASSERT_TRUE(render->ReadPixels(pixels));
    const Color32 framed = Pixel(justOutside);
    // A bright yellowish colour is expected. The face is mostly blue, so the button itself could
    // not pass these limits.
    EXPECT_GT(framed.r, 200);
    EXPECT_GT(framed.g, 150);
    EXPECT_LT(framed.b, 120);
}

}  // namespace
}  // namespace fs
