#pragma once
// Steers a fighter's main body from two axes: the stick's direction is a turning rate, its
// components accelerate the body up to a speed limit. Also the whole-fighter pushes of hits and
// rebounds, and the gravity flip at the arena's centre line y = 0.
#include <cstdint>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class Rigidbody2D;
struct RaycastHit2D;

// Implemented by the computer fighter's behaviour: it sidesteps after a rebound.
class EvadingFighter {
public:
    virtual ~EvadingFighter() = default;
    virtual void StartEvasion() = 0;
};

class MovementScript final : public Component {
public:
    Ref<Rigidbody2D> rigi2d;
    float moveSpeed = 8.0f;
    float h = 0.0f;
    float v = 0.0f;
    float gravity = 1.0f;
    float power = 100.0f;
    float timeLockControl = 0.5f;
    float speedRo = 1.0f;
    bool inranger = false;
    bool addForceFixAI = false;
    float currentSpeed = 0.0f;
    bool gravityInverted = false;
    bool controlLocked = false;
    bool pushLocked = false;
    int pushCount = 0;
    // Getting up: a fighter that lies still on the floor (or the ceiling) this long springs off it
    // towards the centre line, free to steer again. Two fighters tangled on the ground would
    // otherwise keep each other's steering locked with their touching for good.
    float recoverAfter = 2.0f;    // seconds of game time lying still
    float recoverSpeed = 6.0f;    // the spring's speed off the surface
    float lyingSpeed = 1.0f;      // slower than this counts as lying still
    float surfaceReach = 1.8f;    // the surface is this near, below the centre (above it in the upper half)

    void SetAxes(float horizontal, float vertical) {
        h = horizontal;
        v = vertical;
    }
    void ApplyHitPush(Vector2 direction);
    void ApplyReboundPush(Vector2 direction);
    void ApplyGravityForSide();
    void ResetMovement();
    // Springs off the surface the fighter lies on and frees its steering.
    void Recover();
    // The surface the fighter falls to (the floor below the centre line, the ceiling above it),
    // straight down (or up) from a point, if it is within reach.
    RaycastHit2D SurfaceBelow(Vector2 from, float reach) const;
    // Where the fighter is: its steered centre part. The root stays where the fighter was made.
    Vector3 CentrePosition() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    std::vector<Ref<Rigidbody2D>> rigi2dAll;
    float turnAngle = 0.0f;
    float speedStep = 0.1f;
    int pushCountSeen = 0;
    Ref<Component> enemyMovement;  // the EvadingFighter on this object, if any
    float stillTime = 0.0f;  // seconds lying still so far

    void WatchForLyingStill();
    std::uint32_t surfaceMask_ = 1u;
    float pendingTurn_ = 0.0f;  // degrees asked for since the last physics step
    Routine PushTimer();
    Routine LockTimer();
    Routine ReboundTimer();
    void SetGravityScale(float s);
};

}  // namespace fs
