/*
 * Checks the weapons loader on good, shipped and broken data. The fixture writes a JSON text to a
 * case file and loads it; a successful load fills the kinds that FindWeaponKind then looks up, and
 * a refused one must leave them alone. The broken texts sit in one table, each with the exact
 * error it should give.
 */
#include <gtest/gtest.h>


#include "content/weapons/weapons_content.hpp"
#include "tests/support/case_file.hpp"
#include "platform/run/headless_driver.hpp"

namespace fs {
namespace {

struct BadData {
    const char* json;
    const char* error;  // after "FILE: "
};
// GoogleTest finds this by argument lookup and prints the expected error for a parameter; without
// it a failure would show the struct's raw bytes.
void PrintTo(const BadData& d, std::ostream* os) { *os << d.error; }

// Serves both TEST_F and TEST_P. Only the TEST_P body may call GetParam, as the others run without
// a parameter.
class WeaponsData : public ::testing::TestWithParam<BadData> {
protected:
    bool Load(const std::string& text, std::string& error) { return LoadWeaponsData(file.Write(text), error); }
    HeadlessDriver d;
    test::CaseFile file{"fs-weapons-"};
    // A reference into file, so it has to be declared after it: members are set up in the order of
    // declaration.
    const std::string& path = file.path;
};

constexpr const char* kSword = R"({"kinds": {"sword": {"typeAttack": "SWORD", "mass": 0.9,
    "body": {"from": -0.3, "to": 1.7, "width": 0.2}, "hitZone": {"from": 0.3, "to": 1.8, "width": 0.3},
    "colorNormal": "#eef3fa", "colorBlock": "#2b2233",
    "shapes": [{"shape": "Capsule", "at": [1, 0], "size": [1.6, 0.3]}, {"shape": "Box", "at": [0, 0], "size": [0.2, 0.8], "block": true}]}}})";

TEST_F(WeaponsData, GoodDataGivesTheKinds) {
    std::string error;
    ASSERT_TRUE(Load(kSword, error)) << error;
    const WeaponKind* sword = FindWeaponKind("sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->typeAttack, TYPE_ATTACK::SWORD);
    EXPECT_TRUE(sword->hasHitZone);
    ASSERT_EQ(sword->shapes.size(), 2u);
    EXPECT_TRUE(sword->shapes[1].block);
    // The text does not mention nunchaku at all, so this checks the default.
    EXPECT_FALSE(sword->isNunchaku);
}

TEST_F(WeaponsData, TheShippedFileLoads) {
    std::string error;
    ASSERT_TRUE(LoadWeaponsData(std::string(FLAILSTICK_SOURCE_DIR) + "/content/data/weapons.json", error)) << error;
    // The lookup gives null for an unknown name, so this loop also guards the pointers followed
    // below.
    for (const char* kind : {"stick", "sword", "dagger", "baton", "axe", "nunchaku"}) EXPECT_NE(FindWeaponKind(kind), nullptr) << kind;
    EXPECT_TRUE(FindWeaponKind("nunchaku")->isNunchaku);
    EXPECT_TRUE(FindWeaponKind("dagger")->isDagger);
    EXPECT_TRUE(FindWeaponKind("baton")->isBaton);
}

TEST_P(WeaponsData, BadDataNamesTheFileTheEntryAndTheField) {
    std::string error;
    EXPECT_FALSE(Load(GetParam().json, error));
    // Compares the whole line, so a second complaint or a different wording fails too.
    EXPECT_EQ(error, path + ": " + GetParam().error);
}

// The loader reports the first fault it meets, so a text is filled in only as far as its case
// needs. The one with mass -1 has no body or shapes and must still complain about the mass. When
// adding a case, make the fields checked before the faulty one valid.
INSTANTIATE_TEST_SUITE_P(
    Table, WeaponsData,
    ::testing::Values(
        BadData{R"({"kinds": {}})", "kinds: should name 1 to 64 weapon kinds"},
        BadData{R"({"kinds": {"x": {"typeAttack": "LASER"}}})", "kinds.x.typeAttack: should name a kind of attack such as \"SWORD\""},
        BadData{R"({"kinds": {"x": {"typeAttack": "STICK", "mass": 0.5, "colour": "#fff"}}})", "kinds.x.colour: is not a known field"},
        BadData{R"({"kinds": {"x": {"typeAttack": "STICK", "mass": -1}}})", "kinds.x.mass: should be within 0.05..20 (is -1)"},
        BadData{R"({"kinds": {"x": {"typeAttack": "STICK", "mass": 1, "body": {"from": 1, "to": 0.5, "width": 0.1}}}})",
                "kinds.x.body: should run from \"from\" to a larger \"to\""},
        BadData{R"({"kinds": {"x": {"typeAttack": "STICK", "mass": 1, "body": {"from": 0, "to": 1, "width": 0.1},
                   "colorNormal": "white", "colorBlock": "#000000", "shapes": []}}})",
                "kinds.x.colorNormal: should be a colour like \"#2a3350\""},
        BadData{R"({"kinds": {"x": {"typeAttack": "STICK", "mass": 1, "body": {"from": 0, "to": 1, "width": 0.1},
                   "colorNormal": "#ffffff", "colorBlock": "#000000", "shapes": [{"shape": "Blob", "at": [0, 0], "size": [1, 1]}]}}})",
                "kinds.x.shapes[0].shape: \"Blob\" is not a shape the game can draw"},
        BadData{R"({"kinds": {"x": {"typeAttack": "STICK", "mass": 1, "body": {"from": 0, "to": 1, "width": 0.1}, "isDagger": true,
                   "isBaton": true, "colorNormal": "#ffffff", "colorBlock": "#000000", "shapes": [{"shape": "Box", "at": [0, 0], "size": [1, 1]}]}}})",
                "kinds.x: cannot be both a dagger and a baton"}));

TEST_F(WeaponsData, ABadFileKeepsTheKindsAlreadyLoaded) {
    std::string error;
    ASSERT_TRUE(Load(kSword, error)) << error;
    // The axe entry has a valid attack but lacks the rest, so it is refused partway through. The
    // sword must survive and no half-read axe may appear: kinds are replaced only once the whole
    // file is accepted.
    EXPECT_FALSE(Load(R"({"kinds": {"axe": {"typeAttack": "AXE"}}})", error));
    EXPECT_NE(FindWeaponKind("sword"), nullptr);
    EXPECT_EQ(FindWeaponKind("axe"), nullptr);
}

}  // namespace
}  // namespace fs
