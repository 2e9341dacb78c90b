#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/services/application.hpp"
#include "platform/services/presentation.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/canvas.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs {
namespace {

TEST(OpenUrl, OnlyHttpAndHttpsAddressesOpen) {
    std::vector<std::string> opened;
    // The recording opener takes the place of the real one, so no browser starts. It holds a
    // reference to the local `opened`, which is why it must be removed before the test returns.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is matched without regard to case, and something must follow it. Raw bytes
    // outside printable ASCII are refused, as are spaces, so an accented letter passes only in its
    // percent-encoded form.
    const Case cases[] = {
        {"https://example.com/game", true}, {"http://example.com", true}, {"HTTPS://EXAMPLE.COM", true},
        {"ftp://example.com", false},       {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
        {"", false},                         {"https://", false},           {"https://a b.com", false},
        {"market://details?id=x", false},
        {"https://example.com/caf\xc3\xa9", false}, {"https://example.com/caf%C3%A9", true},
        {"https://example.com/\x7f", false}, {"https://example.com/\ttab", false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each address keeps the error count at exactly one for a refusal and
        // zero otherwise.
        LogCapture log;
        opened.clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(log.count(LogLevel::Error), c.opens ? 0 : 1) << c.url;
        if (!c.opens) {
            EXPECT_TRUE(log.contains("not an http or https address")) << c.url;
        }
    }
    Application::SetUrlOpener(nullptr);
}

TEST(OpenUrl, ALongAddressIsRefusedAndARefusedOneIsLoggedEscaped) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::string base = "https://example.com/";
    // `base` is 20 characters, so with a limit of 2048 this adds 2028 letters and lands exactly on
    // the limit. One more letter, below, is refused.
    EXPECT_TRUE(Application::OpenURL(base + std::string(Application::kMaxUrlLength - base.size(), 'a')));
    {
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL(base + std::string(Application::kMaxUrlLength - base.size() + 1, 'a')));
        EXPECT_TRUE(log.contains("longer than 2048")) << log.text();
    }
    {
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL("https://x.com/\n\x1b[2J\"\xff"));
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        // The log shows the newline, escape byte and 0xff as hex and puts a backslash before the
        // quote. A raw escape byte could change the terminal that displays the log.
        EXPECT_TRUE(log.contains(R"("https://x.com/\x0a\x1b[2J\"\xff")")) << log.text();
        EXPECT_EQ(log.text().find('\x1b'), std::string::npos);
    }
    // Just the address of exactly the permitted length reached the opener.
    EXPECT_EQ(opened.size(), 1u);
    Application::SetUrlOpener(nullptr);
}

TEST(Presentation, HeadlessInstallsEverySystemAndSavesAScreenshot) {
    test::TestRuntime t;
    PresentationConfig config;
    config.headless = true;
    config.width = 400;
    config.height = 240;
    std::string error;
    ASSERT_TRUE(InstallPresentation(*t.rt, config, &error)) << error;
    EXPECT_NE(Runtime::System<InputSystem>(), nullptr);
    EXPECT_NE(Runtime::System<UiSystem>(), nullptr);
    EXPECT_NE(Runtime::System<RenderSystem>(), nullptr);
    ASSERT_NE(Runtime::System<AudioSystem>(), nullptr);
    EXPECT_FALSE(Runtime::System<AudioSystem>()->hasDevice());  // headless: the null backend
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 240);
    t.Step(2);

    const std::string path = ::testing::TempDir() + "presentation_shot.png";
    ASSERT_TRUE(SaveScreenshot(path));
    // The file is read back through SDL_image to prove it is a real picture of the configured
    // size. The surface belongs to the caller and must be freed.
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 400);
    EXPECT_EQ(png->h, 240);
    SDL_FreeSurface(png);

    LogCapture log;
    EXPECT_FALSE(SaveScreenshot("/no/such/folder/shot.png"));
    EXPECT_TRUE(log.contains("/no/such/folder/shot.png"));
}

TEST(Presentation, WithoutADisplayItSaysSoAndHowToRunHeadless) {
    // A driver that does not exist, and no display server at all (SDL would otherwise settle on an
    // invisible off-screen window).
    struct Case {
        const char* videoDriver;  // null: unset
        const char* display;
    };
    const Case cases[] = {{"no_such_video_driver", nullptr}, {nullptr, nullptr}};
    const char* savedDisplay = std::getenv("DISPLAY");
    // The value is copied because later changes to the environment may invalidate the pointer from
    // `getenv`. Afterwards the pointer serves only to tell a variable that was unset from one that
    // was empty.
    const std::string display = savedDisplay ? savedDisplay : "";
    const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string wayland = savedWayland ? savedWayland : "";
    for (const Case& c : cases) {
        if (c.videoDriver) setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        test::TestRuntime t;
        std::string error;
        EXPECT_FALSE(InstallPresentation(*t.rt, PresentationConfig{}, &error));
        // Cleared before the next case, which needs SDL to choose a driver by itself.
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        // A failed install must not leave a render system registered.
        EXPECT_EQ(Runtime::System<RenderSystem>(), nullptr);
    }
    if (savedDisplay) setenv("DISPLAY", display.c_str(), 1);
    if (savedWayland) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

// Keeps every pause callback in order. Comparing the whole list catches a repeated or missing
// call, which a single flag would hide.
class PauseProbe final : public Component {
public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(PlatformEventsTest, BackgroundForegroundQuitAndKeysReachTheGame) {
    test::TestRuntime t;
    t.rt->AddSystem<PlatformEvents>();
    t.rt->AddSystem<InputSystem>();
    auto& probe = GameObject::Create("Probe").AddComponent<PauseProbe>();
    // Events wait in SDL's queue until the next `Step`, so a check placed before that step would
    // still see the old state.
    auto push = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    push(SDL_APP_WILLENTERBACKGROUND);
    push(SDL_APP_WILLENTERBACKGROUND);  // said twice, told once
    t.Step();
    push(SDL_APP_DIDENTERFOREGROUND);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&key);
    t.Step();
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_W));
    EXPECT_EQ(Input::GetAxis("MoveY"), 1.0f);
    EXPECT_FALSE(t.rt->quitRequested());
    push(SDL_QUIT);
    t.Step();
    EXPECT_TRUE(t.rt->quitRequested());
}

// Leaving the game by any road pauses it once, and it comes back only when every road is walked back.
TEST(AppLifecycleTest, FocusMinimisingAndTheBackgroundEachHoldThePause) {
    test::TestRuntime t;
    AppLifecycle& life = t.rt->AddSystem<AppLifecycle>();
    auto& probe = GameObject::Create("Probe").AddComponent<PauseProbe>();
    using W = WindowChange;
    life.Apply(W::FocusGained);  // a window that starts focused says nothing new
    // Losing focus pauses the game, and minimising adds a second reason without a second callback.
    // Regaining focus removes one reason, so the pause holds until `Restored` removes the other.
    // The background then pauses and resumes it once more, giving true, false, true, false.
    life.Apply(W::FocusLost);
    life.Apply(W::Minimized);
    life.Apply(W::FocusGained);
    EXPECT_TRUE(life.paused()) << "still minimised";
    life.Apply(W::Restored);
    life.Apply(W::Background);
    life.Apply(W::Foreground);
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false, true, false}));
    WindowChange c{};
    // Names must match exactly. The result says whether the name is known, and the change itself
    // comes back through `c`.
    EXPECT_TRUE(AppLifecycle::ChangeNamed("minimized", c));
    EXPECT_EQ(c, W::Minimized);
    EXPECT_FALSE(AppLifecycle::ChangeNamed("minimised", c));
}

TEST(WindowMemoryTest, TheWindowComesBackAsItWasLeftUnlessTheCommandLineSaysOtherwise) {
    test::TestRuntime t;
    const auto dir = std::filesystem::temp_directory_path() / ("fs-window-" + std::to_string(::getpid()));
    // A private folder keeps the test away from the player's real preferences.
    ASSERT_TRUE(Preferences::Open(dir.string()));
    PresentationConfig fresh;
    WindowMemory::Recall(fresh, false);
    EXPECT_EQ(fresh.width, 1280) << "nothing remembered: the defaults";
    EXPECT_FALSE(fresh.fullscreen);

    WindowMemory::Remember(1600, 900, false);
    WindowMemory::Remember(1920, 1080, true);  // fullscreen: the windowed size is kept
    PresentationConfig back;
    WindowMemory::Recall(back, false);
    EXPECT_EQ(back.width, 1600);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
    PresentationConfig given;
    given.width = 800;
    given.height = 600;
    // The second argument says that the size was given on the command line, so the remembered 1600
    // by 900 must not replace it.
    WindowMemory::Recall(given, true);
    EXPECT_EQ(given.width, 800) << "--window wins";

    // A stored width of 100000 is not believed, and the default 1280 is used instead of an
    // unusable window.
    Preferences::SetInt(WindowMemory::kWidthKey, 100000);  // a damaged store
    Preferences::SetInt(WindowMemory::kFullscreenKey, 0);
    PresentationConfig sane;
    WindowMemory::Recall(sane, false);
    EXPECT_EQ(sane.width, 1280);
    EXPECT_FALSE(sane.fullscreen);
    // The store is closed before its folder is deleted.
    Preferences::Close();
    std::filesystem::remove_all(dir);
}

TEST(VibrationTest, WithoutADeviceItIsCountedAndDoesNothing) {
    // The counter is shared by the process, so the test compares the difference rather than a
    // fixed total.
    int before = Vibration::requestCount();
    Vibration::Vibrate(50);
    EXPECT_EQ(Vibration::requestCount(), before + 1);
}

}  // namespace
}  // namespace fs
