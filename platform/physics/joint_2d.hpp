#pragma once
// Joints between the Rigidbody2D of their object and a connected body (or the world when there is
// none). A joint pulled harder than its break force or torque at the end of a step breaks: it leaves
// the simulation, its object's components get OnJointBreak2D, and the component is destroyed (or
// kept, broken, when it asks to be).
#include "platform/core/game_object.hpp"

class b2Body;
class b2Joint;
class b2World;

namespace fs {

class PhysicsSystem;
class Rigidbody2D;

class Joint2D : public Component {
public:
    Rigidbody2D* attachedRigidbody() const;
    Rigidbody2D* connectedBody() const { return connected_.get(); }
    // Null joins the world. Changing it rebuilds the joint at the bodies' current poses.
    void SetConnectedBody(Rigidbody2D* body);
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float force) { breakForce_ = force; }
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float torque) { breakTorque_ = torque; }

    // The force and torque the joint applied in the last step.
    Vector2 reactionForce() const;
    float reactionTorque() const;
    bool broken() const { return broken_; }
    // Whether a break destroys the component (the default). A joint kept after a break stays out of
    // the simulation and broken() until Mend(); a holder that breaks and re-makes the same joint
    // over and over (a weapon's grip) then makes and destroys nothing.
    bool destroyOnBreak = true;
    // A kept joint that broke may be made again: it rejoins the simulation when enabled.
    void Mend();
    // The Box2D joint, or null while the joint is not in the simulation.
    b2Joint* joint() const { return joint_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Makes the Box2D joint between bodyA (the connected body or the world) and bodyB (this object's).
    virtual b2Joint* Create(b2World& world, b2Body* bodyA, b2Body* bodyB) = 0;
    // Called when the bodies' mass changed, for joints whose settings depend on it.
    virtual void OnMassChanged() {}
    // Rebuilds the joint after a setting changed.
    void Rebuild();
    virtual const char* kindName() const = 0;
    // The connected body while it lives; null for a joint held by the world.
    Rigidbody2D* joinedBody() const { return hadConnected_ ? connected_.get() : nullptr; }
    // This object's rotation minus the connected body's (or the world's), in degrees.
    float RelativeAngle() const;

private:
    friend class PhysicsSystem;
    friend class Rigidbody2D;

    bool TryCreate();
    void Release();
    void Break();

    b2Joint* joint_ = nullptr;
    Ref<Rigidbody2D> connected_;
    float breakForce_ = Mathf::Infinity;
    float breakTorque_ = Mathf::Infinity;
    bool hadConnected_ = false;  // a connected body was given: its loss must not join the world
    bool enableCollision_ = false;
    bool broken_ = false;
    bool pending_ = false;
    bool live_ = false;  // enabled on an active object
    bool reportedNoBody_ = false;
};

// A joint with an anchor on each side. Anchors are in each object's local space (with its scale);
// with no connected body, the connected anchor is a world point.
class AnchoredJoint2D : public Joint2D {
public:
    Vector2 anchor() const { return anchor_; }
    void SetAnchor(Vector2 anchor);
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector2 anchor);
    // When on, the connected anchor is placed where the anchor is as the joint is made.
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void SetAutoConfigureConnectedAnchor(bool autoConfigure);

protected:
    // The two anchors in the local spaces of the connected body (or the world) and of this
    // object's body, configuring the connected one first if asked.
    void LocalAnchors(Vector2& localA, Vector2& localB);

private:
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool autoConfigure_ = true;
};

// Holds the two bodies at their relative pose (a Box2D weld joint). A frequency above zero makes the
// angular hold a spring of that frequency; zero is rigid.
class FixedJoint2D : public AnchoredJoint2D {
public:
    float frequency() const { return frequency_; }
    void SetFrequency(float hertz);
    float dampingRatio() const { return dampingRatio_; }
    void SetDampingRatio(float ratio);
    float referenceAngle() const { return referenceAngle_; }

protected:
    b2Joint* Create(b2World& world, b2Body* bodyA, b2Body* bodyB) override;
    void OnMassChanged() override { ApplySpring(); }
    const char* kindName() const override { return "FixedJoint2D"; }

private:
    void ApplySpring();

    float frequency_ = 0.0f;
    float dampingRatio_ = 0.0f;
    float referenceAngle_ = 0.0f;  // degrees
};

struct JointAngleLimits2D {
    float min = 0.0f;  // degrees
    float max = 359.0f;
};

struct JointMotor2D {
    float motorSpeed = 0.0f;  // degrees per second
    float maxMotorTorque = 10000.0f;
};

// A pin the bodies turn about (a Box2D revolute joint). The joint angle is this object's rotation
// relative to the connected body's, counted from their relative rotation when the joint was made.
class HingeJoint2D : public AnchoredJoint2D {
public:
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    JointAngleLimits2D limits() const { return limits_; }
    void SetLimits(JointAngleLimits2D limits);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool use);
    JointMotor2D motor() const { return motor_; }
    void SetMotor(JointMotor2D motor);
    float jointAngle() const;  // degrees
    float jointSpeed() const;  // degrees per second
    float referenceAngle() const { return referenceAngle_; }

protected:
    b2Joint* Create(b2World& world, b2Body* bodyA, b2Body* bodyB) override;
    const char* kindName() const override { return "HingeJoint2D"; }

private:
    void ApplyLimitsAndMotor();

    JointAngleLimits2D limits_;
    JointMotor2D motor_;
    float referenceAngle_ = 0.0f;  // degrees
    bool useLimits_ = false;
    bool useMotor_ = false;
};

}  // namespace fs
