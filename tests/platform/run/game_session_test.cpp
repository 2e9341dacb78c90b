#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/input/input.hpp"
#include "platform/run/game_session.hpp"

using namespace fs;

namespace {
namespace fsys = std::filesystem;

// A content folder holding only a settings file, and a data folder, both removed afterwards.
struct TempContent {
    explicit TempContent(const std::string& settings) {
        root = fsys::temp_directory_path() /
               ("flailstick-session-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fsys::create_directories(root / "content" / "data");
        std::ofstream(root / "content" / "data" / "settings.json") << settings;
    }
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
        session->Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(k.axis), k.expected);
        if (k.key != SDL_SCANCODE_UNKNOWN) Input::InjectKey(k.key, false);
        else Input::InjectGamepadButton(0, k.button, false);
        session->Frame();
        EXPECT_FLOAT_EQ(Input::GetAxis(k.axis), 0.0f);
    }
    session->Quit();
}
