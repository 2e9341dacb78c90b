/*
 * Checks that LoadFightersData turns fighter JSON into kinds and arena placements, and that it
 * refuses bad input with a precise message. Each test writes its text to a case file, loads it and
 * looks at either the loaded content or the error string. The failures are a table of JSON and
 * expected message run through one parameterised test, so a new rule of the loader needs only a
 * new row.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "content/fighters/fighters_content.hpp"
#include "tests/support/case_file.hpp"
#include "platform/core/tags.hpp"
#include "platform/run/headless_driver.hpp"

namespace fs {
namespace {

// One row of the table. The error leaves out the path because the case file's name is known only
// at run time; the test puts it in front.
struct BadData {
    std::string json;
    std::string error;  // after "FILE: "
};
// `n` heroes standing in the arena: one more than the file may place.
std::string ManyFighters(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + R"({"name": "F", "kind": "hero", "at": [0, 3]})";
    return out;
}
// Test names show the expected error, not the bytes of the struct.
void PrintTo(const BadData& d, std::ostream* os) { *os << d.error; }

// Serves both the single tests and the table. The two layers are registered because the loader
// checks a kind's layer against the known names.
class FightersData : public ::testing::TestWithParam<BadData> {
protected:
    FightersData() {
        LayerMask::Register(8, "Player");
        LayerMask::Register(9, "Enemy");
    }
    bool Load(const std::string& text, std::string& error) { return LoadFightersData(file.Write(text), error); }
    HeadlessDriver d;
    test::CaseFile file{"fs-fighters-"};
    // Bound to a member of file, so it must stay declared after it.
    const std::string& path = file.path;
};

// A TEST_F on a parameterised fixture has no parameter, so GetParam must not be called here.
TEST_F(FightersData, GoodDataGivesKindsAndPlacements) {
    std::string error;
    ASSERT_TRUE(Load(R"({"kinds": {"hero": {"side": "Player", "layer": "Player", "control": "player", "health": 12,
                         "colorNormal": "#3fb2ff"}, "dummy": {}},
                         "arena": [{"name": "P", "kind": "hero", "at": [-3, 2]}]})",
                     error))
        << error;
    const FighterKind* hero = FindFighterKind("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->health, 12);
    // Compared as bytes, so the float channels need not match exactly.
    EXPECT_EQ(Color32(hero->colorNormal), Color32(0x3f, 0xb2, 0xff));
    // The dummy entry is empty, so this is the default side.
    EXPECT_EQ(FindFighterKind("dummy")->side, "Enemy");
    ASSERT_EQ(Fighters().arena.size(), 1u);
    EXPECT_FLOAT_EQ(Fighters().arena[0].at.x, -3.0f);
}

TEST_P(FightersData, BadDataNamesTheFileTheEntryAndTheField) {
    std::string error;
    EXPECT_FALSE(Load(GetParam().json, error));
    // The whole message is compared, so any change to the loader's wording has to be made in the
    // table too.
    EXPECT_EQ(error, path + ": " + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FightersData,
    ::testing::Values(BadData{"[1, 2]", "not a JSON object"},
                      BadData{R"({"kinds": {}})", "kinds: should name 1 to 64 fighter kinds"},
                      BadData{R"({"kinds": {"hero": {"health": "ten"}}})", "kinds.hero.health: should be a whole number"},
                      BadData{R"({"kinds": {"hero": {"health": 2.5}}})", "kinds.hero.health: should be a whole number"},
                      BadData{R"({"kinds": {"hero": {"power": -4}}})", "kinds.hero.power: should be within 0..100000 (is -4)"},
                      BadData{R"({"kinds": {"hero": {"colorHit": "red"}}})", "kinds.hero.colorHit: should be a colour like \"#2a3350\""},
                      BadData{R"({"kinds": {"hero": {"layer": "Ghosts"}}})", "kinds.hero.layer: \"Ghosts\" is not a layer of settings.json"},
                      BadData{R"({"kinds": {"hero": {"control": "mind"}}})", "kinds.hero.control: should be \"player\", \"playerTwo\", \"ai\" or \"none\""},
                      BadData{R"({"kinds": {"hero": {}}, "arena": [{"name": "A", "kind": "villain", "at": [0, 0]}]})",
                              "arena[0].kind: \"villain\" is not one of the kinds"},
                      BadData{R"({"kinds": {"hero": {}}, "arena": [{"name": "A", "kind": "hero", "at": [0]}]})",
                              "arena[0].at: should be a point [x, y]"},
                      BadData{R"({"kinds": {"hero": {}}, "arena": [{"name": "A", "kind": "hero", "at": [1e39, 3]}]})",
                              "arena[0].at[0]: should be within -100..100 (is 1e+39)"},
                      BadData{R"({"kinds": {"hero": {}}, "arena": [{"name": "A", "kind": "hero", "at": [0, 5000]}]})",
                              "arena[0].at[1]: should be within -50..200 (is 5000)"},
                      BadData{R"({"kinds": {"hero": {"gravity": 1e39}}})", "kinds.hero.gravity: should be within -100..100 (is 1e+39)"},
                      BadData{R"({"kinds": {"hero": {"side": "Neutral"}}})", "kinds.hero.side: should be \"Player\" or \"Enemy\""},
                      BadData{R"({"kinds": {"hero": {"helth": 3}}})", "kinds.hero.helth: is not a known field"},
                      BadData{R"({"kinds": {"hero": {}}, "arena": [{"name": "A", "kind": "hero", "at": [0, 3], "hp": 1}]})",
                              "arena[0].hp: is not a known field"},
                      BadData{R"({"kinds": {"hero": {}}, "fighters": []})", "(top).fighters: is not a known field"},
                      BadData{R"({"kinds": {"hero": {}}, "arena": [)" + ManyFighters(33) + "]}",
                              "arena: should list 0 to 32 entries (has 33)"},
                      BadData{"{\n  \"kinds\": {\n    \"hero\": {\"side\": \"Player\"}\n  }\n  \"arena\": []\n}",
                              "line 5, column 9: not valid JSON: syntax error while parsing object - unexpected string literal; expected '}'"}),
    [](const ::testing::TestParamInfo<BadData>& param) { return "case" + std::to_string(param.index); });

TEST_F(FightersData, AMissingFileIsAnError) {
    std::string error;
    // Nothing is written under this name, so opening fails before any parsing and the message has
    // no entry or field.
    EXPECT_FALSE(LoadFightersData(path + ".missing", error));
    EXPECT_EQ(error, path + ".missing: cannot be read");
}

}  // namespace
}  // namespace fs
