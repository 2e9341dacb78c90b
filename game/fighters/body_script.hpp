#pragma once
// One rigid part of a fighter's ragdoll: its set-up from the fighter's profile and its own name,
// the resolution of its contacts into pushes and damage, the hit flash, its short blocks and
// cool-downs, its automatic strike, and its behaviour at death and revive.
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class AttackProfile;
class FixedJoint2D;
class HealthScript;
class MovementScript;
class PickUpWeapon;
class Rigidbody2D;
class SpriteRenderer;

class BodyScript final : public Component {
public:
    // Scene data.
    std::string nameTag;
    std::string nameTagAttack;
    bool isLeg = false;
    Ref<BodyScript> LegLess;
    Ref<GameObject> goTrigger;
    bool modeBoxer_Fix = false;
    bool isColorLocal = false;
    Color ColorLocal = Color::white();

    // Filled by the set-up.
    Ref<Rigidbody2D> rg2d;
    Ref<MovementScript> movement;
    Ref<HealthScript> healthScript;
    Ref<AttackProfile> profile;
    std::vector<Ref<SpriteRenderer>> spr;
    Color colorNormal = Color::white();
    Color colorHit = Color::red();
    Color colorHitA = Color::white();
    int sortBase = 0;
    float flashTime = 0.1f;
    std::string tagName;
    bool isBodyPart = false;
    bool isPlayerSide = false;
    bool isHead = false;
    bool isHand = false;
    std::string opponentAttackTag;
    std::string autoTargetTag;
    float partPower = 0.0f;
    float ratioAddForceHit = 0.6f;
    float ratioAddForceDame = 7.0f;
    bool autoAttack = false;
    float attackChance = 100.0f;
    float autoForceRatio = 0.26f;
    Transform* forcePoint() const;  // the child TipPoint of a striking part
    bool flipDeathPush = false;
    Ref<PickUpWeapon> grip;  // the grip on this part, legs only
    bool vibrationOn = false;
    Ref<FixedJoint2D> joint;
    Ref<GameObject> attachment;
    std::string partnerName;
    bool boxer = false;
    bool hasGrip = false;
    bool started = false;

    // State.
    bool blockdame = false;
    bool permanentBlock = false;
    bool hitLock = false;
    bool forceLock = false;
    bool autoCooldown = false;
    bool gripCooldown = false;
    bool death = false;
    Ref<BodyScript> contactPart;

    void PushPart(Vector2 direction, float ratio);
    void PushLinked(Vector2 direction, float ratio);
    void PushPartAlong(Vector2 direction, float ratio);
    void TakeHit(int amount);
    void Flash();
    void BlockBriefly();
    void HitLockOneFrame();
    void SetDeath();
    void BlockPermanently();
    void ResetPart();
    void DestroyAfter(float seconds);
    void ClearStarted() { started = false; }
    // The start step, run once: the engine's Start, or a spawner that starts fighters it made inactive.
    void RunStartStep();

    void Awake() override;
    void Start() override { RunStartStep(); }
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override { TriggerContact(other, false); }
    void OnTriggerStay2D(Collider2D& other) override { TriggerContact(other, true); }

private:
    void TriggerContact(Collider2D& other, bool staying);
    void ShowHitText(Vector2 at, std::string_view label);
    void HitEffects(Vector2 at);
    void ClashEffect(Vector2 at);
    void SetRenderers(Color color, int order);
    Routine ForceLockTimer();
    Routine FlashSequence();
    Routine BlockTimer();
    Routine HitLockTimer();
    Routine AutoCooldownTimer();
    Routine GripCooldownTimer();
    Routine HitTextAtEndOfFrame(Vector2 at);

    Ref<GameObject> forcePoint_;
    bool boxerScene_ = false;
    std::string hitText_;
};

}  // namespace fs
