#pragma once
// What a level scene is made of beyond its arena: the enemies placed in it and the reinforcements
// of its smooth spawner. The level data fills it when the scene is built; the enemies of the fight
// are created from it.
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

struct EnemyPlacement {
    std::string kind;   // a fighter kind
    Vector2 position;   // world units (the level's data give it as a height above the floor)
    std::string weapon; // a weapon kind the enemy starts holding; empty: bare hands
};

struct WeaponLying {
    std::string kind;   // a weapon kind
    Vector2 position;
};

class LevelSetup final : public Component {
public:
    static inline Ref<LevelSetup> Instance;

    std::string modeKey;
    int level = 0;
    Vector2 playerStart;  // where the player's fighter enters
    std::string playerKind = "hero";  // the fighter kind the player fights as
    std::vector<EnemyPlacement> enemies;
    std::vector<WeaponLying> weapons;  // lying in the arena when the fight starts
    // Reinforcements: once the placed enemies are down, up to maxEnemy more, one at a time, of kinds
    // drawn from smoothKinds, entering at the spawn point farthest from the player. Whoever builds the
    // smooth spawner also sets the fight's EnemiesManager::SpawnSmooth from here; until then the
    // level is won when its placed enemies are down.
    bool SpawnSmooth = false;
    std::vector<std::string> smoothKinds;
    int maxEnemy = 0;
    std::vector<Vector2> posSpawn;

    void Awake() override { Instance = this; }
};

}  // namespace fs
