/*
 * Drives one part of a fighter's rig, either a body part that can be hurt or a striking part that
 * deals blows. Awake finds the part's owner and joints, derives its tags and sides and applies its
 * row of the rig table; RunStartStep then pairs up the pads and paints the part. A contact runs
 * through an ordered list of rules that push, hurt, flash and label through shared helpers. Short
 * locks, released by timed routines, keep one touch from counting many times, and death, blocking
 * and reset work on the same flags.
 */
#include "game/fighters/body_script.hpp"

#include "game/camera/effect_pool.hpp"
#include "game/camera/hit_text_pool.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/camera/sound_manager.hpp"
#include "game/fighters/attack_profile.hpp"
#include "game/fighters/attack_type.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/fix_leg_contact.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/strings.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/services/application.hpp"

namespace fs {

namespace names = fighter_names;

namespace {

bool BoxerScene() { return GUIManager::Instance && GUIManager::Instance->modeBoxer; }

Vector2 Pos(const Transform& t) { return t.position(); }

BodyScript* SiblingPart(const BodyScript& part, const char* name) {
    Transform* parent = part.transform().parent();
    Transform* t = parent ? parent->Find(name) : nullptr;
    return t ? t->gameObject().GetComponent<BodyScript>() : nullptr;
}

Collider2D* SiblingCollider(const BodyScript& part, const std::string& name) {
    Transform* parent = part.transform().parent();
    Transform* t = parent ? parent->Find(name) : nullptr;
    if (!t) return nullptr;
    // A box collider is preferred where the sibling carries several colliders.
    if (auto* box = t->gameObject().GetComponent<BoxCollider2D>()) return box;
    return t->gameObject().GetComponent<Collider2D>();
}

std::string_view TypeNameOf(const GameObject& o) {
    const AttackTypeTag* tag = o.GetComponent<AttackTypeTag>();
    // The object's own tag wins over one on a parent; with neither, the name is empty.
    if (!tag) tag = o.GetComponentInParent<AttackTypeTag>(true);
    return tag ? AttackTypeName(tag->typeAttack) : std::string_view{};
}

}  // namespace

Transform* BodyScript::forcePoint() const { return forcePoint_ ? &forcePoint_->transform() : nullptr; }

// ---- creation and start -------------------------------------------------------------------------

// What each named part of the rig gets at its set-up.
struct BodyScript::PartSetup {
    const char* part;
    float frequency;                     // of its weld to the part it hangs from
    const char* attachment = nullptr;    // a pad made on it from this template...
    const char* padPartner = nullptr;    // ...that never touches this sibling
    bool partnerTag = false;             // a shin: tagged as the partner of its thigh
    bool ignoresChestAndForearm = false; // an upper arm passes through the chest and its own forearm
    bool swapsLegContacts = false;       // the main upper arm keeps the arms' contacts apart
    bool forearm = false;                // a hinged forearm below `upper`, turning within the limits
    const char* upper = nullptr;
    JointAngleLimits2D limits{};
};

namespace {
using Setup = BodyScript::PartSetup;
constexpr float kForearmHingeAnchor = 0.9678017f;  // half the forearm's length, from its centre
// Rows are matched by the exact name of the game object. The two forearms have mirrored limits,
// -10 to 43 degrees and -43 to 10.
const Setup kPartSetups[] = {
    {names::LimbAPartner, 9, nullptr, nullptr, true},
    {names::LimbBPartner, 9, nullptr, nullptr, true},
    {names::LimbA, 4, names::AttachmentA, names::LimbAPartner},
    {names::LimbB, 4, names::AttachmentB, names::LimbBPartner},
    {names::LimbDual, 8, names::LimbAttachment, names::LimbDualLower, false, true},
    {names::BoxerCore, 9},
    {names::CoreLinked, 9, names::CoreAttachment, names::BoxerCore},
    {names::StiffJointPart, 18},
    {names::LimbMain, 8, names::LimbAttachment, names::LimbMainLower, false, true, true},
    {names::LimbMainLower, 6, nullptr, nullptr, false, false, false, true, names::LimbMain, {-10.0f, 43.0f}},
    {names::LimbDualLower, 6, nullptr, nullptr, false, false, false, true, names::LimbDual, {-43.0f, 10.0f}},
};
}  // namespace

// Null means the part has no row, and Awake then skips the whole table set-up.
const BodyScript::PartSetup* BodyScript::FindPartSetup(std::string_view part) {
    for (const PartSetup& row : kPartSetups)
        if (part == row.part) return &row;
    return nullptr;
}

// Relies on Awake having already set joint and boxer, which are read here.
void BodyScript::ApplyPartSetup(const PartSetup& row, int layer) {
    if (joint) joint->SetFrequency(row.frequency);
    // The object's tag and the flags taken from nameTag are already fixed at this point, so this
    // changes the name that ShowHitText puts in front of the label.
    if (row.partnerTag) nameTag = names::PartnerTag;
    if (row.attachment) {
        if (GameObject* made = Templates::Instantiate(row.attachment, &transform())) {
            made->transform().SetParent(&transform(), false);
            made->transform().SetLocalPosition({});
            made->transform().SetLocalRotation(0.0f);
            // A negative layer means the profile's layer name is unknown; the pad then keeps the
            // layer of its template.
            if (layer >= 0) made->SetLayer(layer);
            attachment = made;
            // Only the name is kept here; RunStartStep looks the sibling up and switches off the
            // contact between the two.
            partnerName = row.padPartner;
        }
    }
    if (row.ignoresChestAndForearm)
        if (Collider2D* own = GetComponent<Collider2D>())
            for (const char* sibling : {names::BoxerCore, row.part == std::string_view(names::LimbMain) ? names::LimbMainLower : names::LimbDualLower})
                if (Collider2D* other = SiblingCollider(*this, sibling)) Physics2D::IgnoreCollision(*own, *other);
    if (row.swapsLegContacts && !boxer) {
        FixLegContact& fix = gameObject().AddComponent<FixLegContact>();
        fix.swapMain = this;
        fix.swapDual = SiblingPart(*this, names::LimbDual);
        Transform* tipMain = transform().Find(names::TipPoint);
        Transform* tipDual = fix.swapDual ? fix.swapDual->transform().Find(names::TipPoint) : nullptr;
        fix.pointMain = tipMain ? &tipMain->gameObject() : nullptr;
        fix.pointDual = tipDual ? &tipDual->gameObject() : nullptr;
        // Install comes last, once both arms and both tip points have been handed over.
        fix.Install();
    }
}

void BodyScript::SetUpForearm(const PartSetup& row) {
    // Replaces the general ratios of 0.6 and 7 from Awake, so a forearm is pushed less by clashes
    // and hits than other parts.
    ratioAddForceHit = 0.2f;
    ratioAddForceDame = 4.0f;
    HingeJoint2D* hinge = GetComponent<HingeJoint2D>();
    if (!hinge) hinge = &gameObject().AddComponent<HingeJoint2D>();
    hinge->SetAutoConfigureConnectedAnchor(true);
    hinge->SetAnchor({0.0f, kForearmHingeAnchor});
    hinge->SetLimits(row.limits);
    hinge->SetUseLimits(true);
    hinge->SetEnableCollision(false);
    BodyScript* upper = SiblingPart(*this, row.upper);
    // The upper arm's rg2d is filled in by that part's own Awake; without an upper arm the hinge
    // gets no connected body.
    hinge->SetConnectedBody(upper ? upper->rg2d.get() : nullptr);
}

void BodyScript::Awake() {
    ratioAddForceHit = 0.6f;
    ratioAddForceDame = 7.0f;

    healthScript = GetComponentInParent<HealthScript>(true);
    blockdame_ = hitLock_ = isHead = isBodyPart = false;
    spr.clear();
    // Collected before ApplyPartSetup makes a pad, so the pad's renderers are not in this list and
    // keep their own colours through a flash.
    std::vector<SpriteRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (SpriteRenderer* r : renderers) spr.emplace_back(r);
    profile = GetComponentInParent<AttackProfile>(true);
    rg2d = GetComponent<Rigidbody2D>();
    movement = GetComponentInParent<MovementScript>(true);
    // A copy taken once: later changes of the fighter's power do not reach this part. Without a
    // MovementScript it is zero, and so are the pushes scaled by it.
    partPower = movement ? movement->power : 0.0f;
    joint = GetComponent<FixedJoint2D>();

    const AttackProfile* prof = profile.get();
    const std::string layerName = prof ? prof->fix_nameOfLayer : std::string{};
    const int layer = LayerMask::NameToLayer(layerName);
    if (layer >= 0) gameObject().SetLayer(layer);
    tagName = prof ? prof->nameLayer_body : std::string{};
    flashTime = prof ? prof->timedelay : flashTime;

    const bool playerSide = tagName == names::Player;
    // A part with nameTag set is a body part even if nameTagAttack is set too. The attack tag is
    // built from the side and the suffix, and a tag that cannot be set is only logged.
    if (!nameTag.empty()) {
        gameObject().SetTag(nameTag);
        isBodyPart = true;
        opponentAttackTag = playerSide ? names::EnemyAttack : names::PlayerAttack;
    } else if (!nameTagAttack.empty()) {
        isBodyPart = false;
        if (!gameObject().SetTag(tagName + nameTagAttack)) Log::Warning(gameObject().name());
    }

    isPlayerSide = playerSide;
    isHead = nameTag == names::Head;
    permanentBlock_ = false;
    flipDeathPush = nameTag == names::FlipTag;
    isHand = nameTag == names::Hand;

    if (isLeg) {
        grip = GetComponent<PickUpWeapon>();
        // Set after the tag and the flags above have been read from the old value; isHand in
        // particular keeps what the original nameTag said.
        nameTag = names::Leg;
    }

    death_ = false;
    autoTargetTag = playerSide ? names::EnemyPart : names::PlayerPart;
    // Only striking parts get a force point, so on body parts PushLinked and the automatic
    // strike's push have nothing to act on.
    if (!isBodyPart) {
        Transform* tip = transform().Find(names::TipPoint);
        forcePoint_ = tip ? &tip->gameObject() : nullptr;
    }
    autoAttack = prof && prof->autoAttack;
    attackChance = prof ? prof->ratioAttack : 100.0f;
    // Must precede ApplyPartSetup, which leaves out the leg contact helper for boxers.
    boxer = BoxerScene();

    // Joints, attachments and hinges from the part's row of the rig table.
    const PartSetup* setup = FindPartSetup(gameObject().name());
    if (setup) ApplyPartSetup(*setup, layer);

    if (boxer) {
        autoForceRatio = 0.3f;
        // Halves the copy held by this part; the fighter's own power is untouched.
        partPower *= 0.5f;
        ratioAddForceDame = 6.0f;
    } else {
        autoForceRatio = 0.26f;
    }
    if (rg2d) rg2d->SetInertia(0.31f);
    // The forearms' own pushes, after the boxer's: a boxer's forearm pushes as any other.
    if (setup && setup->forearm) SetUpForearm(*setup);

    vibrationOn = GameState::isVibration;
    hasGrip = static_cast<bool>(grip);
    if (joint) joint->SetDampingRatio(1.0f);
    hitText_.reserve(48);
}

// Guarded by started, so a spawner may run it ahead of the normal start without doing the work
// twice.
void BodyScript::RunStartStep() {
    if (started) return;
    // Done here and not in Awake, where the pad is only created and its partner's name noted.
    if (attachment && !partnerName.empty()) {
        Collider2D* own = attachment->GetComponent<Collider2D>();
        Collider2D* partner = SiblingCollider(*this, partnerName);
        if (own && partner) Physics2D::IgnoreCollision(*own, *partner);
    }
    // A part with its own colour is drawn one step above the profile-coloured ones, and a head one
    // step higher still: a head with its own colour gets order 2.
    if (isColorLocal) {
        colorNormal = ColorLocal;
        sortBase = 1;
    } else {
        colorNormal = profile ? profile->colorNormal : colorNormal;
        sortBase = 0;
    }
    if (isHead) sortBase += 1;
    if (profile) {
        colorHit = profile->colorHit;
        colorHitA = profile->coloHitA;
    }
    SetRenderers(colorNormal, sortBase);
    boxerScene_ = BoxerScene();
    started = true;
}

void BodyScript::SetRenderers(Color color, int order) {
    for (const Ref<SpriteRenderer>& r : spr) {
        // Outlines keep their colour and order, and renderers destroyed since Awake are passed
        // over.
        if (!r || r->gameObject().CompareTag(names::Outline)) continue;
        r->color = color;
        r->sortingOrder = order;
    }
}

// ---- pushes, damage, flash, blocks --------------------------------------------------------------

void BodyScript::PushPart(Vector2 direction, float ratio) {
    // Drops further pushes for 0.1 seconds after one was accepted, so several contacts at once do
    // not add up to a huge force.
    if (forceLock_) return;
    const Vector2 d = direction.normalized();
    if (rg2d) rg2d->AddForce(d * GameState::ranger * partPower * ratio);
    // The linked part gets the same direction when this part is tagged as a hand, otherwise the
    // opposite one.
    if (isLeg && LegLess) LegLess->PushLinked(d, isHand ? ratio : -ratio);
    forceLock_ = true;
    StartRoutine(ForceLockTimer());
}

Routine BodyScript::ForceLockTimer() {
    co_await RealTimeWait(0.1);
    forceLock_ = false;
}

void BodyScript::PushLinked(Vector2 direction, float ratio) {
    // Acting at the tip and not at the centre of mass, the force also turns the part. It does not
    // check forceLock_, and the direction is used at the length given; PushPart passes a unit
    // vector.
    Transform* point = forcePoint();
    if (!rg2d || !point) return;
    rg2d->AddForceAtPosition(partPower * direction * (GameState::ranger * ratio) * 0.3f, Pos(*point));
}

// Unlike PushPart it neither checks nor sets the force lock and passes nothing on to a linked
// part.
void BodyScript::PushPartAlong(Vector2 direction, float ratio) {
    if (rg2d) rg2d->AddForce(direction.normalized() * GameState::ranger * partPower * ratio);
}

void BodyScript::TakeHit(int amount) {
    if (SlowMotionScript::Instance) SlowMotionScript::Instance->HitSlowMotion();
    // The strength booster doubles what enemies lose: a head hit of 2 costs an enemy 4, while the
    // player's own losses stay as they are.
    const int m = (!isPlayerSide && GameState::boosterStengh) ? 2 : 1;
    if (healthScript) healthScript->TakeDamage(amount * m);
    if (SoundManager::Instance) SoundManager::Instance->PlayDamage();
    if (isPlayerSide && vibrationOn) Vibration::Vibrate();
}

void BodyScript::Flash() {
    // One step above the resting order, so the flashing part shows over its neighbours;
    // FlashSequence puts the order back.
    SetRenderers(colorHit, sortBase + 1);
    StartRoutine(FlashSequence());
}

// With a flashTime of 0.1 the part shows colorHit for about 0.067 seconds, then colorHitA for 0.1,
// then its normal colour.
Routine BodyScript::FlashSequence() {
    co_await RealTimeWait(flashTime / 1.5f);
    SetRenderers(colorHitA, sortBase + 1);
    co_await RealTimeWait(flashTime);
    SetRenderers(colorNormal, sortBase);
}

void BodyScript::BlockBriefly() {
    // A running block is not prolonged by a new call; it ends 0.25 seconds after it began.
    if (blockdame_) return;
    blockdame_ = true;
    StartRoutine(BlockTimer());
}

Routine BodyScript::BlockTimer() {
    co_await RealTimeWait(0.25);
    // BlockPermanently may have been called during the wait, and its block must outlive this
    // timer.
    if (!permanentBlock_) blockdame_ = false;
}

// Stops a second contact in the same frame from hurting the part again. Unlike blockdame_, it
// leaves some rules free to push.
void BodyScript::HitLockOneFrame() {
    hitLock_ = true;
    StartRoutine(HitLockTimer());
}

Routine BodyScript::HitLockTimer() {
    co_await EndOfFrame();
    hitLock_ = false;
}

void BodyScript::HitEffects(Vector2 at) {
    const Vector3 p{at.x, at.y, 0.0f};
    if (DamageEffectA::Instance) DamageEffectA::Instance->Play(p);
    if (DamageEffectB::Instance) DamageEffectB::Instance->Play(p);
}

void BodyScript::ClashEffect(Vector2 at) {
    if (ImpactEffect::Instance) ImpactEffect::Instance->Play({at.x, at.y, 0.0f});
}

void BodyScript::ShowHitText(Vector2 at, std::string_view label) {
    // Recorded at once, before any damage text appears, so the fighter's health script holds the
    // label of its latest hit.
    if (healthScript) healthScript->lastHitLabel.assign(label);
    // Composed into a reused buffer: a hit allocates nothing once the buffer has grown.
    hitText_.assign(nameTag);
    hitText_.append(Strings::Get(names::TextSeparator));
    hitText_.append(label);
    // The routine reads hitText_ only at the end of the frame. The callers check hitLock_ first,
    // which keeps a second hit in that frame from overwriting the text.
    StartRoutine(HitTextAtEndOfFrame(at));
}

Routine BodyScript::HitTextAtEndOfFrame(Vector2 at) {
    co_await EndOfFrame();
    if (HitTextPool::Instance) HitTextPool::Instance->ShowText({at.x, at.y, 0.0f}, hitText_);
}

// ---- contacts -----------------------------------------------------------------------------------

// The rules in order; the first that applies handles the contact.
void BodyScript::OnCollisionEnter2D(const Collision2D& collision) {
    contactPart = nullptr;
    // A blocked part ignores the contact altogether, pushes included.
    if (blockdame_) return;
    GameObject& other = collision.gameObject();
    const Vector2 own = Pos(transform());
    // Without contact data the middle between the two parts stands in: parts at (0, 0) and (2, 4)
    // give (1, 2).
    const Touch t{other, other.GetComponent<BodyScript>(), own,
                  collision.contactCount() > 0 ? collision.GetContact(0).point : (own + Pos(other.transform())) * 0.5f};
    contactPart = t.part;
    // A rule that returns false may already have pushed the part, as the hit zone and limb rules
    // do while hitLock_ is set; the later rules are then still tried.
    if (StruckByHitZone(t)) return;
    if (StruckByHeldWeapon(t)) return;
    if (ClashStrikingParts(t)) return;
    if (StruckByOpponentLimb(t)) return;
    if (ButtHeads(t)) return;
    if (TouchOpponentBody(t)) return;
    BumpSideMate(t);
}

namespace {
void HitPush(MovementScript* m, Vector2 d) {
    if (m) m->ApplyHitPush(d);
}
}  // namespace

// The hit zone of a weapon or a bullet: damage (double on the head), and a bullet is spent.
bool BodyScript::StruckByHitZone(const Touch& t) {
    if (!t.other.CompareTag(names::HitZoneActive)) return false;
    // The vector from the contact to the part's own position pushes it away from what struck it.
    HitPush(movement.get(), t.own - t.point);
    PushPart(t.own - t.point, ratioAddForceDame);
    if (hitLock_) return false;
    Flash();
    const int k = gameObject().CompareTag(names::Head) ? 2 : 1;
    // The player goes through TakeHit with its slow motion, sound and vibration. An enemy loses
    // health directly, so the strength booster does not multiply hit zone damage.
    if (isPlayerSide) TakeHit(k);
    else if (healthScript) healthScript->TakeDamage(k);
    HitEffects(t.point);
    const std::string_view type = TypeNameOf(t.other);
    if (type == AttackTypeName(TYPE_ATTACK::BULLET)) t.other.SetActive(false);
    ShowHitText(t.point, type);
    HitLockOneFrame();
    BlockBriefly();
    return true;
}

// A weapon held by the other side: a body part is hurt, a striking part clashes with it.
bool BodyScript::StruckByHeldWeapon(const Touch& t) {
    if (!t.other.CompareTag(names::Weapon)) return false;
    StickWeaponScript* weapon = t.other.GetComponent<StickWeaponScript>();
    // Only a weapon in use, not blocked at the moment and held by the other side counts.
    if (!weapon || !weapon->used || weapon->blockdame || weapon->ofPlayer == isPlayerSide) return false;
    if (!isBodyPart) {
        ClashEffect(t.point);
    } else if (!hitLock_) {
        Flash();
        TakeHit(1);
        HitLockOneFrame();
        ShowHitText(t.point, TypeNameOf(t.other));
        HitEffects(t.point);
    }
    // Both the clash and the hurt case end in the same push, even when hitLock_ has held the
    // damage back.
    HitPush(movement.get(), t.own - t.point);
    PushPart(t.own - t.point, ratioAddForceDame);
    // The weapon is knocked the opposite way to the part.
    weapon->Knock(t.point - t.own);
    BlockBriefly();
    weapon->RegisterHit();
    return true;
}

// The player's striking part meets an enemy's: both bounce off, nobody is hurt.
bool BodyScript::ClashStrikingParts(const Touch& t) {
    BodyScript* q = t.part;
    // Both parts receive the collision, but only the player's one passes this test, so a clash is
    // resolved once. The enemy's part is handled here through q.
    if (isBodyPart || !isPlayerSide || BoxerScene() || modeBoxer_Fix || !t.other.CompareTag(names::EnemyAttack) || !q ||
        !q->enabled() || q->modeBoxer_Fix || q->blockdame_)
        return false;
    const Vector2 theirs = Pos(q->transform());
    // Uses the gentle ratio for a clash, by default 0.6 against the 7 of a damaging hit.
    q->PushPart(theirs - t.point, ratioAddForceHit);
    HitPush(q->movement.get(), theirs - t.point);
    ClashEffect(t.point);
    HitPush(movement.get(), t.own - t.point);
    PushPart(t.own - t.point, ratioAddForceHit);
    HitLockOneFrame();
    BlockBriefly();
    q->BlockBriefly();
    return true;
}

// This body part is struck by the other side's striking part (a leg only pushes).
bool BodyScript::StruckByOpponentLimb(const Touch& t) {
    BodyScript* q = t.part;
    if (!isBodyPart || !t.other.CompareTag(opponentAttackTag) || !q || !q->enabled() || q->modeBoxer_Fix || q->blockdame_ ||
        gameObject().CompareTag(names::Leg))
        return false;
    // The pushes come before the hitLock_ test: a second blow in the same frame still moves both
    // fighters but does no damage.
    HitPush(movement.get(), t.own - t.point);
    PushPart(t.own - t.point, ratioAddForceDame);
    HitPush(q->movement.get(), t.point - t.own);
    q->PushPart(t.point - t.own, ratioAddForceDame);
    if (hitLock_) return false;
    Flash();
    TakeHit(gameObject().CompareTag(names::Head) ? 2 : 1);
    HitEffects(t.point);
    ShowHitText(t.point, TypeNameOf(t.other));
    HitLockOneFrame();
    // Blocking the striker as well keeps the same limb from hurting another part during the next
    // 0.25 seconds.
    BlockBriefly();
    q->BlockBriefly();
    return true;
}

// The player's head butts the other side's head: both are hurt.
bool BodyScript::ButtHeads(const Touch& t) {
    BodyScript* q = t.part;
    // Only the player's head passes, so the pair is handled once although both heads receive the
    // collision.
    if (!isHead || !isPlayerSide || modeBoxer_Fix || !t.other.CompareTag(names::Head) || !q || !q->enabled() || q->blockdame_)
        return false;
    q->PushPart(t.point - t.own, ratioAddForceDame);
    // Each head is tested against its own lock, so one that was already hurt in this frame is
    // pushed but loses nothing more.
    if (!q->hitLock_) {
        q->Flash();
        q->TakeHit(2);
        q->HitLockOneFrame();
    }
    HitPush(movement.get(), t.own - t.point);
    PushPart(t.own - t.point, ratioAddForceDame);
    if (!hitLock_) {
        Flash();
        TakeHit(2);
        ShowHitText(t.point, Strings::Get(names::HeadButtLabel));
        HitEffects(t.point);
        HitLockOneFrame();
    }
    BlockBriefly();
    q->BlockBriefly();
    return true;
}

// Touching the other side's body: both fighters are pushed apart from their centres, and a body
// part that touches the other side's head is hurt.
bool BodyScript::TouchOpponentBody(const Touch& t) {
    BodyScript* q = t.part;
    // A head never counts as the toucher here, so when a head and another body part meet it is the
    // other part that is hurt, by 1.
    if (!isBodyPart || modeBoxer_Fix || isHead || t.other.layer() == gameObject().layer()) return false;
    if (!q || q->tagName == tagName || !q->isBodyPart || q->modeBoxer_Fix || !q->enabled() || q->blockdame_) return false;
    if (q->isHead && !hitLock_) {
        Flash();
        TakeHit(1);
        HitEffects(t.point);
        ShowHitText(t.point, Strings::Get(names::HeadStrikeLabel));
        HitLockOneFrame();
    }
    // Measured from the fighters' centres, so both move apart as a whole whichever parts met; a
    // part without a MovementScript uses its own position.
    const Vector2 ownCentre = movement ? Vector2(movement->CentrePosition()) : t.own;
    const Vector2 otherCentre = q->movement ? Vector2(q->movement->CentrePosition()) : Pos(q->transform());
    HitPush(movement.get(), ownCentre - t.point);
    HitPush(q->movement.get(), otherCentre - t.point);
    // With both parts blocked, the other one's callback for this same touch does not push the pair
    // a second time.
    BlockBriefly();
    q->BlockBriefly();
    return true;
}

// Fighters of one side bump into each other: the other one rebounds.
void BodyScript::BumpSideMate(const Touch& t) {
    BodyScript* q = t.part;
    if (death_) return;
    if (!q || (q->movement && q->movement->addForceFixAI)) return;
    // Parts under the same parent belong to one fighter and must not make it rebound from itself.
    if (t.other.transform().parent() == transform().parent()) return;
    if (q->isPlayerSide != isPlayerSide) return;
    // No block is set, so the mate's own callback can push this fighter back in turn.
    if (q->movement) q->movement->ApplyReboundPush(t.point - t.own);
}

void BodyScript::TriggerContact(Collider2D& other, bool staying) {
    const Vector2 P = Pos(transform());
    if (autoAttack && !isBodyPart && !blockdame_ && !autoCooldown_ && other.gameObject().CompareTag(autoTargetTag)) {
        BodyScript* Q = other.gameObject().GetComponentInParent<BodyScript>();
        // In a boxer scene only body parts are worth a strike; elsewhere striking parts are
        // targets too. A blocked target is passed over in both cases.
        const bool eligible = Q && (BoxerScene() ? (Q->isBodyPart && !Q->blockdame_) : !Q->blockdame_);
        if (eligible) {
            // Set before the chance is drawn, so a failed draw also costs the one-second wait.
            autoCooldown_ = true;
            const Vector2 offset = Pos(other.transform()) - P;
            // Draws a whole number from 1 to 100 and strikes when it is below attackChance: at 30
            // the numbers 1 to 29 succeed. From 100 upwards no draw is made, since a drawn 100
            // would fail the comparison.
            const bool chance = attackChance >= 100.0f || static_cast<float>(Random::Range(1, 101)) < attackChance;
            Transform* point = forcePoint();
            // The offset is not normalised, so a target farther away draws a stronger strike.
            if (!forceLock_ && chance && rg2d && point) rg2d->AddForceAtPosition(offset * partPower * autoForceRatio, Pos(*point));
            StartRoutine(AutoCooldownTimer());
        }
    }
    // While an opponent's striking part stays in reach, a leg part holding a weapon moves its
    // fighter away from it, at most once every half second.
    if (staying && !BoxerScene() && isLeg && !gripCooldown && other.gameObject().CompareTag(opponentAttackTag)) {
        if (grip && grip->picked) {
            if (movement) movement->ApplyHitPush(P - Pos(other.transform()));
            gripCooldown = true;
            StartRoutine(GripCooldownTimer());
        }
    }
}

Routine BodyScript::AutoCooldownTimer() {
    co_await RealTimeWait(1.0);
    autoCooldown_ = false;
}

Routine BodyScript::GripCooldownTimer() {
    co_await RealTimeWait(0.5);
    gripCooldown = false;
}

// ---- death and revive ---------------------------------------------------------------------------

void BodyScript::SetDeath() {
    death_ = true;
    // The weapon is let go before the part is thrown, so it does not fly along as a held one.
    if (grip && grip->picked) grip->DropWeapon();
    if (goTrigger) goTrigger->SetActive(false);
    // Outwards from the fighter's centre: the parts fly apart.
    Vector2 d = Pos(transform()) - (movement ? Vector2(movement->CentrePosition()) : Pos(transform()));
    // Mirrors the throw sideways: (0.6, 0.8) becomes (-0.6, 0.8).
    if (flipDeathPush) {
        d = d.normalized();
        d.x = -d.x;
    }
    // Legs get no throw of their own.
    if (isLeg) d = {};
    d = d.normalized();
    if (rg2d) rg2d->AddForce(2.0f * d * partPower);
}

void BodyScript::BlockPermanently() {
    // This flag is what keeps a BlockTimer already under way from lifting the block; ResetPart
    // clears both.
    permanentBlock_ = true;
    blockdame_ = true;
}

void BodyScript::ResetPart() {
    // The force lock and the strike and grip cooldowns are not touched; their own timers release
    // them.
    blockdame_ = death_ = permanentBlock_ = hitLock_ = false;
}

// Removes the part's whole game object, not just this component.
void BodyScript::DestroyAfter(float seconds) { Destroy(gameObject(), seconds); }

}  // namespace fs
