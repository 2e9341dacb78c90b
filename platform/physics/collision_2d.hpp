#pragma once
// What a collision hook is told about a contact, seen from the receiver: `collider` is the collider
// that was hit (the other one), `otherCollider` the receiver's own.
#include <span>

#include "platform/core/math.hpp"

namespace fs {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;  // points from the collider that was hit towards the receiver's collider
    float separation = 0.0f;
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
};

class Collision2D {
public:
    static constexpr int kMaxContacts = 8;

    Collision2D(Collider2D& self, Collider2D& other);

    Collider2D* collider() const { return other_; }
    Collider2D* otherCollider() const { return self_; }
    Rigidbody2D* rigidbody() const;
    Rigidbody2D* otherRigidbody() const;
    GameObject& gameObject() const;
    Transform& transform() const;
    // The velocity of the body that was hit relative to the receiver's body.
    Vector2 relativeVelocity() const { return relativeVelocity_; }

    // Contact points are gathered when first asked for: most hooks never look at them.
    int contactCount() const;
    ContactPoint2D GetContact(int index) const;
    std::span<const ContactPoint2D> contacts() const;

private:
    void Gather() const;

    Collider2D* self_;
    Collider2D* other_;
    Vector2 relativeVelocity_;
    mutable ContactPoint2D points_[kMaxContacts];
    mutable int count_ = -1;
};

}  // namespace fs
