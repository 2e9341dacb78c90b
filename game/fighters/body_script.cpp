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
    if (auto* box = t->gameObject().GetComponent<BoxCollider2D>()) return box;
    return t->gameObject().GetComponent<Collider2D>();
}

std::string_view TypeNameOf(const GameObject& o) {
    const AttackTypeTag* tag = o.GetComponent<AttackTypeTag>();
    if (!tag) tag = o.GetComponentInParent<AttackTypeTag>(true);
    return tag ? AttackTypeName(tag->typeAttack) : std::string_view{};
}

}  // namespace

Transform* BodyScript::forcePoint() const { return forcePoint_ ? &forcePoint_->transform() : nullptr; }

// ---- creation and start -------------------------------------------------------------------------

void BodyScript::Awake() {
    ratioAddForceHit = 0.6f;
    ratioAddForceDame = 7.0f;

    healthScript = GetComponentInParent<HealthScript>(true);
    blockdame = hitLock = isHead = isBodyPart = false;
    spr.clear();
    std::vector<SpriteRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (SpriteRenderer* r : renderers) spr.emplace_back(r);
    profile = GetComponentInParent<AttackProfile>(true);
    rg2d = GetComponent<Rigidbody2D>();
    movement = GetComponentInParent<MovementScript>(true);
    partPower = movement ? movement->power : 0.0f;
    joint = GetComponent<FixedJoint2D>();

    const AttackProfile* prof = profile.get();
    const std::string layerName = prof ? prof->fix_nameOfLayer : std::string{};
    const int layer = LayerMask::NameToLayer(layerName);
    if (layer >= 0) gameObject().SetLayer(layer);
    tagName = prof ? prof->nameLayer_body : std::string{};
    flashTime = prof ? prof->timedelay : flashTime;

    const bool playerSide = tagName == names::Player;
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
    permanentBlock = false;
    flipDeathPush = nameTag == names::FlipTag;
    isHand = nameTag == names::Hand;

    if (isLeg) {
        grip = GetComponent<PickUpWeapon>();
        nameTag = names::Leg;
    }

    death = false;
    autoTargetTag = playerSide ? names::EnemyPart : names::PlayerPart;
    if (!isBodyPart) {
        Transform* tip = transform().Find(names::TipPoint);
        forcePoint_ = tip ? &tip->gameObject() : nullptr;
    }
    autoAttack = prof && prof->autoAttack;
    attackChance = prof ? prof->ratioAttack : 100.0f;
    boxer = BoxerScene();

    // Joints and attachments by the part's name.
    const std::string& n = gameObject().name();
    auto setFrequency = [this](float hz) {
        if (joint) joint->SetFrequency(hz);
    };
    auto attach = [this, layer](const char* templ, const char* partner) {
        GameObject* made = Templates::Instantiate(templ, &transform());
        if (!made) return;
        made->transform().SetParent(&transform(), false);
        made->transform().SetLocalPosition({});
        made->transform().SetLocalRotation(0.0f);
        if (layer >= 0) made->SetLayer(layer);
        attachment = made;
        partnerName = partner;
    };
    auto ignoreSiblings = [this](const char* a, const char* b) {
        Collider2D* own = GetComponent<Collider2D>();
        if (!own) return;
        for (const char* s : {a, b})
            if (Collider2D* other = SiblingCollider(*this, s)) Physics2D::IgnoreCollision(*own, *other);
    };
    if (n == names::LimbAPartner || n == names::LimbBPartner) {
        setFrequency(9);
        nameTag = names::PartnerTag;
    }
    if (n == names::LimbA) {
        setFrequency(4);
        attach(names::AttachmentA, names::LimbAPartner);
    }
    if (n == names::LimbB) {
        setFrequency(4);
        attach(names::AttachmentB, names::LimbBPartner);
    }
    if (n == names::LimbDual) {
        setFrequency(8);
        attach(names::LimbAttachment, names::LimbDualLower);
        ignoreSiblings(names::BoxerCore, names::LimbDualLower);
    } else if (n == names::BoxerCore) {
        setFrequency(9);
    } else if (n == names::CoreLinked) {
        setFrequency(9);
        attach(names::CoreAttachment, names::BoxerCore);
    } else if (n == names::StiffJointPart) {
        setFrequency(18);
    }
    if (n == names::LimbMain) {
        setFrequency(8);
        attach(names::LimbAttachment, names::LimbMainLower);
        ignoreSiblings(names::BoxerCore, names::LimbMainLower);
        if (!boxer) {
            FixLegContact& fix = gameObject().AddComponent<FixLegContact>();
            fix.swapMain = this;
            fix.swapDual = SiblingPart(*this, names::LimbDual);
            Transform* tipMain = transform().Find(names::TipPoint);
            Transform* tipDual = fix.swapDual ? fix.swapDual->transform().Find(names::TipPoint) : nullptr;
            fix.pointMain = tipMain ? &tipMain->gameObject() : nullptr;
            fix.pointDual = tipDual ? &tipDual->gameObject() : nullptr;
            fix.Install();
        }
    }

    if (boxer) {
        autoForceRatio = 0.3f;
        partPower *= 0.5f;
        ratioAddForceDame = 6.0f;
    } else {
        autoForceRatio = 0.26f;
    }
    if (rg2d) rg2d->SetInertia(0.31f);

    if (n == names::LimbMainLower || n == names::LimbDualLower) {
        setFrequency(6);
        ratioAddForceHit = 0.2f;
        ratioAddForceDame = 4.0f;
        HingeJoint2D* hinge = GetComponent<HingeJoint2D>();
        if (!hinge) hinge = &gameObject().AddComponent<HingeJoint2D>();
        hinge->SetAutoConfigureConnectedAnchor(true);
        hinge->SetAnchor({0.0f, 0.9678017f});
        const bool main = n == names::LimbMainLower;
        hinge->SetLimits(main ? JointAngleLimits2D{-10.0f, 43.0f} : JointAngleLimits2D{-43.0f, 10.0f});
        hinge->SetUseLimits(true);
        hinge->SetEnableCollision(false);
        BodyScript* upper = SiblingPart(*this, main ? names::LimbMain : names::LimbDual);
        hinge->SetConnectedBody(upper ? upper->rg2d.get() : nullptr);
    }

    vibrationOn = GameState::isVibration;
    hasGrip = static_cast<bool>(grip);
    if (joint) joint->SetDampingRatio(1.0f);
    hitText_.reserve(48);
}

void BodyScript::RunStartStep() {
    if (started) return;
    if (attachment && !partnerName.empty()) {
        Collider2D* own = attachment->GetComponent<Collider2D>();
        Collider2D* partner = SiblingCollider(*this, partnerName);
        if (own && partner) Physics2D::IgnoreCollision(*own, *partner);
    }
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
        if (!r || r->gameObject().CompareTag(names::Outline)) continue;
        r->color = color;
        r->sortingOrder = order;
    }
}

// ---- pushes, damage, flash, blocks --------------------------------------------------------------

void BodyScript::PushPart(Vector2 direction, float ratio) {
    if (forceLock) return;
    const Vector2 d = direction.normalized();
    if (rg2d) rg2d->AddForce(d * GameState::ranger * partPower * ratio);
    if (isLeg && LegLess) LegLess->PushLinked(d, isHand ? ratio : -ratio);
    forceLock = true;
    StartRoutine(ForceLockTimer());
}

Routine BodyScript::ForceLockTimer() {
    co_await RealTimeWait(0.1);
    forceLock = false;
}

void BodyScript::PushLinked(Vector2 direction, float ratio) {
    Transform* point = forcePoint();
    if (!rg2d || !point) return;
    rg2d->AddForceAtPosition(partPower * direction * (GameState::ranger * ratio) * 0.3f, Pos(*point));
}

void BodyScript::PushPartAlong(Vector2 direction, float ratio) {
    if (rg2d) rg2d->AddForce(direction.normalized() * GameState::ranger * partPower * ratio);
}

void BodyScript::TakeHit(int amount) {
    if (SlowMotionScript::Instance) SlowMotionScript::Instance->HitSlowMotion();
    const int m = (!isPlayerSide && GameState::boosterStengh) ? 2 : 1;
    if (healthScript) healthScript->TakeDamage(amount * m);
    if (SoundManager::Instance) SoundManager::Instance->PlayDamage();
    if (isPlayerSide && vibrationOn) Vibration::Vibrate();
}

void BodyScript::Flash() {
    SetRenderers(colorHit, sortBase + 1);
    StartRoutine(FlashSequence());
}

Routine BodyScript::FlashSequence() {
    co_await RealTimeWait(flashTime / 1.5f);
    SetRenderers(colorHitA, sortBase + 1);
    co_await RealTimeWait(flashTime);
    SetRenderers(colorNormal, sortBase);
}

void BodyScript::BlockBriefly() {
    if (blockdame) return;
    blockdame = true;
    StartRoutine(BlockTimer());
}

Routine BodyScript::BlockTimer() {
    co_await RealTimeWait(0.25);
    if (!permanentBlock) blockdame = false;
}

void BodyScript::HitLockOneFrame() {
    hitLock = true;
    StartRoutine(HitLockTimer());
}

Routine BodyScript::HitLockTimer() {
    co_await EndOfFrame();
    hitLock = false;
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
    if (healthScript) healthScript->lastHitLabel.assign(label);
    // Composed into a reused buffer: a hit allocates nothing once the buffer has grown.
    hitText_.assign(nameTag);
    hitText_.append(Strings::Get(names::TextSeparator));
    hitText_.append(label);
    StartRoutine(HitTextAtEndOfFrame(at));
}

Routine BodyScript::HitTextAtEndOfFrame(Vector2 at) {
    co_await EndOfFrame();
    if (HitTextPool::Instance) HitTextPool::Instance->ShowText({at.x, at.y, 0.0f}, hitText_);
}

// ---- contacts -----------------------------------------------------------------------------------

void BodyScript::OnCollisionEnter2D(const Collision2D& collision) {
    contactPart = nullptr;
    if (blockdame) return;
    GameObject& O = collision.gameObject();
    const Vector2 P = Pos(transform());
    const Vector2 p = collision.contactCount() > 0 ? collision.GetContact(0).point : (P + Pos(O.transform())) * 0.5f;
    BodyScript* Q = O.GetComponent<BodyScript>();
    contactPart = Q;
    MovementScript* move = movement.get();
    auto hitPush = [](MovementScript* m, Vector2 d) {
        if (m) m->ApplyHitPush(d);
    };

    // A: the hit zone of a weapon or a bullet.
    if (O.CompareTag(names::HitZoneActive)) {
        hitPush(move, P - p);
        PushPart(P - p, ratioAddForceDame);
        if (!hitLock) {
            Flash();
            const int k = gameObject().CompareTag(names::Head) ? 2 : 1;
            if (isPlayerSide) TakeHit(k);
            else if (healthScript) healthScript->TakeDamage(k);
            HitEffects(p);
            const std::string_view t = TypeNameOf(O);
            if (t == AttackTypeName(TYPE_ATTACK::BULLET)) O.SetActive(false);
            ShowHitText(p, t);
            HitLockOneFrame();
            BlockBriefly();
            return;
        }
    }

    // B: a weapon held by the other side.
    if (O.CompareTag(names::Weapon)) {
        StickWeaponScript* W = O.GetComponent<StickWeaponScript>();
        if (W && W->used && !W->blockdame && W->ofPlayer != isPlayerSide) {
            if (!isBodyPart) {
                ClashEffect(p);
            } else if (!hitLock) {
                Flash();
                TakeHit(1);
                HitLockOneFrame();
                ShowHitText(p, TypeNameOf(O));
                HitEffects(p);
            }
            hitPush(move, P - p);
            PushPart(P - p, ratioAddForceDame);
            W->Knock(p - P);
            BlockBriefly();
            W->RegisterHit();
            return;
        }
    }

    // C: two striking parts clash.
    if (!isBodyPart && isPlayerSide && !BoxerScene() && !modeBoxer_Fix && O.CompareTag(names::EnemyAttack) && Q &&
        Q->enabled() && !Q->modeBoxer_Fix && !Q->blockdame) {
        const Vector2 Qp = Pos(Q->transform());
        Q->PushPart(Qp - p, ratioAddForceHit);
        hitPush(Q->movement.get(), Qp - p);
        ClashEffect(p);
        hitPush(move, P - p);
        PushPart(P - p, ratioAddForceHit);
        HitLockOneFrame();
        BlockBriefly();
        Q->BlockBriefly();
        return;
    }

    // D: this body part is struck by the other side.
    if (isBodyPart && O.CompareTag(opponentAttackTag) && Q && Q->enabled() && !Q->modeBoxer_Fix && !Q->blockdame &&
        !gameObject().CompareTag(names::Leg)) {
        hitPush(move, P - p);
        PushPart(P - p, ratioAddForceDame);
        hitPush(Q->movement.get(), p - P);
        Q->PushPart(p - P, ratioAddForceDame);
        if (!hitLock) {
            Flash();
            TakeHit(gameObject().CompareTag(names::Head) ? 2 : 1);
            HitEffects(p);
            ShowHitText(p, TypeNameOf(O));
            HitLockOneFrame();
            BlockBriefly();
            Q->BlockBriefly();
            return;
        }
    }

    // E: the player's head butts the other side's head.
    if (isHead && isPlayerSide && !modeBoxer_Fix && O.CompareTag(names::Head) && Q && Q->enabled() && !Q->blockdame) {
        Q->PushPart(p - P, ratioAddForceDame);
        if (!Q->hitLock) {
            Q->Flash();
            Q->TakeHit(2);
            Q->HitLockOneFrame();
        }
        hitPush(move, P - p);
        PushPart(P - p, ratioAddForceDame);
        if (!hitLock) {
            Flash();
            TakeHit(2);
            ShowHitText(p, Strings::Get(names::HeadButtLabel));
            HitEffects(p);
            HitLockOneFrame();
        }
        BlockBriefly();
        Q->BlockBriefly();
        return;
    }

    // F: touching the other side's body.
    if (isBodyPart && !modeBoxer_Fix && !isHead && O.layer() != gameObject().layer()) {
        if (Q && Q->tagName != tagName && Q->isBodyPart && !Q->modeBoxer_Fix && Q->enabled() && !Q->blockdame) {
            if (Q->isHead && !hitLock) {
                Flash();
                TakeHit(1);
                HitEffects(p);
                ShowHitText(p, Strings::Get(names::HeadStrikeLabel));
                HitLockOneFrame();
            }
            // Each fighter is pushed from its centre away from the touch.
            const Vector2 ownCentre = move ? Vector2(move->CentrePosition()) : P;
            const Vector2 otherCentre = Q->movement ? Vector2(Q->movement->CentrePosition()) : Pos(Q->transform());
            hitPush(move, ownCentre - p);
            hitPush(Q->movement.get(), otherCentre - p);
            BlockBriefly();
            Q->BlockBriefly();
            return;
        }
    }

    // G: fighters of one side bump into each other.
    if (death) return;
    if (!Q || (Q->movement && Q->movement->addForceFixAI)) return;
    if (O.transform().parent() == transform().parent()) return;
    if (Q->isPlayerSide != isPlayerSide) return;
    if (Q->movement) Q->movement->ApplyReboundPush(p - P);
}

void BodyScript::TriggerContact(Collider2D& other, bool staying) {
    const Vector2 P = Pos(transform());
    if (autoAttack && !isBodyPart && !blockdame && !autoCooldown && other.gameObject().CompareTag(autoTargetTag)) {
        BodyScript* Q = other.gameObject().GetComponentInParent<BodyScript>();
        const bool eligible = Q && (BoxerScene() ? (Q->isBodyPart && !Q->blockdame) : !Q->blockdame);
        if (eligible) {
            autoCooldown = true;
            const Vector2 offset = Pos(other.transform()) - P;
            const bool chance = attackChance >= 100.0f || static_cast<float>(Random::Range(1, 101)) < attackChance;
            Transform* point = forcePoint();
            if (!forceLock && chance && rg2d && point) rg2d->AddForceAtPosition(offset * partPower * autoForceRatio, Pos(*point));
            StartRoutine(AutoCooldownTimer());
        }
    }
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
    autoCooldown = false;
}

Routine BodyScript::GripCooldownTimer() {
    co_await RealTimeWait(0.5);
    gripCooldown = false;
}

// ---- death and revive ---------------------------------------------------------------------------

void BodyScript::SetDeath() {
    death = true;
    if (grip && grip->picked) grip->DropWeapon();
    if (goTrigger) goTrigger->SetActive(false);
    // Outwards from the fighter's centre: the parts fly apart.
    Vector2 d = Pos(transform()) - (movement ? Vector2(movement->CentrePosition()) : Pos(transform()));
    if (flipDeathPush) {
        d = d.normalized();
        d.x = -d.x;
    }
    if (isLeg) d = {};
    d = d.normalized();
    if (rg2d) rg2d->AddForce(2.0f * d * partPower);
}

void BodyScript::BlockPermanently() {
    permanentBlock = true;
    blockdame = true;
}

void BodyScript::ResetPart() {
    blockdame = death = permanentBlock = hitLock = false;
}

void BodyScript::DestroyAfter(float seconds) { Destroy(gameObject(), seconds); }

}  // namespace fs
