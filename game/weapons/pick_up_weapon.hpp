#pragma once
// The grip of a gripping limb: the first free weapon that touches the empty limb is taken; the limb
// lets go when its fighter dies or the weapon snaps off, and stays empty for two seconds after.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class AttackProfile;
class BodyScript;
class HealthScript;
class MovementScript;
class Rigidbody2D;
class StickWeaponScript;

class PickUpWeapon final : public Component {
public:
    // Scene data.
    Ref<GameObject> pointWeapon;
    bool isLeft = false;

    // Filled when the component starts.
    Ref<GameObject> triggerFixWeapon;
    Ref<Rigidbody2D> handBody;
    std::string holderLayerName;
    bool isPlayer = false;
    Ref<MovementScript> holderMovement;
    Ref<HealthScript> holderHealth;
    Ref<BodyScript> handPart;

    // State.
    bool picked = false;
    Ref<StickWeaponScript> heldWeapon;
    bool releasePending = false;

    void DropWeapon();
    void OnWeaponReleased();
    // The grab: `other` touched the gripping limb (or its forearm, through a GripRelay).
    void Grab(GameObject& other);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionStay2D(const Collision2D& collision) override;

private:
    void StartReleaseTimer();
    Routine ReleaseTimer();
    Routine GripAidTimer();
};

// On the forearm of a gripping limb: the fist is where weapons are met, so its contacts grab too.
class GripRelay final : public Component {
public:
    Ref<PickUpWeapon> grip;

    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnCollisionStay2D(const Collision2D& collision) override;
};

}  // namespace fs
