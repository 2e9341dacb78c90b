#pragma once
// A steering policy for the player's fighter, for checking that levels can be won and how hard they
// are (--bot, a scripted run's "bot", the balance report). It drives the same axes as the joystick,
// as a fair player would: it goes for the nearest enemy's head and swings its limbs (or its weapon)
// through it, takes up a weapon lying near when its hands are empty, backs off for a moment when it
// is hurt, and keeps off the floor and the ceiling, where a tangle of limbs locks both fighters. Not
// the enemies' behaviour.
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class HealthScript;
class MovementScript;
class PickUpWeapon;

class PlayerBot final : public Component {
public:
    struct Policy {
        float closeRange = 3.0f;    // world units: closer than this it swings instead of approaching
        float cycle = 6.0f;         // seconds of game time per swing-and-back-off round
        float backOff = 0.3f;       // seconds of each round spent backing off
        float swirl = 65.0f;        // degrees the swing turns off the line to the target (still closing in)
        float swirlFlip = 0.3f;     // seconds between swings to one side and to the other
        bool spinSide = true;       // swing to the side that turns the body faster, not to both
        float lift = 0.25f;         // bias away from its surface while approaching, legs clear of it
        float keepOff = 3.0f;       // closer than this to the floor (or ceiling) below it, it climbs off...
        float aboveTarget = 0.8f;   // ...unless the target lies lower than this above that surface
        float hurtRetreat = 0.45f;  // seconds it backs away after taking a hit
        float weaponDetour = 7.0f;  // a free weapon this near (and nearer than the enemy) is fetched first
        float wallKeep = 1.8f;      // nearer a wall than this, it does not steer further into it
    };
    Policy policy;

    // What the bot sees on a frame.
    struct Situation {
        Vector2 me;                 // the player's centre
        Vector2 target;             // the aim: the enemy's head, or its centre
        bool hasTarget = false;
        float surface = -1e9f;      // height of the surface the player falls to (floor or ceiling)
        bool fallsUp = false;       // that surface is the ceiling
        bool hurt = false;          // it took a hit less than hurtRetreat ago
        bool weaponNear = false;    // a free weapon worth fetching
        Vector2 weapon;
        float wallLeft = 1e9f;      // how far the walls are, left and right
        float wallRight = 1e9f;
    };

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // The axes the policy asks for in a situation, at game time t.
    static Vector2 Steer(const Situation& s, float t, const Policy& policy);

private:
    bool driving_ = false;
    int lastDame_ = -1;
    float hurtUntil_ = -1.0f;
    float phase_ = 0.0f;  // where in its rounds it starts: players differ in their timing
    // Look-up buffers kept from frame to frame: steering allocates nothing.
    std::vector<GameObject*> enemies_;
    // What the bot reads of a fighter, found once for each fighter object.
    struct Seen {
        Ref<GameObject> fighter;
        Ref<HealthScript> health;
        Ref<MovementScript> move;
        Ref<GameObject> head;
    };
    Seen player_;
    std::vector<Seen> seen_;  // in the order of enemies_
    // The entry for `fighter`, looked up again when the object is not the one it was found for.
    static Seen& SeenFor(Seen& entry, GameObject& fighter, bool withHead);
    Ref<GameObject> handsOf_;
    std::vector<Ref<PickUpWeapon>> hands_;
    void Release();
};

}  // namespace fs
