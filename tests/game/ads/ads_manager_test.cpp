/*
 * Tests how AdsManager reads its marked-up configuration, drives the ad layer and sets up its
 * panels, then covers the simulated ad layer, the review prompt, the social panel and the
 * leaderboard sign-in. Most tests build an AdsRun, a headless game whose ad layer is a
 * RecordingAds, step it with Frames, and compare the recorded calls with kSequence. Tests that
 * fetch use a local server and wait in real time, while the rest call the manager directly. A
 * manager's address must be set before the first frame, which is when its start-up work begins.
 */
#include "game/services/ads_manager.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "game/services/social_panel.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/services/ads_sdk.hpp"
#include "platform/services/application.hpp"
#include "platform/services/social.hpp"
#include "platform/store/preferences.hpp"
#include "tests/platform/net/local_server.hpp"

namespace fs {
namespace {

// ---- the document -------------------------------------------------------------------------------

TEST(ExtractBetween, FollowsTheMarkers) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"x<a>value</a>y", "value"},
        {"value</a>", ""},                      // start missing
        {"<a>value", ""},                       // end missing
        {"</a> then <a>value", ""},             // end only before start
        {"<a></a>", ""},                        // empty value
        {"<a>one</a><a>two</a>", "one"},        // repeated: the first start, the first end after it
        {"<a>x<a>y</a>", "x<a>y"},              // a second start inside is part of the value
        {"</a><a>v</a>", "v"},                  // an end before the start is skipped
        {"<b>2</b> text <a>1</a> more", "1"},   // other text and other values around, any order
        {"", ""},
    };
    // The text is printed with a failure, because the rows share this one line and would otherwise
    // look alike.
    for (const auto& c : cases) EXPECT_EQ(ExtractBetween(c.text, "<a>", "</a>"), c.expected) << c.text;
}

// The comparison is exact: another case, a space on either side or an extra letter all leave the
// switch off, and so does an empty value, which is what a missing marker gives.
TEST(SwitchWord, OnlyTheExactWordIsOn) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"on", true}, {"On", false}, {"ON", false}, {" on", false}, {"on ", false}, {"", false}, {"onn", false}, {"off", false}};
    for (const auto& c : cases) EXPECT_EQ(AdsManager::IsSwitchOn(c.value), c.on) << '"' << c.value << '"';
}

// Values read from any document are pieces of it, and nothing crashes.
TEST(ExtractBetween, FuzzedDocumentsGiveSubstrings) {
    // Whole markers mixed with lone brackets, a line break and a byte that is not valid UTF-8, so
    // that joined pieces give unclosed, nested and reversed markers.
    const char* pieces[] = {"[AppKey]", "[/AppKey]", "[Body]", "[/Body]", "[MoreGameSwitch]", "[/MoreGameSwitch]", "on", "x", "",
                            "[", "]", "/", "\n", "\xff"};
    // A fixed seed gives the same 3000 documents on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string doc;
        // From 0 to 11 pieces, so the empty document is covered too.
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) doc += pieces[rng() % std::size(pieces)];
        for (const ConfigMarker& m : {config_markers::AppKey, config_markers::Body, config_markers::MoreGameSwitch}) {
            const std::string v = ExtractBetween(doc, m.start, m.end);
            // An empty value is found at position 0 of any document, so a missing marker passes
            // here. The check catches text that was altered or joined from separate places.
            EXPECT_NE(doc.find(v), std::string::npos) << doc;
            EXPECT_LE(v.size(), doc.size());
        }
    }
}

// ---- the manager in a headless run --------------------------------------------------------------

// Records every call the manager makes of the ad layer.
class RecordingAds final : public AdsSdk {
public:
    // One string per call, in call order, with the arguments a test cares about after a colon.
    // Tests compare the whole vector, so an extra, missing or reordered call fails them.
    std::vector<std::string> calls;
    // What IsRewardedVideoAvailable answers. It starts false, so a test that wants a rewarded
    // video has to set it.
    bool available = false;
    const char* mode() const override { return "recording"; }
    void Init(const std::string& key) override { calls.push_back("init:" + key); }
    // Records the first unit only. With an empty key and the unit rewardedVideo the entry is
    // "initUnits::rewardedVideo", the two colons enclosing the empty key.
    void InitForAdUnits(const std::string& key, const std::vector<std::string>& units) override {
        calls.push_back("initUnits:" + key + ":" + (units.empty() ? "" : units[0]));
    }
    void TrackNetworkState(bool on) override { calls.push_back(on ? "track:on" : "track:off"); }
    void LoadInterstitial() override { calls.push_back("loadInterstitial"); }
    void ShowInterstitial() override { calls.push_back("showInterstitial"); }
    void LoadBanner(BannerSize, BannerPosition p) override { calls.push_back(p == BannerPosition::Bottom ? "banner:bottom" : "banner:top"); }
    void HideBanner() override { calls.push_back("hideBanner"); }
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause:on" : "pause:off"); }
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowRewardedVideo() override { calls.push_back("showRewarded"); }
};

// Accepts the content registration without registering anything, so the session can start for
// tests that need no game content.
ContentHooks NoContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string&, std::string&) { return true; };
    return hooks;
}

// A headless game with the recorder installed as its ad layer. The ad system owns the recorder,
// and ads only points at it, so the pointer must not be used after another layer is installed.
struct AdsRun : HeadlessGame {
    RecordingAds* ads = nullptr;
    AdsRun() : HeadlessGame(NoContent(), FLAILSTICK_CONTENT_DIR) {
        EXPECT_TRUE(session()) << error();
        auto owned = std::make_unique<RecordingAds>();
        // Taken before the move, which leaves owned empty.
        ads = owned.get();
        Runtime::System<AdsSystem>()->Use(std::move(owned));
    }
    // Creates a manager on an object of its own. The address and fetch options are assigned after
    // AddComponent, which works because the manager does not read them until a later frame.
    // Callers must therefore make any further change before running frames.
    AdsManager& Manager(const std::string& url = "", const char* name = "Ads") {
        GameObject& go = GameObject::Create(name);
        DontDestroyOnLoad(go);
        AdsManager& m = go.AddComponent<AdsManager>();
        m.url = url;
        m.fetchOptions = HttpOptions{1000, 1500, 64 * 1024, 3};
        return m;
    }
    // Frames until the manager is configured or `limit` seconds of real time have passed.
    int FramesUntilConfigured(AdsManager& m, double limit = 5.0) {
        // Real time and not game time, because the server answers on the real clock however fast
        // the frames run.
        const auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        while (!m.configured() && std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < limit) {
            Frames(1);
            ++frames;
            // Gives the request time to progress; without the pause the loop would spin through
            // frames at full speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Also reached when the limit runs out, so callers have to check configured() themselves.
        return frames;
    }
};

// The calls a manager makes at start-up, in order. The downloaded key changes only the first
// entry: "key-123" gives "init:key-123", and no configuration gives "init:".
const std::vector<std::string> kSequence(const std::string& key) {
    return {"init:" + key, "loadInterstitial", "track:on", "banner:bottom"};
}

// With an empty address a single frame is enough to configure the manager, and the client has no
// request pending afterwards.
TEST(AdsManager, WithoutAnAddressNothingIsFetchedAndTheSequenceStillRuns) {
    AdsRun run;
    AdsManager& m = run.Manager();
    run.Frames(1);
    EXPECT_TRUE(m.configured());
    EXPECT_EQ(run.ads->calls, kSequence(""));
    EXPECT_EQ(Runtime::System<HttpSystem>()->client().pending(), 0);
}

TEST(AdsManager, FetchesAndAppliesTheDocument) {
    testing::LocalServer server;
    AdsRun run;
    AdsManager& m = run.Manager(server.Url("/good"));
    run.FramesUntilConfigured(m);
    // Stops the test here if the wait ran out, since the field checks below would only repeat that
    // one failure.
    ASSERT_TRUE(m.configured());
    EXPECT_EQ(m.AppKey, "key-123");
    EXPECT_EQ(m.UrlMoreGame, "https://example.com/more");
    EXPECT_EQ(m.Body, "Hello fighters");
    EXPECT_EQ(m.UrlRateUs, "https://example.com/rate");
    EXPECT_EQ(m.UrlFeedBack, "https://example.com/feedback");
    EXPECT_EQ(m.UrlSuspend, "https://example.com/new");
    EXPECT_EQ(m.Isfreed, "on");
    EXPECT_EQ(m.IsIsuspend, "off");
    EXPECT_EQ(m.IsMoreGame, "on");
    EXPECT_EQ(run.ads->calls, kSequence("key-123"));
}

// Control bytes, a zero byte, stray and half-written markers: each value is what its own markers
// hold, the rest stay empty, and the sequence runs as for any document.
TEST(AdsManager, AMalformedDocumentGivesOnlyWhatItsMarkersHold) {
    testing::LocalServer server;
    AdsRun run;
    AdsManager& m = run.Manager(server.Url("/malformed"));
    run.FramesUntilConfigured(m);
    ASSERT_TRUE(m.configured());
    EXPECT_EQ(m.configText.size(), 36u) << "the zero byte and what follows it are kept";
    // Only [AppKey] and [/AppKey] delimit this value, so the stray end of Body and the
    // half-written start marker inside it are kept as plain text. Body stays empty because no
    // start marker comes before its end.
    EXPECT_EQ(m.AppKey, "\x01\xff[/Body][AppKey");
    for (const std::string* v : {&m.UrlMoreGame, &m.Body, &m.UrlRateUs, &m.UrlFeedBack, &m.UrlSuspend, &m.Isfreed, &m.IsIsuspend,
                                 &m.IsMoreGame})
        EXPECT_TRUE(v->empty()) << *v;
    EXPECT_EQ(run.ads->calls, kSequence(m.AppKey));
}

// Each address gets a fresh run, because a second live manager in the same run would be refused.
// Whatever way the download fails, the manager must end up configured with empty values and still
// go through the start-up calls with an empty key.
TEST(AdsManager, AFailedDownloadEndsInTimeWithAnEmptyConfigurationAndTheBanner) {
    testing::LocalServer server;
    const std::string urls[] = {server.Url("/slow"), testing::RefusedUrl(), server.Url("/missing"), server.Url("/huge"),
                                server.Url("/huge-chunked"), server.Url("/loop"), server.Url("/partial")};
    for (const std::string& url : urls) {
        AdsRun run;
        AdsManager& m = run.Manager(url);
        const auto t0 = std::chrono::steady_clock::now();
        const int frames = run.FramesUntilConfigured(m);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_TRUE(m.configured()) << url;
        // Tighter than the 5 seconds FramesUntilConfigured allows, so a download that ends late
        // fails here even though the manager did get configured.
        EXPECT_LT(took, 2.5) << url;
        EXPECT_GT(frames, 1) << url;  // frames went on while the request was out
        EXPECT_TRUE(m.configText.empty()) << url;
        EXPECT_TRUE(m.AppKey.empty()) << url;
        EXPECT_EQ(run.ads->calls, kSequence("")) << url;
    }
}

// Thirty frames must advance the frame count by exactly 30 while the answer is still out, which
// shows that a frame does not wait for the request.
TEST(AdsManager, FramesKeepComingWhileTheRequestIsPending) {
    testing::LocalServer server;
    AdsRun run;
    AdsManager& m = run.Manager(server.Url("/slow"));
    const auto before = Time::frameCount;
    for (int i = 0; i < 30; ++i) run.Frames(1);
    EXPECT_FALSE(m.configured());
    EXPECT_EQ(Time::frameCount - before, 30);
}

// A panel shows when its switch is exactly "on" and its preference does not hide it. With
// FeedbackSwitch on, feedbackSent 0 shows the feedback panel and 1 keeps it hidden. The suspend
// panel follows its switch alone: its row sets both preferences to 1 and still expects it to show.
TEST(AdsManager, PanelsFollowTheSwitchesAndThePreferences) {
    const struct {
        const char* doc;
        int feedbackSent, moreHidden;
        bool feedback, more, suspend;
    } cases[] = {
        {"[AppKey]k[/AppKey]", 0, 0, false, false, false},
        {"[FeedbackSwitch]on[/FeedbackSwitch]", 0, 0, true, false, false},
        {"[FeedbackSwitch]on[/FeedbackSwitch]", 1, 0, false, false, false},
        {"[FeedbackSwitch]On[/FeedbackSwitch]", 0, 0, false, false, false},
        {"[MoreGameSwitch]on[/MoreGameSwitch]", 0, 0, false, true, false},
        {"[MoreGameSwitch]on[/MoreGameSwitch]", 0, 1, false, false, false},
        {"[SuspendSwitch]on[/SuspendSwitch]", 1, 1, false, false, true},
        {"[SuspendSwitch] on[/SuspendSwitch]", 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        AdsRun run;
        Preferences::SetInt(PrefKeys::FeedbackSent, c.feedbackSent);
        Preferences::SetInt(PrefKeys::MoreGamesHidden, c.moreHidden);
        AdsManager& m = run.Manager();
        GameObject& feedback = GameObject::Create("feedback");
        GameObject& suspend = GameObject::Create("suspend");
        GameObject& more = GameObject::Create("more");
        m.AttachPanels(&feedback, &suspend, &more);
        // Attaching alone must hide all three, so that no panel appears before the configuration
        // is known.
        EXPECT_FALSE(feedback.activeSelf() || suspend.activeSelf() || more.activeSelf()) << "shown before the document: " << c.doc;
        // Applied directly, so these cases need neither a server nor a frame.
        m.ApplyConfiguration(c.doc);
        EXPECT_EQ(feedback.activeSelf(), c.feedback) << c.doc;
        EXPECT_EQ(more.activeSelf(), c.more) << c.doc;
        EXPECT_EQ(suspend.activeSelf(), c.suspend) << c.doc;
    }
}

TEST(AdsManager, PanelButtonsStoreTheirPreferences) {
    AdsRun run;
    AdsManager& m = run.Manager();
    run.Frames(1);
    // Clears the unsaved flag, so that the change seen after FeedbackGame can only be its own.
    Preferences::Save();
    m.FeedbackGame();
    EXPECT_EQ(Preferences::GetInt(PrefKeys::FeedbackSent), 1);
    EXPECT_TRUE(Preferences::hasUnsavedChanges());  // left for the next save
    // Unlike FeedbackGame this one saves, and the save also writes the FeedbackSent value left
    // pending above.
    m.CloseMoreGames();
    EXPECT_EQ(Preferences::GetInt(PrefKeys::MoreGamesHidden), 1);
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
}

// The links come from the network: the panels' buttons open http(s) ones and refuse the rest in one line each.
TEST(AdsManager, PanelButtonsOpenOnlyHttpLinks) {
    AdsRun run;
    AdsManager& m = run.Manager();
    run.Frames(1);
    m.ApplyConfiguration("[MoreGame]https://example.com/more[/MoreGame][Feedback]javascript:alert(1)[/Feedback]"
                         "[Suspend]file:///etc/passwd[/Suspend]");
    std::vector<std::string> opened;
    // Stands in for the system browser and keeps each address that gets through.
    Application::SetUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Opened only now, so the count below covers the three button presses and nothing from
    // start-up.
    LogCapture log;
    m.OpenMoreGames();
    m.FeedbackGame();
    m.SusspendGame();
    // The opener refers to the local vector and is set through a static call, so it has to be
    // removed before the vector goes out of scope.
    Application::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/more"});
    // One error each for the javascript and file links; the https link logs none.
    EXPECT_EQ(log.count(LogLevel::Error), 2) << log.text();
}

// Saving the starting 5 first means the unsaved flag at the end comes from the reward, which
// raises the credit to 7.
TEST(AdsManager, RewardedEndAddsTwoCreditsWithoutSaving) {
    AdsRun run;
    AdsManager& m = run.Manager();
    Preferences::SetInt(PrefKeys::VideoCredit, 5);
    Preferences::Save();
    m.OnRewardedEnded();
    EXPECT_EQ(Preferences::GetInt(PrefKeys::VideoCredit), 7);
    EXPECT_TRUE(Preferences::hasUnsavedChanges());
}

TEST(AdsManager, RewardedCloseReinitialisesAndReportsTheReward) {
    AdsRun run;
    AdsManager& m = run.Manager("", "Ads");
    run.Frames(1);
    // Drops the start-up calls, so the final comparison holds only what the rewarded video caused.
    run.ads->calls.clear();
    EXPECT_FALSE(m.ShowRewardedVideo([](bool) {}));  // nothing available
    run.ads->available = true;
    // Optional, so that a callback that never ran can be told from one that reported false.
    std::optional<bool> earned;
    EXPECT_TRUE(m.ShowRewardedVideo([&](bool e) { earned = e; }));
    // The layer's two events are fired by hand in playing order: ended earns the reward, then
    // closed follows. The refused first attempt leaves no entry, so showRewarded appears once.
    run.ads->onRewardedEnded();
    run.ads->onRewardedClosed();
    EXPECT_EQ(earned, true);
    EXPECT_EQ(run.ads->calls, (std::vector<std::string>{"showRewarded", "initUnits::rewardedVideo", "track:on"}));
}

// The refusal happens inside AddComponent, before any frame: the first manager stays the Instance,
// and the second logs one error and makes no ad calls of its own in the frames that follow.
TEST(AdsManager, ASecondLiveInstanceIsRefused) {
    AdsRun run;
    AdsManager& first = run.Manager("", "First");
    LogCapture log;
    AdsManager& second = run.Manager("", "Second");
    EXPECT_EQ(AdsManager::Instance.get(), &first);
    EXPECT_TRUE(second.refused());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("a second AdsManager")) << log.text();
    run.Frames(2);
    EXPECT_EQ(run.ads->calls, kSequence(""));  // one sequence only
}

TEST(AdsManager, PassesTheApplicationPause) {
    AdsRun run;
    run.Manager();
    run.Frames(1);
    // Removes the start-up calls, leaving only the two pause notices to compare.
    run.ads->calls.clear();
    Runtime::Current().SendApplicationPause(true);
    Runtime::Current().SendApplicationPause(false);
    EXPECT_EQ(run.ads->calls, (std::vector<std::string>{"pause:on", "pause:off"}));
}

// ---- the simulated layer, on the manual clock ----------------------------------------------------

TEST(SimulatedAds, InterstitialLoadsInThirtySecondsAndClosesAfterAFew) {
    AdsRun run;
    // Replaces the recorder before the manager is created, so run.ads is not used in this test.
    Runtime::System<AdsSystem>()->Use(std::make_unique<SimulatedAds>());
    AdsManager& m = run.Manager();
    int closed = 0;
    run.Frames(1);
    AdsSdk& sdk = Runtime::System<AdsSystem>()->sdk();
    // The manager's own handler is kept and called from the new one, so the test can count
    // closings without cutting the manager off. This has to come after the first frame, once the
    // manager has set its handler.
    auto registered = sdk.onInterstitialClosed;
    sdk.onInterstitialClosed = [&, registered] { ++closed; registered(); };
    // Asked for before the load time has passed, so no ad may appear.
    m.ShowInterstitial();
    run.Frames(1);
    EXPECT_FALSE(sdk.screen().interstitial);  // not loaded yet
    run.Seconds(SimulatedAds::kInterstitialLoad + 0.1);
    EXPECT_TRUE(sdk.screen().banner);
    Time::timeScale = 0.0f;  // a frozen fight: the ad still runs on real time
    m.ShowInterstitial();
    run.Frames(1);
    ASSERT_TRUE(sdk.screen().interstitial);
    EXPECT_FALSE(sdk.screen().closable);
    // Pressed while the ad is not yet closable, so it must do nothing. If it closed the ad, the
    // closable check after the wait would fail.
    sdk.PressClose();
    run.Seconds(SimulatedAds::kCloseAfter);
    EXPECT_TRUE(sdk.screen().closable);
    sdk.PressClose();
    run.Frames(1);
    EXPECT_FALSE(sdk.screen().interstitial);
    EXPECT_EQ(closed, 1);
    // The ad must leave the frozen time scale as it found it.
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The time scale is static, so it is put back for whatever runs next in this process.
    Time::timeScale = 1.0f;
}

// ---- review, sharing and sign-in -----------------------------------------------------------------

class FailingReview final : public StoreReview {
public:
    int launches = 0;
    // Answers at once with an error, so a caller gets its result before this call returns.
    void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override {
        ReviewRequestResult r;
        r.error = "no store";
        done(r);
    }
    // Counts the launch and still reports completion, so that a wrong launch shows up as a failed
    // check and not as a flow that never ends.
    void LaunchReviewFlow(const ReviewInfo&, std::function<void()> done) override {
        ++launches;
        done();
    }
};

// Each pass stands for one start of the game: a new object counts itself, and the count carries
// over through the preferences. The array is indexed from zero, so start 5 reads asks[4], which is
// true.
TEST(Reviewr, AsksOnTheFirstThirdAndFifthStart) {
    AdsRun run;
    SocialSystem* social = SocialSystem::Current();
    social->SetInteractive(true);
    int shown = 0;
    // Closes the prompt as soon as it is shown, so the review flow can finish without a player.
    social->SetReviewPresenter([&](std::function<void()> closed) { ++shown; closed(); });
    const bool asks[] = {true, false, true, false, true, false, false};
    for (int start = 1; start <= 7; ++start) {
        GameObject& go = GameObject::Create("Review");
        Reviewr& r = go.AddComponent<Reviewr>();
        run.Frames(4);
        EXPECT_EQ(r.count(), start);
        EXPECT_EQ(r.launched(), asks[start - 1]) << start;
        Destroy(go);
        run.Frames(1);
    }
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(Preferences::hasUnsavedChanges());  // the count waits for the next save
}

// A first start would normally ask, as the test above shows, so only the failed request keeps the
// review from launching. The start is counted all the same.
TEST(Reviewr, AFailedRequestLaunchesNothing) {
    AdsRun run;
    auto failing = std::make_unique<FailingReview>();
    FailingReview* review = failing.get();
    SocialSystem::Current()->UseReview(std::move(failing));
    GameObject& go = GameObject::Create("Review");
    Reviewr& r = go.AddComponent<Reviewr>();
    run.Frames(3);
    EXPECT_EQ(r.count(), 1);
    EXPECT_FALSE(r.launched());
    EXPECT_EQ(review->launches, 0);
}

// The second pass builds a new panel in the same run. Its covers start hidden because the unlock
// of the first pass was stored, not because the old panel is still there.
TEST(SocialPanel, CoversUntilUnlockedAndStaysUnlocked) {
    AdsRun run;
    for (int start = 0; start < 2; ++start) {
        GameObject& go = GameObject::Create("Social");
        GameObject& window = GameObject::Create("window");
        GameObject& coverA = GameObject::Create("blockInvite");
        GameObject& coverB = GameObject::Create("blockShare");
        // The window and covers are assigned between BeginBuild and EndBuild, so the panel has its
        // references by the time the build ends.
        run.session()->runtime().BeginBuild();
        SocialPanel& s = go.AddComponent<SocialPanel>();
        s.faceWindow = window;
        s.blockInvite = coverA;
        s.blockShare = coverB;
        run.session()->runtime().EndBuild();
        run.Frames(1);
        EXPECT_FALSE(window.activeSelf());
        EXPECT_EQ(coverA.activeSelf(), start == 0);
        EXPECT_EQ(coverB.activeSelf(), start == 0);
        if (start == 0) {
            s.UnlockShareAndInvite(true);
            EXPECT_FALSE(coverA.activeSelf() || coverB.activeSelf());
            EXPECT_FALSE(Preferences::hasUnsavedChanges());  // flushed at once
        }
        Destroy(go);
        run.Frames(1);
    }
}

// Sign-in is asked for only when the connectivity address answers. A refused connection and an
// empty address both leave it unasked.
TEST(LeaderboardController, SignsInOnlyAfterTheConnectivityCheck) {
    testing::LocalServer server;
    const struct {
        std::string url;
        bool asked;
    } cases[] = {{server.Url("/good"), true}, {testing::RefusedUrl(), false}, {"", false}};
    for (const auto& c : cases) {
        AdsRun run;
        GameObject& go = GameObject::Create("Board");
        run.session()->runtime().BeginBuild();
        LeaderboardController& l = go.AddComponent<LeaderboardController>();
        l.connectivityUrl = c.url;
        // Shorter than the 2 seconds the loop below allows, so a check that times out can still
        // finish within the wait.
        l.timeoutMs = 1000;
        run.session()->runtime().EndBuild();
        const auto t0 = std::chrono::steady_clock::now();
        // Bounded in real time, as the check goes over a real connection. An empty address skips
        // the wait, and the three frames after the loop are then all the controller gets.
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < 2.0 &&
               !(c.url.empty() || (l.checked() && (!l.signInAsked() || !SocialSystem::Current())))) {
            run.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run.Frames(3);
        EXPECT_EQ(l.signInAsked(), c.asked) << c.url;
        EXPECT_FALSE(l.signedIn());  // desktops report "not available"
    }
}

}  // namespace
}  // namespace fs
