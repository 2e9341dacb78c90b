#pragma once
#include <string>
// A fighter's damage count, its overlay that darkens with damage, its death (the ragdoll falls
// apart frame by frame and the outcome is handed on) and the player's revive in place.
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class BodyScript;
class FixedJoint2D;
class FollowPoint;
class HingeJoint2D;
class MovementScript;
class SpriteRenderer;

class HealthScript final : public Component {
public:
    int health = 10;
    int dame = 0;
    Ref<MovementScript> movement;
    bool deathed = false;
    Ref<GameObject> corePart;
    Ref<SpriteRenderer> SPR_S_C[2];
    Color32 damageColor;
    bool endlessMode = false;
    std::string lastHitLabel;  // what last hurt the fighter, as its hit caption names it (KICK, SPIKES, ...)
    std::vector<Ref<BodyScript>> parts;
    bool inRevive = false;
    // Where a revive holds the fighter: the arena's centre (the scene sets it; the origin by default).
    Vector3 revivePoint;

    void TakeDamage(int amount);
    int HealthPercent() const;
    void RestoreHealth();
    void Die();
    void Revive();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool isPlayer = false;
    Ref<GameObject> followPoint;
    Ref<FollowPoint> followAnchor;
    std::vector<Ref<FixedJoint2D>> fixedJoints;
    std::vector<Ref<HingeJoint2D>> hingeJoints;
    Vector3 revivePosition;
    std::vector<float> savedInertia;

    void ApplyOverlay();
    Routine LoseSequence();
    Routine EndlessRespawn();
    Routine FallApart();
    Routine ReviveSequence();
};

}  // namespace fs
