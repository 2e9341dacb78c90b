#include "game/fighters/movement_script.hpp"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "platform/core/tags.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

namespace {
// The bodies of a fighter, listed afresh by each fighter that starts.
std::vector<Rigidbody2D*>& BodiesOf(const GameObject& fighter) {
    thread_local std::vector<Rigidbody2D*> bodies;
    bodies.clear();
    fighter.GetComponentsInChildren(bodies, true);
    return bodies;
}
}  // namespace

void MovementScript::Awake() {
    // Start lists the bodies again once the parts have set themselves up, which can add some (a
    // part's attachment): room for twice as many is made here, while a pooled fighter is built.
    rigi2dAll.reserve(2 * BodiesOf(gameObject()).size());
}

void MovementScript::Start() {
    rigi2dAll.clear();
    const std::vector<Rigidbody2D*>& bodies = BodiesOf(gameObject());
    for (Rigidbody2D* b : bodies) rigi2dAll.emplace_back(b);
    enemyMovement = nullptr;
    for (const auto& c : gameObject().components())
        if (dynamic_cast<EvadingFighter*>(c.get())) enemyMovement = c.get();
    pushLocked = false;
    ApplyGravityForSide();
    inranger = false;
    speedRo = 1.0f;
    if (GUIManager::Instance && GUIManager::Instance->modeBoxer) power += 200.0f;
    speedStep = GameState::speedVelocity == 0.0f ? 0.1f : GameState::speedVelocity;
    // The arena's floor and ceiling lie on the default and the weapon-limit layers.
    const int limit = LayerMask::NameToLayer("WeaponLimit");
    surfaceMask_ = 1u | (limit >= 0 ? 1u << limit : 0u);
}

void MovementScript::Update() {
    WatchForLyingStill();
    if (controlLocked || !rigi2d) return;
    Rigidbody2D& body = *rigi2d;
    turnAngle = std::atan2(v, h) * 57.29578f;
    // The turn is handed to the next physics step; frames that pass without a step (above 50 fps)
    // add theirs to it rather than replace it, so the body turns as fast at any frame rate.
    pendingTurn_ += turnAngle * Time::deltaTime * speedRo;
    body.MoveRotation(body.rotation() + pendingTurn_);
    // The ramp and the speed gain were tuned as steps of a 60 fps frame: each frame takes its share,
    // so phones at 30, 90, 120 or 144 fps steer alike. Real time, as the steps were taken in slow
    // motion too.
    const float frames = std::clamp(Time::unscaledDeltaTime * 60.0f, 0.0f, 4.0f);
    if (currentSpeed < moveSpeed) currentSpeed += speedStep * frames;
    if (!inranger && !pushLocked) {
        Vector2 vel = body.velocity();
        if (moveSpeed > std::fabs(vel.x)) {
            vel.x += h * currentSpeed * frames;
            body.SetVelocity(vel);
        }
        vel = body.velocity();
        if (moveSpeed > std::fabs(vel.y)) {
            vel.y += v * currentSpeed * frames;
            body.SetVelocity(vel);
        }
    }
    const float y = body.position().y;
    if (y > 0.0f && !gravityInverted) {
        gravityInverted = true;
        SetGravityScale(-gravity);
    } else if (y < 0.0f && gravityInverted) {
        gravityInverted = false;
        SetGravityScale(gravity);
    }
}

void MovementScript::WatchForLyingStill() {
    if (!rigi2d || recoverAfter <= 0.0f) return;
    const bool slow = rigi2d->velocity().sqrMagnitude() < lyingSpeed * lyingSpeed;
    bool lying = false;
    if (slow) {
        lying = static_cast<bool>(SurfaceBelow(rigi2d->position(), surfaceReach));
    }
    stillTime = lying ? stillTime + Time::deltaTime : 0.0f;
    if (stillTime >= recoverAfter) Recover();
}

RaycastHit2D MovementScript::SurfaceBelow(Vector2 from, float reach) const {
    return Physics2D::Raycast(from, {0, gravityInverted ? 1.0f : -1.0f}, reach, surfaceMask_);
}

void MovementScript::Recover() {
    stillTime = 0.0f;
    if (!rigi2d) return;
    const Vector2 vel = rigi2d->velocity();
    rigi2d->SetVelocity({vel.x, gravityInverted ? -recoverSpeed : recoverSpeed});
    currentSpeed = 0.0f;
    controlLocked = false;
    pushCount = pushCountSeen = 0;
}

void MovementScript::FixedUpdate() { pendingTurn_ = 0.0f; }

Vector3 MovementScript::CentrePosition() const {
    return rigi2d ? rigi2d->transform().position() : transform().position();
}

void MovementScript::SetGravityScale(float s) {
    for (const Ref<Rigidbody2D>& b : rigi2dAll)
        if (b) b->SetGravityScale(s);
}

void MovementScript::ApplyGravityForSide() {
    if (!rigi2d) return;
    const bool above = rigi2d->position().y > 0.0f;
    gravityInverted = above;
    SetGravityScale(above ? -gravity : gravity);
    rigi2d->SetGravityScale(rigi2d->gravityScale() * 2.0f);
}

void MovementScript::ApplyHitPush(Vector2 direction) {
    if (!pushLocked && rigi2d) {
        ++pushCount;
        pushLocked = true;
        const Vector2 d = direction.normalized();
        const Vector2 vel = rigi2d->velocity();
        rigi2d->SetVelocity({vel.x * d.x, vel.y * d.y});
        currentSpeed = 0.0f;
        rigi2d->AddForce(d * power * GameState::rangerMoveScript);
        StartRoutine(PushTimer());
    }
    if (!controlLocked) {
        controlLocked = true;
        pushCountSeen = pushCount;
        StartRoutine(LockTimer());
    }
}

Routine MovementScript::PushTimer() {
    co_await RealTimeWait(0.2);
    co_await EndOfFrame();
    pushLocked = false;
}

Routine MovementScript::LockTimer() {
    for (;;) {
        co_await WaitForSeconds(timeLockControl);
        if (pushCount == pushCountSeen) break;
        pushCountSeen = pushCount;
    }
    ApplyGravityForSide();
    controlLocked = false;
    pushCount = pushCountSeen = 0;
}

void MovementScript::ApplyReboundPush(Vector2 direction) {
    if (!addForceFixAI && rigi2d) {
        const Vector2 d = direction.normalized();
        const Vector2 vel = rigi2d->velocity();
        rigi2d->SetVelocity({vel.x * d.x, vel.y * d.y});
        currentSpeed = 0.0f;
        rigi2d->AddForce(d * power * 0.5f * GameState::rangerMoveScript);
        StartRoutine(ReboundTimer());
        addForceFixAI = true;
    }
    if (auto* evading = dynamic_cast<EvadingFighter*>(enemyMovement.get())) evading->StartEvasion();
}

Routine MovementScript::ReboundTimer() {
    co_await RealTimeWait(0.5);
    addForceFixAI = false;
}

void MovementScript::ResetMovement() {
    pushLocked = false;
    ApplyGravityForSide();
    currentSpeed = 0.0f;
    addForceFixAI = false;
    controlLocked = false;
    speedRo = 1.0f;
    pushCount = pushCountSeen = 0;
}

}  // namespace fs
