#pragma once
// The picture of a booster, the same on the pause screen and in the shop: a heart for health, a
// star marked "x2" for strength, a target for kill. Drawn from the procedural sprites; it takes no
// presses.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

// The tint that goes with each booster (its buttons and glows).
Color BoosterTint(int booster);

// An icon of side `size` canvas units under `parent`, centred at `pos` from `anchor`.
GameObject& CreateBoosterIcon(Transform& parent, std::string name, int booster, Vector2 anchor, Vector2 pos, float size);

}  // namespace fs
