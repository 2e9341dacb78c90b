/*
 * Starts real headless sessions on a throwaway content folder and checks them from the outside.
 * Each test writes a settings file, passes the folders to `GameSession::Start` through
 * `LaunchOptions`, then advances the game one `Frame` at a time and ends with `Quit`. One test
 * injects keys and buttons and reads the axes they drive; the Linux one watches which shared
 * libraries the process has mapped. Input state, environment variables and mapped libraries belong
 * to the whole process, so the tests release or unset what they changed, and skip where a library
 * is already loaded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/audio/audio_system.hpp"
#include "platform/input/input.hpp"
#include "platform/net/http_get.hpp"
#include "platform/run/game_session.hpp"

using namespace fs;

namespace {
namespace fsys = std::filesystem;

// A content folder holding only a settings file, and a data folder, both removed afterwards.
struct TempContent {
    // The folder name joins the running test's name and the process id, so tests running side by
    // side do not share files. It can only be built inside a running test, because
    // `current_test_info()` is null elsewhere.
    explicit TempContent(const std::string& settings) {
        root = fsys::temp_directory_path() /
               ("flailstick-session-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fsys::create_directories(root / "content" / "data");
        std::ofstream(root / "content" / "data" / "settings.json") << settings;
    }
    // The `error_code` overload keeps a failed removal from throwing out of a destructor, which
    // would end the process.
    ~TempContent() {
        std::error_code ec;
        fsys::remove_all(root, ec);
    }
    LaunchOptions Options() const {
        LaunchOptions o;
        o.headless = true;
        o.contentDir = (root / "content").string();
        o.dataDir = (root / "data").string();
        return o;
    }
    fsys::path root;
};

// A fragment without braces: the caller adds the opening one, any further fields and the closing
// one. The settings parser refuses a tag list that lacks a name such as "Head", so every settings
// text here needs it.
const char* const kTags = R"("tags": ["Player", "Enemy", "Head", "Leg", "Hand", "Weapon", "Boundary", "Music", "PlayerAttack",
    "EnemyAttack", "PlayerPart", "EnemyPart", "Body", "Neck", "Partner", "Outline", "HitZoneActive", "HitZoneIdle"])";
}  // namespace

TEST(GameSession, SettingsBindingsAddToTheBuiltInOnes) {
    TempContent c(std::string("{") + kTags + R"(, "input": {
        "keys": [{"axis": "MoveX", "key": "F", "value": 1}, {"axis": "MoveX", "key": "D", "value": 1}],
        "gamepad": [{"axis": "Lean", "pad": 0, "button": "x", "scale": -1}]}})");
    std::string error;
    int exitCode = -1;
    auto session = GameSession::Start(c.Options(), ContentHooks{}, error, exitCode);
    ASSERT_TRUE(session) << error;

    // A row drives either a key or a button: `SDL_SCANCODE_UNKNOWN` in `key` selects the button on
    // pad 0.
    struct Case {
        const char* what;
        SDL_Scancode key;
        SDL_GameControllerButton button;
        const char* axis;
        float expected;
    };
    const Case cases[] = {
        {"the settings' own key", SDL_SCANCODE_F, SDL_CONTROLLER_BUTTON_INVALID, "MoveX", 1},
        {"a key bound in both counts once", SDL_SCANCODE_D, SDL_CONTROLLER_BUTTON_INVALID, "MoveX", 1},
        {"player 2's keypad", SDL_SCANCODE_KP_4, SDL_CONTROLLER_BUTTON_INVALID, "MoveX2", -1},
        {"Escape still pauses", SDL_SCANCODE_ESCAPE, SDL_CONTROLLER_BUTTON_INVALID, "Pause", 1},
        {"the D-pad", SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "MoveX", -1},
        {"the settings' own button", SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_X, "Lean", -1},
        {"Start pauses", SDL_SCANCODE_UNKNOWN, SDL_CONTROLLER_BUTTON_START, "Pause", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.key != SDL_SCANCODE_UNKNOWN) Input::InjectKey(k.key, true);
        else Input::InjectGamepadButton(0, k.button, true);
        // The axis is read after a whole frame with the input held. The release gets its own frame
        // too, because several rows share MoveX and a leftover value would spoil the next one.
        session->Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(k.axis), k.expected);
        if (k.key != SDL_SCANCODE_UNKNOWN) Input::InjectKey(k.key, false);
        else Input::InjectGamepadButton(0, k.button, false);
        session->Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(k.axis), 0.0f);
    }
    session->Quit();
}

#ifdef __linux__
namespace {
// The kernel lists every file mapped into this process here, one per line. A substring match is
// enough, so a name without its version suffix still finds the library.
bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}
}  // namespace

// A headless start and its first frame load none of the libraries only some runs use; each is
// loaded by the first thing that needs it, and works.
TEST(GameSession, LibrariesOnlySomeRunsUseWaitForTheirFirstUse) {
    struct Case {
        const char* library;
        std::function<bool(GameSession&, std::string&)> use;
    };
    const std::string shot = (fsys::temp_directory_path() / ("flailstick-late-" + std::to_string(::getpid()) + ".png")).string();
    const Case cases[] = {
        {"libSDL2_image", [&](GameSession& s, std::string& error) { return s.SaveScreenshot(shot, error); }},
        {"libcurl",
         [](GameSession&, std::string& error) {
             // Nothing listens there: the request goes out and fails later, unless the layer never started.
             HttpRequest request = HttpRequest::Get("http://127.0.0.1:9/");
             if (HttpClient* client = HttpSystem::Current()) client->Poll();
             error = request.result().error;
             return HttpSystem::Current() && error.find("could not start") == std::string::npos;
         }},
        {"libSDL2_mixer",
         [](GameSession& s, std::string& error) {
             AudioSystem* audio = s.runtime().GetSystem<AudioSystem>();
             return audio && audio->OpenDevice(&error);
         }},
    };
    // A library loaded earlier in the process may still be mapped, and then the check after the
    // start would fail for a reason that has nothing to do with the start.
    for (const Case& k : cases)
        if (Mapped(k.library)) GTEST_SKIP() << k.library << " was loaded before this test, in the same process";

    // SDL's dummy driver lets the mixer open a device on a machine without sound hardware. It has
    // to be set before the device is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempContent c(std::string("{") + kTags + "}");
    std::string error;
    int exitCode = -1;
    auto session = GameSession::Start(c.Options(), ContentHooks{}, error, exitCode);
    ASSERT_TRUE(session) << error;
    session->Frame();
    // All the absences are checked before the first `use` runs, since that call is meant to load a
    // library.
    for (const Case& k : cases) EXPECT_FALSE(Mapped(k.library)) << k.library << " loaded by the start";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.library);
        std::string why;
        EXPECT_TRUE(k.use(*session, why)) << why;
        EXPECT_TRUE(Mapped(k.library));
    }
    session->Quit();
    unsetenv("SDL_AUDIODRIVER");
    std::error_code ec;
    fsys::remove(shot, ec);
}
#endif
