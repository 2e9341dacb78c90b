/*
 * Builds one demonstration scene in two halves: BuildWorld makes the camera, sprites, particles
 * and a text in world space, and BuildUi makes the screen canvas with its controls.
 * RegisterUiGallery ties both to the scene name, so nothing is created until that scene is built.
 * Controls report through listeners and named input axes: buttons raise a counter in
 * GalleryReadout, joysticks feed axes, and GalleryReadout turns both into label text on each
 * update. Spin and the animation clips supply the motion that needs no input.
 */
#include "content/gallery/ui_gallery.hpp"

#include <cstdio>
#include <string>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/alpha_tween.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_factory.hpp"
#include "platform/ui/virtual_joystick.hpp"

namespace fs {

namespace {

using namespace ui;

// Formats with a set number of decimals, rounding as printf does: 0.456 with 2 decimals gives
// "0.46". snprintf is bounded by the 32 byte buffer, so a longer result is cut short rather than
// written past the end.
std::string Fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

// Shows the two joysticks' axes as they read through Input, and the click counter.
class GalleryReadout final : public Component {
public:
    // BuildUi fills these three after the component has been added, one by one as the labels are
    // made. Update tests each before writing, so a label that is not set is skipped.
    Ref<Text> leftAxes;
    Ref<Text> rightAxes;
    Ref<Text> clicks;
    // Raised by the button listeners in BuildUi, which never touch the label; the new number shows
    // at the next Update.
    int clickCount = 0;

    void Update() override {
        if (leftAxes) leftAxes->text = "MoveX " + Fixed(Input::GetAxis("MoveX"), 2) + "   MoveY " + Fixed(Input::GetAxis("MoveY"), 2);
        if (rightAxes) rightAxes->text = "MoveX2 " + Fixed(Input::GetAxis("MoveX2"), 2) + "   MoveY2 " + Fixed(Input::GetAxis("MoveY2"), 2);
        if (clicks) clicks->text = "Clicks: " + std::to_string(clickCount);
    }
};

// Spins a world sprite slowly so rotation shows.
class Spin final : public Component {
public:
    float degreesPerSecond = 30.0f;
    // Multiplying by deltaTime makes the speed independent of the frame rate: at 40 degrees per
    // second a full turn takes 9 seconds.
    void Update() override { transform().Rotate(degreesPerSecond * Time::deltaTime); }
};

// Places everything by fixed world coordinates, from the two sprite rows at the top to the
// particles and the floating text near the bottom. Moving one group means checking its neighbours
// by hand, since nothing here arranges them.
void BuildWorld() {
    GameObject& camGo = GameObject::Create("Main Camera");
    Camera& cam = camGo.AddComponent<Camera>();
    cam.orthographicSize = 5.4f;
    cam.backgroundColor = gallery::kBackground;

    // A soft floor glow behind everything, for depth.
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, -6.2f, 0});
    auto& floorSprite = floor.AddComponent<SpriteRenderer>();
    floorSprite.sprite = Sprites::Get(SpriteShape::Glow);
    floorSprite.size = {26, 6};
    floorSprite.color = Color(0.35f, 0.45f, 0.9f, 0.35f);
    // Lower than the -1 of the sprite shadows, so the glow stays behind them as well.
    floorSprite.sortingOrder = -10;

    struct Item {
        SpriteShape shape;
        Color color;
        Vector2 size;
    };
    // The row call below passes the length as a plain 10, so an entry added or removed here has to
    // change that number too; a count larger than the table would read past its end. The same
    // holds for the icons.
    const Item shapes[] = {
        {SpriteShape::Circle, {0.98f, 0.42f, 0.38f, 1}, {0.9f, 0.9f}},
        {SpriteShape::Capsule, {0.99f, 0.7f, 0.25f, 1}, {1.5f, 0.6f}},
        {SpriteShape::Box, {0.98f, 0.9f, 0.35f, 1}, {0.85f, 0.85f}},
        {SpriteShape::RoundedBox, {0.5f, 0.88f, 0.45f, 1}, {0.9f, 0.9f}},
        {SpriteShape::Triangle, {0.3f, 0.85f, 0.8f, 1}, {0.95f, 0.95f}},
        {SpriteShape::Pentagon, {0.35f, 0.65f, 1.0f, 1}, {0.95f, 0.95f}},
        {SpriteShape::Hexagon, {0.55f, 0.5f, 1.0f, 1}, {0.95f, 0.95f}},
        {SpriteShape::Octagon, {0.8f, 0.45f, 0.95f, 1}, {0.95f, 0.95f}},
        {SpriteShape::Star, {1.0f, 0.85f, 0.2f, 1}, {1.0f, 1.0f}},
        {SpriteShape::Ring, {0.95f, 0.95f, 1.0f, 1}, {0.95f, 0.95f}},
    };
    const Item icons[] = {
        {SpriteShape::Coin, {1.0f, 0.78f, 0.2f, 1}, {0.9f, 0.9f}},
        {SpriteShape::Lock, {0.78f, 0.8f, 0.88f, 1}, {0.9f, 0.9f}},
        {SpriteShape::Pause, {1, 1, 1, 1}, {0.8f, 0.8f}},
        {SpriteShape::Gift, {1.0f, 0.45f, 0.6f, 1}, {0.9f, 0.9f}},
        {SpriteShape::Tick, {0.4f, 0.92f, 0.45f, 1}, {0.85f, 0.85f}},
        {SpriteShape::Cross, {1.0f, 0.38f, 0.35f, 1}, {0.8f, 0.8f}},
        {SpriteShape::Play, {0.45f, 0.85f, 1.0f, 1}, {0.85f, 0.85f}},
        {SpriteShape::Heart, {1.0f, 0.3f, 0.42f, 1}, {0.9f, 0.9f}},
        {SpriteShape::Glow, {1.0f, 0.95f, 0.6f, 1}, {1.0f, 1.0f}},
        {SpriteShape::Panel, {0.3f, 0.75f, 1.0f, 1}, {1.2f, 0.7f}},
    };
    auto row = [](const Item* items, int n, float y, const char* prefix, bool spin) {
        for (int i = 0; i < n; ++i) {
            GameObject& go = GameObject::Create(std::string(prefix) + std::to_string(i));
            // Ten items at a step of 1.6 run from -7.2 to 7.2, which centres the row on x = 0. An
            // eleventh would land at 8.8 and push the row off centre.
            go.transform().SetPosition({-7.2f + 1.6f * static_cast<float>(i), y, 0});
            auto& sr = go.AddComponent<SpriteRenderer>();
            sr.sprite = Sprites::Get(items[i].shape);
            sr.color = items[i].color;
            sr.size = items[i].size;
            // A soft shadow under each sprite sells the "sticker" look.
            GameObject& shadow = GameObject::Create("Shadow", &go.transform());
            // The shadow is a child of its sprite, so it follows the sprite's position. On a
            // spinning shape the small offset turns along with it.
            shadow.transform().SetLocalPosition({0.05f, -0.08f, 0});
            auto& ss = shadow.AddComponent<SpriteRenderer>();
            // Sprite and size are copied from sr, so this has to come after sr has been filled in.
            ss.sprite = sr.sprite;
            ss.size = sr.size;
            ss.color = Color(0, 0, 0, 0.3f);
            ss.sortingOrder = -1;
            // Only the star and the hexagon turn, and only in a row that asks for it; the icon row
            // passes false.
            if (spin && (items[i].shape == SpriteShape::Star || items[i].shape == SpriteShape::Hexagon))
                go.AddComponent<Spin>().degreesPerSecond = 40.0f;
        }
    };
    row(shapes, 10, 3.3f, "Shape", true);
    row(icons, 10, 2.15f, "Icon", false);

    // Particles: a fountain and a firework that bursts every second.
    GameObject& fountain = GameObject::Create("Fountain");
    fountain.transform().SetPosition({-2.9f, -4.9f, 0});
    auto& f = fountain.AddComponent<ParticleSystem>();
    // At 70 particles per second and a longest life of 1.2 seconds about 84 are alive at once,
    // well under the limit of 200. Raising the rate or the lifetime much further would make that
    // limit cut the stream.
    f.rateOverTime = 70;
    f.startSpeed = {4.0f, 5.2f};
    f.startLifetime = {0.9f, 1.2f};
    f.startSize = {0.18f, 0.34f};
    f.coneAngle = 24;
    f.gravityModifier = 0.9f;
    f.startColor = Color(0.45f, 0.8f, 1.0f, 1);
    f.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    f.sizeOverLifetimeEnd = 0.4f;
    f.maxParticles = 200;

    GameObject& burst = GameObject::Create("Sparks");
    burst.transform().SetPosition({2.9f, -4.0f, 0});
    auto& b = burst.AddComponent<ParticleSystem>();
    b.rateOverTime = 0;
    // With no steady rate, all sparks come from this burst: 40 at time 0. The longest of them
    // lives 1.0 seconds, less than the 1.1 second duration, so a burst has faded before the
    // duration is over.
    b.bursts = {{0.0f, 40}};
    b.duration = 1.1f;
    b.coneAngle = 360;
    b.startSpeed = {1.2f, 2.8f};
    b.startLifetime = {0.6f, 1.0f};
    b.startSize = {0.14f, 0.3f};
    b.drag = 1.8f;
    b.gravityModifier = 0.15f;
    b.startColor = Color(1.0f, 0.8f, 0.3f, 1);
    b.colorOverLifetimeEnd = Color(1.0f, 0.3f, 0.2f, 0);
    b.sizeOverLifetimeEnd = 0.3f;
    b.maxParticles = 120;
    // A fixed seed, so that the sparks do not depend on a seed that changes between runs.
    b.randomSeed = 7;

    // A floating hit text on a world canvas, rising and fading in a loop.
    GameObject& worldCanvas = GameObject::Create("World Canvas");
    worldCanvas.transform().SetPosition({0.0f, -4.5f, 0});
    // Brings canvas units down to world units: the 400 by 120 canvas covers 4 by 1.2 units in the
    // world. Sizes and animation offsets below are still given in canvas units.
    worldCanvas.transform().SetLocalScale({0.01f, 0.01f, 1});
    auto& wrt = worldCanvas.AddComponent<RectTransform>();
    wrt.sizeDelta = {400, 120};
    worldCanvas.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    Text& hit = CreateText(worldCanvas.transform(), "FloatingText", "PUNCH! +25", 52, palette::kAccent, kCenter, {}, {400, 120});
    hit.wrap = false;
    RectOf(hit.gameObject()).pivot = kCenter;
    auto& anim = hit.gameObject().AddComponent<Animator>();
    AnimationClip rise;
    rise.name = "Rise";
    rise.loop = true;
    // Climbs 90 canvas units, which is 0.9 world units after the canvas scale.
    rise.positionY = {{0, -30}, {1.6f, 60, Ease::EaseOut}};
    // Alpha is 0 at both ends of the clip, so the jump from the top back to the start is not seen
    // when it loops.
    rise.alpha = {{0, 0}, {0.2f, 1}, {1.2f, 1}, {1.6f, 0}};
    rise.scale = {{0, 0.6f}, {0.25f, 1.1f, Ease::BackOut}, {0.4f, 1.0f}};
    anim.AddClip(std::move(rise));
}

// Lays out the screen canvas by anchor and offset, so each group keeps to its own edge or corner.
// The readout component goes on the canvas first and receives its labels later, as they are
// created.
void BuildUi() {
    GameObject& canvasGo = CreateCanvas("Gallery Canvas", 0);
    Transform& root = canvasGo.transform();
    auto& readout = canvasGo.AddComponent<GalleryReadout>();

    Text& title = CreateText(root, "Title", "FLAILSTICK  UI  GALLERY", 78, palette::kText, kTop, {0, -28}, {1400, 110});
    title.outlineColor = palette::kInk;
    title.outlineWidth = 6;
    auto& pop = title.gameObject().AddComponent<Animator>();
    AnimationClip appear;
    appear.name = "Appear";
    // Grows from 0.3 to full size, with BackOut carrying it slightly past 1.0 before it settles.
    appear.scale = {{0, 0.3f}, {0.35f, 1.0f, Ease::BackOut}};
    appear.alpha = {{0, 0}, {0.2f, 1}};
    pop.AddClip(std::move(appear));

    // Text sizes, left.
    Image& sizes = CreatePanel(root, "Text Sizes", palette::kPanel, kTopLeft, {40, -395}, {500, 310});
    Transform& st = sizes.transform();
    CreateText(st, "Size64", "Knockout!", 64, palette::kAccent, kTop, {0, -14}, {480, 84});
    CreateText(st, "Size42", "Round 3 of 5", 42, palette::kText, kTop, {0, -96}, {480, 56});
    CreateText(st, "Size30", "Best kill streak: 12", 30, Color(0.8f, 0.86f, 1.0f, 1), kTop, {0, -156}, {480, 44});
    Text& para = CreateText(st, "Wrapped", "Drag the stick to move. Swing your limbs into the enemy to land a hit!", 24,
                            Color(0.85f, 0.88f, 0.95f, 1), kTop, {0, -208}, {440, 90}, TextAnchor::UpperCenter);
    para.outline = false;

    // Buttons, centre.
    Button& play = CreateButton(root, "Play Button", "PLAY", palette::kGood, kTop, {-190, -450}, {340, 110},
                                Sprites::Get(SpriteShape::Play));
    Button& shop = CreateButton(root, "Shop Button", "SHOP", palette::kAccent, kTop, {190, -450}, {340, 110},
                                Sprites::Get(SpriteShape::Coin));
    Button& locked = CreateButton(root, "Locked Button", "LOCKED", palette::kCool, kTop, {-190, -590}, {340, 110},
                                  Sprites::Get(SpriteShape::Lock));
    // Shows the disabled look. This button is also left out of the listener loop below, so it can
    // never add to the counter.
    locked.interactable = false;
    Button& pause = CreateButton(root, "Pause Button", "", palette::kBad, kTop, {100, -590}, {110, 110},
                                 Sprites::Get(SpriteShape::Pause));
    Button& gift = CreateButton(root, "Gift Button", "", Color(0.75f, 0.45f, 0.95f, 1), kTop, {280, -590},
                                {110, 110}, Sprites::Get(SpriteShape::Gift));
    Text& clicks = CreateText(root, "Clicks", "Clicks: 0", 36, palette::kText, kTop, {0, -385}, {400, 56});
    readout.clicks = &clicks;
    // Listeners run long after BuildUi has returned, so they capture Ref copies by value instead
    // of this function's locals, and test each Ref before using it.
    Ref<GalleryReadout> r = &readout;
    Ref<AudioSource> click;
    {
        auto& src = canvasGo.AddComponent<AudioSource>();
        src.clip = AudioClip::Named("click");
        click = &src;
    }
    // Four buttons get the same listener and so share one counter and one audio source.
    for (Button* b : {&play, &shop, &pause, &gift}) {
        b->onClick.AddListener([r, click] {
            if (r) ++r->clickCount;
            if (click) click->PlayOneShot(AudioClip::Named("coin"));
        });
    }

    // Slider with its value.
    Slider& slider = CreateSlider(root, "Speed Slider", kTop, {0, -735}, {600, 66}, 0.2f, 2.0f, 1.0f);
    // The text is written by hand to agree with the slider's starting value of 1.0, because the
    // listener below rewrites it only when the value changes. A different starting value needs a
    // different text here.
    Text& speed = CreateText(root, "Speed Label", "Game speed 1.0", 34, palette::kText, kTop, {0, -800}, {500, 50});
    Ref<Text> speedRef = &speed;
    slider.onValueChanged.AddListener([speedRef](float v) {
        if (speedRef) speedRef->text = "Game speed " + Fixed(v, 1);
    });

    // A scrolling list, right.
    ScrollRect& list = CreateScrollView(root, "Level List", kTopRight, {-40, -395}, {500, 310}, 12 * 86.0f + 12);
    Transform& content = list.content->transform();
    for (int i = 0; i < 12; ++i) {
        Image& rowImg = CreatePanel(content, "Row" + std::to_string(i), i % 2 ? Color(0.22f, 0.25f, 0.4f, 1) : Color(0.26f, 0.3f, 0.47f, 1),
                                    kTop, {0, -12 - 86.0f * static_cast<float>(i)}, {460, 74});
        Transform& rt = rowImg.transform();
        CreateText(rt, "Name", "Level " + std::to_string(i + 1), 34, palette::kText, kLeft, {24, 0}, {220, 60},
                   TextAnchor::MiddleLeft);
        for (int s = 0; s < 3; ++s) {
            // Gives a repeating pattern of 3, 2, 1 and 0 earned stars: row 0 has three, row 3 has
            // none, and row 4 starts again with three.
            bool got = s < (3 - i % 4);
            // Positions count from the right edge: the last star sits at -24 and the first at
            // -128.
            Image& star = CreateImage(rt, "Star", Sprites::Get(SpriteShape::Star), got ? palette::kAccent : Color(0, 0, 0, 0.35f),
                                      kRight, {-24 - 52.0f * static_cast<float>(2 - s), 0}, {46, 46});
            star.raycastTarget = false;
        }
    }

    // Two joysticks, one per player.
    VirtualJoystick& left = CreateJoystick(root, "Joystick Left", "MoveX", "MoveY", kBottomLeft, {40, 20}, {500, 330}, 240);
    VirtualJoystick& right = CreateJoystick(root, "Joystick Right", "MoveX2", "MoveY2", kBottomRight, {-40, 20}, {500, 330}, 240);
    Text& la = CreateText(left.transform(), "Axes", "", 26, palette::kText, kTop, {0, 0}, {480, 40});
    Text& ra = CreateText(right.transform(), "Axes", "", 26, palette::kText, kTop, {0, 0}, {480, 40});
    readout.leftAxes = &la;
    readout.rightAxes = &ra;

    // A blinking hint, driven by a tween that restarts itself.
    Text& hint = CreateText(root, "Hint", "Tap a button, drag a stick", 30, Color(1, 1, 1, 1), kBottom, {0, 24}, {700, 46});
    auto& tween = hint.gameObject().AddComponent<AlphaTween>();
    tween.from = 1.0f;
    tween.to = 0.25f;
    tween.duration = 0.9f;
    tween.ease = Ease::EaseInOut;
    Ref<AlphaTween> tw = &tween;
    tween.onFinished.AddListener([tw] {
        if (!tw) return;
        // Swapping the ends makes the next run go the other way. The reset follows the swap, so it
        // starts from the value just reached and the alpha does not jump; a full blink takes two
        // runs of 0.9 seconds.
        std::swap(tw->from, tw->to);
        tw->ResetToBeginning();
        tw->PlayForward();
    });
}

}  // namespace

// Only stores the builder under its name, so it has to be called before the scene is asked for.
void RegisterUiGallery() {
    SceneManager::Register("UiGallery", [](Scene&) {
        BuildWorld();
        BuildUi();
    });
}

}  // namespace fs
