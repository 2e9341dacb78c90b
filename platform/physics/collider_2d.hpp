#pragma once
// Colliders. A collider rides on the nearest Rigidbody2D at or above its object; with none, it gets
// a static body of its own. Its shapes follow its object's pose relative to that body and the
// object's scale, and are rebuilt when either changes.
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/physics/physics_2d.hpp"

class b2Fixture;

namespace fs {

class PhysicsSystem;
class Rigidbody2D;
namespace physics_detail {
struct BodyHost;
struct OffWorldShapes;
class ShapeBuilder;
}

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;
    Collider2D(const Collider2D&) = delete;
    Collider2D& operator=(const Collider2D&) = delete;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    // A trigger reports overlaps (OnTrigger hooks) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    float density() const { return density_; }
    void SetDensity(float density);
    float friction() const { return material_.friction; }
    void SetFriction(float friction);
    float bounciness() const { return material_.bounciness; }
    void SetBounciness(float bounciness);
    PhysicsMaterial2D sharedMaterial() const { return material_; }
    void SetSharedMaterial(PhysicsMaterial2D material);
    // A collider kept out of the world has its shapes built as any other's, following its body and
    // weighing in its mass, but nothing in the world meets them: no contact, no message, no world
    // query finds it. Only its own questions below (bounds, overlaps) see it.
    bool keptOutOfWorld() const { return outOfWorld_; }
    void SetKeptOutOfWorld(bool out);

    // The Rigidbody2D this collider rides on, or null for a collider on a static body of its own.
    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shapes; empty (at the object's position) while not in the world.
    Bounds2D bounds() const;
    bool OverlapPoint(Vector2 point) const;
    // Whether a circle at `centre` overlaps the shapes where they stand after the last step, by the
    // same test the physics gives a trigger.
    bool OverlapsCircle(Vector2 centre, float radius) const;
    // A box holding every shape where its body stands now, perhaps loosely (for a shape in the world,
    // the box the world keeps for it, which also holds where it stood before the last step); for
    // culling before an exact test. False with no shape.
    bool CullBox(Vector2& min, Vector2& max) const;
    // Whether any of its shapes overlaps any of `other`'s where their bodies stand, by
    // the test the physics gives a trigger; false while either is out of the simulation.
    bool Overlaps(const Collider2D& other) const;
    // Whether the two are touching as of the last step.
    bool IsTouching(const Collider2D& other) const;
    int shapeCount() const;
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Adds the collider's shapes, given in its object's local space before scale.
    virtual void BuildShapes(physics_detail::ShapeBuilder& out) const = 0;
    // Call after a shape setting changed.
    void RebuildShapes();
    // The collider's kind, for error lines.
    virtual const char* kindName() const = 0;

private:
    friend class PhysicsSystem;
    friend class Rigidbody2D;
    friend class physics_detail::ShapeBuilder;

    // The shapes kept out of the world: made with the first of them, kept (emptied) when they go.
    // Leaves the world, ending what it touched, and joins it again if it is live: after a change of kind.
    void Rejoin();
    physics_detail::OffWorldShapes& offWorldShapes();
    bool HasOffWorldShapes() const;

    physics_detail::BodyHost* host_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    physics_detail::OffWorldShapes* offWorld_ = nullptr;  // owned
    // The pose the shapes were built for, relative to the body, and the object's scale then.
    Vector2 builtPosition_;
    float builtRotation_ = 0.0f;
    Vector2 builtScale_{1, 1};
    Vector2 offset_;
    PhysicsMaterial2D material_;
    float density_ = 1.0f;
    bool isTrigger_ = false;
    bool outOfWorld_ = false;
    bool live_ = false;  // enabled and wanting to be in the world
    int ignoredPairs_ = 0;  // other colliders it is kept apart from
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vector2 size) : size_(size) {}

    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    // Rounds the corners, growing the box by this much on every side.
    float edgeRadius() const { return edgeRadius_; }
    void SetEdgeRadius(float radius);

protected:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
    const char* kindName() const override { return "BoxCollider2D"; }

private:
    Vector2 size_{1, 1};
    float edgeRadius_ = 0.0f;
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
    const char* kindName() const override { return "CircleCollider2D"; }

private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D : public Collider2D {
public:
    CapsuleCollider2D() = default;
    CapsuleCollider2D(Vector2 size, CapsuleDirection2D direction) : size_(size), direction_(direction) {}

    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D direction);

protected:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
    const char* kindName() const override { return "CapsuleCollider2D"; }

private:
    Vector2 size_{0.5f, 1.0f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// A simple polygon (no crossing edges) in either winding. Concave outlines and outlines of more
// than eight corners are split into convex pieces, as Box2D takes no other.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(std::vector<Vector2> points) : points_(std::move(points)), unsplit_(true) {}

    const std::vector<Vector2>& points() const { return points_; }
    // False (and an error line) for an outline that cannot be used; the collider then has no shape.
    bool SetPoints(std::vector<Vector2> points);
    int pieceCount() const { return static_cast<int>(pieces_.size()); }

    void Awake() override;

protected:
    void BuildShapes(physics_detail::ShapeBuilder& out) const override;
    const char* kindName() const override { return "PolygonCollider2D"; }

private:
    bool Split();

    std::vector<Vector2> points_;
    std::vector<std::vector<Vector2>> pieces_;  // convex, at most eight corners each
    bool unsplit_ = false;  // points given before the component had an object to name in errors
};

}  // namespace fs
