/*
 * Tells game code about one collision from the receiver's side. The velocity difference is taken
 * at construction, while contact points are read from the receiver body's contact list on the
 * first call that asks for them, then kept, so later calls see the same snapshot. That first call
 * needs the receiver's collider to exist still.
 */
#include "platform/physics/collision_2d.hpp"

#include "platform/physics/collider_2d.hpp"
#include "platform/physics/physics_detail.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

using physics_detail::FromB2;

namespace {
Vector2 BodyVelocity(const Collider2D& c) {
    // A collider without fixtures has no body to ask, so it counts as standing still.
    return c.fixtures().empty() ? Vector2{} : FromB2(c.fixtures().front()->GetBody()->GetLinearVelocity());
}
}  // namespace

Collision2D::Collision2D(Collider2D& self, Collider2D& other)
    : self_(&self), other_(&other), relativeVelocity_(BodyVelocity(other) - BodyVelocity(self)) {}

Rigidbody2D* Collision2D::rigidbody() const { return other_->attachedRigidbody(); }
Rigidbody2D* Collision2D::otherRigidbody() const { return self_->attachedRigidbody(); }
GameObject& Collision2D::gameObject() const { return other_->gameObject(); }
Transform& Collision2D::transform() const { return other_->transform(); }

int Collision2D::contactCount() const {
    if (count_ < 0) Gather();
    return count_;
}

ContactPoint2D Collision2D::GetContact(int index) const {
    if (count_ < 0) Gather();
    return index >= 0 && index < count_ ? points_[index] : ContactPoint2D{};
}

std::span<const ContactPoint2D> Collision2D::contacts() const {
    if (count_ < 0) Gather();
    return {points_, static_cast<size_t>(count_)};
}

void Collision2D::Gather() const {
    // Set before the early return, so a receiver without fixtures is remembered as having no
    // contacts; only a negative count means not gathered yet.
    count_ = 0;
    if (self_->fixtures().empty()) return;
    const auto selfKey = reinterpret_cast<uintptr_t>(self_);
    const auto otherKey = reinterpret_cast<uintptr_t>(other_);
    // The list covers the whole body, so contacts of its other colliders turn up too and are
    // skipped by comparing user data.
    for (b2ContactEdge* e = self_->fixtures().front()->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        uintptr_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
        bool selfIsA = a == selfKey && b == otherKey;
        if (!selfIsA && !(b == selfKey && a == otherKey)) continue;
        const b2Manifold* m = c->GetManifold();
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal points from A to B; the receiver wants it pointing at itself.
        Vector2 normal = selfIsA ? FromB2(-wm.normal) : FromB2(wm.normal);
        // A Box2D manifold holds at most two points, so eight slots fit four full manifolds;
        // further points are dropped.
        for (int k = 0; k < m->pointCount && count_ < kMaxContacts; ++k)
            points_[count_++] = {FromB2(wm.points[k]), normal, wm.separations[k], m->points[k].normalImpulse,
                                 m->points[k].tangentImpulse};
    }
}

}  // namespace fs
