#pragma once
// The mode table and every level's tuning, read from content/data/modes.json.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/fight/fight_scene.hpp"
#include "content/weapons/firearms_content.hpp"
#include "game/progression/level_setup.hpp"
#include "game/progression/mission_manager.hpp"
#include "game/state/game_state.hpp"

namespace fs {

// A level's changes to the arena and camera of fight.json; what a level leaves out stays as it is there.
struct ArenaTweaks {
    std::optional<float> width, height, wallThickness;
    std::optional<Color> floorColor, wallColor, skyTop, skyBottom;
    std::optional<float> ortgSizeMin, ortgSizeMax, ortgSizeNormal, timeScale, smooth, speedZoomOut;
    std::optional<bool> stopcam;

    void ApplyTo(FightSceneData& d) const;
};

struct LevelData {
    int number = 0;
    ArenaTweaks arena;
    Vector2 playerStart{-7.0f, 3.0f};
    std::vector<EnemyPlacement> enemies;
    std::vector<WeaponLying> weapons;
    std::vector<HazardPlacement> hazards;
    bool SpawnSmooth = false;
    std::vector<std::string> smoothKinds;
    int maxEnemy = 0;
    std::vector<Vector2> posSpawn;
    MISSION missC = MISSION::HEALTH_LEFT;
    float rate_health_left = 30.0f;
    float completeInSeconds = 15.0f;
    bool boxer = false;              // a boxing ring: gloves only, the boxers' rules (from the mode)
    std::string playerKind = "hero";  // the fighter kind the player fights as (from the mode)
};

struct ModeData {
    MODEINFO info;
    std::vector<LevelData> levels;
};

// One shape of a map picture: a sprite shape, a colour and a box in 0..1 of the picture.
struct MapShape {
    std::string shape;
    Color color;
    float x = 0.5f, y = 0.5f, w = 1.0f, h = 1.0f, rotation = 0.0f;
};
// Reads a map recipe: shapes separated by ';', each "Shape #rrggbb x y w h [degrees]".
// False with the reason when a piece does not read.
bool ParseMapRecipe(const std::string& recipe, std::vector<MapShape>& out, std::string& error);

// When set, every fighter kind a level names must pass it (the fighters' data knows the kinds).
void SetFighterKindCheck(std::function<bool(const std::string& kind)> known);
// The same for weapon kinds (the weapons' data knows them).
void SetWeaponKindCheck(std::function<bool(const std::string& kind)> known);

// Reads and checks the file; on success the table replaces the previous one. False with one line
// naming the file, the entry and the field otherwise.
bool LoadModeTable(const std::string& path, std::string& error);
const std::vector<ModeData>& ModeTable();
// The endless street's arena, first enemies and the kinds, pool and spawn points of its spawner;
// null when modes.json has no "endless" entry.
const LevelData* EndlessLevel();
const LevelData* FindLevelData(const std::string& modeKey, int level);
// The records for SelectionState, each linked to the mode after it; the last keeps its own link.
std::vector<MODEINFO> LinkedModeInfos();

}  // namespace fs
