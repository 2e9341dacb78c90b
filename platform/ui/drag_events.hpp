#pragma once
// Drag notices for any element, as listeners: a list that snaps back when let go hooks onBeginDrag
// and onEndDrag here. It needs a raycast target on the element or below it.
#include "platform/core/game_object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/event_system.hpp"

namespace fs {

class DragEvents final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e); }
};

}  // namespace fs
