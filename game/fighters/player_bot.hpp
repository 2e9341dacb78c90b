#pragma once
// A small steering policy for the player's fighter, for checking that levels can be won (--bot, or a
// scripted run's "bot"). It drives the same axes as the joystick: close in on the nearest living
// enemy, swirl through it so the limbs swing into it, back off, again; and never sink to the floor,
// where a tangle of limbs locks both fighters. Not the enemies' behaviour.
#include "platform/core/game_object.hpp"

namespace fs {

class PlayerBot final : public Component {
public:
    struct Policy {
        float closeRange = 4.5f;   // world units: closer than this it swirls instead of approaching
        float cycle = 6.0f;        // seconds of game time per swirl-and-back-off round
        float backOff = 0.3f;      // seconds of each round spent backing off
        float swirl = 90.0f;       // degrees the swirl turns off the line to the target
        float swirlFlip = 0.3f;    // seconds between swirls to one side and to the other
        float lift = 0.25f;        // upward bias while approaching, keeping the legs clear
        float minHeight = 4.0f;    // below this height of its centre it climbs while it steers...
        float aboveTarget = 2.0f;  // ...or below this much above the target's centre, if that is lower
    };
    Policy policy;

    void Update() override;
    void OnDisable() override;

    // The axes the policy asks for, from the player's centre to the target's, at game time t.
    static Vector2 Steer(Vector2 player, Vector2 target, float t, const Policy& policy);

private:
    bool driving_ = false;
    void Release();
};

}  // namespace fs
