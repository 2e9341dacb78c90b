// The main menu: the first-launch set-up, the title and the return to the level list, the ads each
// screen change asks for, the camera slide and the endless street's load, on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/fight/fight_scene.hpp"
#include "content/levels/levels.hpp"
#include "content/menus/coin_pack_panel.hpp"
#include "content/menus/daily_panels.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/start_manager.hpp"
#include "game/progression/level_manager.hpp"
#include "game/screens/fade_script.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/run/scenario_runner.hpp"
#include "platform/store/preferences.hpp"

using namespace fs;

namespace {

// A copy of the game's content data in a folder of this test process's own (ctest runs these tests
// side by side), its mode table changed by `edit`; removed when the process ends.
std::string EditedContentCopy(const char* name, void (*edit)(nlohmann::json& modes)) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    // Clears a folder left behind by an earlier process that had the same id, since the copying
    // below would fail on files that already exist.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(FLAILSTICK_CONTENT_DIR) / "data"))
        std::filesystem::copy_file(f.path(), dir / "data" / f.path().filename());
    std::ifstream in(dir / "data" / "modes.json");
    nlohmann::json modes = nlohmann::json::parse(in);
    // Closed before the same file is opened again for writing, so the edited table does not
    // replace a file still being read.
    in.close();
    edit(modes);
    std::ofstream(dir / "data" / "modes.json") << modes.dump(1);
    struct Remover {
        std::filesystem::path path;
        ~Remover() {
            std::error_code ignored;
            // The overload with an error code does not throw on a failed removal, which matters in
            // a destructor that runs while the process is ending.
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Static, so the folders last until the process exits. The removers are held by pointer
    // because a growing vector would copy them and destroy the old ones, and each of those
    // destructors would delete a folder still in use.
    static std::vector<std::unique_ptr<Remover>> removers;
    removers.emplace_back(new Remover{dir});
    return dir.string();
}

// The game's content, or a copy of it whose mode table has no endless street.
std::string ContentDir(bool withEndless) {
    if (withEndless) return FLAILSTICK_CONTENT_DIR;
    // Made once per process and shared by the tests that ask for it, since they read the copy
    // without changing it.
    static const std::string copy = EditedContentCopy("fs-menu-no-endless", [](nlohmann::json& modes) { modes.erase("endless"); });
    return copy;
}

ContentHooks MenuContent(bool withEndless) {
    ContentHooks hooks;
    // The loaders run in order and the first one that fails ends the registration with false, its
    // message passed back through error.
    hooks.registerContent = [withEndless](const std::string& contentDir, std::string& error) {
        const std::filesystem::path data = std::filesystem::path(contentDir) / "data";
        if (!Strings::Load((data / "strings.json").string(), error)) return false;
        if (!LoadFightSceneData((data / "fight.json").string(), error)) return false;
        if (!RegisterCoinPackContent(contentDir, error)) return false;
        if (!RegisterDailyContent(contentDir, error)) return false;
        if (!RegisterLevels(contentDir, error)) return false;
        return true;
    };
    return hooks;
}

// Counts what the menu asks of the ad service.
class CountingAds final : public AdsManager {
public:
    int interstitials = 0, banners = 0, hides = 0;
    void ShowInterstitial() override { ++interstitials; }
    void ShowBottomBanner() override { ++banners; }
    void hideBanner() override { ++hides; }
    void Reset() { interstitials = banners = hides = 0; }
    // Takes the Instance slot, through which the menu reaches the ad service, so its requests land
    // in the counters.
    void Awake() override { Instance = this; }
    void Start() override {}  // a counter only: no configuration sequence, no start-up banner
    void OnDestroy() override {
        // Clears the slot only while it still points here, so a service that has taken over in the
        // meantime is kept.
        if (Instance.get() == this) Instance = nullptr;
    }
};

// A headless game with the menu and the levels, in a fresh data folder. The session has asked for
// the menu; it is built on the first frame, so preferences written before that are an earlier run's.
struct Game : HeadlessGame {
    explicit Game(bool withEndless = false, int fps = 60) : HeadlessGame(MenuContent(withEndless), ContentDir(withEndless), fps) {
        EXPECT_TRUE(session()) << error();
        // The time scale and the chosen mode are static and outlive a game. Tests below change
        // both, so every new game puts them back.
        Time::timeScale = 1.0f;
        SelectionState::modeKey = PrefKeys::DefaultModeKey;
    }
    // An ad service that lives across scene loads, as the real one does.
    CountingAds& Ads() {
        // Tests call this before their first frame, so the service is in place when the menu is
        // built and the ads asked for during the build are counted too.
        GameObject& go = GameObject::Create("Ads");
        DontDestroyOnLoad(go);
        return go.AddComponent<CountingAds>();
    }
    // A later launch: the first-launch set-up has already run.
    void AlreadyPlayed() {
        Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
        // 4 is the record the first launch gives level 1. The long-mode test gives the same value
        // to a level that is open but not yet cleared.
        Preferences::SetInt(PrefKeys::LevelRecord(PrefKeys::DefaultModeKey, 1), 4);
        Preferences::SetInt(PrefKeys::ModeUnlocked(PrefKeys::DefaultModeKey), 1);
        // Today's daily reward already taken, so its window stays closed.
        const LocalDateTime today = DeviceTime::Now();
        // Read from the device clock and not fixed, so the reward counts as taken on whatever day
        // the test runs.
        Preferences::SetInt(PrefKeys::DailyLastYear, today.year);
        Preferences::SetInt(PrefKeys::DailyLastMonth, today.month);
        Preferences::SetInt(PrefKeys::DailyLastDay, today.day);
        Preferences::SetInt(PrefKeys::DailyIndex, 1);
        // The reward's name in the loaded daily data is itself the preference key, so this needs
        // the content that the constructor's session has registered.
        Preferences::SetInt(DailyData().days.at(0).name, 1);
        Preferences::Save();
    }
    // Valid once a frame has built the menu. After another load it returns the new menu, so a
    // reference kept from before the load must not be used.
    StartManager& Menu() { return *StartManager::Instance; }
    std::string Active() { return SceneManager::GetActiveScene().name(); }
};

// Holds the device clock at a chosen date for one scope. The override is global, so the destructor
// clears it even when an assertion leaves the test early.
struct PinnedDate {
    explicit PinnedDate(const LocalDateTime& t) { DeviceTime::Override(DeviceTime::ToSeconds(t)); }
    ~PinnedDate() { DeviceTime::ClearOverride(); }
};

// Looks at the object's own active flag and not at its parents'. A reference to a destroyed object
// counts as not shown.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

float Distance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ---- creation -----------------------------------------------------------------------------------

TEST(MenuStart, TheFirstLaunchWritesEveryStartingValueAndTheTitleFadesInOverOneSecond) {
    Game g;
    PinnedDate date({2027, 11, 28, 9, 30, 0});
    // A value unlike the expected 1, so the check below shows that the set-up really wrote this
    // field.
    GameState::speedVelocity = 0.25f;
    g.Frames(1);
    ASSERT_TRUE(StartManager::Instance);
    StartManager& menu = g.Menu();
    EXPECT_TRUE(menu.firstTimePlayGame);
    EXPECT_FALSE(menu.returnToLevels);

    struct Key {
        std::string name;
        int value;
    };
    const Key keys[] = {
        {PrefKeys::FirstPlayDone, 1}, {"Street1", 4},          {PrefKeys::Coins, 100000},         {PrefKeys::Music, 1},
        {PrefKeys::Sound, 1},         {PrefKeys::Vibration, 0}, {PrefKeys::BoosterHealth, 10},    {PrefKeys::BoosterStrength, 10},
        {PrefKeys::BoosterKill, 10},  {PrefKeys::DailyLastDay, 28}, {PrefKeys::DailyLastMonth, 11}, {PrefKeys::DailyIndex, 1},
        {"StreetUnlocked", 1},
    };
    for (const Key& k : keys) {
        // The key's presence is checked apart from its value, and the default of -1 matches no
        // entry, so a missing key cannot pass for the 0 stored for vibration.
        EXPECT_TRUE(Preferences::HasKey(k.name)) << k.name;
        EXPECT_EQ(Preferences::GetInt(k.name, -1), k.value) << k.name;
    }
    EXPECT_FLOAT_EQ(Preferences::GetFloat(PrefKeys::SpeedVelocity, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(GameState::speedVelocity, 1.0f);
    // The review prompt's launch counter is stored without a flush, so the store is not clean now;
    // the starting values were saved by the set-up itself (the second launch below reads them).
    EXPECT_EQ(CoinManager::coins, 100000);

    EXPECT_TRUE(Shown(menu.GUIStart));
    for (const Ref<GameObject>* hidden : {&menu.GUIContinue, &menu.GUISelectMode, &menu.GUISelect, &menu.GUIComingSoon, &menu.GUIExit,
                                          &menu.GUIOptions, &menu.GUIBoosters})
        EXPECT_FALSE(Shown(*hidden));
    ASSERT_TRUE(menu.fade);
    FadeScript& fade = *menu.fade;
    EXPECT_TRUE(fade.fadingIn);
    EXPECT_FLOAT_EQ(fade.duration, 1.0f);
    // 0.9 s and then 1.05 s bracket the one-second fade, during which the click blocker has to
    // stay up.
    g.Seconds(0.9);
    EXPECT_TRUE(fade.fadingIn);
    EXPECT_TRUE(Shown(fade.blockClick)) << "clicks stay blocked while the title fades in";
    g.Seconds(0.15);
    EXPECT_FALSE(fade.fadingIn);
    EXPECT_FALSE(Shown(fade.blockClick));
}

TEST(MenuStart, ALaterMenuRewritesNothing) {
    Game g;
    PinnedDate date({2027, 4, 2, 9, 0, 0});  // the day the cycle last advanced: the daily window keeps it
    // This first frame is the first launch: it writes the starting values, which the loop below
    // then replaces with the player's own.
    g.Frames(1);
    ASSERT_TRUE(g.Menu().firstTimePlayGame);
    // What the player changed since the first launch.
    struct Key {
        std::string name;
        int value;
    };
    const Key changed[] = {
        {PrefKeys::Coins, 5},         {"Street1", 2},         {PrefKeys::Music, 0},          {PrefKeys::Sound, 0},
        {PrefKeys::Vibration, 1},     {PrefKeys::BoosterHealth, 3}, {PrefKeys::BoosterStrength, 0}, {PrefKeys::BoosterKill, 7},
        {PrefKeys::DailyLastDay, 2},  {PrefKeys::DailyLastMonth, 4}, {PrefKeys::DailyIndex, 5}, {PrefKeys::DailyLastYear, 2027},
    };
    for (const Key& k : changed) Preferences::SetInt(k.name, k.value);
    Preferences::SetFloat(PrefKeys::SpeedVelocity, 1.5f);
    Preferences::Save();

    // The load builds a second menu in the same game. It finds the first launch already recorded,
    // so the spent coins, switched-off sound and used boosters must come through untouched.
    g.Load(MenuSceneName);
    g.Frames(1);
    EXPECT_FALSE(g.Menu().firstTimePlayGame);
    for (const Key& k : changed) EXPECT_EQ(Preferences::GetInt(k.name, -1), k.value) << k.name;
    EXPECT_FLOAT_EQ(Preferences::GetFloat(PrefKeys::SpeedVelocity), 1.5f);
    EXPECT_EQ(CoinManager::coins, 5) << "coins spent earlier stay spent";
    EXPECT_TRUE(Shown(g.Menu().GUIStart));
}

TEST(MenuStart, BackFromAFightItOpensOnTheLevelListOfTheModeJustPlayed) {
    Game g;
    g.AlreadyPlayed();
    Preferences::SetInt(PrefKeys::ModeUnlocked("Harbor"), 1);
    Preferences::SetInt(PrefKeys::ReturnToLevels, 1);
    Preferences::Save();
    // Set after the constructor, which puts the default mode here. A mode other than the default
    // shows that the level list follows this selection.
    SelectionState::modeKey = "Harbor";
    CountingAds& ads = g.Ads();
    g.Frames(1);
    StartManager& menu = g.Menu();
    EXPECT_TRUE(menu.returnToLevels);
    EXPECT_FALSE(menu.firstTimePlayGame);
    ASSERT_TRUE(LevelManager::Instance);
    EXPECT_EQ(LevelManager::Instance->key, "Harbor");
    EXPECT_TRUE(Shown(menu.GUISelect));
    EXPECT_FALSE(Shown(menu.GUIStart));
    EXPECT_FALSE(Shown(menu.GUISelectMode));
    EXPECT_FALSE(Shown(menu.GUIContinue));
    // The request to return is used up by the menu that acts on it. Left at 1, it would open the
    // level list again on the next load.
    EXPECT_EQ(Preferences::GetInt(PrefKeys::ReturnToLevels, -1), 0);
    // (The menu saves right after the reset; the review prompt's counter, stored without a flush,
    // leaves the store unclean again, so only the value is checked here.)
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(ads.banners, 1);

    g.Load(MenuSceneName);
    g.Frames(1);
    EXPECT_FALSE(g.Menu().returnToLevels) << "the next menu opens on its title again";
    EXPECT_TRUE(Shown(g.Menu().GUIStart));
}

// ---- the ads ------------------------------------------------------------------------------------

TEST(MenuAds, OnTheFirstVisitNoBannerIsShownOrHiddenAndTheFirstLevelGetsNoInterstitial) {
    for (bool firstVisit : {true, false}) {
        SCOPED_TRACE(firstVisit ? "first visit" : "later visit");
        Game g;
        CountingAds& ads = g.Ads();
        g.Frames(1);
        if (!firstVisit) {
            g.Load(MenuSceneName);  // the set-up has run: this is the next visit
            g.Frames(1);
        }
        StartManager& menu = g.Menu();
        ASSERT_EQ(menu.firstTimePlayGame, firstVisit);
        // Lets the one-second title fade finish, and the reset after it drops whatever opening the
        // menu asked for, leaving the counts to the button calls below.
        g.Seconds(1.1);
        ads.Reset();

        menu.one_player();
        EXPECT_EQ(ads.interstitials, 1);
        EXPECT_EQ(ads.banners, firstVisit ? 0 : 1);
        EXPECT_TRUE(Shown(menu.GUIContinue));
        EXPECT_FALSE(Shown(menu.GUIStart));
        menu.click_Back_Continue();
        EXPECT_EQ(ads.interstitials, 2);
        // The banner is hidden on the later visit, where one_player had shown it. On the first
        // visit there was none to hide.
        EXPECT_EQ(ads.hides, firstVisit ? 0 : 1);
        EXPECT_TRUE(Shown(menu.GUIStart));
        EXPECT_FALSE(Shown(menu.GUIContinue));

        // Opens the default mode's level list directly, without passing through the mode
        // selection, and then clears the counters so that just the level click is measured.
        LevelManager::Instance->ShowMode(StartManager::FindMenuMode(PrefKeys::DefaultModeKey));
        menu.ShowLevelList();
        ads.Reset();
        LevelManager::Instance->btnLevels[0]->OnClickButton();
        const std::string level = PrefKeys::LevelScene(PrefKeys::DefaultModeKey, 1);
        int frames = 0;
        // The limit of 120 frames, two seconds at 60 fps, turns a load that does not come into a
        // failed assertion instead of an endless loop.
        while (g.Active() != level && frames < 120) {
            g.Frames(1);
            ++frames;
            if (g.Active() == MenuSceneName) {
                // While the menu is still active the count must stay 0 until the load is pending,
                // so the ad belongs to the moment of loading and not to the click half a second
                // earlier.
                EXPECT_EQ(ads.interstitials, SceneManager::loadPending() && !firstVisit ? 1 : 0) << "frame " << frames;
            }
        }
        ASSERT_EQ(g.Active(), level);
        EXPECT_NEAR(frames / 60.0, 0.5, 0.05) << "the level loads half a second after the click";
        EXPECT_EQ(ads.interstitials, firstVisit ? 0 : 1) << "as the level loads";
    }
}

TEST(MenuAds, BackFromTheLevelListOrTheModeSelectionAsksForTwoInterstitials) {
    struct Case {
        const char* name;
        void (StartManager::*back)();
        Ref<GameObject> StartManager::*lands;
    };
    // The back buttons are given as member pointers together with the panel they should land on,
    // so one body checks both.
    const Case cases[] = {
        {"levelMan_clickBack", &StartManager::levelMan_clickBack, &StartManager::GUISelectMode},
        {"modeMan_back", &StartManager::modeMan_back, &StartManager::GUIContinue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.AlreadyPlayed();
        CountingAds& ads = g.Ads();
        g.Frames(1);
        g.Seconds(1.1);
        StartManager& menu = g.Menu();
        // Both cases start from the mode selection, and the button's own method is then called
        // without opening the level list first.
        menu.activeSelectMode();
        ads.Reset();
        (menu.*c.back)();
        EXPECT_EQ(ads.interstitials, 2);
        EXPECT_TRUE(Shown(menu.*c.lands));
        EXPECT_FALSE(Shown(menu.GUIStart));
        EXPECT_FALSE(Shown(menu.GUISelect));
    }
}

// ---- the camera slide ---------------------------------------------------------------------------

TEST(MenuCameraSlide, EverySlideStepsAtMostItsStepPerFrameAndEndsBackHome) {
    Game g;
    g.AlreadyPlayed();
    g.Frames(1);
    g.Seconds(1.1);
    ASSERT_TRUE(MenuCameraSlide::Instance);
    MenuCameraSlide& slide = *MenuCameraSlide::Instance;
    ASSERT_TRUE(slide.camera);
    Transform& cam = slide.camera->transform();
    ASSERT_GT(slide.duration, 0.0f);

    struct Case {
        int index;
        int fps;
        float timeScale;
    };
    // The mix of frame rates and time scales, down to a scale of 0, would give different frame
    // counts if the slide used any kind of elapsed time.
    const Case cases[] = {{0, 60, 1.0f}, {1, 60, 1.0f}, {0, 10, 1.0f}, {1, 30, 0.0f}, {0, 60, 0.0f}, {1, 10, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " at " + std::to_string(c.fps) + " fps, time scale " +
                     std::to_string(c.timeScale));
        g.session()->SetFps(c.fps);
        Time::timeScale = c.timeScale;
        cam.SetPosition(slide.From);
        const Vector3 target = slide.To[c.index];
        const float gap = Distance(slide.From, target);
        // Despite its name, duration is used here as the distance covered in one frame.
        ASSERT_GT(gap, slide.duration) << "the slide takes more than one frame";
        // Counts the frames until the camera is within 0.1 of the target. With a gap of 1 and a
        // step of 0.25 the distances are 1, 0.75, 0.5, 0.25 and 0, so the slide ends on frame 4.
        int expectedFrames = 0;
        while (gap - static_cast<float>(expectedFrames) * slide.duration >= 0.1f) ++expectedFrames;

        slide.MoveTo(c.index);
        EXPECT_TRUE(slide.sliding);
        int frames = 0;
        Vector3 before = cam.position();
        while (slide.sliding && frames < 1000) {
            g.Frames(1);
            ++frames;
            // On its last frame the slide has already put the camera back home, so the distance
            // checks below would not hold for it.
            if (!slide.sliding) break;
            const Vector3 now = cam.position();
            EXPECT_LE(Distance(before, now), slide.duration + 1e-4f) << "frame " << frames;
            EXPECT_NEAR(Distance(now, target), gap - static_cast<float>(frames) * slide.duration, 1e-3f) << "frame " << frames;
            before = now;
        }
        EXPECT_FALSE(slide.sliding);
        EXPECT_EQ(frames, expectedFrames) << "the same steps whatever the frame time and the time scale";
        EXPECT_LT(Distance(cam.position(), slide.From), 1e-5f) << "the camera jumps back home";
    }
    Time::timeScale = 1.0f;
}

// ---- the endless street -------------------------------------------------------------------------

TEST(MenuEndless, WithoutTheEndlessSceneTheComingSoonNoticeShowsAndNothingLoads) {
    Game g;
    g.AlreadyPlayed();
    g.Frames(1);
    g.Seconds(1.1);
    // A negative index means that the scene is not in the build, which is what the copied content
    // without the endless entry is for.
    ASSERT_LT(SceneManager::GetBuildIndexByName(EndlessSceneName), 0);
    StartManager& menu = g.Menu();
    menu.one_player();
    menu.click_EndlessMode();
    EXPECT_TRUE(Shown(menu.GUIComingSoon));
    // A full second is well past the quarter second an endless load takes, so a delayed load would
    // be noticed as well.
    g.Seconds(1.0);
    EXPECT_EQ(g.Active(), MenuSceneName);
    EXPECT_FALSE(SceneManager::loadPending());
    menu.click_Back_ComingSoon();
    EXPECT_FALSE(Shown(menu.GUIComingSoon));
    // Back from the notice leads to the title, although the notice was opened from the panel after
    // it.
    EXPECT_TRUE(Shown(menu.GUIStart));
}

TEST(MenuEndless, TheEndlessSceneLoadsAQuarterSecondOfRealTimeAfterTheClick) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        Game g(true);
        g.AlreadyPlayed();
        CountingAds& ads = g.Ads();
        g.Frames(1);
        g.Seconds(1.1);
        StartManager& menu = g.Menu();
        menu.one_player();
        ads.Reset();
        // Changed just before the click, so the menu has opened at normal speed and the paused
        // clock applies to the delay alone.
        Time::timeScale = timeScale;
        menu.click_EndlessMode();
        EXPECT_FALSE(Shown(menu.GUIStart));
        EXPECT_FALSE(Shown(menu.GUIContinue));
        EXPECT_FALSE(Shown(menu.GUIComingSoon));
        EXPECT_EQ(ads.hides, 1);
        EXPECT_EQ(ads.interstitials, 1);
        // 0.2 s and then 0.3 s bracket the quarter second. With a time scale of 0 the load can
        // come only if the delay ignores scaled time.
        g.Seconds(0.2);
        EXPECT_EQ(g.Active(), MenuSceneName);
        g.Seconds(0.1);
        EXPECT_EQ(g.Active(), EndlessSceneName);
        Time::timeScale = 1.0f;
    }
}

// ---- a long mode --------------------------------------------------------------------------------

namespace {
// A copy of the game's content whose starting mode has 20 levels (its last level repeated).
std::string LongStreetContent() {
    static const std::string copy = EditedContentCopy("fs-menu-long-street", [](nlohmann::json& modes) {
        // The starting mode is the first entry of the table. A table without that shape makes at()
        // throw, so the test stops there instead of running on unchanged content.
        nlohmann::json& levels = modes.at("modes").at(0).at("levels");
        while (levels.size() < 20) levels.push_back(levels.back());
    });
    return copy;
}
}  // namespace

TEST(MenuLevelList, AModeLongerThanThreeRowsScrollsToItsLastRowAndSpringsBackNearTheFirst) {
    // Street's first 15 levels cleared: level 16 is open, on the fourth row below the card's edge. A
    // short drag springs back; a long one is pulled back to the end of the range (within a unit of it)
    // and stays there, with level 16 in view to be pressed.
    std::string prefs = R"("FirstPlayDone": 1, "StreetUnlocked": 1, "Street16": 4, "Day 1": 1)";
    // The cleared levels carry the record 3, unlike the 4 of level 16, which is open and still to
    // be played.
    for (int level = 1; level <= 15; ++level) prefs += ", \"Street" + std::to_string(level) + "\": 3";
    // The waits after the drags give the list time to spring back before it is checked or pressed.
    // The last steps leave the level and come back through the same buttons, expecting the list at
    // 0 again, so the scroll position is not carried over from the earlier visit.
    const std::string text = R"({"window": "1280x720", "prefs": {)" + prefs + R"(}, "steps": [
        {"wait": 1.2}, {"click": "//one_player"}, {"wait": 0.5}, {"click": "//activeSelectMode"}, {"wait": 0.5},
        {"click": "//Street/bttnMode"}, {"wait": 0.5},
        {"expect": {"field:LevelManager.levelCount": 20, "active://Level20": true, "field:LevelListScreen.scrolled": 0,
                    "field:LevelListScreen.scrollRange": 250}},
        {"drag": {"path": "//LevelGrid", "to": [0.5, 0.45], "seconds": 0.3}}, {"wait": 1},
        {"expect": {"field:LevelListScreen.scrolled": 0}},
        {"drag": {"path": "//LevelGrid", "to": [0.5, 0.05], "seconds": 0.3}}, {"wait": 1},
        {"click": "//Level16"}, {"wait": 1.5},
        {"expect": {"scene": "Street_16"}},
        {"load": "Menu"}, {"wait": 1.2}, {"click": "//one_player"}, {"wait": 0.5}, {"click": "//activeSelectMode"},
        {"wait": 0.5}, {"click": "//Street/bttnMode"}, {"wait": 0.5},
        {"expect": {"field:LevelListScreen.scrolled": 0}}]})";
    std::ostringstream out, err;
    LaunchOptions options;
    options.contentDir = LongStreetContent();
    // A result of 0 means that the steps and their expectations went through. The runner's output
    // is collected in the two streams and printed if they did not.
    EXPECT_EQ(RunScenarioText(text, "long mode", options, MenuContent(true), out, err), 0) << out.str() << err.str();
}
