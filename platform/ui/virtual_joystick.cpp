/*
 * Turns one pointer's position into two input axis values. A press stores the pointer's id, and
 * drags with that id pass through Follow, which sets the knob and value_; pointer up or disabling
 * ends in Release. Both finish with Publish, so the axes are written on these events, not every
 * frame.
 */
#include "platform/ui/virtual_joystick.hpp"

#include "platform/input/input.hpp"

namespace fs {

void VirtualJoystick::Start() {
    if (base) baseHome_ = base->anchoredPosition;
    Publish();
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
    if (held()) return;  // a second finger in the zone does not steal the stick
    pointerId_ = e.pointerId;
    if (floatingBase && base) {
        // Place the base under the finger: move it by the finger's offset from its centre.
        if (Transform* parent = base->transform().parent()) {
            if (auto* prt = parent->gameObject().GetComponent<RectTransform>()) {
                Vector2 local = prt->ScreenToLocal(e.position);
                Vector2 center = prt->ScreenToLocal(base->screenCenter());
                base->anchoredPosition += local - center;
                // Follow measures from the base's rect straight afterwards, so the move has to be
                // laid out first.
                base->Layout(prt->localToScreen(), prt->rect());
            }
        }
    }
    Follow(e.position);
}

void VirtualJoystick::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointerId_) Follow(e.position);
}

void VirtualJoystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == pointerId_) Release();
}

void VirtualJoystick::OnDisable() {
    // Without this, disabling a held stick would leave its last value on the axes.
    if (held() || value_ != Vector2{}) Release();
}

void VirtualJoystick::Follow(Vector2 screen) {
    RectTransform* frame = base ? base.get() : GetComponent<RectTransform>();
    if (!frame) return;
    Vector2 offset = frame->ScreenToLocal(screen) - frame->rect().center();
    // The floor keeps the division below from dividing by zero.
    float range = movementRange > 1e-3f ? movementRange : 1e-3f;
    // With range 110, an offset of (165, 0) becomes (110, 0), giving value (1, 0).
    if (offset.magnitude() > range) offset = offset.normalized() * range;
    if (knob) knob->anchoredPosition = offset;
    value_ = offset / range;
    Publish();
}

void VirtualJoystick::Release() {
    pointerId_ = kNoPointer;
    value_ = {};
    if (knob) knob->anchoredPosition = {};
    if (floatingBase && base) base->anchoredPosition = baseHome_;
    Publish();
}

void VirtualJoystick::Publish() {
    Input::SetAxisValue(horizontalAxis, value_.x);
    Input::SetAxisValue(verticalAxis, value_.y);
}

}  // namespace fs
