#pragma once
// What a scripted run needs from the screen and the input devices: where an object is on screen, what
// a text shows, whether a button takes clicks, injected pointers, keys and axes, and screenshots.
// Screen points are in 0..1 of the screen from the top left.
#include <optional>
#include <string>

#include "platform/core/math.hpp"

namespace fs {

class GameObject;

namespace scenario_io {
// Centre of the object on screen (a UI element's rectangle, or a world object through the camera).
std::optional<Vector2> ScreenPointOf(GameObject& object);
// The text shown by the object's text component.
std::optional<std::string> TextOf(GameObject& object);
// Whether a press on the object reaches a control (a button or a slider, its own or the nearest one
// above it), and whether that control takes presses now: enabled and interactable. Nothing when no
// control is there.
std::optional<bool> Interactable(GameObject& object);
// The topmost object that takes the pointer at a screen point (null when none).
GameObject* HitTest(Vector2 point);

void PointerDown(int id, Vector2 point);
void PointerMove(int id, Vector2 point);
void PointerUp(int id, Vector2 point);
bool IsPointerDown(int id);
// False for a key name the input layer does not know.
bool Key(const std::string& name, bool down);
// A button of gamepad 0 by SDL's name ("a", "b", "start", "dpup", ...); false for an unknown name.
bool PadButton(const std::string& name, bool down);
void SetAxis(const std::string& name, float value);
void ClearAxes();

bool Screenshot(const std::string& path, std::string& error);
}  // namespace scenario_io

}  // namespace fs
