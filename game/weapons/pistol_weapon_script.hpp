#pragma once
// A firearm: a melee weapon that, while a hand holds it, fires on its own at a fixed interval drawn
// once per weapon. Each shot kicks the hand back, flashes at the muzzle, sounds and sends a bullet
// (three in a quick burst for a machine pistol).
#include "platform/core/game_object.hpp"

namespace fs {

class SpriteRenderer;
class StickWeaponScript;

class PistolWeaponScript final : public Component {
public:
    // Scene data.
    bool MAC10 = false;
    Ref<StickWeaponScript> Stick;
    Ref<SpriteRenderer> sprMuzz;
    Ref<GameObject> posStart;            // the muzzle
    Ref<GameObject> posEnd;              // a point in front of it: bullets fly from posStart towards it
    Ref<GameObject> posDirectionAdForce;  // the recoil's reference point on the weapon
    Color32 colorFlash{255, 220, 90, 255};

    // State.
    float fireTimer = 0.0f;
    float fireInterval = 1.0f;

    void Start() override;
    void Update() override;

    // Shots started (firing sequences) since the program started.
    static inline long long shots = 0;

private:
    Routine FireSequence();
    Routine Burst();
    void FireBullet();
};

}  // namespace fs
