#include "game/weapons/pick_up_weapon.hpp"

#include "game/fighters/attack_profile.hpp"
#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "game/weapons/weapon_names.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

void PickUpWeapon::Awake() {
    // The grip aid is made with the hand, switched off and woken, so that a fighter kept in a pool
    // makes nothing when it comes in.
    if (GameObject* aid = Templates::Instantiate(weapon_names::GripAid, &transform())) {
        aid->SetActive(false);
        Runtime::Current().Wake(*aid);
        triggerFixWeapon = aid;
    }
}

void PickUpWeapon::Start() {
    picked = false;
    handBody = GetComponent<Rigidbody2D>();
    handPart = GetComponent<BodyScript>();
    const AttackProfile* profile = GetComponentInParent<AttackProfile>(true);
    holderMovement = GetComponentInParent<MovementScript>(true);
    holderHealth = GetComponentInParent<HealthScript>(true);
    holderLayerName = profile ? profile->fix_nameOfLayer : std::string{};
    isPlayer = profile && profile->nameLayer_body == fighter_names::Player;

    // The hand's tag and the weapon point are the hand's own once every part has set itself up.
    if (GameObject* aid = triggerFixWeapon.get()) {
        aid->SetTag(gameObject().tag());
        const Vector3 at = pointWeapon ? pointWeapon->transform().position() : transform().position();
        aid->transform().SetParent(&transform(), true);
        aid->transform().SetPosition(at);
    }
}

void PickUpWeapon::OnCollisionEnter2D(const Collision2D& collision) { Grab(collision.gameObject()); }
void PickUpWeapon::OnCollisionStay2D(const Collision2D& collision) { Grab(collision.gameObject()); }

void GripRelay::OnCollisionEnter2D(const Collision2D& collision) {
    if (grip) grip->Grab(collision.gameObject());
}
void GripRelay::OnCollisionStay2D(const Collision2D& collision) {
    if (grip) grip->Grab(collision.gameObject());
}

void PickUpWeapon::Grab(GameObject& other) {
    if ((holderHealth && holderHealth->deathed) || picked) return;
    StickWeaponScript* touched = StickWeaponScript::Of(other);
    if (!touched || touched->used) return;
    heldWeapon = touched;
    StickWeaponScript& w = touched->Root();
    const Vector3 at = pointWeapon ? pointWeapon->transform().position() : transform().position();
    w.Attach(handBody.get(), {at.x, at.y}, holderLayerName, isPlayer, holderMovement.get(), this, handPart.get(), isLeft);
    picked = true;
    if (triggerFixWeapon) {
        triggerFixWeapon->SetActive(true);
        StartRoutine(GripAidTimer());
    }
}

Routine PickUpWeapon::GripAidTimer() {
    co_await RealTimeWait(0.5);
    if (triggerFixWeapon) triggerFixWeapon->SetActive(false);
}

void PickUpWeapon::LateUpdate() {
    if (!picked || releasePending) return;
    // The segment that was attached is the one parented to the hand: for a nunchaku taken by its
    // second segment, that is the first.
    StickWeaponScript* w = heldWeapon ? &heldWeapon->Root() : nullptr;
    if (!w || w->transform().parent() != &transform()) StartReleaseTimer();
}

void PickUpWeapon::StartReleaseTimer() {
    if (releasePending) return;
    releasePending = true;
    StartRoutine(ReleaseTimer());
}

Routine PickUpWeapon::ReleaseTimer() {
    co_await RealTimeWait(2.0);
    heldWeapon = nullptr;
    picked = false;
    releasePending = false;
}

void PickUpWeapon::OnWeaponReleased() {
    if (picked) StartReleaseTimer();
}

void PickUpWeapon::DropWeapon() {
    if (!heldWeapon) return;
    // Released by the segment that was attached, so a nunchaku taken by its second segment goes too.
    StickWeaponScript& w = heldWeapon->Root();
    if (w.used && w.grip.get() == this) w.Release();
    OnWeaponReleased();
}

}  // namespace fs
