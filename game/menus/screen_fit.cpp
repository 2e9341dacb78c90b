/*
 * Scales a menu block down to its parent's size and shows a notice on upright screens, checking
 * both again on every update so that they follow a resized or turned screen.
 */
#include "game/menus/screen_fit.hpp"

#include <algorithm>

#include "platform/render/render_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

// The tighter axis wins: 1920×1080 in a 1440×1080 parent without margin gives min(0.75, 1) = 0.75.
// The floor of 0.05 keeps the scale positive when the margin exceeds the parent.
float ShrinkToFit::ScaleFor(Vector2 parentSize) const {
    float s = 1.0f;
    if (design.x > 0) s = std::min(s, (parentSize.x - margin.x) / design.x);
    if (design.y > 0) s = std::min(s, (parentSize.y - margin.y) / design.y);
    return std::max(s, 0.05f);
}

void ShrinkToFit::Fit() {
    Transform* parent = transform().parent();
    RectTransform* area = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!area) return;
    const Rect r = area->rect();
    const float s = ScaleFor({r.width, r.height});
    transform().SetLocalScale({s, s, 1});
}

void ShrinkToFit::Start() { Fit(); }
void ShrinkToFit::Update() { Fit(); }

void PortraitNotice::Start() { Update(); }

void PortraitNotice::Update() {
    if (!notice) return;
    const bool upright = Screen::height() > Screen::width();
    if (notice->activeSelf() != upright) notice->SetActive(upright);
}

}  // namespace fs
