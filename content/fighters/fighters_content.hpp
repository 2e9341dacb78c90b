#pragma once
// Fighter kinds and where a fight places them, from content/data/fighters.json; the fighter and
// attachment templates; the effect pools, texts and sounds of a fight scene.
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace fs {

struct FighterKind {
    std::string name;
    std::string side = "Enemy";     // "Player" for the player's fighter; also the striking tags' prefix
    std::string layer = "Enemy";    // physics layer of every part
    std::string control = "none";   // "player", "playerTwo", "ai" (a computer fighter) or "none" (passive)
    int health = 10;
    float power = 60.0f;
    float moveSpeed = 7.0f;
    float timeLockControl = 0.4f;
    float gravity = 1.0f;
    float scale = 0.4f;        // world units per rig unit
    float limbRadius = 0.2f;   // rig units
    float headRadius = 0.75f;
    Color colorNormal{1, 1, 1, 1};
    Color colorHit{1, 0.2f, 0.2f, 1};
    Color coloHitA{1, 1, 1, 1};
    Color outline{0.08f, 0.07f, 0.12f, 1};
    float timedelay = 0.1f;
    bool autoAttack = false;
    float ratioAttack = 100.0f;
    float rangeAttack = 3.0f;  // world units; how close a computer fighter comes before backing off
    bool boxer = false;        // boxing gloves on the fists; legs that neither strike nor take blows
    Color glove{0.85f, 0.12f, 0.14f, 1};
};

struct FighterPlacement {
    std::string name;
    std::string kind;
    Vector2 at;
};

struct FightersData {
    std::vector<FighterKind> kinds;
    std::vector<FighterPlacement> arena;  // who fights in the Arena scene
};

// Reads the file. False with one line naming the file, the entry and the field on bad data.
bool LoadFightersData(const std::string& path, std::string& error);
const FightersData& Fighters();
const FighterKind* FindFighterKind(const std::string& name);

// Registers "Fighter.KIND" for every kind, the attachments and the limb marker.
void RegisterFighterTemplates();
// Builds one fighter of a kind (inside a scene or template build).
class GameObject;
GameObject* MakeFighter(const FighterKind& kind, const std::string& name, Vector2 at);
// Places the fighters of a list (call from a scene builder after the fight scene).
// A revive holds the player at revivePoint (the arena's centre).
void PlaceFighters(const std::vector<FighterPlacement>& list, Vector2 revivePoint);

// Effect pools, floating-text pools, the sound manager: everything a fight shows, made now.
void RegisterEffectTemplates();
void BuildFightEffects();

}  // namespace fs
