#pragma once
// Builders for the standard widgets with the game's look: raised buttons with a lip and a drop
// shadow, outlined labels, capsule sliders, round joysticks. Screens call these instead of wiring
// every child by hand. Positions and sizes are canvas units; `anchor` is a point of the parent.
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

class Button;
class RectTransform;
class ScrollRect;
class Slider;
class VirtualJoystick;

namespace ui {

namespace palette {
inline constexpr Color kInk{0.06f, 0.07f, 0.12f, 1.0f};
inline constexpr Color kPanel{0.13f, 0.15f, 0.24f, 0.92f};
inline constexpr Color kAccent{1.0f, 0.74f, 0.16f, 1.0f};
inline constexpr Color kGood{0.3f, 0.82f, 0.38f, 1.0f};
inline constexpr Color kBad{0.93f, 0.3f, 0.3f, 1.0f};
inline constexpr Color kCool{0.25f, 0.6f, 0.98f, 1.0f};
inline constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace palette

inline constexpr Vector2 kCenter{0.5f, 0.5f};
inline constexpr Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr Vector2 kTop{0.5f, 1.0f};
inline constexpr Vector2 kTopRight{1.0f, 1.0f};
inline constexpr Vector2 kLeft{0.0f, 0.5f};
inline constexpr Vector2 kRight{1.0f, 0.5f};
inline constexpr Vector2 kBottomLeft{0.0f, 0.0f};
inline constexpr Vector2 kBottom{0.5f, 0.0f};
inline constexpr Vector2 kBottomRight{1.0f, 0.0f};

// A screen canvas (1920×1080 reference) as a root object.
GameObject& CreateCanvas(std::string name, int sortingOrder = 0);
// An empty element anchored at a point of the parent; the pivot defaults to the anchor.
GameObject& CreateElement(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size);
RectTransform& RectOf(GameObject& go);

Image& CreateImage(Transform& parent, std::string name, const Sprite* sprite, Color color, Vector2 anchor,
                   Vector2 position, Vector2 size);
// A rounded, sliced panel.
Image& CreatePanel(Transform& parent, std::string name, Color color, Vector2 anchor, Vector2 position, Vector2 size);
Text& CreateText(Transform& parent, std::string name, std::string text, int fontSize, Color color, Vector2 anchor,
                 Vector2 position, Vector2 size, TextAnchor alignment = TextAnchor::MiddleCenter);
// A label that reads over anything: outlined, with a drop shadow.
Text& CreateLabel(Transform& parent, std::string name, std::string text, int fontSize, Color color, Vector2 anchor,
                  Vector2 position, Vector2 size, TextAnchor alignment = TextAnchor::MiddleCenter);
// A raised button: shadow, face of `face` colour with a darker lip, an outlined label and an optional icon.
Button& CreateButton(Transform& parent, std::string name, std::string label, Color face, Vector2 anchor,
                     Vector2 position, Vector2 size, const Sprite* icon = nullptr);
Slider& CreateSlider(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size, float min,
                     float max, float value);
// A clipped, vertically scrolling view; add rows under the returned ScrollRect's content.
ScrollRect& CreateScrollView(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                             float contentHeight);
// A joystick whose zone is `zoneSize`, with a base of `baseDiameter` at the zone's centre.
VirtualJoystick& CreateJoystick(Transform& parent, std::string name, std::string axisX, std::string axisY,
                                Vector2 anchor, Vector2 position, Vector2 zoneSize, float baseDiameter);

// A darker or lighter shade of a colour (negative amounts darken).
Color Shade(Color c, float amount);

}  // namespace ui
}  // namespace fs
