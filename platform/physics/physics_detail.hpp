#pragma once
// Shared by the physics sources only: the body host and the shape builder.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace fs {

class Collider2D;
class GameObject;
class Rigidbody2D;

namespace physics_detail {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

struct BodyHost {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Rigidbody2D* rigidbody = nullptr;    // null: a static body for colliders with no Rigidbody2D above
    std::vector<Collider2D*> colliders;  // those of one object kept next to each other
    std::uint64_t order = 0;
    int depth = 0;
    bool bodyAbove = false;  // an object above carries a body too
    // Its shapes' measures, for continuous detection: the thinnest shape's width and how far the
    // shapes reach from the centre of mass; worked out again after the shapes change.
    float thinnest = 0.0f;
    float reach = 0.0f;
    bool measured = false;
};

// A shape of a collider kept out of the world, in its body's space, weighed with its density.
struct OffWorldShape {
    b2PolygonShape polygon;
    b2CircleShape circle;
    bool round = false;
    float density = 0.0f;
    const b2Shape& shape() const { return round ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon); }
    // Its box where the body stands at `at`, worked out again only when the body has moved: the
    // questions asked of it between two steps all find it in one place.
    const b2AABB& BoxAt(const b2Transform& at) const {
        if (!boxed || at.p.x != boxAt.p.x || at.p.y != boxAt.p.y || at.q.s != boxAt.q.s || at.q.c != boxAt.q.c) {
            shape().ComputeAABB(&box, at, 0);
            boxAt = at;
            boxed = true;
        }
        return box;
    }

private:
    mutable b2AABB box;
    mutable b2Transform boxAt;
    mutable bool boxed = false;
};

struct OffWorldShapes {
    std::vector<OffWorldShape> shapes;
};

// Turns a collider's shapes, given in its object's local space, into fixtures on the host body (or,
// for a collider kept out of the world, into shapes of its own in the body's space).
// Shapes too small for Box2D are refused with an error line naming the collider.
class ShapeBuilder {
public:
    ShapeBuilder(Collider2D& collider, b2Body& body, Vector2 position, float degrees, Vector2 scale);

    Vector2 scale() const { return scale_; }
    // A point of the object's local space (before scale) in the body's space.
    Vector2 Map(Vector2 local) const { return MapScaled({local.x * scale_.x, local.y * scale_.y}); }
    // The same for a point already scaled.
    Vector2 MapScaled(Vector2 scaled) const {
        return {position_.x + c_ * scaled.x - s_ * scaled.y, position_.y + s_ * scaled.x + c_ * scaled.y};
    }

    // Points and centres are in the body's space (see Map); radius already scaled.
    void AddCircle(Vector2 center, float radius, float densityScale = 1.0f);
    void AddPolygon(const Vector2* points, int count, float radius = 0.0f);

private:
    void Add(const b2Shape& shape, float densityScale);

    Collider2D& collider_;
    b2Body& body_;
    Vector2 position_;
    Vector2 scale_;
    float c_, s_;
};

}  // namespace physics_detail
}  // namespace fs
