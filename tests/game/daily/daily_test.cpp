// The daily reward and the watch-video gift in a small menu of their own (the real builders under a
// StartManager), headless on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "content/menus/daily_panels.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/daily_manager.hpp"
#include "game/menus/start_manager.hpp"
#include "game/menus/watch_video.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/services/application.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/ui_factory.hpp"

using namespace fs;

namespace {

constexpr const char* kScene = "DailyMenu";

// What the windows ask of the ad service; a rewarded video answers when the test says so.
class FakeAds final : public AdsManager {
public:
    int banners = 0, hides = 0, videos = 0;
    bool videoAvailable = false;
    // Holds the callback of the last accepted video until the test calls it, so the test decides
    // when the video ends and whether it was earned. It is empty until a video has been accepted.
    std::function<void(bool)> pending;
    void ShowInterstitial() override {}
    void ShowBottomBanner() override { ++banners; }
    void hideBanner() override { ++hides; }
    bool ShowRewardedVideo(std::function<void(bool)> done) override {
        // A refusal returns before done is stored or called, so the false result is the only
        // answer the caller gets. This is the default state, and the time-scale-zero roll test
        // relies on it to start a roll without a video.
        if (!videoAvailable) return false;
        ++videos;
        pending = std::move(done);
        return true;
    }
    // Registers the fake as the ad service the menu code reaches through Instance. Start is
    // overridden with an empty body, so the base class's own start-up does not run in these tests.
    void Awake() override { Instance = this; }
    void Start() override {}
    void OnDestroy() override {
        // Clears the registration only while it still points here, so destroying an older fake
        // cannot wipe out a newer one.
        if (Instance.get() == this) Instance = nullptr;
    }
};

ContentHooks DailyMenuContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string& contentDir, std::string& error) {
        // Strings come first, then the daily data, then the scene. Either failure returns with the
        // scene still unregistered and the reason in error, which the Game constructor prints.
        if (!Strings::Load((std::filesystem::path(contentDir) / "data" / "strings.json").string(), error)) return false;
        if (!RegisterDailyContent(contentDir, error)) return false;
        // The lambda builds the whole menu on every load of the scene, so a Restart works with new
        // windows and only the preferences and the kept ad fake carry over.
        SceneManager::Register(kScene, [](Scene&) {
            GameObject::Create("StartManager").AddComponent<StartManager>();
            GameObject& canvas = ui::CreateCanvas("Menu", 0);
            BuildDailyWindow(canvas.transform());
            BuildWatchVideoPanel(canvas.transform());
            BuildGiftButton(canvas.transform(), ui::kTopLeft, {140, -140});
        });
        return true;
    };
    return hooks;
}

// The hour is fixed at ten, so two pins differ by calendar date alone. The override is global and
// stays in force until the next pin or until Game's destructor clears it.
void PinDate(int year, int month, int day) { DeviceTime::Override(DeviceTime::ToSeconds({year, month, day, 10, 0, 0})); }

// A day of the cycle by its place (1..6), as the data names it.
std::string DayName(int index) { return DailyData().days.at(static_cast<size_t>(index - 1)).name; }

// A test creates the Game, writes its saved state with Stored, pins a date if it needs another
// one, and only then runs the first frame or a Restart. The menu compares saved and current dates
// as it starts, so state written later would miss that comparison.
struct Game : HeadlessGame {
    Game() : HeadlessGame(DailyMenuContent(), FLAILSTICK_CONTENT_DIR) {
        // A constructor cannot use ASSERT, which returns from the function, so a failed session is
        // reported here with its error text and the test goes on.
        EXPECT_TRUE(session()) << error();
        // The time scale is global. A test that stopped at a failed ASSERT while frozen would
        // otherwise hand its zero to the next one.
        Time::timeScale = 1.0f;
        PinDate(2027, 3, 10);
        GameObject& go = GameObject::Create("Ads");
        // Keeps the fake alive when Restart loads the scene again, so the ads pointer stays valid
        // and its counters run on across restarts.
        DontDestroyOnLoad(go);
        ads = &go.AddComponent<FakeAds>();
    }
    ~Game() { DeviceTime::ClearOverride(); }
    // A later launch whose cycle last advanced on that date to that day, with only `collected` taken.
    void Stored(DailyDate last, int index, int collected) {
        // This flag makes the start a later launch. The "nothing saved" case stores only zeros
        // besides it and still expects a banner, while a true first launch expects none.
        Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
        // A year of 0 leaves the key unwritten, which imitates a save that knows only month and
        // day. The other values are written even when they are 0.
        if (last.year) Preferences::SetInt(PrefKeys::DailyLastYear, last.year);
        Preferences::SetInt(PrefKeys::DailyLastMonth, last.month);
        Preferences::SetInt(PrefKeys::DailyLastDay, last.day);
        Preferences::SetInt(PrefKeys::DailyIndex, index);
        // Days count from 1, so collected = 0 matches none of them and stores every day as not
        // taken.
        for (int i = 1; i <= DailyManager::kCycleDays; ++i) Preferences::SetInt(DayName(i), i == collected ? 1 : 0);
        // Written out now, so a later check of hasUnsavedChanges sees only what the menu itself
        // left unsaved.
        Preferences::Save();
    }
    // The menu built again: the next launch, or a fight's return.
    void Restart() {
        Load(kScene);
        Frames(1);
    }
    DailyManager& Daily() { return *DailyManager::Instance; }
    PanelWatchVideo& Panel() { return *PanelWatchVideo::Instance; }
    WatchVideoGetCoin& Roll() { return *Panel().roll; }
    // A window that does not exist counts as closed instead of being dereferenced.
    bool Open() { return Daily().winDaily && Daily().winDaily->activeInHierarchy(); }
    FakeAds* ads = nullptr;
};

// Looks at the object's own switch and not at its parents, so a block inside a closed window can
// still count as shown.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

DailyDate SavedDate() {
    return {Preferences::GetInt(PrefKeys::DailyLastYear), Preferences::GetInt(PrefKeys::DailyLastMonth),
            Preferences::GetInt(PrefKeys::DailyLastDay)};
}

}  // namespace

// ---- the day of the cycle -----------------------------------------------------------------------

TEST(Daily, TheFirstLaunchOpensOnDayOneWithoutABanner) {
    Game g;
    g.Frames(1);
    DailyManager& d = g.Daily();
    EXPECT_EQ(d.currentIndex, 1);
    EXPECT_EQ(SavedDate(), (DailyDate{2027, 3, 10}));
    EXPECT_EQ(Preferences::GetInt(PrefKeys::DailyIndex), 1);
    EXPECT_TRUE(g.Open());
    // Fatal on purpose, because the loop below indexes six buttons.
    ASSERT_EQ(d.btnGetCoin.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ButtonGetCoin& b = *d.btnGetCoin[static_cast<size_t>(i)];
        EXPECT_EQ(Shown(b.block), i != 0) << "only today's button can be pressed";
        EXPECT_EQ(b.day, DayName(i + 1));
        EXPECT_EQ(b.coin, std::to_string(DailyData().days[static_cast<size_t>(i)].coins));
    }
    EXPECT_EQ(g.ads->banners, 0);
}

TEST(Daily, EachStartFindsTodaysDayOfTheCycle) {
    struct Case {
        const char* name;
        DailyDate last;
        // These are separate on purpose: index is the day last reached, collected the day last
        // taken. The missed-day row has reached day 3 with only day 2 taken, and still moves on to
        // 4.
        int index, collected;
        DailyDate today;
        int expectIndex;
        DailyDate expectStored;
        bool open;
    };
    // A later date advances the cycle by exactly one day, whatever the gap: 10 to 17 March turns 2
    // into 3, not 9. Day 6 wraps round to 1. An equal or earlier date changes nothing, so with 10
    // May saved and the clock at 2 May both the index and the saved date stay. Without a saved
    // year, 31 December followed by 2 January still counts as later, although the month number
    // falls from 12 to 1.
    const Case cases[] = {
        {"the same day after collecting", {2027, 3, 10}, 2, 2, {2027, 3, 10}, 2, {2027, 3, 10}, false},
        {"a later day after day 6", {2027, 3, 10}, 6, 6, {2027, 3, 11}, 1, {2027, 3, 11}, true},
        {"the 3rd of the next month after the 20th", {2027, 3, 20}, 2, 2, {2027, 4, 3}, 3, {2027, 4, 3}, true},
        {"a week away advances one day", {2027, 3, 10}, 2, 2, {2027, 3, 17}, 3, {2027, 3, 17}, true},
        {"a day missed still advances one day", {2027, 3, 10}, 3, 2, {2027, 3, 11}, 4, {2027, 3, 11}, true},
        {"the turn of the year", {2027, 12, 31}, 4, 4, {2028, 1, 1}, 5, {2028, 1, 1}, true},
        {"a save without the year, in January", {0, 12, 31}, 4, 4, {2028, 1, 2}, 5, {2028, 1, 2}, true},
        {"a save without the year, same day", {0, 3, 10}, 4, 4, {2027, 3, 10}, 4, {2027, 3, 10}, false},
        {"a clock set back", {2027, 5, 10}, 3, 3, {2027, 5, 2}, 3, {2027, 5, 10}, false},
        {"a clock set back a year", {2027, 5, 10}, 3, 3, {2026, 6, 20}, 3, {2027, 5, 10}, false},
        {"nothing saved", {0, 0, 0}, 0, 0, {2027, 3, 10}, 1, {2027, 3, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.Stored(c.last, c.index, c.collected);
        // The constructor has already pinned 10 March 2027, so the row's own date must replace it
        // before the first frame starts the menu.
        PinDate(c.today.year, c.today.month, c.today.day);
        g.Frames(1);
        EXPECT_EQ(g.Daily().currentIndex, c.expectIndex);
        EXPECT_EQ(Preferences::GetInt(PrefKeys::DailyIndex), c.expectIndex);
        EXPECT_EQ(SavedDate(), c.expectStored);
        EXPECT_EQ(g.Open(), c.open);
        EXPECT_EQ(g.ads->banners, c.open ? 1 : 0) << "a later launch shows a banner under an open window";
        // The start has to write out its new date and index itself, without waiting for a later
        // save.
        EXPECT_FALSE(Preferences::hasUnsavedChanges());
    }
}

TEST(Daily, TheTwentyFifthOfTheNextMonthAdvancesOnceHoweverOftenTheMenuStarts) {
    Game g;
    g.Stored({2027, 3, 20}, 2, 2);
    // Both the month and the day lie ahead of the saved 20 March. The first start moves 2 to 3 and
    // saves 25 April, so the restart finds an equal date and stays at 3.
    PinDate(2027, 4, 25);
    g.Frames(1);
    EXPECT_EQ(g.Daily().currentIndex, 3);
    g.Restart();
    EXPECT_EQ(g.Daily().currentIndex, 3);
    EXPECT_EQ(SavedDate(), (DailyDate{2027, 4, 25}));
}

TEST(Daily, AClockPutBackThenRightAgainOffersNoSecondReward) {
    Game g;
    g.Stored({2027, 5, 10}, 3, 3);
    PinDate(2027, 5, 10);
    // On 2 May the saved 10 May must survive. If the earlier date were stored, the return to the
    // 10th would look like a new day and pay again. Only the 11th moves the index from 3 to 4.
    for (int day : {2, 10}) {
        PinDate(2027, 5, day);
        g.Restart();
        EXPECT_EQ(g.Daily().currentIndex, 3) << "the 5th of " << day;
        EXPECT_FALSE(g.Open());
    }
    PinDate(2027, 5, 11);
    g.Restart();
    EXPECT_EQ(g.Daily().currentIndex, 4);
    EXPECT_TRUE(g.Open());
}

// ---- collecting ---------------------------------------------------------------------------------

TEST(Daily, PressingTodayTwiceGrantsOnceAndFreesTheOtherDays) {
    Game g;
    // The constructor's date is 10 March, one day after this save, so the start advances to day 2
    // with its reward still open.
    g.Stored({2027, 3, 9}, 1, 1);
    Preferences::SetInt(PrefKeys::Coins, 1000);
    Preferences::SetInt(DayName(5), 1);  // an old flag, from an earlier cycle
    Preferences::Save();
    g.Frames(1);
    ASSERT_EQ(g.Daily().currentIndex, 2);
    ButtonGetCoin& today = *g.Daily().TodayButton();
    ASSERT_FALSE(today.err);
    // Brings the running total in line with the 1000 just saved, so the sum expected below has a
    // known base.
    CoinManager::LoadCoins();
    today.Claim();
    today.Claim();
    // The data counts from 0, so days[1] is day 2. A second payment would add the same reward
    // again and fail here.
    EXPECT_EQ(CoinManager::coins, 1000 + DailyData().days[1].coins);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), CoinManager::coins);
    EXPECT_EQ(Preferences::GetInt(DayName(2)), 1);
    // The default of -1 makes a missing key fail instead of passing for a stored 0. Day 5 entered
    // with a 1 and must have been reset along with the others.
    for (int i : {1, 3, 4, 5, 6}) EXPECT_EQ(Preferences::GetInt(DayName(i), -1), 0) << DayName(i);
    EXPECT_TRUE(Shown(today.block));
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
}

TEST(Daily, TheWindowClosesOneAndAHalfSecondsOfRealTimeAfterAClaim) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        Game g;
        g.Frames(1);
        ASSERT_TRUE(g.Open());
        // Any value other than 0 would do: it makes the reset visible. It is still 2 at 1.4
        // seconds, which ties the reset to the closing and not to the claim.
        g.Panel().countVideo = 2;
        Time::timeScale = timeScale;
        g.Daily().TodayButton()->Claim();
        g.Seconds(1.4);
        EXPECT_TRUE(g.Open());
        EXPECT_EQ(g.Panel().countVideo, 2);
        // Brings the total to 1.55 seconds, just past the closing time, while the check before it
        // stood just short of it at 1.4.
        g.Seconds(0.15);
        EXPECT_FALSE(g.Open());
        EXPECT_EQ(g.Panel().countVideo, 0) << "closing re-arms the watch-video count";
        EXPECT_EQ(g.ads->hides, 1);
        Time::timeScale = 1.0f;
    }
}

TEST(Daily, RateOpensTheStorePage) {
    Game g;
    g.Frames(1);
    std::string opened;
    Application::SetUrlOpener([&opened](const std::string& url) {
        opened = url;
        return true;
    });
    StartManager::SetStoreLink("https://store.example/flailstick");
    g.Daily().rateApp();
    // The opener holds a reference to the local string, so it has to be removed before the test
    // returns.
    Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, "https://store.example/flailstick");
}

// ---- the watch-video gift -----------------------------------------------------------------------

TEST(WatchVideo, TheRollsDigitsFollowTheirRulesAndJoinOnlyOnTheLastStep) {
    Game g;
    g.Frames(1);
    WatchVideoGetCoin& roll = g.Roll();
    roll.wvds = nullptr;  // the digits alone
    int bigFirst = 0, total = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        // One roll object serves all forty seeds, so StartRoll must set rolling again after the
        // previous seed's last step cleared it.
        roll.StartRoll();
        for (int step = 1; step <= WatchVideoGetCoin::kLastStep; ++step) {
            roll.RollStep();
            const int first = roll.number[0];
            // The first digit skips 3, 4 and 5, while the other two take anything from 1 to 9.
            EXPECT_TRUE((first >= 0 && first <= 2) || (first >= 6 && first <= 9)) << first;
            for (int i : {1, 2}) EXPECT_TRUE(roll.number[static_cast<size_t>(i)] >= 1 && roll.number[static_cast<size_t>(i)] <= 9);
            bigFirst += first >= 6;
            ++total;
            const bool last = step == WatchVideoGetCoin::kLastStep;
            EXPECT_EQ(roll.rolling, !last);
            EXPECT_EQ(roll.digitsText, last ? roll.DigitsShown() : "");
        }
    }
    // One in nine is about 0.111, so shares from roughly 0.071 to 0.151 pass. The cast keeps the
    // division from being done in integers, which would give 0.
    EXPECT_NEAR(static_cast<double>(bigFirst) / total, 1.0 / 9.0, 0.04) << "a big first digit is the rare one";
}

TEST(WatchVideo, DigitsZeroFiveSevenGrantFiftySeven) {
    Game g;
    g.Stored({2027, 3, 10}, 1, 1);
    g.Frames(1);
    Preferences::SetInt(PrefKeys::Coins, 40);
    Preferences::Save();
    CoinManager::coins = 5;  // stale: the grant starts from the saved total
    WatchVideoGetCoin& roll = g.Roll();
    roll.StartRoll();
    // Puts the roll on its last step without playing it, so ShowDigits joins the chosen digits and
    // pays them at once.
    roll.steps = WatchVideoGetCoin::kLastStep;
    roll.number = {0, 5, 7};
    roll.ShowDigits();
    EXPECT_EQ(roll.digitsText, "057");
    EXPECT_EQ(g.Panel().lastGranted, 57);
    // The digits 057 are worth 57, and 40 + 57 = 97. Starting from the stale 5 would have given
    // 62.
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), 97);
    EXPECT_EQ(CoinManager::coins, 97);
    ASSERT_TRUE(g.Panel().buy && g.Panel().buy->txtTitle);
    const std::string title = g.Panel().buy->txtTitle->text;
    // Compares only the ending, so the wording before the amount can change without breaking the
    // test.
    EXPECT_EQ(title.substr(title.size() - 2), "57");
}

TEST(WatchVideo, TheLastGrantOfTheDayBlocksTheGiftUntilTomorrow) {
    Game g;
    g.Frames(1);
    PanelWatchVideo& p = g.Panel();
    EXPECT_TRUE(p.rewardReady) << "a new install has the gift";
    ASSERT_EQ(p.videoTime, 3);
    // Two of the day's three are used, so the next grant is the last: the label shows 3 - 3 = 0
    // and the gift locks.
    p.countVideo = 2;
    p.GrantVideoCoins(100);
    EXPECT_EQ(p.txtCount->text, "0");
    EXPECT_EQ(Preferences::GetInt(PrefKeys::VideoCount), 3);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::VideoRewardReady), 0);
    EXPECT_FALSE(p.rewardReady);
    EXPECT_TRUE(Shown(p.blockClick));
    EXPECT_TRUE(Shown(p.blockQua));
    EXPECT_FALSE(Shown(p.effetQua));

    struct Visit {
        DailyDate date;
        bool ready;
    };
    // The visits run in this order on the same saved state, spent on 10 March. The same day and
    // the day before leave the gift locked with its count at 3. The 11th arms it and sets the
    // count back to 0.
    const Visit visits[] = {{{2027, 3, 10}, false}, {{2027, 3, 9}, false}, {{2027, 3, 11}, true}};
    for (const Visit& v : visits) {
        PinDate(v.date.year, v.date.month, v.date.day);
        g.Restart();
        SCOPED_TRACE("the " + std::to_string(v.date.day));
        EXPECT_EQ(g.Panel().rewardReady, v.ready);
        EXPECT_EQ(Shown(g.Panel().blockClick), !v.ready);
        EXPECT_EQ(Shown(g.Panel().effetQua), v.ready);
        EXPECT_EQ(g.Panel().countVideo, v.ready ? 0 : 3);
    }
}

TEST(WatchVideo, WithNothingSavedOnALaterDayTheGiftIsArmed) {
    Game g;
    // Stored writes no watch-video keys, so the panel has to arm the gift from their absence and
    // save that state.
    g.Stored({2027, 3, 10}, 1, 1);
    g.Frames(1);
    EXPECT_TRUE(g.Panel().rewardReady);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::VideoRewardReady), 1);
}

TEST(WatchVideo, TheRollKeepsItsPaceInRealTimeAtTimeScaleZero) {
    Game g;
    g.Frames(1);
    Time::timeScale = 0.0f;
    PanelWatchVideo& p = g.Panel();
    p.OnCLickQua();
    p.click_ButtonGet();
    WatchVideoGetCoin& roll = g.Roll();
    EXPECT_TRUE(roll.rolling) << "no video can show: the roll starts at once";
    EXPECT_TRUE(roll.imgBlockOnRandomCoin->enabled());
    // The full roll lasts its number of steps times the time per step, so the waits below follow
    // if either value changes.
    const double length = WatchVideoGetCoin::kLastStep * roll.durationFrame;
    g.Seconds(length * 0.5);
    EXPECT_TRUE(roll.rolling);
    // Halfway through, several steps must have passed, which rules out a roll that waits and then
    // jumps to its end.
    EXPECT_GT(roll.steps, 5);
    g.Seconds(length * 0.5 + 0.2);
    EXPECT_FALSE(roll.rolling);
    EXPECT_EQ(roll.steps, WatchVideoGetCoin::kLastStep);
    EXPECT_FALSE(roll.imgBlockOnRandomCoin->enabled());
    EXPECT_EQ(p.countVideo, 1);
    EXPECT_EQ(p.txtCount->text, "2");
    // The digits can start with zeros, as in 057, and stoi drops them before the comparison with
    // the amount granted.
    EXPECT_EQ(std::to_string(p.lastGranted), std::to_string(std::stoi(roll.digitsText)));
    Time::timeScale = 1.0f;
}

TEST(WatchVideo, ARewardedVideoComesFirstAndOnlyAnEarnedOneRolls) {
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "earned" : "skipped");
        Game g;
        g.Frames(1);
        g.ads->videoAvailable = true;
        PanelWatchVideo& p = g.Panel();
        p.OnCLickQua();
        p.click_ButtonGet();
        // The second press comes while the first video is unanswered and must not ask the service
        // for another.
        p.click_ButtonGet();
        EXPECT_EQ(g.ads->videos, 1) << "one video however often the button is pressed";
        EXPECT_FALSE(g.Roll().rolling);
        g.Frames(3);
        // Calling an empty std::function would throw, so the test stops here if no callback was
        // kept.
        ASSERT_TRUE(g.ads->pending);
        // The test plays the ad service's part here and reports the end of the video.
        g.ads->pending(earned);
        EXPECT_EQ(g.Roll().rolling, earned);
        // The wait has to end for a skipped video too, not only when a roll follows.
        EXPECT_FALSE(p.videoPending());
    }
}
