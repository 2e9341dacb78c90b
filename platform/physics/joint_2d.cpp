/*
 * Ties joint components to Box2D joints. Enabling a joint queues it with the PhysicsSystem, and
 * TryCreate makes it through the subclass's Create once the bodies it needs exist. Settings that
 * Box2D fixes at creation go through Rebuild, which destroys and queues again, while spring, limit
 * and motor settings are pushed into the existing joint. Disabling, destroying and breaking take
 * the joint out through Release.
 */
#include "platform/physics/joint_2d.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/physics_detail.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {
// A world point in the frame of a pose (position and rotation only: bodies carry no scale).
Vector2 IntoFrame(const Pose& pose, Vector2 world) {
    // Turning by the negative angle undoes the pose's rotation. With a pose at (1, 0) turned 90
    // degrees, the world point (1, 2) gives d = (0, 2) and the result (2, 0).
    float r = -pose.rotation * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    Vector2 d = world - Vector2(pose.position);
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}
}  // namespace

// ---- Joint2D ------------------------------------------------------------------------------------

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::OnEnable() {
    live_ = true;
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        Log::Error(kindName(), " on \"", name(), "\" has no physics to join: no PhysicsSystem was added to the runtime");
        return;
    }
    // Only queued, because either body may not exist yet.
    system->QueueJoint(*this);
}

void Joint2D::OnDisable() {
    live_ = false;
    Release();
}

void Joint2D::OnDestroy() {
    live_ = false;
    Release();
}

void Joint2D::Release() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return;
    if (joint_) {
        // DestroyJoint frees the b2Joint, so the pointer is cleared at once. joint() then gives
        // null, and a second Release does not destroy it again.
        system->world().DestroyJoint(joint_);
        joint_ = nullptr;
    }
    system->ForgetJoint(*this);
}

// True means the Box2D joint exists, made now or earlier. False leaves the joint unmade, and a
// later call can still succeed once a missing body is there.
bool Joint2D::TryCreate() {
    if (joint_) return true;
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system || broken_ || !live_) return false;
    Rigidbody2D* own = attachedRigidbody();
    b2Body* bodyB = own ? own->body() : nullptr;
    if (!bodyB) return false;
    // The ground body stands for the world and stays as bodyA only when no connected body is set.
    b2Body* bodyA = system->ground_;
    if (hadConnected_) {
        Rigidbody2D* other = connected_.get();
        if (!other || !other->body()) return false;
        if (other == own) {
            if (!reportedNoBody_) Log::Error(kindName(), " on \"", name(), "\" is connected to its own body; the joint does nothing");
            // Keeps the same error from being logged again at each later try.
            reportedNoBody_ = true;
            return false;
        }
        bodyA = other->body();
    }
    joint_ = Create(system->world(), bodyA, bodyB);
    joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    system->OnJointCreated(*this);
    return true;
}

// The new joint takes its reference angle from the poses at creation, so a hinge that had turned
// 30 degrees counts from 0 again. A joint not made yet is queued as well, since the changed
// setting may be what lets it be made.
void Joint2D::Rebuild() {
    if (!live_ || broken_) return;
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return;
    if (joint_) {
        system->world().DestroyJoint(joint_);
        joint_ = nullptr;
        system->ForgetJoint(*this);
    }
    system->QueueJoint(*this);
}

void Joint2D::Break() {
    // Raised before the hooks run, so a hook that changes a setting does not bring the joint back:
    // Rebuild returns early while this is set.
    broken_ = true;
    Release();
    GameObject& object = gameObject();
    const auto& comps = object.components();
    for (size_t k = 0; k < comps.size(); ++k) {
        Component& c = *comps[k];
        // The destroyed check is repeated for each component, so once a hook destroys the object
        // the remaining hooks are not called.
        if (!c.awoken() || object.destroyed()) continue;
        // An exception from one hook is logged here, so the other components still get theirs and
        // the destroy below still happens.
        try {
            c.OnJointBreak2D();
        } catch (const std::exception& e) {
            Log::Error("OnJointBreak2D of \"", c.name(), "\" threw: ", e.what());
        } catch (...) {
            Log::Error("OnJointBreak2D of \"", c.name(), "\" threw an unknown exception");
        }
    }
    // Read after the hooks, so a hook can still decide whether the joint is kept.
    if (destroyOnBreak) Destroy(*this);
}

void Joint2D::Mend() {
    if (!broken_) return;
    broken_ = false;
    // A disabled joint only loses its broken mark; OnEnable queues it later.
    if (!live_) return;
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->QueueJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connected_ = body;
    hadConnected_ = body != nullptr;
    Rebuild();
}

void Joint2D::SetEnableCollision(bool enable) {
    // Setting the same value must not rebuild, as that would take a new reference angle.
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    Rebuild();
}

Vector2 Joint2D::reactionForce() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!joint_ || !system) return {};
    // Box2D wants the inverse of the step length to turn the solver's impulse into a force: an
    // impulse of 0.5 over 0.02 s gives 25.
    return FromB2(joint_->GetReactionForce(1.0f / system->lastDt_));
}

float Joint2D::reactionTorque() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!joint_ || !system) return 0.0f;
    return joint_->GetReactionTorque(1.0f / system->lastDt_);
}

float Joint2D::RelativeAngle() const {
    Rigidbody2D* other = joinedBody();
    // The difference is not wrapped: 350 degrees against 10 gives 340, not -20.
    return transform().rotation() - (other ? other->transform().rotation() : 0.0f);
}

// ---- AnchoredJoint2D ----------------------------------------------------------------------------

void AnchoredJoint2D::SetAnchor(Vector2 anchor) {
    anchor_ = anchor;
    Rebuild();
}

void AnchoredJoint2D::SetConnectedAnchor(Vector2 anchor) {
    connectedAnchor_ = anchor;
    Rebuild();
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool autoConfigure) {
    autoConfigure_ = autoConfigure;
    Rebuild();
}

void AnchoredJoint2D::LocalAnchors(Vector2& localA, Vector2& localB) {
    // From the objects' poses rather than the bodies': game code may just have moved an object
    // whose body follows at the next step.
    Transform& own = transform();
    // Goes through world space because objects have scale and bodies do not. An anchor of (1, 0)
    // on an unrotated object scaled by 2 lies 2 units from its origin, so localB becomes (2, 0).
    Vector2 worldAnchor = own.TransformPoint(anchor_);
    Rigidbody2D* other = joinedBody();
    // The result is stored, so the getter shows it and it stays in use if auto-configuring is
    // switched off later. Both anchors then start at the same world point and the joint has no gap
    // to close.
    if (autoConfigureConnectedAnchor())
        connectedAnchor_ = other ? Vector2(other->transform().InverseTransformPoint(worldAnchor)) : worldAnchor;
    Vector2 worldConnected = other ? Vector2(other->transform().TransformPoint(connectedAnchor_)) : connectedAnchor_;
    localB = IntoFrame(own.worldPose(), worldAnchor);
    localA = other ? IntoFrame(other->transform().worldPose(), worldConnected) : worldConnected;
}

// ---- FixedJoint2D -------------------------------------------------------------------------------

void FixedJoint2D::SetFrequency(float hertz) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(hertz >= 0.0f)) {
        Log::Error("FixedJoint2D on \"", name(), "\": frequency ", hertz, " must not be negative");
        return;
    }
    frequency_ = hertz;
    ApplySpring();
}

void FixedJoint2D::SetDampingRatio(float ratio) {
    if (!(ratio >= 0.0f)) {
        Log::Error("FixedJoint2D on \"", name(), "\": damping ratio ", ratio, " must not be negative");
        return;
    }
    dampingRatio_ = ratio;
    ApplySpring();
}

void FixedJoint2D::ApplySpring() {
    auto* weld = static_cast<b2WeldJoint*>(joint());
    if (!weld) return;
    float stiffness = 0.0f, damping = 0.0f;
    // The stiffness is worked out from the bodies' rotational inertia, so it has to be computed
    // again when a mass changes. At frequency zero both values stay zero, which a weld joint
    // treats as rigid.
    if (frequency_ > 0.0f) b2AngularStiffness(stiffness, damping, frequency_, dampingRatio_, weld->GetBodyA(), weld->GetBodyB());
    weld->SetStiffness(stiffness);
    weld->SetDamping(damping);
}

b2Joint* FixedJoint2D::Create(b2World& world, b2Body* bodyA, b2Body* bodyB) {
    b2WeldJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    Vector2 a, b;
    LocalAnchors(a, b);
    def.localAnchorA = ToB2(a);
    def.localAnchorB = ToB2(b);
    // Box2D measures body B's angle minus body A's, the same order as RelativeAngle. Kept in
    // degrees here and passed on in radians.
    referenceAngle_ = RelativeAngle();
    def.referenceAngle = referenceAngle_ * Mathf::Deg2Rad;
    def.collideConnected = enableCollision();
    if (frequency_ > 0.0f) b2AngularStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, bodyA, bodyB);
    return world.CreateJoint(&def);
}

// ---- HingeJoint2D -------------------------------------------------------------------------------

void HingeJoint2D::SetUseLimits(bool use) {
    useLimits_ = use;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
    // Equal limits are accepted and hold the hinge at one angle; NaN fails the comparison and is
    // refused.
    if (!(limits.min <= limits.max)) {
        Log::Error("HingeJoint2D on \"", name(), "\": limits min ", limits.min, " is above max ", limits.max,
                   "; the limits are unchanged");
        return;
    }
    limits_ = limits;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetUseMotor(bool use) {
    useMotor_ = use;
    ApplyLimitsAndMotor();
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
    motor_ = motor;
    ApplyLimitsAndMotor();
}

// Without a Box2D joint the values wait in the fields until Create reads them. b2RevoluteJoint
// asserts that the lower limit is not above the upper, which the check in SetLimits ensures.
void HingeJoint2D::ApplyLimitsAndMotor() {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint());
    if (!hinge) return;
    hinge->SetLimits(limits_.min * Mathf::Deg2Rad, limits_.max * Mathf::Deg2Rad);
    hinge->EnableLimit(useLimits_);
    hinge->SetMotorSpeed(motor_.motorSpeed * Mathf::Deg2Rad);
    hinge->SetMaxMotorTorque(motor_.maxMotorTorque);
    hinge->EnableMotor(useMotor_);
}

float HingeJoint2D::jointAngle() const {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint());
    return hinge ? hinge->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    auto* hinge = static_cast<b2RevoluteJoint*>(joint());
    return hinge ? hinge->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}

b2Joint* HingeJoint2D::Create(b2World& world, b2Body* bodyA, b2Body* bodyB) {
    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    Vector2 a, b;
    LocalAnchors(a, b);
    def.localAnchorA = ToB2(a);
    def.localAnchorB = ToB2(b);
    referenceAngle_ = RelativeAngle();
    def.referenceAngle = referenceAngle_ * Mathf::Deg2Rad;
    def.collideConnected = enableCollision();
    def.enableLimit = useLimits_;
    // Limits count from the reference angle: with a reference of 30 degrees, limits of -10 and 20
    // allow a relative rotation from 20 to 50.
    def.lowerAngle = limits_.min * Mathf::Deg2Rad;
    def.upperAngle = limits_.max * Mathf::Deg2Rad;
    def.enableMotor = useMotor_;
    def.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
    def.maxMotorTorque = motor_.maxMotorTorque;
    return world.CreateJoint(&def);
}

}  // namespace fs
