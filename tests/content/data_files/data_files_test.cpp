/*
 * Runs the loaders of the game's data files over the shipped files and over broken ones, and holds
 * them to one form of refusal: the path, the place and the reason on a single line. Both tests
 * walk the kLoaders table, so a loader added there is covered by both.
 */
#include <gtest/gtest.h>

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
#include "platform/run/headless_driver.hpp"
#include "platform/run/project_settings.hpp"
#include "tests/support/case_file.hpp"

namespace fs {
namespace {

// One signature for loaders of different shapes: plain functions fit as they are, and the lambdas
// adapt the rest.
struct Loader {
    const char* file;
    std::function<bool(const std::string& path, std::string& error)> load;
};

// In the order the game loads them: the settings name the layers the fighters use.
const Loader kLoaders[] = {
    {"settings.json", [](const std::string& p, std::string& e) { ProjectSettings s; return LoadProjectSettings(p, s, e); }},
    {"strings.json", [](const std::string& p, std::string& e) { return Strings::Load(p, e); }},
    {"fight.json", LoadFightSceneData},
    {"fighters.json", LoadFightersData},
    {"weapons.json", LoadWeaponsData},
    {"modes.json", LoadModeTable},
    {"menu.json", LoadMenuData},
    {"shop.json", LoadShopData},
    {"daily.json", LoadDailyData},
};

class DataFiles : public ::testing::Test {
protected:
    HeadlessDriver d;
    test::CaseFile file{"fs-data-"};
};

TEST_F(DataFiles, TheShippedFilesLoad) {
    for (const Loader& l : kLoaders) {
        std::string error;
        // EXPECT lets the loop go on, so one broken file does not hide the state of the others.
        EXPECT_TRUE(l.load(std::string(FLAILSTICK_SOURCE_DIR) + "/content/data/" + l.file, error)) << error;
    }
}

TEST_F(DataFiles, EveryLoaderRefusesInTheSameForm) {
    for (const Loader& l : kLoaders) {
        const std::string& path = file.path;
        struct Case {
            std::string text;
            std::string error;  // the whole line, or its start when it ends in "..."
        };
        // With free key names, "unheardOf" cannot be refused as unknown. It is refused for its
        // value instead, the number 1 where a text belongs.
        const bool anyKey = std::string(l.file) == "strings.json";  // every key is a text's name
        // In the first text the stray bracket follows two spaces, nine characters of quoted key, a
        // colon and a space, so it is at column 14, counting from 1.
        const Case cases[] = {
            {"{\n  \"comment\": ]\n}", path + ": line 2, column 14: not valid JSON: ..."},
            {"[]", path + ": not a JSON object"},
            {"7", path + ": not a JSON object"},
            {R"({"comment": "c", "unheardOf": 1})", anyKey ? path + ": unheardOf: should be a text" : path + ": (top).unheardOf: is not a known field"},
        };
        for (const Case& c : cases) {
            file.Write(c.text);
            std::string error;
            EXPECT_FALSE(l.load(path, error)) << l.file << ": " << c.text;
            // Cuts off the three dots and checks that the error begins with the rest, since the
            // parser's own wording follows.
            if (c.error.ends_with("...")) EXPECT_EQ(error.rfind(c.error.substr(0, c.error.size() - 3), 0), 0u) << l.file << ": " << error;
            else EXPECT_EQ(error, c.error) << l.file;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        std::string error;
        EXPECT_FALSE(l.load(path + ".missing", error));
        EXPECT_EQ(error, path + ".missing: cannot be read") << l.file;
    }
}

}  // namespace
}  // namespace fs
