#include "game/weapons/stick_weapon_script.hpp"

#include <utility>

#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/state/game_state.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/weapon_names.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

namespace {

// The layer pairs that held weapons have switched off. Every enemy shares one body layer, so the
// pair (enemy body, enemy weapon) is held by every armed enemy at once: it may only be switched back
// when the last of them lets go, and then to what it was before the first took hold.
struct PairHold {
    int holders = 0;
    bool ignoredBefore = false;
};

// One entry per unordered pair of the 32 layers: taking up and letting go of weapons all fight
// long touches no heap.
PairHold& HoldOf(int a, int b) {
    static PairHold holds[32][32];
    return a < b ? holds[a][b] : holds[b][a];
}

void HoldPair(int a, int b) {
    if (a < 0 || b < 0 || a >= 32 || b >= 32) return;
    PairHold& h = HoldOf(a, b);
    if (h.holders++ == 0) h.ignoredBefore = Physics2D::GetIgnoreLayerCollision(a, b);
    Physics2D::IgnoreLayerCollision(a, b, true);
}

void FreePair(int a, int b) {
    if (a < 0 || b < 0 || a >= 32 || b >= 32) return;
    PairHold& h = HoldOf(a, b);
    if (h.holders <= 0) return;
    if (--h.holders == 0) {
        Physics2D::IgnoreLayerCollision(a, b, h.ignoredBefore);
        h = PairHold{};
    }
}

Vector2 Pos(const Transform& t) { return t.position(); }

}  // namespace

StickWeaponScript* StickWeaponScript::Of(GameObject& object) {
    GameObject* weapon = &object;
    if (!weapon->CompareTag(fighter_names::Weapon) && object.name() == weapon_names::HitZone && object.transform().parent())
        weapon = &object.transform().parent()->gameObject();
    return weapon->CompareTag(fighter_names::Weapon) ? weapon->GetComponent<StickWeaponScript>() : nullptr;
}

int StickWeaponScript::HoldersOfPair(int layerA, int layerB) {
    if (layerA < 0 || layerB < 0 || layerA >= 32 || layerB >= 32) return 0;
    return HoldOf(layerA, layerB).holders;
}

// ---- creation -----------------------------------------------------------------------------------

void StickWeaponScript::Awake() {
    frequencyFj = 16.0f;
    breakForce = 3000.0f;
    stickPower = GameState::powerOfStick;
    rigidBody = GetComponent<Rigidbody2D>();
    fixedJoint2D = GetComponent<FixedJoint2D>();
    if (!isNunchakeChil && fixedJoint2D) {
        // The grip snaps and is taken up again many times in a fight: the same joint each time.
        fixedJoint2D->destroyOnBreak = false;
        fixedJoint2D->SetFrequency(frequencyFj);
        fixedJoint2D->SetBreakForce(breakForce);
        fixedJoint2D->SetEnabled(false);
    }
    used = ofPlayer = blockdame = false;

    std::vector<SpriteRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    sprs.clear();
    for (SpriteRenderer* r : renderers) {
        // A second nunchaku segment below this one paints itself.
        StickWeaponScript* owner = r->GetComponentInParent<StickWeaponScript>(true);
        if (owner != this) continue;
        sprs.emplace_back(r);
        const bool outline = r->gameObject().CompareTag(fighter_names::Outline);
        r->color = outline ? Color(colorBlock) : Color(colorNormal);
        r->sortingOrder = outline ? -1 : -2;
    }

    wp_maskOfEnemy = LayerMask::NameToLayer(weapon_names::EnemyWeapon);
    wp_maskOfPlayer = LayerMask::NameToLayer(weapon_names::PlayerWeapon);
    MaskLimit = LayerMask::NameToLayer(weapon_names::WeaponLimit);

    if (rigidBody) {
        rigidBody->SetInertia(0.1f);
        rigidBody->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    }
    Transform* zone = transform().Find(weapon_names::HitZone);
    hitZone = zone ? &zone->gameObject() : nullptr;
    if (zone) zone->gameObject().SetTag(fighter_names::HitZoneIdle);
}

// ---- attach and release -------------------------------------------------------------------------

void StickWeaponScript::Attach(Rigidbody2D* handBody, Vector2 position, const std::string& holderLayer, bool ofPlayerSide,
                               MovementScript* movement, PickUpWeapon* holderGrip, BodyScript* hand, bool isLeft) {
    if (isNunchake && stickChil) stickChil->Attach(handBody, position, holderLayer, ofPlayerSide, movement, holderGrip, hand, isLeft);
    holderHand = hand;
    grip = holderGrip;
    ofPlayer = ofPlayerSide;
    holderMovement = movement;
    if (!isNunchakeChil) {
        transform().SetPosition({position.x, position.y, transform().position().z});
        if (holderGrip) transform().SetParent(&holderGrip->transform(), true);
        // Keep the weapon's own size under a scaled fighter: only the signs of the scale are data.
        const Vector3 s = transform().localScale();
        const Vector3 size{std::abs(s.x), std::abs(s.y), std::abs(s.z)};
        if (isDagger) {
            transform().SetLocalRotation(isLeft ? 0.0f : 180.0f);
        } else if (isBaton) {
            transform().SetLocalRotation(180.0f);
            transform().SetLocalScale(isLeft ? Vector3{-size.x, -size.y, size.z} : Vector3{-size.x, size.y, size.z});
        } else {
            transform().SetLocalRotation(-90.0f);
        }
        // The body goes to the hand now, not at the next step: the joint is made at once and takes
        // its anchors from where the bodies are.
        if (rigidBody) {
            const Vector3 p = transform().position();
            const float r = transform().rotation();
            rigidBody->SetPosition({p.x, p.y});
            rigidBody->SetRotation(r);
            // It takes the hand's motion as it is taken: the weld does not have to yank it there.
            if (handBody) {
                rigidBody->SetVelocity(handBody->GetPointVelocity({p.x, p.y}));
                rigidBody->SetAngularVelocity(handBody->angularVelocity());
            }
        }
        if (fixedJoint2D) {
            fixedJoint2D->SetEnabled(true);
            fixedJoint2D->SetConnectedBody(handBody);
        }
    }
    used = true;
    holderLayerName = holderLayer;
    const int weaponLayer = WeaponLayer();
    if (weaponLayer >= 0) gameObject().SetLayer(weaponLayer);
    HoldLayerPairs();
    if (hitZone) {
        hitZone->SetTag(fighter_names::HitZoneActive);
        const int zoneLayer = LayerMask::NameToLayer(ofPlayer ? weapon_names::PlayerHitZone : weapon_names::EnemyHitZone);
        if (zoneLayer >= 0) hitZone->SetLayer(zoneLayer);
    }
}

void StickWeaponScript::HoldLayerPairs() {
    FreeLayerPairs();  // attached twice without a release: keep one hold
    const int weaponLayer = WeaponLayer();
    const int holder = LayerMask::NameToLayer(holderLayerName);
    if (weaponLayer < 0) return;
    heldLayerA_ = holder;
    heldLayerB_ = weaponLayer;
    heldLimit_ = MaskLimit;
    HoldPair(holder, weaponLayer);
    HoldPair(weaponLayer, MaskLimit);
}

void StickWeaponScript::FreeLayerPairs() {
    if (heldLayerB_ < 0) return;
    FreePair(heldLayerA_, heldLayerB_);
    FreePair(heldLayerB_, heldLimit_);
    heldLayerA_ = heldLayerB_ = heldLimit_ = -1;
}

void StickWeaponScript::Release() {
    if (grip) Knock(Pos(transform()) - Pos(grip->transform()));
    if (!isNunchakeChil) {
        used = false;
        if (fixedJoint2D) {
            fixedJoint2D->SetEnabled(false);
            fixedJoint2D->SetConnectedBody(nullptr);
            fixedJoint2D->SetFrequency(frequencyFj);
            fixedJoint2D->SetBreakForce(breakForce);
        }
        if (grip) grip->OnWeaponReleased();
    }
    // The pairs switched off at attach go back: only this weapon's hold on them ends (also the
    // weapon-limit pair of a holder without a body layer, which attach held all the same).
    FreeLayerPairs();
    if (!isNunchakeChil) {
        gameObject().SetLayer(0);
        transform().SetParent(nullptr, true);
        holderHand = nullptr;
    }
    if (isNunchake && stickChil) {
        // The second segment lets go with the first: it must not stay armed and on a weapon layer.
        StickWeaponScript& chil = *stickChil;
        chil.used = false;
        chil.grip = nullptr;
        chil.Release();
        chil.gameObject().SetLayer(0);
    }
    grip = nullptr;
    if (hitZone) {
        const int free = LayerMask::NameToLayer(weapon_names::FreeHitZone);
        if (free >= 0) hitZone->SetLayer(free);
        hitZone->SetTag(fighter_names::HitZoneIdle);
    }
    holderLayerName.clear();
}

void StickWeaponScript::OnEnable() {
    if (active_.capacity() == 0) active_.reserve(64);
    active_.push_back(this);
}

void StickWeaponScript::OnDisable() { std::erase(active_, this); }

void StickWeaponScript::OnDestroy() {
    // A weapon that goes while held (its scene unloads) must not leave its holder's layers switched off.
    FreeLayerPairs();
}

// ---- each frame ---------------------------------------------------------------------------------

void StickWeaponScript::Update() {
    if (fixedJoint2D && fixedJoint2D->broken()) {
        // The grip was wrenched past its break force: the joint, kept, goes back to how it came
        // (off, joined to nothing) and the weapon lets go.
        ++snaps;
        fixedJoint2D->SetEnabled(false);
        fixedJoint2D->Mend();
        Release();
    } else if (!fixedJoint2D) {
        // Its joint was taken out some other way: a fresh one in its place, as it came, and let go.
        ++snaps;
        FixedJoint2D& fresh = gameObject().AddComponent<FixedJoint2D>();
        fresh.SetEnabled(false);
        fresh.destroyOnBreak = false;
        fresh.SetFrequency(frequencyFj);
        fresh.SetBreakForce(breakForce);
        fixedJoint2D = fresh;
        Release();
    }
    if (isNunchakeChil && stickParent) used = stickParent->used;
}

void StickWeaponScript::Contact(const Collision2D& collision, bool begins) {
    if (!used) return;
    GameObject& other = collision.gameObject();
    const bool hasPoint = collision.contactCount() > 0;
    const Vector2 P = Pos(transform());
    if (begins && other.CompareTag(weapon_names::Boundary) && !reboundCooldown && !attacked && hasPoint) {
        const Vector2 p = collision.GetContact(0).point;
        if (holderMovement) holderMovement->ApplyReboundPush(P - p);
        reboundCooldown = true;
        StartRoutine(ReboundTimer());
    } else if (Of(other) && !recoilCooldown && !attacked && hasPoint) {
        const Vector2 p = collision.GetContact(0).point;
        PushAt(P - p, p);
        recoilCooldown = true;
        StartRoutine(RecoilTimer());
    }
}

Routine StickWeaponScript::ReboundTimer() {
    co_await RealTimeWait(1.0);
    reboundCooldown = false;
}

Routine StickWeaponScript::RecoilTimer() {
    co_await RealTimeWait(1.0);
    recoilCooldown = false;
}

// ---- forces -------------------------------------------------------------------------------------

void StickWeaponScript::PushAt(Vector2 direction, Vector2 point) {
    attacked = true;
    if (rigidBody) rigidBody->AddForceAtPosition(direction.normalized() * stickPower, point);
    StartRoutine(AttackedTimer());
}

Routine StickWeaponScript::AttackedTimer() {
    co_await RealTimeWait(1.0);
    attacked = false;
}

void StickWeaponScript::Knock(Vector2 direction) {
    if (holderHand) holderHand->PushPart(direction, 1.0f);
    if (holderMovement) holderMovement->ApplyHitPush(direction);
    if (rigidBody) rigidBody->AddForce(direction.normalized() * stickPower);
}

void StickWeaponScript::RecoilStrong(Vector2 direction) {
    if (holderHand) holderHand->PushPart(direction, 0.4f);
    if (rigidBody) rigidBody->AddForce(direction.normalized() * stickPower * 0.7f);
}

void StickWeaponScript::RecoilLight(Vector2 direction) {
    if (holderHand) holderHand->PushPart(direction, 0.2f);
    if (rigidBody) rigidBody->AddForce(direction.normalized() * stickPower * 0.7f);
}

void StickWeaponScript::Wrench(float force) {
    StickWeaponScript& w = Root();
    if (!w.rigidBody) return;
    Vector2 away = w.grip ? Pos(w.transform()) - Pos(w.grip->transform()) : Vector2{0, 1};
    if (away.sqrMagnitude() < 1e-6f) away = {0, 1};
    w.rigidBody->AddForce(away.normalized() * force, ForceMode2D::Force);
}

// ---- the damage block ---------------------------------------------------------------------------

void StickWeaponScript::RegisterHit() {
    hitCount += 1;
    if (blockdame) return;
    hitCountSeen = hitCount;
    blockdame = true;
    StartRoutine(BlockTimer());
}

Routine StickWeaponScript::BlockTimer() {
    for (;;) {
        co_await RealTimeWait(0.25);
        if (hitCount == hitCountSeen) {
            blockdame = false;
            hitCount = hitCountSeen = 0;
            co_return;
        }
        hitCountSeen = hitCount;
    }
}

// ---- the lunge ----------------------------------------------------------------------------------

void WeaponSensor::Start() { weapon = GetComponentInParent<StickWeaponScript>(true); }

void WeaponSensor::OnTriggerEnter2D(Collider2D& other) {
    if (!weapon || weapon->attacked) return;
    targetTag = weapon->ofPlayer ? fighter_names::EnemyPart : fighter_names::PlayerPart;
    if (!other.gameObject().CompareTag(targetTag)) return;
    const Vector2 at = Pos(transform());
    weapon->PushAt(Pos(other.transform()) - at, at);
}

}  // namespace fs
