/*
 * Gives a game object a simulated Box2D body and passes mass, motion and forces through to it. The
 * body lives in a host that exists between `OnEnable` and `OnDisable`; most setters store their
 * value in a field first and touch the body only if there is one, while forces and queued moves
 * are dropped without it. Changes that affect weight go through `ApplyMass`, which rebuilds the
 * mass data from scratch. Angles are degrees in the public methods and radians in Box2D and in the
 * stored fields.
 */
#include "platform/physics/rigidbody_2d.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_detail.hpp"
#include "platform/physics/physics_system.hpp"

namespace fs {

using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {
b2BodyType BodyTypeToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}
// Keeps the mass handed to Box2D above zero, since Box2D would turn a zero mass into 1.
constexpr float kMinMass = 1e-4f;
}  // namespace

b2Body* Rigidbody2D::body() const { return host_ ? host_->body : nullptr; }

void Rigidbody2D::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        Log::Error("Rigidbody2D on \"", name(), "\" has no physics to join: no PhysicsSystem was added to the runtime");
        return;
    }
    if (!host_) system->CreateHost(gameObject(), this);
}

// The order matters: motion is saved while the body still exists, the colliders move off the host
// before it is destroyed, and `host_` is cleared last. A queued move must leave `moved_`, which
// holds plain pointers to bodies.
void Rigidbody2D::OnDisable() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!host_ || !system) return;
    SaveState();
    if (hasMovePosition_ || hasMoveRotation_) {
        std::erase(system->moved_, this);
        hasMovePosition_ = hasMoveRotation_ = false;
    }
    physics_detail::BodyHost* host = host_;
    system->RehomeColliders(*host);
    system->DestroyHost(host);
    host_ = nullptr;
}

void Rigidbody2D::OnDestroy() { OnDisable(); }

// Copies the live motion into the fields that the getters fall back on once the body is gone. The
// angular velocity stays in radians per second.
void Rigidbody2D::SaveState() {
    b2Body* b = body();
    if (!b) return;
    velocity_ = FromB2(b->GetLinearVelocity());
    angularVelocity_ = b->GetAngularVelocity();
    awake_ = b->IsAwake();
}

// Sums the weight of everything on the body, then scales it to the wanted mass. For example,
// shapes of mass 2 centred at (1, 0) with inertia 3 about the origin have 3 - 2 = 1 about their
// centre; a set mass of 4 doubles that to 2, and Box2D is given 2 + 4 * 1 = 6.
void Rigidbody2D::ApplyMass() {
    b2Body* b = body();
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures; otherwise the mass set by the previous call would be taken
    // for the weight of the shapes.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    bool kept = false;
    // Off-world shapes and circle weights are not fixtures, so Box2D's own sum lacks them and they
    // are added below.
    for (const Collider2D* c : host_->colliders) kept = kept || c->HasOffWorldShapes();
    if (!weights_.empty() || kept) {
        // With no shape of any weight in the world, Box2D reports a unit mass at the origin: start from nothing.
        bool weighed = false;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) weighed = weighed || f->GetDensity() > 0.0f;
        if (!weighed) md = b2MassData{0.0f, b2Vec2_zero, 0.0f};
        // Summed as the shapes are: masses, their moments about the origin, inertia about the origin.
        b2Vec2 moment = md.mass * md.center;
        for (const Collider2D* c : host_->colliders) {
            if (!c->HasOffWorldShapes()) continue;
            for (const physics_detail::OffWorldShape& s : c->offWorld_->shapes) {
                if (s.density == 0.0f) continue;
                b2MassData part;
                s.shape().ComputeMass(&part, s.density);
                md.mass += part.mass;
                moment += part.mass * part.center;
                md.I += part.I;
            }
        }
        const Vector3 scale = transform().lossyScale();
        const float grow = RoundScale(scale);
        // The object's scale is read here, so a later change of scale counts only from the next
        // call. With scale 2 and `grow` 2, a circle of radius 0.5 and density 4 at (1, 0) weighs 4
        // * pi = 12.57 at (2, 0) and adds 12.57 * (0.5 + 4) = 56.5 of inertia about the origin.
        for (const CircleWeight& w : weights_) {
            const float r = w.radius * grow;
            const b2Vec2 p(w.centre.x * scale.x, w.centre.y * scale.y);
            const float m = w.density * b2_pi * r * r;
            md.mass += m;
            moment += m * p;
            md.I += m * (0.5f * r * r + b2Dot(p, p));
        }
        if (md.mass > 0.0f) md.center = (1.0f / md.mass) * moment;
    }
    float c2 = b2Dot(md.center, md.center);
    float shapeMass = md.mass;
    float shapeInertia = md.I - shapeMass * c2;  // about the centre
    float m = std::max(kMinMass, useAutoMass_ ? shapeMass : mass_);
    // An inertia set by hand is used as it is; otherwise the shapes' inertia grows in proportion
    // to the mass.
    float inertia = inertiaSet_ ? inertia_ : (shapeMass > 0.0f ? shapeInertia * m / shapeMass : 0.0f);
    md.mass = m;
    // Box2D takes the inertia about the body origin; zero leaves the body unable to turn.
    md.I = inertia > 1e-9f ? inertia + m * c2 : 0.0f;
    b->SetMassData(&md);
    host_->measured = false;  // the centre may have moved
    for (b2JointEdge* e = b->GetJointList(); e; e = e->next)
        if (auto* j = reinterpret_cast<Joint2D*>(e->joint->GetUserData().pointer)) j->OnMassChanged();
}

void Rigidbody2D::AddCircleWeight(Vector2 localCentre, float radius, float density) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(radius > 0.0f) || !(density > 0.0f)) {
        Log::Error("Rigidbody2D on \"", name(), "\": a circle weight needs a radius and a density above zero");
        return;
    }
    weights_.push_back({localCentre, radius, density});
    ApplyMass();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (b2Body* b = body()) {
        b->SetType(BodyTypeToB2(type));
        if (PhysicsSystem* system = PhysicsSystem::Current()) system->ShapesChanged();
        // Box2D recomputes the mass from the fixtures when the type changes, which would lose a
        // set mass.
        ApplyMass();
    }
}

// Unlike disabling the component, this keeps the body and its host; Box2D only takes it out of
// collision and stepping.
void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (b2Body* b = body()) b->SetEnabled(simulated);
}

float Rigidbody2D::mass() const {
    if (b2Body* b = body(); b && b->GetType() == b2_dynamicBody) return b->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float mass) {
    if (!(mass > 0.0f)) {
        Log::Error("Rigidbody2D on \"", name(), "\": mass ", mass, " must be above zero; it stays ", mass_);
        return;
    }
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    useAutoMass_ = autoMass;
    ApplyMass();
}

// Box2D reports inertia about the body origin, so the share due to the centre's offset is taken
// off, the reverse of the last steps of `ApplyMass`.
float Rigidbody2D::inertia() const {
    if (b2Body* b = body(); b && b->GetType() == b2_dynamicBody)
        return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
    return inertia_;
}

void Rigidbody2D::SetInertia(float inertia) {
    if (!(inertia >= 0.0f)) {
        Log::Error("Rigidbody2D on \"", name(), "\": inertia ", inertia, " must not be negative");
        return;
    }
    inertia_ = inertia;
    inertiaSet_ = true;
    ApplyMass();
}

Vector2 Rigidbody2D::centerOfMass() const {
    b2Body* b = body();
    return b ? FromB2(b->GetLocalCenter()) : Vector2{};
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    b2Body* b = body();
    return b ? FromB2(b->GetWorldCenter()) : Vector2(transform().position());
}

void Rigidbody2D::SetCollisionGroup(int group) {
    // The group index is 16 bits wide: 40000 becomes 32767 here, where a bare cast would wrap to
    // -25536.
    collisionGroup_ = std::clamp(group, -32768, 32767);
    b2Body* b = body();
    if (!b) return;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.groupIndex = static_cast<int16>(collisionGroup_);
        f->SetFilterData(filter);
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = body()) {
        b->SetGravityScale(scale);
        // A sleeping body is not integrated, so without waking it the new gravity would go
        // unnoticed.
        b->SetAwake(true);
    }
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (b2Body* b = body()) b->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (b2Body* b = body()) b->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (b2Body* b = body()) {
        b->SetFixedRotation(freeze);
        // Changing the flag makes Box2D reset the mass from the fixtures, so the wanted mass is
        // put back.
        ApplyMass();
    }
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    detection_ = mode;
    if (b2Body* b = body()) b->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::velocity() const {
    b2Body* b = body();
    return b ? FromB2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    velocity_ = velocity;
    if (b2Body* b = body()) b->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    b2Body* b = body();
    return (b ? b->GetAngularVelocity() : angularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond * Mathf::Deg2Rad;
    if (b2Body* b = body()) b->SetAngularVelocity(angularVelocity_);
}

// Includes the part due to spin; without a body only the stored linear velocity is returned.
Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
    b2Body* b = body();
    return b ? FromB2(b->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : velocity_;
}

Vector2 Rigidbody2D::position() const {
    b2Body* b = body();
    return b ? FromB2(b->GetPosition()) : Vector2(transform().position());
}

void Rigidbody2D::SetPosition(Vector2 position) {
    b2Body* b = body();
    if (!b) {
        transform().SetPosition(position);
        return;
    }
    b->SetTransform(ToB2(position), b->GetAngle());
    b->SetAwake(true);
    // Body and transform are written together, so both agree before the next step.
    transform().SetWorldPoseFromPhysics(position, b->GetAngle() * Mathf::Rad2Deg);
}

float Rigidbody2D::rotation() const {
    b2Body* b = body();
    return b ? b->GetAngle() * Mathf::Rad2Deg : transform().rotation();
}

// The angle is not wrapped: 450 degrees reads back as about 450, not 90.
void Rigidbody2D::SetRotation(float degrees) {
    b2Body* b = body();
    if (!b) {
        transform().SetRotation(degrees);
        return;
    }
    b->SetTransform(b->GetPosition(), degrees * Mathf::Deg2Rad);
    b->SetAwake(true);
    transform().SetWorldPoseFromPhysics(FromB2(b->GetPosition()), degrees);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!body() || !system) return;
    // Queued once however many moves are asked for before the step; a later target replaces the
    // earlier one.
    if (!hasMovePosition_ && !hasMoveRotation_) system->moved_.push_back(this);
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!body() || !system) return;
    if (!hasMovePosition_ && !hasMoveRotation_) system->moved_.push_back(this);
    moveRotation_ = degrees * Mathf::Deg2Rad;
    hasMoveRotation_ = true;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    b2Body* b = body();
    if (!b) return;
    if (mode == ForceMode2D::Force) b->ApplyForceToCenter(ToB2(force), true);
    else b->ApplyLinearImpulseToCenter(ToB2(force), true);
}

// `position` is a world point; a push whose line misses the centre of mass also turns the body.
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode) {
    b2Body* b = body();
    if (!b) return;
    if (mode == ForceMode2D::Force) b->ApplyForce(ToB2(force), ToB2(position), true);
    else b->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    b2Body* b = body();
    if (!b) return;
    if (mode == ForceMode2D::Force) b->ApplyTorque(torque, true);
    else b->ApplyAngularImpulse(torque, true);
}

bool Rigidbody2D::IsAwake() const {
    b2Body* b = body();
    return b ? b->IsAwake() : awake_;
}

// Box2D clears the velocities and pending forces of a body put to sleep, so waking it does not
// resume its motion.
void Rigidbody2D::Sleep() {
    awake_ = false;
    if (b2Body* b = body()) b->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    awake_ = true;
    if (b2Body* b = body()) b->SetAwake(true);
}

}  // namespace fs
