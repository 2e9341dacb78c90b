/*
 * Maps a pointer position to a number and the number back to the anchors of a fill and a handle.
 * Presses and drags both go through SetValue, which constrains the number, moves the visuals and
 * only then calls listeners, so they see a slider already in its new state.
 */
#include "platform/ui/slider.hpp"

#include <cmath>

namespace fs {

float Slider::Constrain(float v) const {
    // Sorting the bounds allows a reversed range, where minValue is the larger and lies at the
    // left.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Constrained again on reading, because the public range may have changed since value_ was stored.
float Slider::value() const { return Constrain(value_); }

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

float Slider::ValueAtScreenPoint(Vector2 screen) const {
    const RectTransform* area = nullptr;
    if (handleRect && handleRect->transform().parent())
        area = handleRect->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return value();
    Rect r = area->rect();
    Vector2 local = area->ScreenToLocal(screen);
    float t = r.width > 0.0f ? Mathf::Clamp01((local.x - r.x) / r.width) : 0.0f;
    // With a range from 10 down to 0, a press a quarter of the way along gives 7.5. An area
    // without width gives minValue.
    return Constrain(Mathf::LerpUnclamped(minValue, maxValue, t));
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (interactable) SetValue(ValueAtScreenPoint(e.position));
}

void Slider::OnDrag(PointerEventData& e) {
    if (interactable) SetValue(ValueAtScreenPoint(e.position));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = {0.0f, fillRect->anchorMin.y};
        // Only the horizontal anchors move, so the vertical placement chosen by the builder
        // survives.
        fillRect->anchorMax = {t, fillRect->anchorMax.y};
    }
    if (handleRect) {
        handleRect->anchorMin = {t, handleRect->anchorMin.y};
        handleRect->anchorMax = {t, handleRect->anchorMax.y};
    }
}

}  // namespace fs
