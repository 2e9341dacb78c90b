#pragma once
// Pointer routing. Each pointer (every touch, and the left mouse button) is routed on its own, so two
// players can hold two joysticks at once. A press goes to the topmost raycast target under it (canvas
// sorting order, then hierarchy order: later siblings are on top) and from there up the hierarchy to
// the first component that handles it. A click is a press and a release inside the same handler.
#include "platform/core/game_object.hpp"

namespace fs {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;          // screen pixels, y up
    Vector2 delta;
    Vector2 pressPosition;
    bool dragging = false;
    // A handler of the potential-drag notice can clear this so dragging starts with the first move.
    bool useDragThreshold = true;
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> pointerDrag;   // the object that takes the drag
    Ref<GameObject> hit;           // the raycast target under the pointer at the press
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The first active and enabled component of type T on `from` or above it.
template <typename T>
T* FindHandler(GameObject* from, GameObject** owner = nullptr) {
    for (GameObject* go = from; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : go->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (T* h = dynamic_cast<T*>(c.get())) {
                if (owner) *owner = go;
                return h;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

// Sends an event to every active and enabled component of type T on one object.
template <typename T, typename F>
bool Execute(GameObject* target, F&& send) {
    if (!target) return false;
    bool any = false;
    const auto& comps = target->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (T* h = dynamic_cast<T*>(c)) {
            send(*h);
            any = true;
        }
    }
    return any;
}

class EventSystem {
public:
    // Movement in screen pixels before a press becomes a drag.
    static inline float pixelDragThreshold = 10.0f;
    // The topmost raycast target at a screen point, or null.
    static GameObject* RaycastTopmost(Vector2 screen);
    static bool IsPointerOverUI(Vector2 screen) { return RaycastTopmost(screen) != nullptr; }
};

}  // namespace fs
