#pragma once
// A horizontal slider: a value in [minValue, maxValue] set by pressing or dragging along it.
// fillRect (anchored from the left) and handleRect (anchored at the value) follow the value; the
// value maps along the handle's parent (the handle area), else along the slider itself.
#include "platform/core/game_object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

class Slider final : public Component,
                     public IPointerDownHandler,
                     public IInitializePotentialDragHandler,
                     public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const;
    // Clamps (and rounds for whole numbers); listeners hear of a change only.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }
    // The value a press at this screen point would give.
    float ValueAtScreenPoint(Vector2 screen) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;
    void Start() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }
    void UpdateVisuals();

private:
    float Constrain(float v) const;
    float value_ = 0.0f;
};

}  // namespace fs
