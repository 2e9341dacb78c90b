#pragma once
// An on-screen joystick. A press anywhere in its zone (this element, which needs a raycast target)
// grabs it; the knob follows the finger up to movementRange canvas units from the base's centre, and
// the two named axes read the knob's offset in -1..1. Released, the knob springs home and both axes
// read 0. Each joystick follows only the pointer that grabbed it, so two can be held at once.
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

class VirtualJoystick final : public Component,
                              public IPointerDownHandler,
                              public IPointerUpHandler,
                              public IInitializePotentialDragHandler,
                              public IDragHandler {
public:
    std::string horizontalAxis = "MoveX";
    std::string verticalAxis = "MoveY";
    float movementRange = 110.0f;
    Ref<RectTransform> base;
    Ref<RectTransform> knob;
    // The base jumps to where the finger lands (inside the zone) and returns when let go.
    bool floatingBase = false;

    Vector2 value() const { return value_; }
    bool held() const { return pointerId_ != kNoPointer; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEventData& e) override;
    void Start() override;
    void OnDisable() override;

private:
    static constexpr int kNoPointer = -1000;
    void Follow(Vector2 screen);
    void Release();
    void Publish();

    Vector2 value_;
    Vector2 baseHome_;
    int pointerId_ = kNoPointer;
};

}  // namespace fs
