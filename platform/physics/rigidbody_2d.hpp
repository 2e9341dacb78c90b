#pragma once
// Rigidbody2D: puts its object under the simulation. The Box2D body exists while the component is
// enabled on an active object; settings made while it is away are kept and applied when it returns.
// Angles are in degrees (the engine's convention), converted at the Box2D boundary.
#include <cstdint>
#include <vector>

#include "platform/core/game_object.hpp"

class b2Body;

namespace fs {

class PhysicsSystem;
namespace physics_detail {
struct BodyHost;
}

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : type_(type) {}

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    // A body that is not simulated keeps its pose and takes part in no contact.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    // Mass is set directly unless useAutoMass, when it follows the colliders' density and area.
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool autoMass);
    // Rotational inertia about the centre of mass. Setting it overrides the value the shapes give.
    float inertia() const;
    void SetInertia(float inertia);
    Vector2 centerOfMass() const;  // in the body's local space
    // Weighs the body as a circle of `radius` at `localCentre` (the object's own space, before its
    // scale) and of `density` would, in where its centre of mass sits (and its mass, with useAutoMass),
    // with no shape that touches anything.
    void AddCircleWeight(Vector2 localCentre, float radius, float density = 1.0f);
    Vector2 worldCenterOfMass() const;

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    bool fixedRotation() const { return freezeRotation_; }
    void SetFixedRotation(bool freeze) { SetFreezeRotation(freeze); }
    CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    Vector2 GetPointVelocity(Vector2 worldPoint) const;

    // The body's pose; setting it teleports the body and its object at once.
    Vector2 position() const;
    void SetPosition(Vector2 position);
    float rotation() const;
    void SetRotation(float degrees);
    // Moves to the pose during the next step, pushing what is in the way, as a kinematic move.
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    // Forces act over the next step; impulses change the velocity at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void Sleep();
    void WakeUp();

    // The Box2D body, or null while the component is away from the simulation.
    b2Body* body() const;

    // Bodies of one negative group never touch each other (the parts of one ragdoll); 0 is no group.
    // Every shape on the body takes it, also those added later.
    int collisionGroup() const { return collisionGroup_; }
    void SetCollisionGroup(int group);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Collider2D;

    // Recomputes mass and inertia after the shapes or the settings changed.
    void ApplyMass();
    void SaveState();

    physics_detail::BodyHost* host_ = nullptr;
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
    float mass_ = 1.0f;
    float inertia_ = 0.0f;
    float gravityScale_ = 1.0f;
    int collisionGroup_ = 0;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;  // radians per second, as Box2D keeps it
    bool inertiaSet_ = false;
    bool useAutoMass_ = false;
    bool simulated_ = true;
    bool freezeRotation_ = false;
    bool awake_ = true;
    struct CircleWeight {
        Vector2 centre;
        float radius = 0.0f;
        float density = 0.0f;
    };
    std::vector<CircleWeight> weights_;

    // Pending kinematic-style moves, consumed by the next step.
    Vector2 movePosition_;
    float moveRotation_ = 0.0f;  // radians
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector2 savedVelocity_;
    float savedAngularVelocity_ = 0.0f;
    Vector2 appliedVelocity_;
    float appliedAngularVelocity_ = 0.0f;
};

}  // namespace fs
