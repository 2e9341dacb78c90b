// Scripted input and read-outs over the presentation layer. Screen points arrive in 0..1 from the top
// left; the engine's screen points are pixels from the bottom left.
#include "platform/run/scenario_io.hpp"

#include <SDL_keyboard.h>

#include <set>

#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"

namespace fs::scenario_io {

namespace {
std::set<int> g_down;

Vector2 ToPixels(Vector2 unit) {
    return {unit.x * static_cast<float>(Screen::width()), (1.0f - unit.y) * static_cast<float>(Screen::height())};
}
Vector2 ToUnit(Vector2 px) {
    return {px.x / static_cast<float>(Screen::width()), 1.0f - px.y / static_cast<float>(Screen::height())};
}
// Pointer 0 of a script is the mouse; the others are touches.
int DeviceId(int id) { return id == 0 ? kMousePointerId : id; }
}  // namespace

std::optional<Vector2> ScreenPointOf(GameObject& object) {
    if (RectTransform* rect = object.GetComponent<RectTransform>()) {
        Canvas::ForceUpdateCanvases();
        return ToUnit(rect->screenCenter());
    }
    if (Camera* cam = Camera::main()) {
        Vector3 p = cam->WorldToScreenPoint(object.transform().position());
        return ToUnit({p.x, p.y});
    }
    return std::nullopt;
}

std::optional<std::string> TextOf(GameObject& object) {
    if (Text* text = object.GetComponent<Text>()) return text->text;
    if (Text* inner = object.GetComponentInChildren<Text>()) return inner->text;
    return std::nullopt;
}

std::optional<bool> Interactable(GameObject& object) {
    // A press on the object goes up the hierarchy to the first control: the object's own, or the
    // nearest one above it (a button's label or icon). That control takes it only while enabled and
    // interactable.
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        if (Button* b = go.GetComponent<Button>()) return b->isActiveAndEnabled() && b->IsInteractable();
        if (Slider* s = go.GetComponent<Slider>()) return s->isActiveAndEnabled() && s->interactable;
    }
    return std::nullopt;
}

GameObject* HitTest(Vector2 point) {
    Canvas::ForceUpdateCanvases();
    return EventSystem::RaycastTopmost(ToPixels(point));
}

void PointerDown(int id, Vector2 point) {
    g_down.insert(id);
    Input::InjectTouch(DeviceId(id), TouchPhase::Began, ToPixels(point));
}

void PointerMove(int id, Vector2 point) { Input::InjectTouch(DeviceId(id), TouchPhase::Moved, ToPixels(point)); }

void PointerUp(int id, Vector2 point) {
    g_down.erase(id);
    Input::InjectTouch(DeviceId(id), TouchPhase::Ended, ToPixels(point));
}

bool IsPointerDown(int id) { return g_down.count(id) > 0; }

bool Key(const std::string& name, bool down) {
    SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    Input::InjectKey(code, down);
    return true;
}

bool PadButton(const std::string& name, bool down) {
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return false;
    Input::InjectGamepadButton(0, button, down);
    return true;
}

void SetAxis(const std::string& name, float value) { Input::SetAxisOverride(name, value); }

void ClearAxes() {
    Input::ClearAxisOverrides();
    g_down.clear();
}

// One line, in the step's own output: the file and why it could not be written.
bool Screenshot(const std::string& path, std::string& error) { return SaveScreenshot(path, &error); }

}  // namespace fs::scenario_io
