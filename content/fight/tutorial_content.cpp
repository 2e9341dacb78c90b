/*
 * Draws the two-page tutorial card out of simple shapes and looked-up texts, and registers its
 * builder under PrefKeys::TutorialResource, so the card is built only when that template is asked
 * for. Small helpers make pictures, labels, stick figures, key caps and buttons; the two page
 * builders place them by hand in canvas units from the card's centre, with y upwards.
 * BuildTutorial adds the TutorialManager first and passes it to the page builders, which store in
 * it the objects it works with later. From then on control runs the other way: button presses and
 * swipes call the manager's methods, and nothing here keeps the state of the card.
 */
#include "content/fight/tutorial_content.hpp"

#include <cmath>
#include <initializer_list>
#include <string>

#include "game/menus/screen_fit.hpp"
#include "game/screens/tutorial_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/drag_events.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
namespace pal = ui::palette;

// Texts are fetched by key while the card is being built, and nothing here fetches them again
// afterwards.
const std::string& S(const char* key) { return Strings::Get(key); }

// The card and its blocks, in canvas units about the card's centre.
constexpr Vector2 kDesign{1600, 880};
// Leaves 20 units of the design block free at each side of the card and 10 above and below.
constexpr Vector2 kCard{1560, 860};
// The left column's picture is 660 wide and spans -705 to -45; the right column's box is 640 wide
// and spans 80 to 720. Widening either one eats into the 125 units between them.
constexpr float kLeftColumn = -375.0f;
constexpr float kRightColumn = 400.0f;
// The dots are 30 tall and end at -277, while the 110-tall buttons start at -290. Both rows belong
// to the card, not to a page, so page content has to stay above them in the middle.
constexpr float kDotsY = -262.0f;
constexpr float kButtonsY = -345.0f;

const Color kHero{0.25f, 0.70f, 1.0f, 1.0f};   // the player's fighter
// Also tints the icon of the head rule on page two, which ties that line of text to the brawler in
// the picture.
const Color kFoe{1.0f, 0.48f, 0.18f, 1.0f};    // a street brawler
const Color kScreen{0.05f, 0.06f, 0.11f, 0.75f};
const Color kSoft{1, 1, 1, 0.72f};

// A picture that takes no presses: the card under it takes the swipes.
Image& Picture(Transform& parent, std::string name, SpriteShape shape, Color color, Vector2 pos, Vector2 size) {
    Image& img = ui::CreateImage(parent, std::move(name), Sprites::Get(shape), color, ui::kCenter, pos, size);
    img.raycastTarget = false;
    return img;
}

Text& Line(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 pos, Vector2 box,
           TextAnchor align = TextAnchor::MiddleCenter) {
    Text& t = ui::CreateLabel(parent, std::move(name), text, size, color, ui::kCenter, pos, box, align);
    t.bestFit = true;
    // Integer division, rounded down: a size of 34 may shrink to 22 and a size of 28 to 18. A
    // caller that needs a larger floor sets minSize again afterwards, as the rules on page two do.
    t.minSize = size * 2 / 3;
    return t;
}

// One straight limb from a joint, drawn as a capsule turned about that joint.
void Limb(Transform& figure, Vector2 from, float degrees, float length, float thickness, Color color) {
    Image& bone = Picture(figure, "Limb", SpriteShape::Capsule, color, from, {length + thickness, thickness});
    RectTransform& rt = ui::RectOf(bone.gameObject());
    // The pivot is put at the centre of the capsule's round end, not at its edge. An upper arm of
    // length 34 and thickness 13 is 47 wide with its pivot at 6.5 / 47, about 0.14, so the far
    // round end is centred exactly 34 from the joint. That is where Figure puts the elbow, so the
    // two halves of an arm join without a gap.
    rt.pivot = {thickness * 0.5f / (length + thickness), 0.5f};
    bone.transform().SetLocalRotation(degrees);
}

// A stick figure about its hips, a hundred units tall; limb angles in degrees from the +x axis.
struct Pose {
    float lean = 0;  // the whole figure, clockwise negative
    // Straight down is -90, so by default the arms hang 30 degrees to either side of it and the
    // legs stand 20 degrees to either side.
    float armA = -60, armB = -120, legA = -70, legB = -110;
    float foreArmA = 0, foreArmB = 0;  // bend of the lower arm relative to the upper
};

GameObject& Figure(Transform& parent, std::string name, Vector2 hips, float scale, Color color, const Pose& pose) {
    GameObject& root = ui::CreateElement(parent, std::move(name), ui::kCenter, hips, {0, 0});
    // Scale and lean sit on the root, whose origin is the hips, so everything below is written for
    // an upright, full-size figure. A limb's angle on the page is its own plus the lean: an arm at
    // 40 with a lean of -15 is drawn at 25.
    root.transform().SetLocalScale({scale, scale, 1});
    root.transform().SetLocalRotation(pose.lean);
    Transform& f = root.transform();
    const float t = 13.0f;
    const Vector2 neck{0, 62};
    const Vector2 shoulder{0, 52};
    const float upper = 34.0f, lower = 32.0f;
    auto arm = [&](float a, float bend) {
        Limb(f, shoulder, a, upper, t, color);
        const float rad = a * Mathf::Deg2Rad;
        // The lower arm has to start where the upper one ends. With the default armA of -60 the
        // elbow comes to (17, 22.6): 34 * 0.5 across, and 29.4 down from the shoulder at 52.
        Vector2 elbow{shoulder.x + upper * std::cos(rad), shoulder.y + upper * std::sin(rad)};
        Limb(f, elbow, a + bend, lower, t, color);
    };
    arm(pose.armB, pose.foreArmB);
    Limb(f, {0, 0}, pose.legB, 58, t, color);
    Limb(f, {0, 0}, pose.legA, 58, t, color);
    // The trunk is a limb turned straight up. Its rounded top reaches 62 + 8 = 70 and the head
    // begins at 90 - 23 = 67, so the two overlap by 3 units and no neck gap shows.
    Limb(f, {0, 0}, 90, neck.y, t + 3, color);
    arm(pose.armA, pose.foreArmA);
    Picture(f, "Head", SpriteShape::Circle, color, {0, 90}, {46, 46});
    return root;
}

// A key of a keyboard (or a pad's button) with its name on it.
void KeyCap(Transform& parent, const std::string& label, Vector2 pos, float width) {
    // The lip is made before the key so that it lies behind it. It reaches 34 below the centre
    // against the key's 27, so 7 units show as the key's front edge, while its top stays hidden.
    Picture(parent, "KeyLip", SpriteShape::RoundedBox, Color(0.55f, 0.6f, 0.72f, 1), {pos.x, pos.y - 5}, {width, 58});
    Picture(parent, "Key", SpriteShape::RoundedBox, Color(0.93f, 0.95f, 1.0f, 1), pos, {width, 54});
    Text& t = ui::CreateText(parent, "KeyLabel", label, 30, pal::kInk, ui::kCenter, {pos.x, pos.y + 1}, {width, 54});
    t.outline = false;
    t.shadow = false;
    t.wrap = false;
    t.bestFit = true;
    t.minSize = 18;
}

// A small gamepad: a rounded body with a stick and two buttons.
void PadIcon(Transform& parent, Vector2 pos) {
    Picture(parent, "Pad", SpriteShape::Capsule, Color(0.93f, 0.95f, 1.0f, 1), pos, {104, 58});
    Picture(parent, "PadStick", SpriteShape::Circle, pal::kInk, {pos.x - 26, pos.y + 2}, {26, 26});
    Picture(parent, "PadButtonA", SpriteShape::Circle, pal::kBad, {pos.x + 22, pos.y - 8}, {16, 16});
    Picture(parent, "PadButtonB", SpriteShape::Circle, pal::kGood, {pos.x + 34, pos.y + 8}, {16, 16});
}

// A line of the keyboard or the gamepad controls: the keys, then what they do. Left-aligned at x.
struct Cap {
    // A string key, not the text itself. The width is set by hand for each cap and does not follow
    // the text; a long translation shrinks inside the cap, down to size 18.
    const char* key;
    float width;
};
GameObject& DeviceLine(Transform& page, std::string name, Vector2 at, bool pad, std::initializer_list<Cap> caps,
                       const char* joiner, const char* caption) {
    GameObject& line = ui::CreateElement(page, std::move(name), ui::kCenter, at, {0, 0});
    Transform& t = line.transform();
    // The running left edge of the next piece. The line has no size of its own, so x = 0 is the
    // position given as `at`.
    float x = 0;
    if (pad) {
        PadIcon(t, {x + 52, 0});
        // The pad is 104 wide and is followed by a gap of 20.
        x += 124;
    }
    bool first = true;
    for (const Cap& c : caps) {
        // A joiner goes only between caps, never before the first, and a null one is left out,
        // which also keeps null away from the string lookup.
        if (!first && joiner) {
            Line(t, "Joiner", S(joiner), 28, kSoft, {x + 26, 0}, {52, 50});
            x += 52;
        }
        KeyCap(t, S(c.key), {x + c.width * 0.5f, 0}, c.width);
        x += c.width + 8;
        first = false;
    }
    // Adding half the box width turns the label's centre into a left edge 14 past the last piece's
    // advance. Four caps of 54 take x to 4 * 62 = 248, so the caption starts at 262; a pad with no
    // caps starts it at 138.
    Text& what = Line(t, "Caption", S(caption), 32, pal::kText, {x + 14 + 210, 0}, {420, 56}, TextAnchor::MiddleLeft);
    what.wrap = false;
    return line;
}

// A mini screen with the stick drawn on one half: the face of a joystick-side button.
void SideFace(Transform& button, bool left) {
    Picture(button, "Screen", SpriteShape::RoundedBox, kScreen, {0, 30}, {210, 124});
    Picture(button, "Half", SpriteShape::RoundedBox, pal::kAccent.WithAlpha(0.28f), {left ? -52.0f : 52.0f, 30}, {100, 114});
    Picture(button, "Divider", SpriteShape::Box, Color(1, 1, 1, 0.25f), {0, 30}, {3, 112});
    // The stick stands on the half named by `left`, and the fighter below takes the opposite half
    // so the two don't cover each other.
    const Vector2 stick{left ? -52.0f : 52.0f, 14};
    Picture(button, "StickBase", SpriteShape::Circle, Color(1, 1, 1, 0.3f), stick, {60, 60});
    Picture(button, "StickRing", SpriteShape::Ring, Color(1, 1, 1, 0.85f), stick, {60, 60});
    Picture(button, "StickKnob", SpriteShape::Circle, pal::kText, {stick.x + 8, stick.y + 8}, {28, 28});
    Figure(button, "Fighter", {left ? 40.0f : -40.0f, 22}, 0.42f, kHero, Pose{});
    Text& label = Line(button, "Label", S(left ? "TipsSideLeft" : "TipsSideRight"), 40, pal::kText, {0, -70}, {220, 56});
    label.outlineColor = ui::Shade(pal::kCool, -0.6f);
}

// `handler` only names the button's object; what a press does is decided by `call` alone. The two
// can differ, as with btnNext, which runs TipControl.
template <typename Handler>
Button& HandlerButton(Transform& parent, const char* handler, const std::string& label, Color face, Vector2 pos, Vector2 size,
                      Handler&& call, const Sprite* icon = nullptr) {
    Button& b = ui::CreateButton(parent, handler, label, face, ui::kCenter, pos, size, icon);
    b.onClick.AddListener(std::forward<Handler>(call));
    return b;
}

// Calls a handler of the tips that are open.
auto Tips(void (TutorialManager::*handler)()) {
    return [handler] {
        // The manager is looked up at the moment of the press, not when the button is built, so
        // the button holds no pointer to it. With no manager around, the press does nothing.
        if (TutorialManager* t = TutorialManager::Instance.get()) (t->*handler)();
    };
}

// ---- page one: moving ---------------------------------------------------------------------------

GameObject& BuildJoystickPage(Transform& card, TutorialManager& tips) {
    GameObject& page = ui::CreateElement(card, "joystickTip", ui::kCenter, {}, kCard);
    Transform& p = page.transform();
    Line(p, "Title", S("TipsMoveTitle"), 84, pal::kAccent, {0, 315}, {900, 100});

    // The picture: a thumb on the stick, the fighter leaning the way it is pushed.
    const float cx = kLeftColumn;
    Picture(p, "Screen", SpriteShape::RoundedBox, kScreen, {cx, 120}, {660, 250});
    Picture(p, "Floor", SpriteShape::Box, Color(1, 1, 1, 0.12f), {cx, 30}, {620, 4});
    const Vector2 stick{cx - 150, 120};
    Picture(p, "StickGlow", SpriteShape::Glow, pal::kCool.WithAlpha(0.55f), stick, {260, 260});
    Picture(p, "StickBase", SpriteShape::Circle, Color(0.02f, 0.03f, 0.08f, 0.6f), stick, {156, 156});
    Picture(p, "StickRing", SpriteShape::Ring, Color(1, 1, 1, 0.85f), stick, {156, 156});
    for (int i = 0; i < 4; ++i) {
        // The arrows sit at 0, 90, 180 and 270 degrees, 100 units from the stick's centre and so
        // outside its ring of radius 78. Turning each by a - 90 leaves the upper one unturned,
        // which relies on the triangle sprite pointing up.
        const float a = static_cast<float>(i) * 90.0f;
        const float r = a * Mathf::Deg2Rad;
        Image& arrow = Picture(p, "Arrow", SpriteShape::Triangle, Color(1, 1, 1, 0.7f),
                               {stick.x + 100 * std::cos(r), stick.y + 100 * std::sin(r)}, {24, 20});
        arrow.transform().SetLocalRotation(a - 90.0f);
    }
    // The knob pushed to the right, with the trail of its push.
    for (int i = 0; i < 3; ++i)
        Picture(p, "KnobTrail", SpriteShape::Circle, Color(1, 1, 1, 0.12f + 0.08f * static_cast<float>(i)),
                {stick.x + 8 + 10 * static_cast<float>(i), stick.y + 3 * static_cast<float>(i)}, {64, 64});
    Picture(p, "StickKnobShadow", SpriteShape::Circle, Color(0, 0, 0, 0.35f), {stick.x + 42, stick.y + 4}, {70, 70});
    Picture(p, "StickKnob", SpriteShape::Circle, pal::kText, {stick.x + 42, stick.y + 10}, {68, 68});
    Picture(p, "KnobDot", SpriteShape::Circle, pal::kCool, {stick.x + 42, stick.y + 10}, {26, 26});
    Pose running;
    running.lean = -18;
    running.armA = -20;
    running.armB = -160;
    running.foreArmA = 40;
    running.foreArmB = -30;
    running.legA = -40;
    running.legB = -125;
    Figure(p, "Fighter", {cx + 150, 80}, 1.15f, kHero, running);
    for (int i = 0; i < 3; ++i)
        Picture(p, "Speed", SpriteShape::Capsule, Color(1, 1, 1, 0.35f - 0.08f * static_cast<float>(i)),
                {cx + 40 - 22 * static_cast<float>(i), 170 - 34 * static_cast<float>(i)}, {70 - 12 * static_cast<float>(i), 9});
    Line(p, "Text", S("TipsMoveText"), 34, pal::kText, {cx, -55}, {680, 100});

    // The keys and the pad, on devices that have them.
    tips.keyboardLines.push_back(DeviceLine(p, "KeyboardMove", {cx - 330, -140}, false,
                                            {{"TipsKeyUp", 54}, {"TipsKeyLeft", 54}, {"TipsKeyDown", 54}, {"TipsKeyRight", 54}},
                                            nullptr, "TipsKeysMove"));
    tips.gamepadLines.push_back(DeviceLine(p, "GamepadMove", {cx - 330, -208}, true, {}, nullptr, "TipsPadMove"));

    // The side of the stick.
    const float rx = kRightColumn;
    Picture(p, "SideBox", SpriteShape::RoundedBox, Color(0.03f, 0.04f, 0.09f, 0.45f), {rx, 20}, {640, 440});
    Line(p, "SideTitle", S("TipsSideTitle"), 48, pal::kAccent, {rx, 195}, {600, 64});
    Line(p, "SideText", S("TipsSideText"), 30, kSoft, {rx, 145}, {600, 44});
    Button& left = HandlerButton(p, "setJoyLeft", "", pal::kCool, {rx - 150, -10}, {270, 230}, Tips(&TutorialManager::setJoyLeft));
    SideFace(left.transform(), true);
    Button& right = HandlerButton(p, "setJoyRight", "", pal::kCool, {rx + 150, -10}, {270, 230}, Tips(&TutorialManager::setJoyRight));
    SideFace(right.transform(), false);
    // The covers dim the side not chosen; they take no presses, so either side can be picked.
    for (Button* b : {&left, &right}) {
        // Made after SideFace and as large as the button, so it covers the whole face. Both covers
        // are left showing here; the manager reaches them through the two fields set below.
        Image& cover = Picture(b->transform(), b == &left ? "panelBlockLeft" : "panelBlockRight", SpriteShape::Panel,
                               Color(0.04f, 0.05f, 0.1f, 0.62f), {}, {270, 230});
        if (b == &left) tips.panelBlockLeft = &cover.gameObject();
        else tips.panelBlockRight = &cover.gameObject();
    }
    Line(p, "SideNote", S("TipsSideNote"), 28, kSoft, {rx, -172}, {600, 40});
    return page;
}

// ---- page two: attacking ------------------------------------------------------------------------

GameObject& BuildControlPage(Transform& card, TutorialManager& tips) {
    GameObject& page = ui::CreateElement(card, "ControlTip", ui::kCenter, {}, kCard);
    Transform& p = page.transform();
    Line(p, "Title", S("TipsFightTitle"), 84, pal::kAccent, {0, 315}, {900, 100});

    // The picture: a punch landing on a brawler's head.
    const float cx = kLeftColumn;
    Picture(p, "Screen", SpriteShape::RoundedBox, kScreen, {cx, 120}, {660, 250});
    Picture(p, "Floor", SpriteShape::Box, Color(1, 1, 1, 0.12f), {cx, 30}, {620, 4});
    Pose punch;
    punch.lean = -15;
    punch.armA = 40;
    punch.armB = -140;
    punch.foreArmB = 50;
    punch.legA = -45;
    punch.legB = -120;
    Figure(p, "Fighter", {cx - 40, 90}, 1.1f, kHero, punch);
    Pose struck;
    struck.lean = -18;
    struck.armA = 15;
    struck.foreArmA = -30;
    struck.armB = -25;
    struck.foreArmB = 35;
    struck.legA = -60;
    struck.legB = -105;
    Figure(p, "Foe", {cx + 60, 90}, 1.1f, kFoe, struck);
    // The glow and star are placed by hand between the fighter's fist, which the pose puts near
    // (cx + 41, 176), and the brawler's head near (cx + 91, 184). They don't follow the figures,
    // so a change to either pose, position or scale means moving them too.
    Picture(p, "HitGlow", SpriteShape::Glow, pal::kAccent.WithAlpha(0.75f), {cx + 58, 180}, {170, 170});
    Picture(p, "Hit", SpriteShape::Star, pal::kAccent, {cx + 58, 180}, {70, 70});
    for (int i = 0; i < 3; ++i)
        Picture(p, "Swing", SpriteShape::Capsule, Color(1, 1, 1, 0.35f - 0.08f * static_cast<float>(i)),
                {cx - 30 - 20 * static_cast<float>(i), 212 - 26 * static_cast<float>(i)}, {64 - 12 * static_cast<float>(i), 9});
    Text& pow = Line(p, "HitText", S("TipsHitCaption"), 44, pal::kText, {cx + 215, 205}, {200, 60});
    pow.outlineColor = ui::Shade(pal::kBad, -0.5f);
    Line(p, "Text", S("TipsFightText"), 34, pal::kText, {cx, -55}, {680, 100});

    tips.keyboardLines.push_back(DeviceLine(p, "KeyboardPause", {cx - 330, -140}, false,
                                            {{"TipsKeyEscape", 84}, {"TipsKeyPause", 54}}, "TipsKeysOr", "TipsKeysPause"));
    tips.gamepadLines.push_back(DeviceLine(p, "GamepadPause", {cx - 330, -208}, true, {{"TipsKeyStart", 110}}, nullptr,
                                           "TipsPadPause"));

    // Three things worth knowing, and the pause button.
    const float rx = kRightColumn;
    Picture(p, "RulesBox", SpriteShape::RoundedBox, Color(0.03f, 0.04f, 0.09f, 0.45f), {rx, 20}, {640, 440});
    struct Rule {
        SpriteShape icon;
        Color color;
        const char* text;
    };
    const Rule rules[] = {
        {SpriteShape::Star, pal::kAccent, "TipsStrike"},
        {SpriteShape::Circle, kFoe, "TipsHead"},
        {SpriteShape::Hexagon, pal::kGood, "TipsWeapon"},
        {SpriteShape::Pause, pal::kCool, "TipsPause"},
    };
    // The count is tied to the array and the spacing to the box: rows lie at 175, 71, -33 and
    // -137, and the box ends at -200. A fifth row would fall at -241, below it.
    for (int i = 0; i < 4; ++i) {
        const float y = 175.0f - static_cast<float>(i) * 104.0f;
        Picture(p, "RuleBadge", SpriteShape::Circle, Color(1, 1, 1, 0.1f), {rx - 255, y}, {84, 84});
        Picture(p, "RuleIcon", rules[i].icon, rules[i].color, {rx - 255, y}, {52, 52});
        Text& t = Line(p, "Rule" + std::to_string(i + 1), S(rules[i].text), 31, pal::kText, {rx + 45, y}, {490, 96},
                       TextAnchor::MiddleLeft);
        // Raises the floor of 20 that Line works out for size 31, so these longer sentences stay
        // readable.
        t.minSize = 24;
    }
    return page;
}

GameObject& BuildTutorial(Transform* parent) {
    GameObject& canvas = ui::CreateCanvas(PrefKeys::TutorialResource, 45);
    if (parent) canvas.transform().SetParent(parent, false);
    // Added before the pages because their builders write into it. Its fields are still unset
    // while AddComponent runs, so the component can't count on them until this function has
    // finished.
    TutorialManager& tips = canvas.AddComponent<TutorialManager>();
    Transform& root = canvas.transform();
    // The dimmed arena behind takes the swipes (and keeps presses off the fight underneath).
    Image& dim = ui::CreateImage(root, "Backdrop", nullptr, Color(0.02f, 0.03f, 0.08f, 0.6f), ui::kCenter, {}, {0, 0});
    ui::RectOf(dim.gameObject()).Stretch();
    // Sits on the canvas, the common parent of the backdrop and the card, so one listener serves
    // both.
    DragEvents& swipe = canvas.AddComponent<DragEvents>();
    Ref<TutorialManager> self(tips);
    swipe.onEndDrag.AddListener([self](const PointerEventData&) {
        // The Ref is tested first, in case the manager is gone by the time the drag ends. The
        // event data is dropped, so the manager learns neither the direction nor the length of the
        // swipe.
        if (self) self->dragging();
    });

    // The card and its shadow hang under this block so they are fitted to the screen as one piece,
    // while the backdrop stays outside it and keeps filling the canvas.
    GameObject& block = ui::CreateElement(root, "Fit", ui::kCenter, {}, kDesign);
    ShrinkToFit& fit = block.AddComponent<ShrinkToFit>();
    fit.design = kDesign;
    fit.margin = {40, 50};
    Image& shadow = Picture(block.transform(), "CardShadow", SpriteShape::RoundedBox, Color(0, 0, 0, 0.4f), {0, -14}, kCard);
    shadow.sliceScale = 0.6f;
    Image& cardImage = ui::CreatePanel(block.transform(), "Card", pal::kPanel, ui::kCenter, {}, kCard);
    Transform& card = cardImage.transform();
    Picture(card, "Band", SpriteShape::RoundedBox, Color(1, 1, 1, 0.05f), {0, 340}, {kCard.x - 40, 150});
    Line(card, "Header", S("TipsHeader"), 34, kSoft, {0, 385}, {900, 44});

    // Both pages have the card's full size and lie on top of each other. Neither is hidden here;
    // the manager is given both so that it can show one at a time.
    tips.joystickTip = BuildJoystickPage(card, tips);
    tips.ControlTip = BuildControlPage(card, tips);

    // The page dots: a full dot for the page open, a ring for the other.
    tips.spr = {Sprites::Get(SpriteShape::Circle), Sprites::Get(SpriteShape::Ring)};
    tips.statusA = Picture(card, "statusA", SpriteShape::Circle, pal::kAccent, {-26, kDotsY}, {30, 30});
    tips.statusB = Picture(card, "statusB", SpriteShape::Ring, pal::kAccent, {26, kDotsY}, {30, 30});

    HandlerButton(card, "NeverShowAgain", S("TipsButtonNever"), Color(0.42f, 0.45f, 0.58f, 1), {-520, kButtonsY}, {440, 110},
                  Tips(&TutorialManager::NeverShowAgain));
    Button& next = HandlerButton(card, "btnNext", S("TipsButtonNext"), pal::kCool, {250, kButtonsY}, {280, 110},
                                 Tips(&TutorialManager::TipControl));
    tips.btnNext = &next.gameObject();
    HandlerButton(card, "clickDone", S("TipsButtonDone"), pal::kGood, {565, kButtonsY}, {310, 110},
                  Tips(&TutorialManager::clickDone), Sprites::Get(SpriteShape::Play));
    return canvas;
}
}  // namespace

void RegisterTutorialTemplate() {
    // The return type is spelled out because a lambda without it would deduce a plain GameObject
    // and try to return a copy instead of the canvas just built.
    Templates::Register(PrefKeys::TutorialResource, [](Transform* parent) -> GameObject& { return BuildTutorial(parent); });
    TutorialManager::RegisterReadouts();
}

}  // namespace fs
