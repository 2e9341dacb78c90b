// The menus' small behaviours: the snapping list and carousel (on scaled time, through real drags
// too), the self-hiding components and the object kept across scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/menus/ui_behaviours.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

using namespace fs;

namespace {

// The screen is 1920×1080 canvas units with the canvas centre in the middle of it.
constexpr Vector2 kScreenMiddle{960.0f, 540.0f};
constexpr float kButtonGap = 300.0f;

class UiBehaviours : public test::UiTest {
protected:
    UiBehaviours() : canvas(MakeCanvas()) {}
    ~UiBehaviours() override { Time::timeScale = 1.0f; }

    // A list whose content sits at `y` (x kept at 37, to see it left alone).
    SnapListVertical& MakeList(float rest, float minY, float maxY) {
        SnapListVertical* list = nullptr;
        Build([&] {
            GameObject& content = ui::CreateElement(canvas, "Content", ui::kTop, {37.0f, rest}, {600, 2000});
            list = &content.AddComponent<SnapListVertical>();
            list->rectContainer = &ui::RectOf(content);
            list->minY = minY;
            list->maxY = maxY;
            list->distance = {rest, rest - 400.0f};
        });
        return *list;
    }

    // A view with a centre marker and a row of buttons at the given x, by default 300 apart with the
    // first on the marker.
    // The view is a horizontal scroll rectangle that only drags (no inertia, no spring of its own),
    // and the carousel sits on it, so it hears the row's drags.
    SnapCarousel& MakeCarousel(const std::vector<float>& xs = {0, kButtonGap, 2 * kButtonGap, 3 * kButtonGap}) {
        SnapCarousel* carousel = nullptr;
        Build([&] {
            ScrollRect& view = ui::CreateScrollView(canvas, "Modes", ui::kCenter, {}, {1200, 400}, 0);
            view.horizontal = true;
            view.vertical = false;
            view.movementType = ScrollMovement::Unrestricted;
            view.inertia = false;
            RectTransform& row = *view.content;
            row.SetAnchor(ui::kCenter);
            row.pivot = ui::kCenter;
            row.sizeDelta = {1200, 300};
            row.anchoredPosition = {0, 12};
            carousel = &view.gameObject().AddComponent<SnapCarousel>();
            carousel->panel = &row;
            carousel->center = &ui::RectOf(ui::CreateElement(view.transform(), "Center", ui::kCenter, {}, {10, 10}));
            for (size_t i = 0; i < xs.size(); ++i)
                carousel->bttn.push_back(&ui::CreateButton(row.transform(), "Mode" + std::to_string(i), std::to_string(i),
                                                          ui::palette::kCool, ui::kCenter, {xs[i], 0}, {200, 200}));
        });
        t.Step();
        return *carousel;
    }

    Transform& canvas;
};

float Y(const SnapListVertical& list) { return list.rectContainer->anchoredPosition.y; }
float X(const SnapCarousel& carousel) { return carousel.panel->anchoredPosition.x; }

}  // namespace

// ---- the vertical list --------------------------------------------------------------------------

TEST_F(UiBehaviours, TheListGlidesToRestNearItAndOnlyItsEndsPullItFurtherOut) {
    // Rest is 0. `first` is where the first frame heads (NAN: nowhere); an end pulls the list only
    // until it is back inside the range, so it settles within a unit of the end.
    struct Case {
        const char* what;
        float minY, maxY, y;
        bool dragging;
        float first, settles, tolerance;
    };
    const float stays = NAN;
    const Case cases[] = {
        {"released 100 below rest", -1000, 1000, -100, false, 0, 0, 1e-3f},
        {"released 100 above rest", -1000, 1000, 100, false, 0, 0, 1e-3f},
        {"released exactly 240 away", -1000, 1000, -240, false, 0, 0, 1e-3f},
        {"released 300 away inside the range", -1000, 1000, -300, false, stays, -300, 0},
        {"dragged near rest", -1000, 1000, -100, true, stays, -100, 0},
        {"dragged below the bottom end, far from rest", -300, 1000, -600, true, -299, -299.5f, 0.5f},
        {"released above the top end, far from rest", -1000, 500, 900, false, 499, 499.5f, 0.5f},
        {"past the top end but within 240 of rest", -1000, 100, 200, false, 0, 0, 1e-3f},
        {"dragged past the top end but within 240 of rest", -1000, 100, 200, true, stays, 200, 0},
        // 241 away, the end pulls first; within 240 rest takes over, or the finger holds it.
        {"released past the top end, 241 from rest", -1000, 100, 241, false, 99, 0, 1e-3f},
        {"dragged past the top end, 241 from rest", -1000, 100, 241, true, 99, 241 - 142 / 3.0f, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SnapListVertical& list = MakeList(0, c.minY, c.maxY);
        if (c.dragging) list.StartDrag();
        t.Step();
        list.rectContainer->anchoredPosition.y = c.y;
        t.Step();
        // One frame moves a third of the way: 1/60 s × 20.
        EXPECT_NEAR(Y(list), std::isnan(c.first) ? c.y : c.y + (c.first - c.y) / 3.0f, 1e-3f);
        t.StepSeconds(2);
        EXPECT_NEAR(Y(list), c.settles, c.tolerance);
        EXPECT_FLOAT_EQ(list.rectContainer->anchoredPosition.x, 37.0f);
        list.gameObject().SetActive(false);
    }
}

TEST_F(UiBehaviours, AListDraggedFarPastItsEndIsPulledInWhileHeldAndStaysWhereLetGo) {
    SnapListVertical* list = nullptr;
    Build([&] {
        ScrollRect& view = ui::CreateScrollView(canvas, "Levels", ui::kCenter, {}, {600, 800}, 2000);
        view.movementType = ScrollMovement::Unrestricted;
        view.inertia = false;
        list = &view.gameObject().AddComponent<SnapListVertical>();
        list->rectContainer = view.content;
        list->minY = -300;
        list->maxY = 1500;
        list->distance = {0};
    });
    t.Step();
    const Vector2 grab{960, 900};
    Down(grab);
    Move(grab + Vector2{0, -20});   // the drag begins
    Move(grab + Vector2{0, -620});  // 600 below rest, 300 past the bottom end
    EXPECT_TRUE(list->dragging());
    t.StepSeconds(1);
    const float pulled = Y(*list);
    EXPECT_NEAR(pulled, -299.5f, 0.5f) << "pulled back inside the range while the finger is still down";
    Up(grab + Vector2{0, -620});
    EXPECT_FALSE(list->dragging());
    t.StepSeconds(1);
    EXPECT_FLOAT_EQ(Y(*list), pulled) << "over 240 from rest and inside the range: left there";

    // Dragged back near rest, it waits for the release, then glides home.
    Down(grab);
    Move(grab + Vector2{0, 20});
    Move(grab + Vector2{0, 220});
    t.StepSeconds(0.5);
    EXPECT_NEAR(Y(*list), pulled + 200.0f, 1e-3f);
    Up(grab + Vector2{0, 220});
    t.StepSeconds(2);
    EXPECT_NEAR(Y(*list), 0.0f, 1e-3f);
}

// ---- the carousel -------------------------------------------------------------------------------

TEST_F(UiBehaviours, TheCarouselMeasuresItsSpacingOnceFromTheFirstTwoButtons) {
    struct Case {
        float first, second;
        int spacing;
    };
    for (const Case& c : {Case{0, 300, 300}, Case{10.9f, 311.6f, 300}, Case{300, -250.5f, 550}}) {
        SnapCarousel& carousel = MakeCarousel({c.first, c.second, 900});
        EXPECT_EQ(carousel.spacing(), c.spacing) << c.first << " to " << c.second;
        EXPECT_EQ(carousel.distances().size(), 3u);
        carousel.bttn[1]->GetComponent<RectTransform>()->anchoredPosition.x += 1000;
        t.Step();
        EXPECT_EQ(carousel.spacing(), c.spacing) << "measured at start only";
        carousel.gameObject().SetActive(false);
    }
}

TEST_F(UiBehaviours, TheNearestButtonIsTheClosestToTheMiddleAndTheLaterOneOnATie) {
    SnapCarousel& carousel = MakeCarousel();
    carousel.StartDrag();  // held, so the row stays where each case puts it
    struct Case {
        float rowX;
        int nearest;
    };
    const Case cases[] = {{0, 0}, {400, 0}, {-149, 0}, {-150, 1}, {-151, 1}, {-449, 1}, {-450, 2}, {-900, 3}, {-5000, 3}};
    for (const Case& c : cases) {
        carousel.panel->anchoredPosition.x = c.rowX;
        t.Step();
        EXPECT_EQ(carousel.nearest(), c.nearest) << "row at " << c.rowX;
        EXPECT_FLOAT_EQ(X(carousel), c.rowX);
    }
    carousel.panel->anchoredPosition.x = -150;
    t.Step();
    EXPECT_EQ(carousel.distances(), (std::vector<float>{15000, 15000, 45000, 75000}));
}

TEST_F(UiBehaviours, TheCarouselCentresTheLaterButtonOfATieOnceADragEnds) {
    SnapCarousel& carousel = MakeCarousel();
    Down(kScreenMiddle);  // on the first button: the row takes the drag from it
    Move(kScreenMiddle + Vector2{-20, 0});
    Move(kScreenMiddle + Vector2{-470, 0});  // the middle exactly between the second and third buttons
    EXPECT_TRUE(carousel.dragging());
    t.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(carousel), -450.0f) << "held by the finger";
    EXPECT_EQ(carousel.nearest(), 2);
    Up(kScreenMiddle + Vector2{-470, 0});
    EXPECT_FALSE(carousel.dragging());
    // Moving again in the very frame of the release: a sixth of the way (1/60 s × 10) to −600.
    EXPECT_NEAR(X(carousel), -475.0f, 1e-3f);
    t.StepSeconds(2);
    EXPECT_NEAR(X(carousel), -600.0f, 1e-3f);
    EXPECT_FLOAT_EQ(carousel.panel->anchoredPosition.y, 12.0f);

    // Held through the calls as well as the events.
    carousel.StartDrag();
    carousel.panel->anchoredPosition.x = -700;
    t.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(X(carousel), -700.0f);
    carousel.UnDrag();
    t.StepSeconds(2);
    EXPECT_NEAR(X(carousel), -600.0f, 1e-3f);
}

TEST_F(UiBehaviours, AMissingButtonIsNeverCentredAndAMissingMiddleStopsTheRow) {
    SnapCarousel& carousel = MakeCarousel();
    carousel.panel->anchoredPosition.x = -150;  // a tie the second button would win
    Destroy(carousel.bttn[1]->gameObject());
    t.StepSeconds(2);
    EXPECT_EQ(carousel.nearest(), 0);
    EXPECT_NEAR(X(carousel), 0.0f, 1e-3f);

    Destroy(carousel.center->gameObject());
    t.Step();
    carousel.panel->anchoredPosition.x = -300;
    t.StepSeconds(1);
    EXPECT_FLOAT_EQ(X(carousel), -300.0f);
}

// ---- both, on scaled time -----------------------------------------------------------------------

TEST_F(UiBehaviours, BothSnapByTheScaledFrameTimeAndStandStillWhileTheGameIsFrozen) {
    SnapListVertical& list = MakeList(0, -1000, 1000);
    SnapCarousel& carousel = MakeCarousel();
    struct Case {
        float timeScale;
        double frameSeconds;
    };
    for (const Case& c : {Case{0, 1.0 / 60}, Case{0.25f, 1.0 / 60}, Case{1, 1.0 / 60}, Case{1, 0.05}, Case{1, 0.2}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", frame " << c.frameSeconds);
        Time::timeScale = c.timeScale;
        t.frameSeconds = c.frameSeconds;
        list.rectContainer->anchoredPosition.y = -100;
        carousel.panel->anchoredPosition.x = -100;  // the first button is nearest: the row heads for 0
        t.Step();
        const float dt = static_cast<float>(c.frameSeconds) * c.timeScale;
        EXPECT_NEAR(Y(list), -100.0f + 100.0f * std::min(1.0f, dt * 20.0f), 1e-3f);
        EXPECT_NEAR(X(carousel), -100.0f + 100.0f * std::min(1.0f, dt * 10.0f), 1e-3f);
    }
}

// ---- hiding -------------------------------------------------------------------------------------

TEST_F(UiBehaviours, TheHidersHideTheirParentOrThemselvesWhenCalledOrAnimated) {
    struct Case {
        bool parent;    // HideParentOnCall, else HideSelfOnCall
        bool animated;  // through an animation event, else a direct call
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << (c.parent ? "HideParent" : "disableGo") << (c.animated ? " animated" : " called"));
        GameObject* panel = nullptr;
        GameObject* closer = nullptr;
        Build([&] {
            panel = &ui::CreateElement(canvas, "Panel", ui::kCenter, {}, {400, 400});
            closer = &ui::CreateElement(panel->transform(), "Closer", ui::kCenter, {}, {100, 100});
        });
        HideParentOnCall* hideParent = c.parent ? &closer->AddComponent<HideParentOnCall>() : nullptr;
        HideSelfOnCall* hideSelf = c.parent ? nullptr : &closer->AddComponent<HideSelfOnCall>();
        if (c.animated) {
            Animator& anim = closer->AddComponent<Animator>();
            AnimationClip clip;
            clip.name = "Close";
            clip.events = {{0.25f, c.parent ? "HideParent" : "disableGo"}};
            anim.AddClip(clip);
            anim.Play("Close");
            t.StepSeconds(0.1);
            EXPECT_TRUE(closer->activeInHierarchy()) << "not before its time";
            t.StepSeconds(0.3);
        } else if (hideParent) {
            hideParent->HideParent();
        } else {
            hideSelf->disableGo();
        }
        EXPECT_EQ(panel->activeSelf(), !c.parent);
        EXPECT_EQ(closer->activeSelf(), c.parent);
        EXPECT_FALSE(closer->activeInHierarchy());
    }

    // Another animation event is not theirs, and a root has no parent to hide.
    GameObject& root = GameObject::Create("Loose");
    EXPECT_FALSE(root.AddComponent<HideParentOnCall>().OnAnimationEvent("disableGo"));
    EXPECT_FALSE(root.AddComponent<HideSelfOnCall>().OnAnimationEvent("HideParent"));
    root.GetComponent<HideParentOnCall>()->HideParent();
    EXPECT_TRUE(root.activeSelf());
}

// ---- keeping across scenes ----------------------------------------------------------------------

TEST(KeepAcrossScenes, ItsObjectAndTheRootAboveItOutliveASceneLoad) {
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "on a child" : "on a root");
        test::TestRuntime t;
        Ref<GameObject> keeper, keeperRoot, plain;
        SceneManager::Register("Menu", [&](Scene&) {
            GameObject& music = GameObject::Create("Music");
            GameObject& player = GameObject::Create("Player", &music.transform());
            (onChild ? player : music).AddComponent<KeepAcrossScenes>();
            keeper = onChild ? &player : &music;
            keeperRoot = &music;
            plain = &GameObject::Create("Panel");
        });
        SceneManager::Register("Street_1", [](Scene&) { GameObject::Create("Arena"); });
        ASSERT_TRUE(SceneManager::LoadScene("Menu"));
        t.Step();
        ASSERT_TRUE(keeper && plain);
        EXPECT_EQ(&keeperRoot->scene(), &t.rt->persistentScene()) << "moved out of the menu when created";
        ASSERT_TRUE(SceneManager::LoadScene("Street_1"));
        t.Step(2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Street_1");
        ASSERT_TRUE(keeper);
        ASSERT_TRUE(keeperRoot);
        EXPECT_TRUE(keeper->activeInHierarchy());
        EXPECT_EQ(keeper->transform().parent() != nullptr, onChild);
        EXPECT_FALSE(plain) << "the rest of the menu goes";
        EXPECT_NE(GameObject::Find("Arena"), nullptr);
    }
}
