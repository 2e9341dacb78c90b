#pragma once
// Small behaviours the menu screens reuse: a vertical list that springs back to its rest position, a
// horizontal carousel that centres the button nearest to its middle, two components that hide an
// object when an animation or a control calls them, and one that keeps its object across scene loads.
//
// The list and the carousel only snap; moving the content under the finger is the job of a ScrollRect
// (or anything else that drags it). They learn about a drag through StartDrag/UnDrag, which they also
// receive as drag events when they sit on the object that takes the drag. Both run on scaled time, so
// they stand still while the game is frozen.
#include <string_view>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/event_system.hpp"

namespace fs {

class Button;
class RectTransform;

class SnapListVertical final : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    // How far (canvas units) from its rest position the list may be before it stops gliding back and
    // only the ends of its range pull it in.
    static constexpr float kSnapRange = 240.0f;
    static constexpr float kSnapSpeed = 20.0f;

    Ref<RectTransform> rectContainer;
    float minY = 0.0f;
    float maxY = 0.0f;
    std::vector<float> distance;  // rest positions; the first is where the list returns to

    void StartDrag() { dragging_ = true; }
    void UnDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData&) override { StartDrag(); }
    void OnEndDrag(PointerEventData&) override { UnDrag(); }
    void Update() override;

private:
    bool dragging_ = false;
};

class SnapCarousel final : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    static constexpr float kSnapSpeed = 10.0f;

    Ref<RectTransform> panel;
    std::vector<Ref<Button>> bttn;  // the row's buttons in order, at least two
    Ref<RectTransform> center;      // marks the middle of the view

    void StartDrag() { dragging_ = true; }
    void UnDrag() { dragging_ = false; }
    bool dragging() const { return dragging_; }
    int spacing() const { return spacing_; }
    int nearest() const { return nearest_; }
    const std::vector<float>& distances() const { return distances_; }

    void OnBeginDrag(PointerEventData&) override { StartDrag(); }
    void OnEndDrag(PointerEventData&) override { UnDrag(); }
    void Start() override;
    void Update() override;

private:
    int spacing_ = 0;
    std::vector<float> distances_;  // per button, its distance to the centre × 100
    int nearest_ = 0;
    bool dragging_ = false;
};

// Hides the parent of its object; animations call it through the event "HideParent".
class HideParentOnCall final : public Component, public IAnimationEventReceiver {
public:
    void HideParent();
    bool OnAnimationEvent(std::string_view handler) override;
};

// Hides its own object; animations call it through the event "disableGo".
class HideSelfOnCall final : public Component, public IAnimationEventReceiver {
public:
    void disableGo();
    bool OnAnimationEvent(std::string_view handler) override;
};

// Keeps its object (with the root above it, since only whole roots travel) across scene loads.
class KeepAcrossScenes final : public Component {
public:
    void Awake() override;
};

}  // namespace fs
