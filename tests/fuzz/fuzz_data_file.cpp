// One content loader on one mutated data file. Which one is the build's choice: FLAILSTICK_FUZZ_FILE
// names the file ("fight.json"), and the input is written under that name so refusals read as the
// game's own. A loaded file is fine; a refused one must say why in exactly one line.
#include <cstring>
#include <functional>
#include <string>

#include "content/fight/fight_scene.hpp"
#include "content/fighters/fighters_content.hpp"
#include "content/levels/menu_data.hpp"
#include "content/levels/mode_table.hpp"
#include "content/menus/coin_pack_panel.hpp"
#include "content/menus/daily_panels.hpp"
#include "content/weapons/weapons_content.hpp"
#include "game/state/strings.hpp"
#include "platform/core/log.hpp"
#include "platform/run/project_settings.hpp"
#include "tests/fuzz/fuzz_support.hpp"

#ifndef FLAILSTICK_FUZZ_FILE
#error "FLAILSTICK_FUZZ_FILE names the data file this target loads"
#endif

namespace {

using Loader = std::function<bool(const std::string& path, std::string& error)>;

struct DataFile {
    const char* name;
    Loader load;
};

const DataFile kFiles[] = {
    {"settings.json",
     [](const std::string& path, std::string& error) {
         fs::ProjectSettings settings;
         return fs::LoadProjectSettings(path, settings, error);
     }},
    {"strings.json", [](const std::string& path, std::string& error) { return fs::Strings::Load(path, error); }},
    {"fight.json", [](const std::string& path, std::string& error) { return fs::LoadFightSceneData(path, error); }},
    {"fighters.json", [](const std::string& path, std::string& error) { return fs::LoadFightersData(path, error); }},
    {"weapons.json", [](const std::string& path, std::string& error) { return fs::LoadWeaponsData(path, error); }},
    {"modes.json", [](const std::string& path, std::string& error) { return fs::LoadModeTable(path, error); }},
    {"menu.json", [](const std::string& path, std::string& error) { return fs::LoadMenuData(path, error); }},
    {"shop.json", [](const std::string& path, std::string& error) { return fs::LoadShopData(path, error); }},
    {"daily.json", [](const std::string& path, std::string& error) { return fs::LoadDailyData(path, error); }},
};

const DataFile& Target() {
    for (const DataFile& f : kFiles)
        if (std::strcmp(f.name, FLAILSTICK_FUZZ_FILE) == 0) return f;
    fs::fuzz::Broken(std::string("no loader for ") + FLAILSTICK_FUZZ_FILE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DataFile& target = Target();
    const std::string path = fs::fuzz::WriteInput(target.name, data, size);
    std::string error;
    fs::LogCapture log;
    if (!target.load(path, error)) fs::fuzz::CheckRefusal(error, log, target.name);
    return 0;
}
