#pragma once
// A small steering policy for the player's fighter, for checking that levels can be won (--bot, or a
// scripted run's "bot"). It drives the same axes as the joystick: close in on the nearest living
// enemy, swirl through it so the limbs swing into it, back off, again. Not the enemies' behaviour.
#include "platform/core/game_object.hpp"

namespace fs {

class PlayerBot final : public Component {
public:
    float closeRange = 3.0f;   // world units: closer than this it swirls instead of approaching
    float cycle = 3.0f;        // seconds of game time per swirl-and-back-off round
    float backOff = 0.6f;      // seconds of each round spent backing off

    void Update() override;
    void OnDisable() override;

    // The axes the policy asks for, from the player's centre to the target's, at game time t.
    static Vector2 Steer(Vector2 player, Vector2 target, float t, float closeRange, float cycle, float backOff);

private:
    bool driving_ = false;
    void Release();
};

}  // namespace fs
