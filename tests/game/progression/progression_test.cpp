// Levels, stars and missions: the mode table, the level list, the Continue panel and the missions of
// a level scene, driven frame by frame on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/fight/fight_scene.hpp"
#include "content/levels/levels.hpp"
#include "content/levels/mode_table.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/start_manager.hpp"
#include "game/progression/level_manager.hpp"
#include "game/progression/level_setup.hpp"
#include "game/progression/mission_manager.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

using namespace fs;

namespace {

// Loads the texts, then the fight defaults, then registers the levels. The first step to fail ends
// the chain, and its message goes back through error.
ContentHooks LevelsContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string& contentDir, std::string& error) {
        const std::filesystem::path data = std::filesystem::path(contentDir) / "data";
        if (!Strings::Load((data / "strings.json").string(), error)) return false;
        if (!LoadFightSceneData((data / "fight.json").string(), error)) return false;
        return RegisterLevels(contentDir, error);
    };
    return hooks;
}

// A headless game with the levels, in a fresh data folder.
struct Game : HeadlessGame {
    // A game that cannot start is reported with its message, but the constructor goes on. The
    // failure is recorded and does not stop the test by itself.
    Game() : HeadlessGame(LevelsContent(), FLAILSTICK_CONTENT_DIR) { EXPECT_TRUE(session()) << error(); }
    // Enters a level as the level list would, then lets its scene start.
    void EnterLevel(const std::string& mode, int level, bool cleared) {
        // The selection has to be in place before Load, because the level scene reads the mode,
        // the level and the cleared state from it when it starts.
        SelectionState::modeKey = mode;
        SelectionState::levelText = std::to_string(level);
        SelectionState::levelCleared = cleared;
        Load(PrefKeys::LevelScene(mode, level));
        Frames(2);
    }
};

// Builds the saved key of one mission flag of a Street level. The suffix picks which of the three
// missions it is.
std::string Flag(int level, const char* suffix) { return PrefKeys::Mission("Street", std::to_string(level), suffix); }

// An unset reference counts as not shown, so a missing mark fails an expectation instead of
// crashing the test.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// `entry` written `times` times, comma-separated: a list longer than the data may hold.
std::string Repeat(const std::string& entry, int times) {
    // The separator goes before every entry but the first, so "a" three times gives "a, a, a" with
    // no trailing comma that the JSON parser would refuse.
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? ", " : "") + entry;
    return out;
}

}  // namespace

// ---- the mode table -----------------------------------------------------------------------------

TEST(ModeTable, TheStartingModeComesFirstWithARisingNumberOfFoes) {
    std::string error;
    ASSERT_TRUE(LoadModeTable(std::string(FLAILSTICK_CONTENT_DIR) + "/data/modes.json", error)) << error;
    const ModeData& street = ModeTable().front();
    EXPECT_EQ(street.info.key, PrefKeys::DefaultModeKey);
    ASSERT_GE(street.info.levelCount, 10);
    int previous = 0;
    for (const LevelData& level : street.levels) {
        // A level's foes are those placed from the start plus maxEnemy, the number that may still
        // come in. The sum may stay level from one stage to the next but may not fall.
        int foes = static_cast<int>(level.enemies.size()) + level.maxEnemy;
        EXPECT_GE(foes, previous) << "level " << level.number;
        previous = foes;
    }
    // After the loop, previous holds the last level's count. It must be more than four times the
    // foes placed in the first level: if that has 1, the last needs at least 5.
    EXPECT_GT(previous, static_cast<int>(street.levels.front().enemies.size()) * 4);
    // LinkedModeInfos gives the modes with each one pointing at the next. The last has nothing to
    // point at and keeps the link written in its data.
    std::vector<MODEINFO> linked = LinkedModeInfos();
    ASSERT_GE(linked.size(), 2u);
    EXPECT_EQ(linked[0].nextModeKey, linked[1].key);
    EXPECT_EQ(linked.back().nextModeKey, ModeTable().back().info.nextModeKey) << "the last mode keeps its own link";
}

TEST(ModeTable, ABadEntryIsOneLineNamingFileEntryAndField) {
    const std::string dir = std::filesystem::temp_directory_path() / "fs-modes-check";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/modes.json";
    // Wraps one level body in a mode that is otherwise valid, so the body alone can cause the
    // error under test.
    auto level = [](const std::string& body) {
        return R"({"modes": [{"key": "Street", "title": "STREET", "unlockPrice": 0, "map": ["Box #102030 0.5 0.5 1 1"], "levels": [)" +
               body + "]}]}";
    };
    struct Case {
        std::string doc;
        std::string mentions;
    };
    // 65 foes, 201 levels and 33 modes are each one past the limit. 1e39 is too big for a float,
    // whose largest value is about 3.4e38, but fits a double, so ranges must be checked before the
    // value is narrowed: the message then shows 1e+39 and not infinity. The cut-off document has
    // 11 characters, so its error is at column 12, just past the end. In the three-line one,
    // column 22 is the second comma.
    const Case cases[] = {
        {level(R"({"enemies": []})"), "levels[0] (level 1).enemies: should list 1 to 64 entries (has 0)"},
        {level(R"({"enemies": [)" + Repeat(R"({"kind": "Brawler", "x": 4})", 65) + "]}"), "levels[0] (level 1).enemies: should list 1 to 64"},
        {level(Repeat(R"({"enemies": [{"kind": "Brawler", "x": 4}]})", 201)), "levels: should list 1 to 200 entries (has 201)"},
        {R"({"modes": [)" + Repeat(R"({"key": "Street"})", 33) + "]}", "modes: should list 1 to 32 entries (has 33)"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 1e39}]})"), "enemies[0].x: should be within -14.5..14.5 (is 1e+39)"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4, "y": -1e39}]})"), "enemies[0].y: should be within 0..50 (is -1e+39)"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "playerStart": [0, 1e300]})"), "playerStart[1]: should be within"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "camera": {"smooth": 1e39}})"), "camera.smooth: should be within 0..1 (is 1e+39)"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "hazards": [{"kind": "spikes", "x": 1, "width": 1e39}]})"),
         "hazards[0].width: should be within 0.5..12 (is 1e+39)"},
        {R"({"modes": [{"key": "Street", "title": "S", "unlockPrice": 0, "map": ["Box #102030 500 0.5 1 1"], "levels": []}]})",
         "map[0]: \"Box #102030 500 0.5 1 1\" should have a place within -3..3"},
        {R"({"modes": [{"key": "Street", "title": "S", "unlockPrice": 1e39, "map": ["Box #102030 0.5 0.5 1 1"], "levels": []}]})",
         "unlockPrice: should be a whole number"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 40}]})"), "enemies[0].x: should be within"},
        {level(R"({"enemies": [{"kind": "", "x": 4}]})"), "enemies[0].kind: should be a non-empty text"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "SpawnSmooth": true, "smoothKinds": ["Brawler"], "posSpawn": [[1, 2]]})"),
         "levels[0] (level 1).maxEnemy: is missing"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "maxEnemy": 2})"), "maxEnemy: only applies with"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "missions": {"missC": "FAST"}})"), "missions.missC: should be"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "camera": {"ortgSizeNormal": 20}})"), "camera: ortgSizeMin <= ortgSizeNormal"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "arena": {"skyTop": "blue"}})"), "arena.skyTop: should be a colour"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "enemys": 1})"), "levels[0] (level 1).enemys: is not a known field"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "hazards": [{"kind": "saw", "x": 1}]})"),
         "levels[0] (level 1).hazards[0].kind: \"saw\" is not a hazard kind"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "hazards": [{"kind": "spikes", "x": 1, "swing": 30}]})"),
         "hazards[0].swing: is not a known field"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "hazards": [{"kind": "pendulum", "x": 1, "height": 5, "length": 6}]})"),
         "hazards[0].length: should leave the weight clear of the floor"},
        {level(R"({"enemies": [{"kind": "Brawler", "x": 4}], "hazards": [{"kind": "pendulum"}]})"), "hazards[0].x: is missing"},
        {R"({"modes": [{"key": "Street", "title": "S", "unlockPrice": 0, "map": ["Blob #102030 0.5 0.5 1 1"], "levels": []}]})",
         "modes[0] \"Street\".map[0]: \"Blob\" is not a shape"},
        {R"({"modes": [{"key": "Street9", "title": "S", "unlockPrice": 0, "map": ["Box #102030 0.5 0.5 1 1"], "levels": []}]})",
         "modes[0] \"Street9\".key: should be letters only"},
        {R"({"modes": [{"key": "Invite", "title": "I", "unlockPrice": 0, "map": ["Box #102030 0.5 0.5 1 1"], "levels": []}]})",
         "modes[0] \"Invite\".key: makes the saved key \"InviteUnlocked\", which the game already uses"},
        {"{\"modes\": [", "line 1, column 12: not valid JSON"},
        {"{\n  \"modes\": [\n    {\"key\": \"Street\",,}\n  ]\n}", "line 3, column 22: not valid JSON"},
    };
    // The check on fighter kinds is a hook shared by the whole process. With it set, "brawler"
    // passes and "ghost" is refused, which shows that smoothKinds is checked like any other list
    // of kinds.
    SetFighterKindCheck([](const std::string& kind) { return kind != "ghost"; });
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream that was still open could leave LoadModeTable reading a half-written file.
    std::ofstream(path) << level(R"({"enemies": [{"kind": "brawler", "x": 4}], "SpawnSmooth": true, "maxEnemy": 1, "smoothKinds": ["ghost"], "posSpawn": [[1, 2]]})");
    std::string unknown;
    EXPECT_FALSE(LoadModeTable(path, unknown));
    EXPECT_NE(unknown.find("smoothKinds[0]: \"ghost\" is not a fighter kind"), std::string::npos) << unknown;
    // Taken out again before the table of cases and the tests that follow, which expect their
    // kinds to be accepted without it.
    SetFighterKindCheck(nullptr);
    for (const Case& c : cases) {
        std::ofstream(path) << c.doc;
        std::string error;
        EXPECT_FALSE(LoadModeTable(path, error)) << c.doc;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the file's path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // One line per problem, even when the document itself has several lines or carries a line
        // break inside a name.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(FightData, ABadEntryIsOneLineNamingFileEntryAndField) {
    const std::string dir = std::filesystem::temp_directory_path() / "fs-fight-check";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/fight.json";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"camera": 123})", "camera: should be an object"},
        {R"({"arena": [30, 16]})", "arena: should be an object"},
        {R"({"camera": {"zoom": 2}})", "camera.zoom: is not a known field"},
        {R"({"camera": {"zo\nom": 2}})", "camera.zo\\nom: is not a known field"},
        {R"({"cameras": {}})", "(top).cameras: is not a known field"},
        {R"({"camera": {"smooth": 1e39}})", "camera.smooth: should be within 0..1 (is 1e+39)"},
        {R"({"arena": {"width": 1e39}})", "arena.width: should be within 4..200 (is 1e+39)"},
        {R"({"oldTv": {"duration": -1}})", "oldTv.duration: should be within"},
        {"{\n  \"camera\": {\n    \"smooth\": ]\n  }\n}", "line 3, column 15: not valid JSON"},
        // Past what a double holds: refused where it stands, not thrown at the game.
        {"{\n  \"camera\": {\"note\": \"1e999\",\n    \"smooth\": 1e999}\n}",
         "line 3, column 15: not valid JSON: number overflow parsing '1e999'"},
    };
    for (const auto& [doc, mentions] : cases) {
        std::ofstream(path) << doc;
        std::string error;
        EXPECT_FALSE(LoadFightSceneData(path, error)) << doc;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The game's own data must still load after all the failed attempts. The limits tested above
    // may not shut out the values it uses.
    std::string error;
    EXPECT_TRUE(LoadFightSceneData(std::string(FLAILSTICK_CONTENT_DIR) + "/data/fight.json", error)) << error;
    std::filesystem::remove_all(dir);
}

TEST(ModeTable, AMapRecipeReadsShapesColoursAndBoxes) {
    std::vector<MapShape> shapes;
    std::string error;
    // Shapes are separated by semicolons, each with a name, a colour and four numbers for its box;
    // a fifth number is the rotation in degrees. The colour's last two digits are its alpha when
    // there are eight of them: hex 80 is 128, so alpha is 128 / 255, about 0.502.
    ASSERT_TRUE(ParseMapRecipe("Box #ff0000 0.5 0.5 1 1; Star #00ff0080 0.2 0.8 0.1 0.1 45", shapes, error)) << error;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].shape, "Star");
    EXPECT_NEAR(shapes[1].color.a, 128.0f / 255.0f, 1e-4);
    EXPECT_FLOAT_EQ(shapes[1].rotation, 45.0f);
    // One number is too few for a box, and six in the line below are one more than box and
    // rotation take. Both recipes are refused as a whole.
    EXPECT_FALSE(ParseMapRecipe("Box #ff0000 0.5", shapes, error));
    EXPECT_FALSE(ParseMapRecipe("Box #ff0000 0.5 0.5 1 1 0 7", shapes, error));
}

// ---- the level list -----------------------------------------------------------------------------

TEST(LevelList, TenLevelsOnFifteenButtonsAndWhatEachRecordShows) {
    Game g;
    Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
    // The records cover each state: 2 is cleared with two stars, 4 is open without stars, and 0 is
    // locked, as level 2 before it is not cleared. Level 11 gets a record although the mode will
    // show only ten levels.
    Preferences::SetInt("Street1", 2);
    Preferences::SetInt("Street2", 4);
    Preferences::SetInt("Street3", 0);
    Preferences::SetInt("Street11", 3);
    g.Load(MenuSceneName);
    g.Frames(2);
    LevelManager& list = *LevelManager::Instance;
    ASSERT_EQ(list.btnLevels.size(), 15u);
    // The mode has 10 levels for 15 buttons, so buttons 1 to 10 are shown and the other five are
    // hidden. Indexes start at 0: btnLevels[10] belongs to level 11.
    list.ShowMode(MODEINFO{"Street", "STREET", 10, 0, "", ""});
    for (int b = 0; b < 15; ++b) EXPECT_EQ(list.btnLevels[b]->gameObject().activeSelf(), b < 10) << "button " << b + 1;
    EXPECT_TRUE(list.btnLevels[10]->cleared) << "a hidden button is still set up from its record";
    EXPECT_EQ(list.Title->text, "STREET");

    struct Case {
        int button;
        int stars;
        bool locked;
        bool cleared;
    };
    for (const Case& c : {Case{1, 2, false, true}, Case{2, 0, false, false}, Case{3, 0, true, false}}) {
        ButtonLevel& b = *list.btnLevels[c.button - 1];
        // Stars light up from the left, so a record of 2 enables stars 0 and 1 and leaves star 2
        // off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(b.sprStar[i]->enabled(), i < c.stars) << "button " << c.button << " star " << i;
        EXPECT_EQ(b.panelBlock->activeSelf(), c.locked) << c.button;
        EXPECT_EQ(b.btnLevel->enabled(), !c.locked) << c.button;
        EXPECT_EQ(b.cleared, c.cleared) << c.button;
        EXPECT_EQ(b.txtInfo->text, std::to_string(c.button));
    }
}

TEST(LevelList, ARecordNoVersionWritesOpensAReachableLevelAndStarsNeverOverflow) {
    Game g;
    // A value outside the known range is not trusted as a result; whether the level opens depends
    // on the one before it. Level 1 (7) opens as the first of the mode, 2 (3) is cleared, and 3
    // (-1) opens because 2 is cleared. Level 4 (0) stays locked after the uncleared 3, and so does
    // 5, whatever its large number says.
    struct Case {
        int record;
        bool locked;
        bool cleared;
    };
    // Street1..Street5 in order: each is reachable only after a cleared one.
    const Case cases[] = {{7, false, false}, {3, false, true}, {-1, false, false}, {0, true, false}, {2147483647, true, false}};
    Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
    for (int n = 1; n <= 5; ++n) Preferences::SetInt("Street" + std::to_string(n), cases[n - 1].record);
    g.Load(MenuSceneName);
    g.Frames(2);
    LevelManager& list = *LevelManager::Instance;
    list.ShowMode(MODEINFO{"Street", "STREET", 5, 0, "", ""});
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(testing::Message() << "Street" << n << " = " << cases[n - 1].record);
        const ButtonLevel& b = *list.btnLevels[n - 1];
        EXPECT_EQ(b.btnLevel->enabled(), !cases[n - 1].locked);
        EXPECT_EQ(b.cleared, cases[n - 1].cleared);
    }
    // Only level 2 has a valid result: 0 + 3 + 0 + 0 + 0 = 3. The 7 and the largest int add
    // nothing.
    EXPECT_EQ(CountStars("Street", 5), 3);

    // Adding the largest int to even one star would overflow. It has to be dropped before the sum,
    // which leaves 3 + 3 + 3 = 9 for levels 2 to 4.
    for (int n = 1; n <= 4; ++n) Preferences::SetInt("Harbor" + std::to_string(n), n == 1 ? 2147483647 : 3);
    EXPECT_EQ(CountStars("Harbor", 4), 9) << "the first level reads as open, with no stars";
}

TEST(LevelList, ALevelButtonHandsItsLevelToTheFightHalfASecondLater) {
    struct Case {
        int record;
        bool cleared;
    };
    // A record of 2 means the level was cleared before, while 4 means it is open but not yet won.
    // The button passes that difference on in levelCleared.
    for (const Case& c : {Case{2, true}, Case{4, false}}) {
        Game g;
        Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
        Preferences::SetInt("Street2", c.record);
        // Stored here and expected in GameState after the click: the level button is also the
        // point where the saved speed has reached the fight's state.
        Preferences::SetFloat(PrefKeys::SpeedVelocity, 1.5f);
        // A marker value. If showing the list or pressing a level button wrote a count, the 7
        // would be gone at the end of the test.
        SelectionState::levelCount = 7;
        g.Load(MenuSceneName);
        g.Seconds(1.0);
        // The mode is looked up from the menu and not built by hand, so it comes with its link to
        // the next mode. That is where "Harbor" in nextModeKey comes from.
        LevelManager::Instance->ShowMode(StartManager::FindMenuMode("Street"));
        StartManager::Instance->ShowLevelList();
        LevelManager::Instance->btnLevels[1]->OnClickButton();
        EXPECT_EQ(SelectionState::levelText, "2");
        EXPECT_EQ(SelectionState::levelCleared, c.cleared);
        EXPECT_EQ(SelectionState::nextModeKey, "Harbor");
        EXPECT_FLOAT_EQ(GameState::speedVelocity, 1.5f);
        // Together with the next step this brackets the delay: nothing has loaded at 0.4 s, and
        // the level is active at 0.6 s.
        g.Seconds(0.4);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), MenuSceneName);
        g.Seconds(0.2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Street_2");
        EXPECT_EQ(SelectionState::levelCount, 7) << "showing a mode's list writes no level count: its mode button does";
    }
}

TEST(LevelList, OpeningRunsTheFirstLaunchAndCountsTheStars) {
    Game g;
    // This flag works once. The menu opens on the level list because of it and sets it back to 0,
    // so the next opening starts on the normal screen.
    Preferences::SetInt(PrefKeys::ReturnToLevels, 1);
    Preferences::SetInt("Harbor2", 3);
    // The state a paused fight leaves behind. The menu has to set the scale back to 1, or
    // everything that runs on scaled time would stand still.
    Time::timeScale = 0.0f;
    g.Load(MenuSceneName);
    g.Frames(2);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The glow marks the level to play next. On a first launch that is level 1, the only one
    // opened, so button 2 must not have it.
    EXPECT_TRUE(LevelManager::Instance->btnLevels[0]->transform().Find("NextGlow")->gameObject().activeSelf());
    EXPECT_FALSE(LevelManager::Instance->btnLevels[1]->transform().Find("NextGlow")->gameObject().activeSelf());
    // FirstPlayDone is not set in this test, so opening the menu runs the first launch: it opens
    // Street's first level with a 4 and gives 100000 coins.
    EXPECT_EQ(Preferences::GetInt("Street1"), 4);
    EXPECT_EQ(CoinManager::coins, 100000);
    EXPECT_TRUE(StartManager::Instance->GUISelect->activeSelf()) << "back from a fight, the menu opens on the level list";
    EXPECT_EQ(Preferences::GetInt(PrefKeys::ReturnToLevels), 0);
    // (The review prompt's launch counter waits for the next save, so the store is not clean here.)
    EXPECT_EQ(SceneManager::GetBuildIndexByName(MenuSceneName), 0);
    // The menu is build index 0, so an index above 0 shows that a level's scene is registered
    // under its own name. A level in the table without a scene would be a button that leads
    // nowhere.
    for (const ModeData& mode : ModeTable())
        for (int n = 1; n <= mode.info.levelCount; ++n)
            EXPECT_GT(SceneManager::GetBuildIndexByName(PrefKeys::LevelScene(mode.info.key, n)), 0) << mode.info.key << n;
}

TEST(ContinuePanel, WithoutASaveNothingHappensWithOneItReentersTheLevelUncleared) {
    {
        // The inner block ends the first game before the second is built, so the two sessions and
        // their stores never exist side by side.
        Game g;
        g.Load(MenuSceneName);
        g.Seconds(1.2);
        StartManager::Instance->one_player();
        g.Seconds(0.5);
        ContinuePanel& panel = *GameObject::FindObjectOfType<ContinuePanel>();
        EXPECT_EQ(panel.txtInfo->text, Strings::Get("ContinueNothingText"));
        // Without a saved level the press must do nothing. The full second after it is longer than
        // the delay a real load takes, so a late load would be noticed.
        panel.OnClickContinue();
        g.Seconds(1.0);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), MenuSceneName);
    }
    Game g;
    Preferences::SetString(PrefKeys::LastModeKey, "Street");
    Preferences::SetInt(PrefKeys::LastLevel, 3);
    Preferences::SetInt(PrefKeys::BestKill, 17);
    Preferences::SetInt("Street3", 2);
    // Left true on purpose, and Street3 has a record of 2 as well. Continue must still enter the
    // level as not cleared, so it has to write false itself.
    SelectionState::levelCleared = true;
    g.Load(MenuSceneName);
    g.Seconds(1.2);
    StartManager::Instance->one_player();
    g.Seconds(0.5);
    SelectionState::levelCount = 0;  // as right after start-up, before any mode button
    ContinuePanel& panel = *GameObject::FindObjectOfType<ContinuePanel>();
    // The line shows the mode's title and not its key: the saved "Street" is looked up and appears
    // as "STREET", followed by the separator and the level number.
    EXPECT_EQ(panel.txtInfo->text, Strings::Get("ContinueInfoPrefix") + "STREET" + Strings::Get("TextSeparator") + "3" +
                                       Strings::Get("ContinueInfoSuffix"));
    EXPECT_EQ(panel.txtbestKIll->text, Strings::Get("ContinueBestKillPrefix") + "17" + Strings::Get("ContinueInfoSuffix"));
    panel.OnClickContinue();
    g.Seconds(0.6);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Street_3");
    EXPECT_FALSE(SelectionState::levelCleared);
    g.Frames(2);
    EXPECT_FALSE(GUIManager::Instance->endMode) << "a level count of 0 never makes the last level";
}

// ---- a level scene ------------------------------------------------------------------------------

TEST(LevelScene, CaptionsBriefingAndTheLevelsOwnTuning) {
    Game g;
    int extrasFor = 0;
    // The hook is called with each level's setup as the scene is built. It holds a reference to
    // the local extrasFor and is shared by all tests, so it has to be cleared before this test
    // returns.
    SetLevelExtras([&extrasFor](const LevelSetup& level) { extrasFor = level.level; });
    g.EnterLevel("Street", 5, false);
    SetLevelExtras(nullptr);
    EXPECT_EQ(extrasFor, 5) << "the fighters' content adds its pieces to every level";
    // The expected number of foes is taken from the loaded table, so changing the level's data
    // does not break the comparison at the end.
    const LevelData& data = *FindLevelData("Street", 5);
    auto* caption = GameObject::FindObjectOfType<LevelInfoText>();
    ASSERT_TRUE(caption);
    ASSERT_EQ(caption->txtMode.size(), 2u) << "the HUD's plate and the end screen";
    for (const Ref<Text>& t : caption->txtMode) EXPECT_EQ(t->text, "STREET" + Strings::Get("TextSeparator") + "5");
    EXPECT_EQ(caption->txtLevel[0]->text, Strings::Get("LevelCaption") + "5");
    MissionManager& m = *MissionManager::Instance;
    // In level 5 the third mission is a time limit in place of the health limit that level 1 has.
    // The 45 appears without decimals, as ShortestNumber writes it.
    EXPECT_TRUE(m.timeMission);
    EXPECT_EQ(m.mission3.text, Strings::Get("MissionTimeTextPrefix") + "45" + Strings::Get("MissionTimeTextSuffix"));
    // loadInfo[0] is the briefing before the fight and loadInfo[1] the end screen. Each is checked
    // on one line, to show that both panels get their texts.
    EXPECT_EQ(m.loadInfo[0]->missC->txtMission->text, m.mission3.text);
    EXPECT_EQ(m.loadInfo[1]->missA->txtMission->text, Strings::Get("MissionKillAllText"));
    ASSERT_TRUE(LevelSetup::Instance);
    EXPECT_EQ(LevelSetup::Instance->enemies.size(), data.enemies.size());
}

TEST(LevelScene, ALevelWidensItsArenaAndCameraOverTheDefaults) {
    struct Case {
        int level;
        float ortgSizeNormal;
        float wallX;
    };
    // Level 1 sets nothing of its own and takes the fight defaults. Level 9 has its own camera
    // size and a half width of 20, so an arena 40 wide. A wall's position is its centre: half its
    // thickness is added so that its inner face lies on the arena's edge.
    for (const Case& c : {Case{1, FightData().ortgSizeNormal, FightData().arenaWidth * 0.5f + FightData().wallThickness * 0.5f},
                          Case{9, 13.0f, 20.0f + FightData().wallThickness * 0.5f}}) {
        Game g;
        g.EnterLevel("Street", c.level, false);
        EXPECT_FLOAT_EQ(SlowMotionScript::Instance->ortgSizeNormal, c.ortgSizeNormal) << c.level;
        GameObject* wall = GameObject::Find("Arena/WallRight");
        ASSERT_TRUE(wall);
        EXPECT_FLOAT_EQ(wall->transform().position().x, c.wallX) << c.level;
    }
}

TEST(Missions, ThresholdsReadInShortestFormAndJudgeStrictly) {
    EXPECT_EQ(ShortestNumber(30.0f), "30");
    EXPECT_EQ(ShortestNumber(12.5f), "12.5");
    struct Case {
        int health;
        bool done;
    };
    // The health mission asks for more than 30 percent, so exactly 30 fails and 31 passes.
    for (const Case& c : {Case{30, false}, Case{31, true}}) {
        Game g;
        g.EnterLevel("Street", 1, false);
        // The hook stands in for the fighter's health, which this level scene does not supply
        // here. It refers to the loop's c and is cleared again before c goes away.
        MissionManager::PlayerHealthPercent = [&c] { return std::optional<int>(c.health); };
        MissionManager::Instance->Evaluate(false, "Street", "1");
        EXPECT_EQ(MissionManager::Instance->result3, c.done) << c.health;
        MissionManager::PlayerHealthPercent = nullptr;
    }
    struct Timed {
        float configured, fight;
        bool done;
    };
    // The limit works in whole seconds: 15.0 meets a limit of 15 and 15.2 does not. With a limit
    // of 12.5, 12.0 passes but 12.4 fails, although it is the smaller number, because the
    // thirteenth second has already begun.
    for (const Timed& t : {Timed{15, 15.0f, true}, Timed{15, 15.2f, false}, Timed{12.5f, 12.0f, true}, Timed{12.5f, 12.4f, false}}) {
        Game g;
        g.EnterLevel("Street", 5, false);
        MissionManager& m = *MissionManager::Instance;
        m.completeInSeconds = t.configured;
        // The fight's clock is set directly, so no frames have to be run. No frame may come
        // between this line and Evaluate, or the clock would move on.
        GamePlayScreen::Instance->elapsedTime = t.fight;
        m.Evaluate(false, "Street", "5");
        EXPECT_EQ(m.result3, t.done) << t.configured << " s, fought " << t.fight;
    }
}

TEST(Missions, FirstClearsAndReplaysSaveAndPayAsTheyShould) {
    struct Case {
        const char* what;
        int record;          // the level record before the fight
        bool flags[3];       // done flags before the fight
        bool won;
        int health;
        bool save;
        int recordAfter;
        bool flagsAfter[3];
        int coinsPaid;
        bool marks[3];       // the end screen's ticks
    };
    // Stars are the missions done now or earlier, and a replay pays 10 coins for each: at 20
    // percent health the third mission fails, so 2 stars pay 20. The three-star replay at 10
    // percent misses it too, but its saved flag still counts and 30 are paid. A first clear pays
    // nothing here. The loss is not saved, yet its end screen ticks mission two, as no booster was
    // used.
    const Case cases[] = {
        {"first win", 4, {0, 0, 0}, true, 45, true, 3, {1, 1, 1}, 0, {1, 1, 1}},
        {"replay of 2 stars at 20 %", 2, {1, 1, 0}, true, 20, true, 2, {1, 1, 0}, 20, {1, 1, 0}},
        {"replay of 3 stars", 3, {1, 1, 1}, true, 10, true, 3, {1, 1, 1}, 30, {1, 1, 1}},
        {"a better replay raises the count", 1, {1, 0, 0}, true, 80, true, 3, {1, 1, 1}, 30, {1, 1, 1}},
        {"a loss before the first clear", 4, {0, 0, 0}, false, 0, false, 4, {0, 0, 0}, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Game g;
        Preferences::SetInt("Street1", c.record);
        const char* suffixes[] = {PrefKeys::MissionKillAllSuffix, PrefKeys::MissionNoBoosterSuffix, PrefKeys::MissionThirdSuffix};
        for (int i = 0; i < 3; ++i)
            if (c.flags[i]) Preferences::SetInt(Flag(1, suffixes[i]), 1);
        // Saves the setup, so the check for unsaved changes at the end is not upset by values this
        // test wrote itself.
        Preferences::Save();
        CoinManager::coins = 500;
        // A record of 4 is open but never won, so the level is entered as a first attempt. The
        // other records in the table stand for a level cleared before.
        g.EnterLevel("Street", 1, c.record != 4);
        GameState::win = c.won;
        GameState::lose = !c.won;
        MissionManager::PlayerHealthPercent = [h = c.health] { return std::optional<int>(h); };
        MissionManager::Instance->Evaluate(c.save, "Street", "1");
        // The hook is static and would pass this case's health on to the next game, so it is
        // cleared after each one.
        MissionManager::PlayerHealthPercent = nullptr;

        EXPECT_EQ(Preferences::GetInt("Street1"), c.recordAfter) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Preferences::GetInt(Flag(1, suffixes[i])) == 1, c.flagsAfter[i]) << c.what << " flag " << i;
        EXPECT_EQ(CoinManager::coins, 500 + c.coinsPaid) << c.what;
        // The stored amount is compared only when something was paid. The 500 was set in memory
        // alone and reaches the store with a payment.
        if (c.coinsPaid) {
            EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), 500 + c.coinsPaid) << c.what;
        }
        // Whatever was written is saved by the time Evaluate returns, so leaving the game from the
        // end screen loses nothing.
        EXPECT_FALSE(Preferences::hasUnsavedChanges()) << c.what;
        PanelMission& end = *MissionManager::Instance->loadInfo[1];
        MissionScript* lines[] = {end.missA.get(), end.missB.get(), end.missC.get()};
        for (int i = 0; i < 3; ++i) {
            // Exactly one of the two marks is shown on each line: the tick for a mission done, the
            // cross otherwise. Checking both catches a line that shows neither or both.
            EXPECT_EQ(Shown(lines[i]->completedMission->checkY), c.marks[i]) << c.what << " mark " << i;
            EXPECT_EQ(Shown(lines[i]->completedMission->checkX), !c.marks[i]) << c.what << " mark " << i;
        }
    }
}

TEST(Missions, TheBriefingShowsWhatWasDoneBeforeAndABoosterCostsMissionTwo) {
    Game g;
    // The level was cleared before with one star, and only the first mission has its flag. The
    // briefing must therefore open with the first line ticked and the second not.
    Preferences::SetInt("Street2", 1);
    Preferences::SetInt(Flag(2, PrefKeys::MissionKillAllSuffix), 1);
    g.EnterLevel("Street", 2, true);
    PanelMission& briefing = *MissionManager::Instance->loadInfo[0];
    EXPECT_TRUE(briefing.missA->completedMission->checkY->activeSelf());
    EXPECT_FALSE(briefing.missB->completedMission->checkY->activeSelf());
    // Reports a booster as used, which fails the second mission even though the fight is won.
    MissionManager::BoosterUsedSkill = [] { return true; };
    GameState::win = true;
    MissionManager::Instance->Evaluate(true, "Street", "2");
    MissionManager::BoosterUsedSkill = nullptr;
    EXPECT_FALSE(MissionManager::Instance->result2);
    // The failed mission leaves its flag at 0 although this evaluation saves, so it can still be
    // earned in a later replay.
    EXPECT_EQ(Preferences::GetInt(Flag(2, PrefKeys::MissionNoBoosterSuffix)), 0);
    EXPECT_FALSE(briefing.missB->completedMission->checkY->activeSelf()) << "both panels are marked";
}
