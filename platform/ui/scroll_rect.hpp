#pragma once
// A scrolling view: `content` moves inside `viewport` (this element by default) under a drag, glides
// on with inertia once let go, and springs back when pulled past its ends. Runs on real time, so
// lists scroll while the game is frozen.
#include "platform/core/game_object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

enum class ScrollMovement : std::uint8_t { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;       // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of speed kept after one second
    float scrollSensitivity = 60.0f;  // canvas units per mouse-wheel notch
    Event<Vector2> onValueChanged;    // the content's anchored position

    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = {}; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // How far the content must move to sit inside the view (zero when it does).
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    void ApplyWheel();

    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 velocity_;
    Vector2 lastPosition_;
    bool dragging_ = false;
};

}  // namespace fs
