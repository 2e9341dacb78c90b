#pragma once
// The bullet template, the fight's bullet pool, and the arena hazards a level places.
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace fs {

class GameObject;

// Registers the "Bullet" template: a short bright streak that flies along its local +x.
void RegisterBulletTemplate();
// The fight scene's pool of bullets with its shot sound.
GameObject& BuildBulletPool(int numberBullet = 16);

// A hazard of a level. Kinds: "pendulum", a spiked weight swinging from a pivot `height` above the
// floor on an arm of `length`, let go `swing` degrees from hanging straight; "spikes", a spiked
// block of `width` on the floor. Both hurt what they touch; the weight also drives itself into the
// fighters it meets, and both sound when struck.
struct HazardPlacement {
    std::string kind;
    float x = 0.0f;
    float height = 9.0f;
    float length = 5.0f;
    float swing = 60.0f;
    float width = 2.0f;
    bool spiked = true;  // a pendulum's weight hurts; a plain one only knocks fighters about
};


// Builds the hazards into the scene being built, named Hazard1, Hazard2, ...; `floorY` is the
// world height of the arena's floor.
void BuildHazards(const std::vector<HazardPlacement>& list, float floorY);

}  // namespace fs
