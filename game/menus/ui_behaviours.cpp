#include "game/menus/ui_behaviours.hpp"

#include <cmath>
#include <limits>

#include "platform/core/math.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

// ---- SnapListVertical ---------------------------------------------------------------------------

void SnapListVertical::Update() {
    if (!rectContainer || distance.empty()) return;
    Vector2 p = rectContainer->anchoredPosition;
    const float y = p.y;
    const float rest = distance[0];
    float target = rest;
    if (std::fabs(y - rest) > kSnapRange) {
        // Far from rest the list stays wherever the player left it, unless it is past an end.
        if (y < minY) target = minY + 1.0f;
        else if (y > maxY) target = maxY - 1.0f;
        else return;
    } else if (dragging_) {
        return;
    }
    p.y = Mathf::Lerp(y, target, Time::deltaTime * kSnapSpeed);
    rectContainer->anchoredPosition = p;
}

// ---- SnapCarousel -------------------------------------------------------------------------------

void SnapCarousel::Start() {
    distances_.assign(bttn.size(), 0.0f);
    spacing_ = 0;
    if (bttn.size() < 2 || !bttn[0] || !bttn[1]) return;
    const RectTransform* first = bttn[0]->GetComponent<RectTransform>();
    const RectTransform* second = bttn[1]->GetComponent<RectTransform>();
    if (first && second) spacing_ = static_cast<int>(std::fabs(second->anchoredPosition.x - first->anchoredPosition.x));
}

void SnapCarousel::Update() {
    if (!center) return;
    if (distances_.size() != bttn.size()) distances_.assign(bttn.size(), 0.0f);
    // World positions as of this frame's layout, which already shows last frame's move of the row.
    const float middle = center->transform().position().x;

    // A missing button counts as infinitely far, so it is never the one centred.
    constexpr float kFar = std::numeric_limits<float>::infinity();
    bool any = false;
    for (size_t i = 0; i < bttn.size(); ++i) {
        distances_[i] = bttn[i] ? std::fabs(middle - bttn[i]->transform().position().x) * 100.0f : kFar;
        any = any || bttn[i];
    }
    if (!any) return;

    // The nearest button; on a tie the later one wins.
    float smallest = kFar;
    for (size_t i = 0; i < distances_.size(); ++i) {
        if (!bttn[i]) continue;
        if (distances_[i] <= smallest) {
            smallest = distances_[i];
            nearest_ = static_cast<int>(i);
        }
    }

    if (dragging_ || !panel) return;
    const float target = -static_cast<float>(spacing_ * nearest_);
    Vector2 p = panel->anchoredPosition;
    p.x = Mathf::Lerp(p.x, target, Time::deltaTime * kSnapSpeed);
    panel->anchoredPosition = p;
}

// ---- hiding and keeping -------------------------------------------------------------------------

void HideParentOnCall::HideParent() {
    if (Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

bool HideParentOnCall::OnAnimationEvent(std::string_view handler) {
    if (handler != "HideParent") return false;
    HideParent();
    return true;
}

void HideSelfOnCall::disableGo() { gameObject().SetActive(false); }

bool HideSelfOnCall::OnAnimationEvent(std::string_view handler) {
    if (handler != "disableGo") return false;
    disableGo();
    return true;
}

void KeepAcrossScenes::Awake() { DontDestroyOnLoad(gameObject()); }

}  // namespace fs
