/*
 * Plays animation clips and alpha tweens on a canvas image and compares its scale, alpha, position
 * and rotation with values worked out by hand. A test builds the image, adds the component, starts
 * it with Rebind or ResetToBeginning and then advances time with t.Step. Expected numbers follow
 * from the step count times t.frameSeconds. Event handlers and finish listeners write into locals
 * of the test, which shows what fired, how often and in what order.
 */
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/ui/alpha_tween.hpp"
#include "platform/ui/animator.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

class Animation : public test::UiTest {
protected:
    Image& MakeImage() {
        Image* img = nullptr;
        Build([&] {
            Transform& canvas = ui::CreateCanvas("Canvas").transform();
            img = &ui::CreateImage(canvas, "Title", nullptr, Color::white(), ui::kCenter, {}, {100, 100});
        });
        return *img;
    }
    // Keys are {time, value}. The alpha track ends at 0.5 s while the other tracks run to 1 s, so
    // a sample after 0.5 s also checks that a finished track holds its last value.
    static AnimationClip Appear() {
        AnimationClip c;
        c.name = "Appear";
        c.scale = {{0, 0.5f}, {1, 1.5f}};
        c.alpha = {{0, 0}, {0.5f, 1}};
        c.positionY = {{0, -100}, {1, 0}};
        c.rotation = {{0, 90}, {1, 0}};
        c.events = {{0.5f, "Halfway"}, {1.0f, "Done"}};
        return c;
    }
};

TEST_F(Animation, AnimatorResetReturnsToTheFirstStateAndPlaysAgain) {
    Image& img = MakeImage();
    auto& anim = img.gameObject().AddComponent<Animator>();
    anim.AddClip(Appear());
    AnimationClip idle;
    idle.name = "Idle";
    idle.scale = {{0, 2}};
    anim.AddClip(idle);
    std::vector<std::string> events;
    anim.AddEventHandler("Halfway", [&] { events.push_back("Halfway"); });
    anim.AddEventHandler("Done", [&] { events.push_back("Done"); });
    // The clips and handlers are in place before this starts playback, which begins with Appear,
    // the clip that was added first.
    anim.Rebind();
    t.frameSeconds = 0.25;
    RectTransform& rt = *img.GetComponent<RectTransform>();

    t.Step(3);  // 0.75 s in
    // At 0.75 s scale is 0.5 + 0.75 * 1 = 1.25, y is -100 + 75 = -25 and rotation is 90 * 0.25 =
    // 22.5. Only the 0.5 s event has been passed.
    EXPECT_NEAR(img.transform().localScale().x, 1.25f, 1e-4f);
    EXPECT_NEAR(img.color.a, 1.0f, 1e-4f);
    EXPECT_NEAR(rt.anchoredPosition.y, -25.0f, 1e-3f);
    EXPECT_NEAR(img.transform().localRotation(), 22.5f, 1e-3f);
    EXPECT_EQ(events, std::vector<std::string>{"Halfway"});

    anim.Play("Idle");
    // No Step lies between Play and this check, so Play itself must apply the first key of the new
    // clip.
    EXPECT_EQ(img.transform().localScale().x, 2.0f);

    anim.Rebind();  // back to the default clip's first frame, at once
    EXPECT_EQ(anim.currentClip(), "Appear");
    EXPECT_NEAR(img.transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(img.color.a, 0.0f, 1e-4f);
    EXPECT_NEAR(rt.anchoredPosition.y, -100.0f, 1e-3f);
    t.Step(4);
    // Four more frames of 0.25 s reach 1.0 s. The list still holds the Halfway of the first run,
    // so the replay adds a second one and then Done, which fires exactly on the last key.
    EXPECT_EQ(events, (std::vector<std::string>{"Halfway", "Halfway", "Done"}));
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(img.transform().localScale().x, 1.5f, 1e-4f);
}

TEST_F(Animation, AnimatorsRunOnRealTimeAndStopWhenDisabled) {
    Image& img = MakeImage();
    auto& anim = img.gameObject().AddComponent<Animator>();
    anim.AddClip(Appear());
    anim.AddEventHandler("Halfway", [] {});
    anim.AddEventHandler("Done", [] {});
    anim.Rebind();
    Time::timeScale = 0.0f;  // the game is frozen; screens still animate
    t.frameSeconds = 0.5;
    t.Step();
    // One 0.5 s frame gives 0.5 + 0.5 = 1.0 although the time scale is zero. If the disabled
    // animator went on running, the next frame would bring 1.5.
    EXPECT_NEAR(img.transform().localScale().x, 1.0f, 1e-4f);
    anim.SetEnabled(false);
    t.Step();
    EXPECT_NEAR(img.transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(Animation, AnEventWithoutAHandlerIsReported) {
    Image& img = MakeImage();
    auto& anim = img.gameObject().AddComponent<Animator>();
    AnimationClip c;
    c.name = "Blink";
    c.events = {{0.1f, "Nobody"}};
    anim.AddClip(c);
    // The capture has to exist before playback starts, so that the report about the event at 0.1 s
    // lands in it.
    LogCapture log;
    anim.Rebind();
    t.Step(10);
    EXPECT_TRUE(log.contains("Nobody"));
    EXPECT_FALSE(anim.Play("Missing"));
    EXPECT_TRUE(log.contains("no clip named \"Missing\""));
}

TEST_F(Animation, AlphaTweenValuesOverTime) {
    struct Case {
        Ease ease;
        float from, to;
        std::vector<float> expected;  // after each 0.125 s frame of a 0.5 s tween
    };
    // Frames of 0.125 s are quarters of the tween. Linear from 1 to 0.2 loses 0.8 * 0.25 = 0.2 a
    // frame, and EaseIn squares the progress, so 0.25 becomes 0.0625. The fifth value lies past
    // the end: the tween must hold there and not finish twice.
    const Case cases[] = {
        {Ease::Linear, 0, 1, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {Ease::Linear, 1, 0.2f, {0.8f, 0.6f, 0.4f, 0.2f, 0.2f}},
        {Ease::EaseIn, 0, 1, {0.0625f, 0.25f, 0.5625f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        Image& img = MakeImage();
        auto& tween = img.gameObject().AddComponent<AlphaTween>();
        tween.from = c.from;
        tween.to = c.to;
        tween.duration = 0.5f;
        tween.ease = c.ease;
        int finished = 0;
        tween.onFinished.AddListener([&] { ++finished; });
        tween.ResetToBeginning();
        EXPECT_FLOAT_EQ(img.color.a, Mathf::Clamp01(c.from));
        t.frameSeconds = 0.125;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            t.Step();
            EXPECT_NEAR(tween.value(), c.expected[i], 1e-4f) << "frame " << i;
            EXPECT_NEAR(img.color.a, c.expected[i], 1e-4f);
        }
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(tween.enabled());

        // The finished tween has disabled itself, so it is rewound and started again. Two frames
        // must then give the second expected value, even with the time scale at zero.
        tween.ResetToBeginning();
        tween.PlayForward();
        Time::timeScale = 0.0f;  // tweens ignore the time scale by default
        t.Step(2);
        EXPECT_NEAR(tween.value(), c.expected[1], 1e-4f);
        Time::timeScale = 1.0f;
        Destroy(*SceneManager::GetActiveScene().roots().back());
        t.Step();
    }
}

}  // namespace
}  // namespace fs
