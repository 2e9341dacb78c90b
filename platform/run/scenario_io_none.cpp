// Scripted input for a build without the presentation layer: nothing is on screen and nothing clicks.
#include "platform/run/scenario_io.hpp"

namespace fs::scenario_io {
std::optional<Vector2> ScreenPointOf(GameObject&) { return std::nullopt; }
std::optional<std::string> TextOf(GameObject&) { return std::nullopt; }
std::optional<bool> Interactable(GameObject&) { return std::nullopt; }
GameObject* HitTest(Vector2) { return nullptr; }
void PointerDown(int, Vector2) {}
void PointerMove(int, Vector2) {}
void PointerUp(int, Vector2) {}
bool IsPointerDown(int) { return false; }
bool Key(const std::string&, bool) { return false; }
void SetAxis(const std::string&, float) {}
void ClearAxes() {}
bool Screenshot(const std::string&, std::string& error) {
    error = "this build has no renderer";
    return false;
}
}  // namespace fs::scenario_io
