#pragma once
// Physics2D: the project-wide physics settings (gravity, which layers collide, which collider pairs
// never touch) and the world queries. The settings live outside the world so that a settings loader
// may apply them before the physics system exists; they reset when the runtime shuts down.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace fs {

class Collider2D;
class Rigidbody2D;
class Transform;

// Friction and bounciness shared by several colliders.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};

// An axis-aligned box in world space.
struct Bounds2D {
    Vector2 center;
    Vector2 extents;  // half the size

    Vector2 min() const { return center - extents; }
    Vector2 max() const { return center + extents; }
    Vector2 size() const { return extents * 2.0f; }
    bool Contains(Vector2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y;
    }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;  // of the cast length

    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // The 32×32 layer matrix. Turning a pair off ends the contacts it has at the next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The layers that collide with `layer`, as a mask.
    static std::uint32_t GetLayerCollisionMask(int layer);

    // Keeps two particular colliders from touching (both must be alive).
    static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    // `listener` runs after every physics step, once the step's contact messages are out (added once,
    // however often it is asked; dropped when the runtime shuts down).
    static void AddStepListener(void (*listener)());
    // `listener` runs before every physics step, once the objects game code moved stand where it put
    // them: where the step finds its contacts (added once; dropped when the runtime shuts down).
    static void AddPreStepListener(void (*listener)());
    // Tells the physics that two colliders it does not test against each other (one of them kept
    // out of the world) began or stopped overlapping. Said before a step (see AddPreStepListener),
    // they touch as a trigger pair the world finds in that step: the messages come after it, with
    // the world's own, Enter first and Stay while they overlap, Exit after they part or either leaves.
    static void ReportOverlap(Collider2D& a, Collider2D& b, bool overlapping);

    // Whether queries report trigger colliders.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Queries over the colliders in the world. A ray starting inside a collider does not hit it.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                std::uint32_t layerMask = kAllLayers);
    static Collider2D* OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask = kAllLayers);
    // Appends every collider that overlaps; returns how many were found.
    static int OverlapCircleAll(Vector2 point, float radius, std::vector<Collider2D*>& out,
                                std::uint32_t layerMask = kAllLayers);
    static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = kAllLayers);
    static int OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, std::uint32_t layerMask = kAllLayers);
};

}  // namespace fs
