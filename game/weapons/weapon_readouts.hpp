#pragma once
// What scripted runs can read of the weapons and do to them.
#include <string>

namespace fs {

// The calls that take a weapon's name: place it at a point, at a fighter's hand, wrench it off;
// and the counts of hit captions per kind of attack. Once at start-up.
void RegisterWeaponReadouts();
// StickWeaponScript.{used,ofPlayer,blockdame,holder}.NAME for a weapon object of that name.
void RegisterWeaponHandlers(const std::string& weaponName);
// PickUpWeapon.picked.FIGHTER.PART for every gripping part of a fighter.
void RegisterHandHandlers(const std::string& fighterName);

}  // namespace fs
