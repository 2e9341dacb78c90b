#pragma once
// One rigid part of a fighter's ragdoll: its set-up from the fighter's profile and its own name,
// the resolution of its contacts into pushes and damage, the hit flash, its short blocks and
// cool-downs, its automatic strike, and its behaviour at death and revive.
#include <string>
#include <string_view>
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
    int sortBase = 0;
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
    Ref<PickUpWeapon> grip;  // the grip on this part, legs only
    Ref<FixedJoint2D> joint;
    Ref<GameObject> attachment;
    std::string partnerName;
    bool boxer = false;

    // State, read by others and kept by the part itself: contacts blocked (for 0.25 s after one,
    // for good after the fighter fell), a hit taken this frame, a push less than 0.1 s ago, an
    // automatic strike tried less than 1 s ago, the fighter dead.
    bool blockdame() const { return blockdame_; }
    bool permanentBlock() const { return permanentBlock_; }
    bool hitLock() const { return hitLock_; }
    bool forceLock() const { return forceLock_; }
    bool autoCooldown() const { return autoCooldown_; }
    bool death() const { return death_; }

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
    // The automatic strike, as the part's reach (StrikeReach) feels for the other side: whether the
    // part strikes by itself at all, whether it would strike now, and a zone of the other side within
    // its reach.
    bool StrikesByItself() const { return autoAttack && !isBodyPart; }
    bool ReadyToStrike() const { return StrikesByItself() && !blockdame_ && !autoCooldown_; }
    void FeelTarget(Collider2D& zone) { TriggerContact(zone, true); }

    // One row of the rig's set-up table (body_script.cpp): what a named part gets at its set-up.
    struct PartSetup;

private:
    // A contact as the rules see it: the other object and its part, this part's position and the
    // contact point.
    struct Touch {
        GameObject& other;
        BodyScript* part;
        Vector2 own;
        Vector2 point;
    };
    // The contact rules, each true when it handled the contact.
    bool StruckByHitZone(const Touch& t);
    bool StruckByHeldWeapon(const Touch& t);
    bool ClashStrikingParts(const Touch& t);
    bool StruckByOpponentLimb(const Touch& t);
    bool ButtHeads(const Touch& t);
    bool TouchOpponentBody(const Touch& t);
    void BumpSideMate(const Touch& t);

    static const PartSetup* FindPartSetup(std::string_view part);
    void ApplyPartSetup(const PartSetup& row, int layer);
    void SetUpForearm(const PartSetup& row);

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

    bool blockdame_ = false;
    bool permanentBlock_ = false;
    bool hitLock_ = false;
    bool forceLock_ = false;
    bool autoCooldown_ = false;
    bool death_ = false;
    Color colorHitA = Color::white();
    float flashTime = 0.1f;
    std::string tagName;  // the side, as the profile names it
    bool flipDeathPush = false;
    bool vibrationOn = false;
    bool hasGrip = false;
    bool started = false;
    bool gripCooldown = false;
    Ref<BodyScript> contactPart;  // the part of the last contact's other side
    Ref<GameObject> forcePoint_;
    bool boxerScene_ = false;
    std::string hitText_;
};

}  // namespace fs
