/*
 * Switches a point between two parents: the fighter's root, where Update moves it over the centre
 * part each frame, and the centre part itself, which carries it along. Start must have found both
 * before either switch has an effect.
 */
#include "game/fighters/follow_point.hpp"

#include "game/fighters/fighter_names.hpp"

namespace fs {

void FollowPoint::Start() {
    Transform* parent = transform().parent();
    homeParent = parent ? &parent->gameObject() : nullptr;
    Transform* core = parent ? parent->Find(fighter_names::CorePart) : nullptr;
    coreTarget = core ? &core->gameObject() : nullptr;
}

void FollowPoint::Update() {
    if (!coreTarget || !homeParent) return;
    Transform* parent = transform().parent();
    // Once detached, the parent is the centre part, and following by hand stops.
    if (!parent || &parent->gameObject() != homeParent.get()) return;
    Vector3 core = coreTarget->transform().position();
    transform().SetPosition({core.x, core.y, transform().position().z});
}

void FollowPoint::DetachToCore() {
    if (!coreTarget) return;
    transform().SetParent(&coreTarget->transform(), false);
    transform().SetLocalPosition({});
}

void FollowPoint::ReturnToRoot() {
    if (!homeParent) return;
    transform().SetParent(&homeParent->transform(), false);
    // Update soon replaces x and y while a centre part exists; the local z of 0 stays.
    transform().SetLocalPosition({0.0f, -2.71f, 0.0f});
}

}  // namespace fs
