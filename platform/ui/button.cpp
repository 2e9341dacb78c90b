/*
 * Turns pointer events and key presses into onClick, and keeps the pressed and focused flags from
 * which Update eases the tint and scale stored on the RectTransform.
 */
#include "platform/ui/button.hpp"

#include "platform/core/time.hpp"
#include "platform/ui/canvas.hpp"

namespace fs {

bool Button::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the button's own object; a disabled CanvasGroup doesn't count.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnDisable() {
    pressed_ = false;
    focused_ = false;
    // Update no longer runs once disabled, so the look is snapped rather than left halfway through
    // a fade.
    ApplyLookNow();
}

Color Button::TargetTint(bool interactable) const {
    if (!interactable) return disabledTint;
    return pressed_ ? pressedTint : normalTint;
}

float Button::TargetScale(bool interactable) const {
    if (pressed_ && interactable) return pressedScale;
    return focused_ ? focusedScale : 1.0f;
}

void Button::ApplyLookNow() {
    if (auto* rt = GetComponent<RectTransform>()) {
        const bool interactable = IsInteractable();
        rt->feedbackTint = TargetTint(interactable);
        rt->feedbackScale = TargetScale(interactable);
    }
}

void Button::Update() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Asked once: whether it may be used walks up through every canvas group above it.
    const bool interactable = IsInteractable();
    // A button blocked while held loses its pressed look and doesn't regain it if unblocked before
    // the release.
    if (!interactable) pressed_ = false;
    // Covers a share of what is left each frame: 0.016 s of 0.08 gives 0.2, so scale goes 1.0,
    // 0.988, 0.9784 towards 0.94.
    float t = fadeDuration > 0.0f ? Mathf::Clamp01(Time::unscaledDeltaTime / fadeDuration) : 1.0f;
    rt->feedbackTint = Color::Lerp(rt->feedbackTint, TargetTint(interactable), t);
    rt->feedbackScale = Mathf::Lerp(rt->feedbackScale, TargetScale(interactable), t);
}

}  // namespace fs
