/*
 * Builds ready-made UI elements as small trees of game objects. CreateElement places each ordinary
 * piece, CreateImage and CreateText add the graphic, and the larger builders combine these and
 * then hand the moving parts to the control that drives them. Composite controls put one
 * transparent image on the root to receive presses and switch raycasting off on the decorative
 * images, so a press lands on the object that holds the control. The returned references point at
 * components owned by the created objects.
 */
#include "platform/ui/ui_factory.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/virtual_joystick.hpp"

namespace fs::ui {

// Negative amounts scale towards black and positive ones blend towards white, with alpha
// unchanged. A channel of 0.5 becomes 0.2 at -0.6 and 0.75 at 0.5.
Color Shade(Color c, float amount) {
    if (amount < 0.0f) {
        float k = 1.0f + amount;
        return {c.r * k, c.g * k, c.b * k, c.a};
    }
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// Adds the component when it is missing, so callers can use the reference without a null check.
RectTransform& RectOf(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

GameObject& CreateCanvas(std::string name, int sortingOrder) {
    GameObject& go = GameObject::Create(std::move(name));
    go.AddComponent<RectTransform>();
    go.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return go;
}

GameObject& CreateElement(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& go = GameObject::Create(std::move(name), &parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchor(anchor);
    // Sharing the anchor as pivot makes position the distance between matching points. With anchor
    // {1, 1} and position {-20, -20}, the element's top right corner sits 20 units inside the
    // parent's.
    rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return go;
}

Image& CreateImage(Transform& parent, std::string name, const Sprite* sprite, Color color, Vector2 anchor,
                   Vector2 position, Vector2 size) {
    GameObject& go = CreateElement(parent, std::move(name), anchor, position, size);
    Image& img = go.AddComponent<Image>();
    img.sprite = sprite;
    img.color = color;
    // A sprite with a border is drawn sliced, so stretching it to the given size does not distort
    // its corners.
    if (sprite && sprite->border > 0) img.type = ImageType::Sliced;
    return img;
}

Image& CreatePanel(Transform& parent, std::string name, Color color, Vector2 anchor, Vector2 position, Vector2 size) {
    Image& img = CreateImage(parent, std::move(name), Sprites::Get(SpriteShape::RoundedBox), color, anchor, position, size);
    img.sliceScale = 0.6f;
    return img;
}

Text& CreateText(Transform& parent, std::string name, std::string text, int fontSize, Color color, Vector2 anchor,
                 Vector2 position, Vector2 size, TextAnchor alignment) {
    GameObject& go = CreateElement(parent, std::move(name), anchor, position, size);
    Text& t = go.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    t.outline = true;
    // Outline and shadow grow with the letters but have a floor, so small text keeps them visible.
    // Size 40 gives an outline of 2.8, while size 20 would give 1.4 and is raised to 2.
    t.outlineWidth = std::max(2.0f, fontSize * 0.07f);
    t.shadow = true;
    t.shadowOffset = {0.0f, -std::max(3.0f, fontSize * 0.08f)};
    return t;
}

Text& CreateLabel(Transform& parent, std::string name, std::string text, int fontSize, Color color, Vector2 anchor,
                  Vector2 position, Vector2 size, TextAnchor alignment) {
    Text& t = CreateText(parent, std::move(name), std::move(text), fontSize, color, anchor, position, size, alignment);
    t.outline = true;
    t.shadow = true;
    return t;
}

Button& CreateButton(Transform& parent, std::string name, std::string label, Color face, Vector2 anchor,
                     Vector2 position, Vector2 size, const Sprite* icon) {
    // The root carries the hit area and the Button, and the visible pieces are its children, so a
    // scale or tint applied to the root's subtree reaches all of them.
    GameObject& go = CreateElement(parent, std::move(name), anchor, position, size);
    // The hit area is the whole button; it draws nothing itself.
    go.AddComponent<Image>().color = Color::clear();
    Button& b = go.AddComponent<Button>();
    Transform& t = go.transform();
    const Sprite* panel = Sprites::Get(SpriteShape::Panel);
    Image& shadow = CreateImage(t, "Shadow", panel, Color(0, 0, 0, 0.35f), kCenter, {0, -9}, size);
    shadow.raycastTarget = false;
    RectOf(shadow.gameObject()).pivot = kCenter;
    Image& faceImg = CreateImage(t, "Face", panel, face, kCenter, {}, size);
    faceImg.raycastTarget = false;
    RectOf(faceImg.gameObject()).pivot = kCenter;
    float labelX = 0.0f;
    if (icon) {
        float s = size.y * 0.56f;
        // On a button of 200 by 100 with a label, the icon is 56 wide and centred at -45, and the
        // label's centre moves right to 30. An icon alone stays in the middle.
        float x = label.empty() ? 0.0f : -size.x * 0.5f + size.y * 0.55f;
        Image& ic = CreateImage(t, "Icon", icon, Color::white(), kCenter, {x, 3}, {s, s});
        ic.raycastTarget = false;
        ic.preserveAspect = true;
        RectOf(ic.gameObject()).pivot = kCenter;
        labelX = label.empty() ? 0.0f : size.y * 0.3f;
    }
    if (!label.empty()) {
        // This local hides the namespace of the same name until the block ends. The label is moved
        // from in the next statement, so the tests on label.empty() have to come before it.
        int fs = static_cast<int>(size.y * 0.42f);
        Text& text = CreateText(t, "Label", std::move(label), fs, palette::kText, kCenter, {labelX, 3},
                                {size.x - size.y * 0.5f, size.y}, TextAnchor::MiddleCenter);
        text.outlineColor = Shade(face, -0.6f);
        text.wrap = false;
        // With wrapping off the label stays on one line unless it holds a newline, so a long one
        // shrinks to the width instead of breaking. A height of 100 starts at size 42 and stops at
        // 21.
        text.bestFit = true;
        text.minSize = fs / 2;
        RectOf(text.gameObject()).pivot = kCenter;
    }
    return b;
}

Slider& CreateSlider(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size, float min,
                     float max, float value) {
    GameObject& go = CreateElement(parent, std::move(name), anchor, position, size);
    go.AddComponent<Image>().color = Color::clear();  // a generous touch area
    Slider& s = go.AddComponent<Slider>();
    s.minValue = min;
    // The range has to be in place before the value is set at the end, since the value is
    // constrained to it.
    s.maxValue = max;
    Transform& t = go.transform();
    const Sprite* capsule = Sprites::Get(SpriteShape::Capsule);
    float track = size.y * 0.36f;
    Image& bg = CreateImage(t, "Background", capsule, palette::kInk.WithAlpha(0.85f), kCenter, {}, {size.x, track});
    bg.raycastTarget = false;
    RectOf(bg.gameObject()).pivot = kCenter;
    // The slider drives the fill through anchors, which are fractions of this parent. The area is
    // 8 units smaller than the track each way, which leaves a rim of background.
    GameObject& fillArea = CreateElement(t, "Fill Area", kCenter, {}, {size.x - 8, track - 8});
    RectOf(fillArea).pivot = kCenter;
    Image& fill = CreateImage(fillArea.transform(), "Fill", capsule, palette::kAccent, kLeft, {}, {0, 0});
    fill.raycastTarget = false;
    RectTransform& fr = RectOf(fill.gameObject());
    // The vertical anchors stretch the fill to the area's height. Horizontally both start at 0,
    // and the slider later moves the right one to the value.
    fr.anchorMin = {0, 0};
    fr.anchorMax = {0, 1};
    fr.pivot = kLeft;
    // This width is added to the anchors' span. With a slider height of 50 the track is 18, so at
    // the lowest value the fill is still 10 by 10.
    fr.sizeDelta = {track - 8, 0};  // never thinner than its round ends
    float knob = size.y * 0.9f;
    // Narrowed by one knob so that the handle stays within the slider at both ends. For 300 by 50
    // the knob is 45 and the area 255; at the left end the knob's centre is at -127.5 and its edge
    // at -150. As the handle's parent, this area is also what presses are measured along.
    GameObject& area = CreateElement(t, "Handle Slide Area", kCenter, {}, {size.x - knob, size.y});
    RectOf(area).pivot = kCenter;
    Image& handleShadow = CreateImage(area.transform(), "Handle", Sprites::Get(SpriteShape::Circle), Color(0, 0, 0, 0.3f),
                                      kCenter, {0, -5}, {knob, knob});
    handleShadow.raycastTarget = false;
    // The shadow is the part that the slider moves. The face is its child, raised by 5 to undo the
    // shadow's drop, and the dot is a child of the face, so both follow.
    RectTransform& hr = RectOf(handleShadow.gameObject());
    hr.pivot = kCenter;
    Image& handleFace = CreateImage(handleShadow.transform(), "Face", Sprites::Get(SpriteShape::Circle), Color::white(),
                                    kCenter, {0, 5}, {knob * 0.92f, knob * 0.92f});
    handleFace.raycastTarget = false;
    RectOf(handleFace.gameObject()).pivot = kCenter;
    Image& dot = CreateImage(handleFace.transform(), "Dot", Sprites::Get(SpriteShape::Circle), palette::kAccent, kCenter,
                             {}, {knob * 0.36f, knob * 0.36f});
    dot.raycastTarget = false;
    RectOf(dot.gameObject()).pivot = kCenter;
    s.fillRect = &fr;
    s.handleRect = &hr;
    // Comes after both references are set, so the fill and the handle take their places at once.
    s.SetValueWithoutNotify(value);
    return s;
}

ScrollRect& CreateScrollView(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                             float contentHeight) {
    Image& bg = CreatePanel(parent, std::move(name), palette::kInk.WithAlpha(0.55f), anchor, position, size);
    // The panel image keeps its raycast target, so the wheel also works over bare background,
    // where no item would be hit.
    GameObject& go = bg.gameObject();
    go.AddComponent<RectMask2D>();
    ScrollRect& sr = go.AddComponent<ScrollRect>();
    GameObject& content = GameObject::Create("Content", &go.transform());
    RectTransform& cr = content.AddComponent<RectTransform>();
    // Both anchors lie on the view's top edge and span its width, so a size delta of 0 across
    // means as wide as the view. With the pivot at the top as well, position 0 shows the start of
    // the list, and raising y scrolls down.
    cr.anchorMin = {0, 1};
    cr.anchorMax = {1, 1};
    cr.pivot = {0.5f, 1};
    cr.sizeDelta = {0, contentHeight};
    cr.anchoredPosition = {};
    // The viewport stays unset, which makes the ScrollRect use its own rectangle as the view.
    sr.content = &cr;
    return sr;
}

VirtualJoystick& CreateJoystick(Transform& parent, std::string name, std::string axisX, std::string axisY,
                                Vector2 anchor, Vector2 position, Vector2 zoneSize, float baseDiameter) {
    GameObject& zone = CreateElement(parent, std::move(name), anchor, position, zoneSize);
    zone.AddComponent<Image>().color = Color::clear();
    VirtualJoystick& js = zone.AddComponent<VirtualJoystick>();
    js.horizontalAxis = std::move(axisX);
    js.verticalAxis = std::move(axisY);
    // All sizes derive from the base's diameter, so the stick keeps its proportions. A base of 200
    // gives a range of 68 and a knob 88 across.
    js.movementRange = baseDiameter * 0.34f;
    Transform& t = zone.transform();
    Image& base = CreateImage(t, "Base", Sprites::Get(SpriteShape::Circle), palette::kInk.WithAlpha(0.45f), kCenter, {},
                              {baseDiameter, baseDiameter});
    base.raycastTarget = false;
    RectTransform& br = RectOf(base.gameObject());
    br.pivot = kCenter;
    // The ring and the knob are children of the base, not of the zone, so they go along wherever
    // the base is placed.
    Image& ring = CreateImage(base.transform(), "Ring", Sprites::Get(SpriteShape::Ring), Color(1, 1, 1, 0.75f), kCenter,
                              {}, {baseDiameter, baseDiameter});
    ring.raycastTarget = false;
    RectOf(ring.gameObject()).pivot = kCenter;
    float k = baseDiameter * 0.44f;
    Image& knobShadow = CreateImage(base.transform(), "Knob", Sprites::Get(SpriteShape::Circle), Color(0, 0, 0, 0.35f),
                                    kCenter, {}, {k, k});
    knobShadow.raycastTarget = false;
    RectTransform& kr = RectOf(knobShadow.gameObject());
    kr.pivot = kCenter;
    // Raised by 5 inside its dark parent, so a sliver of that parent shows below as a shadow.
    Image& knobFace = CreateImage(knobShadow.transform(), "Face", Sprites::Get(SpriteShape::Circle), Color(0.95f, 0.96f, 1.0f, 1),
                                  kCenter, {0, 5}, {k * 0.94f, k * 0.94f});
    knobFace.raycastTarget = false;
    RectOf(knobFace.gameObject()).pivot = kCenter;
    // Sits up and to the left of the face's centre, by about 11 and 12 units for a knob of 88,
    // like light falling from above.
    Image& shine = CreateImage(knobFace.transform(), "Shine", Sprites::Get(SpriteShape::Glow), Color(1, 1, 1, 0.7f),
                               kCenter, {-k * 0.12f, k * 0.14f}, {k * 0.6f, k * 0.6f});
    shine.raycastTarget = false;
    RectOf(shine.gameObject()).pivot = kCenter;
    // The control gets the dark disc as its knob; the face and the shine hang below it and need no
    // handling of their own.
    js.base = &br;
    js.knob = &kr;
    return js;
}

}  // namespace fs::ui
