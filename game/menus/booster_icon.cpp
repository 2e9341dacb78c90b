/*
 * Builds a booster's picture as a small tree of flat sprites under one square element.
 * CreateBoosterIcon lays down a glow, a dark disc and a rim for each booster, then picks the
 * middle by the booster's number, taking its colour from BoosterTint. Shape makes the single
 * pieces, centred on the icon unless given an offset. Lengths are fractions of `size`, so one
 * layout serves any size.
 */
#include "game/menus/booster_icon.hpp"

#include "game/progression/booster_manager.hpp"
#include "game/state/strings.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
Image& Shape(Transform& parent, const char* name, SpriteShape shape, Color color, Vector2 pos, Vector2 size, float degrees = 0.0f) {
    Image& img = ui::CreateImage(parent, name, Sprites::Get(shape), color, ui::kCenter, pos, size);
    img.raycastTarget = false;
    // Boxes must stretch to the width and height they are given, since the bars below are long and
    // thin; the other shapes keep their proportions.
    img.preserveAspect = shape != SpriteShape::Box && shape != SpriteShape::RoundedBox;
    ui::RectOf(img.gameObject()).pivot = ui::kCenter;
    if (degrees != 0.0f) img.transform().SetLocalRotation(degrees);
    return img;
}
}  // namespace

// A number that is neither health nor strength gets the third tint, matching the default picture
// in CreateBoosterIcon.
Color BoosterTint(int booster) {
    switch (booster) {
        case kBoosterHealth: return {0.95f, 0.32f, 0.45f, 1.0f};
        case kBoosterStrength: return {1.0f, 0.62f, 0.12f, 1.0f};
        default: return {0.62f, 0.36f, 0.98f, 1.0f};
    }
}

GameObject& CreateBoosterIcon(Transform& parent, std::string name, int booster, Vector2 anchor, Vector2 pos, float size) {
    GameObject& icon = ui::CreateElement(parent, std::move(name), anchor, pos, {size, size});
    ui::RectOf(icon).pivot = ui::kCenter;
    Transform& t = icon.transform();
    const Color tint = BoosterTint(booster);
    const Color white = Color::white();
    Shape(t, "Glow", SpriteShape::Glow, tint.WithAlpha(0.55f), {}, {size * 1.35f, size * 1.35f});
    Shape(t, "Disc", SpriteShape::Circle, Color(0.06f, 0.07f, 0.14f, 0.9f), {}, {size, size});
    Shape(t, "Rim", SpriteShape::Ring, tint, {}, {size, size});
    // The middle picture takes 62% of the side, leaving dark disc visible between it and the rim:
    // at size 100, s is 62.
    const float s = size * 0.62f;
    switch (booster) {
        case kBoosterHealth:
            Shape(t, "Heart", SpriteShape::Heart, tint, {0, -size * 0.02f}, {s, s});
            Shape(t, "Shine", SpriteShape::Circle, white.WithAlpha(0.55f), {-s * 0.2f, s * 0.14f}, {s * 0.16f, s * 0.16f});
            Shape(t, "PlusV", SpriteShape::RoundedBox, white, {0, 0}, {s * 0.1f, s * 0.34f});
            Shape(t, "PlusH", SpriteShape::RoundedBox, white, {0, 0}, {s * 0.34f, s * 0.1f});
            break;
        case kBoosterStrength: {
            Shape(t, "Star", SpriteShape::Star, tint, {}, {s * 1.1f, s * 1.1f});
            Text& x2 = ui::CreateLabel(t, "Times", Strings::Get("BoosterStrengthBadge"), static_cast<int>(size * 0.3f), white,
                                       ui::kCenter, {0, -size * 0.02f}, {size, size * 0.4f});
            x2.wrap = false;
            ui::RectOf(x2.gameObject()).pivot = ui::kCenter;
            break;
        }
        default: {
            // A target: a ring with four sights and a dot.
            Shape(t, "Target", SpriteShape::Ring, tint, {}, {s, s});
            // At size 100 a sight is about 22 long and 6 thick, centred 26 from the middle. It
            // runs from about 15 to 37 and so crosses the ring's edge at 31, leaving the dot
            // clear.
            const float bar = s * 0.36f, thick = s * 0.1f;
            Shape(t, "SightN", SpriteShape::RoundedBox, white, {0, s * 0.42f}, {thick, bar});
            Shape(t, "SightS", SpriteShape::RoundedBox, white, {0, -s * 0.42f}, {thick, bar});
            Shape(t, "SightE", SpriteShape::RoundedBox, white, {s * 0.42f, 0}, {bar, thick});
            Shape(t, "SightW", SpriteShape::RoundedBox, white, {-s * 0.42f, 0}, {bar, thick});
            Shape(t, "Dot", SpriteShape::Circle, tint, {}, {s * 0.22f, s * 0.22f});
            break;
        }
    }
    return icon;
}

}  // namespace fs
