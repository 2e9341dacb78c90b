#pragma once
// Weapon kinds from content/data/weapons.json, their templates, and the weapons a fight places:
// lying in the arena, or in an enemy's hand from the start.
#include <string>
#include <vector>

#include "game/fighters/attack_type.hpp"
#include "platform/core/math.hpp"
#include "platform/render/sprite.hpp"

namespace fs {

class GameObject;

// One drawn shape of a weapon, in the weapon's frame: the grip at the origin, the striking end
// along +x. A `block` shape is tinted with the weapon's block colour and drawn over the others.
struct WeaponShape {
    SpriteShape shape = SpriteShape::Box;
    Vector2 at;
    Vector2 size{1, 1};
    float rotation = 0.0f;
    bool block = false;
};

// A span along the weapon's x axis with a thickness: the solid body, or the hit zone.
struct WeaponSpan {
    float from = 0.0f;
    float to = 1.0f;
    float width = 0.15f;
};

struct WeaponKind {
    std::string name;
    TYPE_ATTACK typeAttack = TYPE_ATTACK::STICK;
    float mass = 0.8f;
    WeaponSpan body;
    bool hasHitZone = false;
    WeaponSpan hitZone;
    float sensorRadius = 0.0f;  // 0: the weapon does not lunge
    Color colorNormal{1, 1, 1, 1};
    Color colorBlock{0.1f, 0.1f, 0.1f, 1};
    std::vector<WeaponShape> shapes;
    bool isDagger = false;
    bool isBaton = false;
    // A nunchaku: a second segment like the first, `gap` beyond its end, held to it by a springy weld.
    bool isNunchaku = false;
    float chainGap = 0.15f;
    float chainFrequency = 3.0f;
    // A firearm: fires on its own while held. The muzzle, the point it aims along, and the recoil's
    // reference point are in the weapon's frame, as the shapes are.
    bool isFirearm = false;
    bool MAC10 = false;
    Vector2 muzzle{1.0f, 0.0f};
    Vector2 aim{1.6f, 0.0f};
    Vector2 recoilPoint{-0.5f, 0.3f};
    float flashSize = 0.7f;
};

struct WeaponPlacement {
    std::string kind;
    Vector2 at;
};

// Reads the file. False with one line naming the file, the entry and the field on bad data.
bool LoadWeaponsData(const std::string& path, std::string& error);
const std::vector<WeaponKind>& WeaponKinds();
const WeaponKind* FindWeaponKind(const std::string& name);

// Registers "Weapon.KIND" for every kind, and the grip aid the hands show when they take one.
void RegisterWeaponTemplates();
// A free weapon lying at a point (inside a scene build or during play). Null for an unknown kind.
GameObject* MakeWeapon(const std::string& kind, const std::string& name, Vector2 at, float rotation = 0.0f);
// Weapons lying in the arena, named Weapon1, Weapon2, ... in order.
void PlaceWeapons(const std::vector<WeaponPlacement>& list);
// Lays a weapon on the fighter's main gripping hand, so the hand's first contact takes it. The weapon
// is named after the fighter: FIGHTERWeapon.
GameObject* ArmFighter(const std::string& fighterName, const std::string& kind);

}  // namespace fs
