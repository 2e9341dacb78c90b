/*
 * Checks where UI rectangles end up on the screen and how scroll lists limit their movement. The
 * layout tests build elements, call Canvas::ForceUpdateCanvases to place them without running a
 * frame, and compare screenRect with computed pixels. The list tests send drags or wheel notches
 * and read the content's anchoredPosition.y, which is 0 at the top and grows as the list scrolls
 * down. Where a test needs another screen size, it sets it before building, because scale and
 * positions derive from it.
 */
#include "platform/render/camera.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

using test::UiTest;

TEST_F(UiTest, RectTransformsPlaceThemselvesByAnchorsPivotAndSize) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // on the 1920×1080 screen
    };
    // The pivot lands at the anchor plus the position. For the top-left case that is (20, 1080 -
    // 30), and the 50-high box hangs below it, so y is 1000. With separate anchors the size is
    // added to the span between them: 1920 - 40 = 1880 wide and 1080 - 60 = 1020 high.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 1000, 100, 50}},
        {"bottom-right, pivot centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {80, 80}, {1780, 60, 80, 80}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30, 1880, 1020}},
        {"a band across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = nullptr;
        Build([&] {
            Transform& canvas = ui::CreateCanvas("Canvas").transform();
            rt = &ui::RectOf(GameObject::Create("Element", &canvas));
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.position;
            rt->sizeDelta = c.size;
        });
        Canvas::ForceUpdateCanvases();
        Rect r = rt->screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-2f) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-2f) << c.what;
        EXPECT_NEAR(r.width, c.expected.width, 1e-2f) << c.what;
        EXPECT_NEAR(r.height, c.expected.height, 1e-2f) << c.what;
        // Removes the newest root, the canvas of this case, before the next case builds its own.
        Destroy(*SceneManager::GetActiveScene().roots().back());
        t.Step();
    }
}

TEST_F(UiTest, ScreenCanvasesScaleFromTheReferenceResolution) {
    Screen::SetFallbackSize(1280, 720);
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    Build([&] {
        GameObject& c = ui::CreateCanvas("Canvas");
        canvas = c.GetComponent<Canvas>();
        rt = &ui::RectOf(ui::CreateElement(c.transform(), "Corner", ui::kTopRight, {-60, -60}, {300, 150}));
    });
    Canvas::ForceUpdateCanvases();
    // 1280 / 1920 and 720 / 1080 are both 2/3. The margin of 60 units thus becomes 40 pixels and
    // the width of 300 becomes 200.
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-5f);
    Rect r = rt->screenRect();
    EXPECT_NEAR(r.xMax(), 1280 - 40, 1e-2f);
    EXPECT_NEAR(r.yMax(), 720 - 40, 1e-2f);
    EXPECT_NEAR(r.width, 200, 1e-2f);
    // Rotation and scale come from the Transform and turn about the pivot.
    rt->transform().SetLocalScale({2, 2, 1});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->screenRect().width, 400, 1e-2f);
    // The width doubles to 400 while the right edge stays put, since the element turns and scales
    // about a pivot in its top-right corner.
    EXPECT_NEAR(rt->screenRect().xMax(), 1280 - 40, 1e-2f);
}

TEST_F(UiTest, WorldCanvasesFollowTheCamera) {
    Screen::SetFallbackSize(1000, 500);
    RectTransform* label = nullptr;
    Build([&] {
        // The orthographic size is half the visible height, so 10 world units fill 500 pixels.
        GameObject::Create("Camera").AddComponent<Camera>().orthographicSize = 5;  // 50 px a unit
        GameObject& c = GameObject::Create("Floating");
        c.AddComponent<RectTransform>().sizeDelta = {200, 100};
        c.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
        c.transform().SetPosition({2, 1, 0});
        c.transform().SetLocalScale({0.01f, 0.01f, 1});  // 100 canvas units a world unit
        label = &ui::RectOf(ui::CreateElement(c.transform(), "Label", ui::kCenter, {}, {200, 100}));
    });
    Canvas::ForceUpdateCanvases();
    Rect r = label->screenRect();
    // The canvas at world (2, 1) lies 100 pixels right of and 50 above the screen centre (500,
    // 250). The label is 200 * 0.01 = 2 world units wide, which makes 100 pixels.
    EXPECT_NEAR(r.center().x, 500 + 2 * 50, 1e-2f);
    EXPECT_NEAR(r.center().y, 250 + 1 * 50, 1e-2f);
    EXPECT_NEAR(r.width, 100, 1e-2f);
}

TEST_F(UiTest, AListPulledPastItsEndSpringsBack) {
    ScrollRect* list = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        list = &ui::CreateScrollView(canvas, "List", ui::kBottomLeft, {0, 0}, {400, 400}, 1000);
        Image& bg = ui::CreateImage(list->content->transform(), "Rows", nullptr, Color::white(), ui::kTop, {}, {400, 1000});
        bg.raycastTarget = true;
    });
    t.Step();
    Down({200, 200});
    Move({200, 100});  // pull down: the top of the list comes away from the top of the view
    Move({200, 0});
    // Read while the finger is still down, because the spring pulls the content back after the
    // release.
    float pulled = list->content->anchoredPosition.y;
    EXPECT_LT(pulled, -20.0f);
    EXPECT_GT(pulled, -200.0f);  // resisted: less than the finger's 200
    Up({200, 0});
    // One second is enough for the spring to bring the content within half a unit of the top.
    t.StepSeconds(1.0);
    EXPECT_NEAR(list->content->anchoredPosition.y, 0.0f, 0.5f);

    // Within its range a list stays where it was let go (no inertia here).
    list->inertia = false;
    Down({200, 100});
    Move({200, 200});
    Move({200, 300});
    Up({200, 300});
    t.StepSeconds(1.0);
    // The finger travels 200 but the content only 100: the first move begins the drag, and the
    // list follows from there. The result lies inside the range 0..600, so no spring acts on it.
    EXPECT_NEAR(list->content->anchoredPosition.y, 100.0f, 1.0f);
}

}  // namespace
}  // namespace fs

namespace fs {
namespace {

using test::UiTest;

TEST_F(UiTest, TheMouseWheelScrollsTheListUnderThePointerWithinItsEnds) {
    ScrollRect* list = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        list = &ui::CreateScrollView(canvas, "List", ui::kBottomLeft, {0, 0}, {400, 400}, 1000);
    });
    InputSystem& input = *Runtime::System<InputSystem>();
    // The pointer is moved before the notches are injected, because the scroll goes to the list
    // under it. The step then delivers both.
    auto wheel = [&](float notches, Vector2 at) {
        input.MouseMoved(at);
        Input::InjectScroll({0, notches});
        t.Step();
    };
    wheel(-2, {200, 200});  // towards the user: further down the list
    // Negative notches raise the content's y, by scrollSensitivity for each notch.
    EXPECT_NEAR(list->content->anchoredPosition.y, 2 * list->scrollSensitivity, 1e-3f);
    // Five notches back would overshoot the two made before, so the position must be clamped to 0
    // at once, without the overpull a drag allows.
    wheel(5, {200, 200});   // far past the top: stops at the top
    EXPECT_NEAR(list->content->anchoredPosition.y, 0.0f, 1e-3f);
    // The point lies outside the 400×400 view in the bottom-left corner.
    wheel(-2, {800, 800});  // elsewhere on the screen: the list stays put
    EXPECT_NEAR(list->content->anchoredPosition.y, 0.0f, 1e-3f);
    wheel(-50, {200, 200}); // far past the bottom: stops at the last row
    // The last reachable position is the content height less the view height, 1000 - 400 = 600.
    EXPECT_NEAR(list->content->anchoredPosition.y, 600.0f, 1e-3f);
}

}  // namespace
}  // namespace fs
