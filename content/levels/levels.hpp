#pragma once
// The levels: the mode table from content/data/modes.json, the main menu scene "Menu" and one
// fight scene per level, named from the mode key, the separator and the level number.
#include <functional>
#include <string>

namespace fs {

class LevelSetup;

// Reads the mode table and registers "Menu" followed by every level scene, in table order.
// False with one line naming the file, the entry and the field when the data is bad.
bool RegisterLevels(const std::string& contentDir, std::string& error);

// Before RegisterLevels: the fighter kinds the levels may name (from the fighters' data). Without it
// any non-empty kind is accepted.
void SetFighterKindCheck(std::function<bool(const std::string& kind)> known);

// What every level scene gets beyond the fight scene and the level's own pieces: the fighters and
// the effects, which belong to the fighters' content. Called at the end of each level's build, with
// the level's placements.
using LevelExtras = std::function<void(const LevelSetup& level)>;
void SetLevelExtras(LevelExtras extras);

// The name of the main menu scene, build index 0.
inline constexpr const char* MenuSceneName = "Menu";

}  // namespace fs
