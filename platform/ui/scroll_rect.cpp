/*
 * Moves a content rectangle under a view by dragging, by mouse wheel and by leftover speed. The
 * input paths propose a position, ask Offset how far it lies outside the allowed range, and hand
 * the corrected position to SetContentPosition, which also notifies listeners. Dragging sets the
 * position directly while LateUpdate measures the speed; after release LateUpdate spends that
 * speed as a glide or a spring. Offset reads the maps of the last layout pass, so a move within
 * the frame has to update the content's map too.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/time.hpp"
#include "platform/input/input.hpp"

namespace fs {

namespace {
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // Turns an overshoot into a smaller visible pull that stays below the view's size. An
    // overshoot of 100 in a view of 400 gives about 48, and further pulling adds less and less.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretch);
}

// A critically damped spring towards a target, as cameras and lists use.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // If the step reached or crossed the target, it lands exactly there with no speed left, so the
    // spring cannot swing past.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (viewport) return viewport.get();
    return GetComponent<RectTransform>();
}

// Tests the content as if it had already moved by delta and returns the extra move that would
// bring it back. Going through screen space lets view and content sit under different parents or
// scales.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    RectTransform* view = View();
    if (!content || !view || movementType == ScrollMovement::Unrestricted) return {};
    // Content bounds in the view's local space.
    Affine2D toView = view->localToScreen().Inverse() * content->localToScreen();
    Rect cr = content->rect();
    Vector2 a = toView.Apply(cr.min()), b = toView.Apply(cr.max());
    Vector2 cmin{std::min(a.x, b.x) + delta.x, std::min(a.y, b.y) + delta.y};
    Vector2 cmax{std::max(a.x, b.x) + delta.x, std::max(a.y, b.y) + delta.y};
    Rect vr = view->rect();
    Vector2 offset;
    auto axis = [&](float vmin, float vmax, float lo, float hi, float pivot) {
        float size = hi - lo, vsize = vmax - vmin;
        // With a view from 0 to 400, content 100 tall and pivot 1, lo drops by 300 and hi stays,
        // so the content rests against the top.
        if (size < vsize) {  // a short list behaves as if it filled the view, pinned at its pivot side
            float excess = vsize - size;
            lo -= excess * pivot;
            hi += excess * (1.0f - pivot);
        }
        float minOffset = vmin - lo, maxOffset = vmax - hi;
        // A gap at the low edge gives a negative correction: content starting at 50 in a view
        // starting at 0 returns -50. The small tolerance keeps rounding errors from counting as a
        // gap.
        if (minOffset < -0.001f) return minOffset;
        if (maxOffset > 0.001f) return maxOffset;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(vr.x, vr.xMax(), cmin.x, cmax.x, content->pivot.x);
    if (vertical) offset.y = axis(vr.y, vr.yMax(), cmin.y, cmax.y, content->pivot.y);
    return offset;
}

// Callers must have checked content. A locked axis keeps its present value, and a position that
// changes nothing returns before listeners are called.
void ScrollRect::SetContentPosition(Vector2 p) {
    if (!horizontal) p.x = content->anchoredPosition.x;
    if (!vertical) p.y = content->anchoredPosition.y;
    if (p == content->anchoredPosition) return;
    // The view's layout is from this frame; move the computed pose along so later offsets are right.
    Vector2 moved = p - content->anchoredPosition;
    content->anchoredPosition = p;
    // The move is in the parent's units, so the map is taken back to parent space, shifted there
    // and returned to the screen.
    if (RectTransform* parent = content->transform().parent() ? content->transform().parent()->gameObject().GetComponent<RectTransform>() : nullptr)
        content->SetComputed(content->rect(), parent->localToScreen() * Affine2D::Translate(moved) * parent->localToScreen().Inverse() * content->localToScreen());
    onValueChanged.Invoke(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = View();
    if (!content || !view) return;
    dragging_ = true;
    pointerStart_ = view->ScreenToLocal(e.position);
    contentStart_ = content->anchoredPosition;
    lastPosition_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = View();
    if (!dragging_ || !content || !view) return;
    Vector2 pointer = view->ScreenToLocal(e.position);
    // Measured from the start of the drag rather than from the last event, so corrections and
    // rounding do not pile up.
    Vector2 target = contentStart_ + (pointer - pointerStart_);
    Vector2 offset = Offset(target - content->anchoredPosition);
    target += offset;
    // The offset has just put the target at the end; the elastic mode gives part of the overshoot
    // back. Pulled 100 too far in a view of 400, the content sits about 48 past its end.
    if (movementType == ScrollMovement::Elastic) {
        Rect vr = view->rect();
        if (offset.x != 0.0f) target.x -= RubberDelta(offset.x, vr.width);
        if (offset.y != 0.0f) target.y -= RubberDelta(offset.y, vr.height);
    }
    SetContentPosition(target);
}

// velocity_ is left alone, since LateUpdate turns it into the glide.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::ApplyWheel() {
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel == Vector2{} || dragging_ || scrollSensitivity == 0.0f) return;
    GameObject* hit = EventSystem::RaycastTopmost(Input::mousePosition());
    if (!hit || !(hit == &gameObject() || hit->transform().IsChildOf(transform()))) return;
    // The wheel moves the view over the content: rolling away from you goes back up the list.
    Vector2 p = content->anchoredPosition + Vector2{wheel.x, -wheel.y} * scrollSensitivity;
    // Drops any glide, which would otherwise carry on after the wheel step.
    velocity_ = {};
    Vector2 moved = p - content->anchoredPosition;
    p += Offset(moved);  // never past the ends
    SetContentPosition(p);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    ApplyWheel();
    float dt = Time::unscaledDeltaTime;
    // Also guards the division by dt in the speed measurement below.
    if (dt <= 0.0f) return;
    Vector2 offset = Offset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 p = content->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? p.x : p.y;
            float& vel = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType == ScrollMovement::Elastic && off != 0.0f) {
                // The spring starts from the glide's own speed, so a list flung past its end slows
                // and returns without a jolt.
                pos = SmoothDamp(pos, pos + off, vel, elasticity, dt);
                if (std::fabs(vel) < 1.0f) vel = 0.0f;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second however many frames that took.
                vel *= std::pow(decelerationRate, dt);
                if (std::fabs(vel) < 1.0f) vel = 0.0f;
                pos += vel * dt;
            } else {
                vel = 0.0f;
            }
        }
        // The offset taken earlier predates this frame's step, so the end is tested again at the
        // new position.
        if (movementType == ScrollMovement::Clamped) p += Offset(p - content->anchoredPosition);
        SetContentPosition(p);
    }
    if (dragging_ && inertia) {
        Vector2 v = (content->anchoredPosition - lastPosition_) / dt;
        // At 60 frames a second this moves about a sixth of the way to the measured speed, which
        // smooths jitter and lets the speed die down when the pointer rests before release.
        velocity_ = Vector2::Lerp(velocity_, v, dt * 10.0f);
    }
    lastPosition_ = content->anchoredPosition;
}

}  // namespace fs
