/*
 * Checks the state the game keeps between scenes and launches: what a first launch stores, how
 * preference keys and scene names are composed, how the mode table is searched, and how the static
 * values return to their first ones. GameState and SelectionState hold statics that outlive a
 * test, so the tests that fill the mode table reset the selection before and after. Tests that
 * write preferences open a Store first, which gives them a directory of their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/inspector.hpp"
#include "platform/run/headless_driver.hpp"
#include "platform/store/preferences.hpp"

using namespace fs;

namespace {
// Opens Preferences on a new temporary directory for the length of one test. Preferences is
// reached through static calls, so two of these must not be alive at once.
struct Store {
    std::string dir;
    Store() {
        // mkdtemp overwrites the six X's in place, which is why the pattern is a writable string
        // and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "fs-state-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        Preferences::Open(dir);
    }
    ~Store() {
        // Closing comes first, so that the directory is not removed under an open store.
        Preferences::Close();
        std::filesystem::remove_all(dir);
    }
};
}  // namespace

TEST(FirstLaunch, WritesTheStartingValuesOnceAndSaves) {
    HeadlessDriver d;
    Store store;
    // The clock is pinned to 9 March 2027, which is where the expected day 9 and month 3 come
    // from.
    DeviceTime::Override(*DeviceTime::ParseIso("2027-03-09T08:00:00"));
    EXPECT_TRUE(RunFirstLaunchSetup());
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    EXPECT_EQ(Preferences::GetInt("Coins"), 100000);
    EXPECT_EQ(Preferences::GetInt("Music"), 1);
    EXPECT_EQ(Preferences::GetInt("Sound"), 1);
    EXPECT_EQ(Preferences::GetInt("Vibration"), 0);
    for (const char* booster : {"BoosterHealth", "BoosterStrength", "BoosterKill"}) EXPECT_EQ(Preferences::GetInt(booster), 10);
    EXPECT_EQ(Preferences::GetInt("DailyLastDay"), 9);
    EXPECT_EQ(Preferences::GetInt("DailyLastMonth"), 3);
    EXPECT_EQ(Preferences::GetInt("DailyIndex"), 1);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::LevelRecord(PrefKeys::DefaultModeKey, 1)), 4);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::ModeUnlocked(PrefKeys::DefaultModeKey)), 1);
    EXPECT_FLOAT_EQ(GameState::speedVelocity, 1.0f);

    // A second launch keeps what the player did since.
    Preferences::SetInt("Coins", 40);
    // False reports that nothing was set up this time; coins at 40 and not back at 100000 show
    // that the starting values were not written over.
    EXPECT_FALSE(RunFirstLaunchSetup());
    EXPECT_EQ(Preferences::GetInt("Coins"), 40);
    DeviceTime::ClearOverride();
}

TEST(PrefKeys, ComposedKeysAndScenesAreBuiltFromTheSelection) {
    EXPECT_EQ(PrefKeys::LevelRecord("Street", 12), "Street12");
    EXPECT_EQ(PrefKeys::LevelRecord("Street", "3"), "Street3");
    EXPECT_EQ(PrefKeys::ModeUnlocked("Dojo"), "DojoUnlocked");
    EXPECT_EQ(PrefKeys::Mission("Street", "2", PrefKeys::MissionThirdSuffix), "Street2MissionThird");
    // The scene name has an underscore between mode and level, while the record key above has
    // none: Street_1 against Street12.
    EXPECT_EQ(PrefKeys::LevelScene("Street", 1), "Street_1");
    EXPECT_EQ(std::atoi(PrefKeys::DigitOne), 1);
}

TEST(SelectionState, FindModeRemembersTheLastRecordFound) {
    SelectionState::ResetToInitialValues();
    EXPECT_FALSE(SelectionState::FindMode("Street"));
    SelectionState::SetModeTable({{"Street", "Street", 10, 0, "", "Dojo"}, {"Dojo", "Dojo", 8, 500, "", ""}});
    auto second = SelectionState::FindMode("Dojo");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->levelCount, 8);
    auto again = SelectionState::FindMode("dojo");  // exact, case-sensitive
    // The lookup misses but still yields the record found just before, so a result does not prove
    // that the key asked for is in the table.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->key, "Dojo");
    SelectionState::ResetToInitialValues();
}

TEST(GameState, StartsFromItsFirstValuesAgainAfterARestart) {
    RegisterGameStateReadouts();
    {
        HeadlessDriver d;
        GameState::win = true;
        GameState::ranger = 3;
        SelectionState::restartRequested = true;
        SelectionState::modeKey = "Dojo";
        EXPECT_EQ(std::get<bool>(*Inspector::Read("GameState.win")), true);
        EXPECT_EQ(std::get<std::string>(*Inspector::Read("SelectionState.modeKey")), "Dojo");
    }
    // The values were changed while the driver was alive; leaving its scope is what puts them
    // back.
    EXPECT_FALSE(GameState::win);
    EXPECT_FLOAT_EQ(GameState::ranger, 0.8f);
    EXPECT_FALSE(SelectionState::restartRequested);
    EXPECT_EQ(SelectionState::modeKey, PrefKeys::DefaultModeKey);
    EXPECT_EQ(SelectionState::levelText, "1");
    EXPECT_TRUE(SelectionState::levelCleared);
}

TEST(SelectionState, ALevelSceneNameSelectsItsModeAndLevel) {
    HeadlessDriver d;
    Store store;
    SelectionState::ResetToInitialValues();
    SelectionState::SetModeTable({{"Street", "Street Fight", 10, 0, "", "Dojo"}, {"Dojo", "Dojo", 8, 500, "", ""}});
    // A record stored under Dojo3 is what makes level 3 of that mode count as cleared further
    // down.
    Preferences::SetInt("Dojo3", 2);
    Preferences::SetFloat("SpeedVelocity", 1.5f);
    struct Case {
        const char* scene;
        bool picked;
    };
    // The names refused have no underscore, an unknown mode, a level that is no number, a leading
    // zero and an empty level. The valid one comes last, so the selection checked after the loop
    // is the one it made.
    for (const Case& c : {Case{"Arena", false}, Case{"Nowhere_3", false}, Case{"Dojo_x", false}, Case{"Dojo_03", false},
                          Case{"Dojo_", false}, Case{"Dojo_3", true}})
        EXPECT_EQ(SelectionState::SelectLevelScene(c.scene), c.picked) << c.scene;
    EXPECT_EQ(SelectionState::modeKey, "Dojo");
    EXPECT_EQ(SelectionState::levelText, "3");
    EXPECT_EQ(SelectionState::levelCount, 8);
    EXPECT_EQ(SelectionState::modeTitle, "Dojo");
    EXPECT_TRUE(SelectionState::levelCleared);
    EXPECT_FLOAT_EQ(GameState::speedVelocity, 1.5f);
    EXPECT_TRUE(SelectionState::SelectLevelScene("Street_10"));
    // Nothing is stored under Street10 in this new directory, so the flag left true by Dojo_3 has
    // to turn false.
    EXPECT_FALSE(SelectionState::levelCleared);
    EXPECT_EQ(SelectionState::nextModeKey, "Dojo");
    SelectionState::ResetToInitialValues();
}
