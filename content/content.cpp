#include "content/content.hpp"

#include "content/common/app_icon.hpp"

#include "platform/core/scene.hpp"
#include "platform/store/preferences.hpp"

#include "content/fight/fight_scene.hpp"
#include "content/fight/tutorial_content.hpp"
#include "content/fighters/fighters_content.hpp"
#include "content/gallery/ui_gallery.hpp"
#include "content/lab/lab_scene.hpp"
#include "content/levels/levels.hpp"
#include "content/levels/mode_table.hpp"
#include "content/menus/ads_panels.hpp"
#include "content/menus/coin_pack_panel.hpp"
#include "content/menus/daily_panels.hpp"
#include "content/weapons/weapons_content.hpp"
#include "game/weapons/weapon_readouts.hpp"
#include "game/progression/level_setup.hpp"
#include "game/fighters/fighter_readouts.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/state/fight_readouts.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"

#include <filesystem>

namespace fs {

ContentHooks GameContent() {
    ContentHooks hooks;
    hooks.appIcon = [] { return AppIcon(); };
    hooks.registerContent = [](const std::string& contentDir, std::string& error) {
        const std::filesystem::path data = std::filesystem::path(contentDir) / "data";
        if (!Strings::Load((data / "strings.json").string(), error)) return false;
        if (!LoadFightSceneData((data / "fight.json").string(), error)) return false;
        if (!LoadFightersData((data / "fighters.json").string(), error)) return false;
        if (!LoadWeaponsData((data / "weapons.json").string(), error)) return false;
        RegisterFightReadouts();
        // Coins are saved on every change; a fight entered without the menu must start from the saved
        // total, not from zero, or its first kill would overwrite the player's coins.
        CoinManager::LoadCoins();
        CoinManager::LoadStars();
        RegisterFighterReadouts();
        RegisterFighterTemplates();
        RegisterTutorialTemplate();
        RegisterEffectTemplates();
        RegisterWeaponTemplates();
        RegisterWeaponReadouts();
        // The levels first: their main menu is build index 0.
        SetFighterKindCheck([](const std::string& kind) { return FindFighterKind(kind) != nullptr; });
        SetWeaponKindCheck([](const std::string& kind) { return FindWeaponKind(kind) != nullptr; });
        SetLevelExtras([](const LevelSetup& level) {
            BuildFightEffects();
            std::vector<FighterPlacement> list{{"Player", level.playerKind, level.playerStart}};
            std::vector<std::pair<std::string, std::string>> armed;  // fighter, weapon kind
            for (const EnemyPlacement& e : level.enemies) {
                list.push_back({"Enemy" + std::to_string(list.size()), e.kind, e.position});
                if (!e.weapon.empty()) armed.emplace_back(list.back().name, e.weapon);
            }
            PlaceFighters(list, level.playerStart);
            for (const auto& [fighter, weapon] : armed) ArmFighter(fighter, weapon);
            std::vector<WeaponPlacement> lying;
            for (const WeaponLying& w : level.weapons) lying.push_back({w.kind, w.position});
            PlaceWeapons(lying);
        });
        if (!RegisterCoinPackContent(contentDir, error)) return false;
        if (!RegisterDailyContent(contentDir, error)) return false;
        if (!RegisterLevels(contentDir, error)) return false;
        // A fight in the arena of the starting mode; the levels build on the same scene.
        SceneManager::Register("Arena", [](Scene&) {
            BuildFightScene({});
            BuildFightEffects();
            // fighters.json gives heights above the floor; a revive holds the player at the centre.
            std::vector<FighterPlacement> list = Fighters().arena;
            for (FighterPlacement& p : list) p.at = FightData().AboveFloor(p.at);
            PlaceFighters(list, {0, 0});
        });
        // Developer scenes come after the game's, so build index 0 stays the game's first scene.
        RegisterScenarioLab();
        RegisterUiGallery();
        EnsureAdsLayer();  // the ads manager and its screen, kept across scenes, once per launch
        return true;
    };
    hooks.beforeStartScene = [](const std::string& scene) {
        SelectionState::SelectLevelScene(scene);
        // The menu runs the first-launch set-up itself (it also remembers that it did); any other
        // first scene runs it here, so a fresh game entered straight into a fight has its coins.
        if (scene != MenuSceneName && RunFirstLaunchSetup()) CoinManager::LoadCoins();
    };
    hooks.afterReplay = [] { Preferences::SetInt(PrefKeys::ReturnToLevels, 1); };
    return hooks;
}

}  // namespace fs
