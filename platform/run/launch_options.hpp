#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fs {

struct LaunchOptions {
    std::string scene;            // empty: build index 0
    bool headless = false;
    int frames = -1;              // -1: until quit
    std::string screenshot;       // PNG of the last frame
    bool renderEveryFrame = false;  // headless: draw every frame, not only the screenshot's
    std::string recordDir;        // headless: write every frame there as a numbered PNG
    std::string dataDir;
    std::string contentDir;
    std::optional<std::uint64_t> seed;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool windowSizeGiven = false; // --window: else the size the player left the window at
    std::string ads;              // empty: the project setting; "off" or "simulated"
    std::string configUrl;        // empty: the project setting
    std::string store;            // in-app store: empty or "off" (the desktop default), or "simulated"
    std::string font;
    bool bot = false;
    bool verbose = false;
    std::string replay;           // a recorded fight to play back instead of the game
};

// Switches of the current run that game code reads.
struct RunFlags {
    static inline bool bot = false;
    // Where the ads layer fetches its remote configuration (--config-url or settings.json); empty: nowhere.
    static inline std::string remoteConfigUrl;
    // Where the sign-in's connectivity check goes; empty: the game's own address. Scripted runs that
    // serve the configuration themselves point it at their own server, so nothing leaves the machine.
    static inline std::string connectivityUrl;
};

enum class LaunchAction { Run, Help, Version, Scenario, Balance, Replay, Icons, Error };

// `flailstick balance`: how many fights the report plays and how many at once.
struct BalanceOptions {
    bool quick = false;  // --short
    int seeds = 0;       // 0: the report's own default
    int jobs = 0;        // 0: one per core
};

struct ParsedCommandLine {
    LaunchAction action = LaunchAction::Run;
    LaunchOptions options;
    std::string scenarioFile;
    BalanceOptions balance;
    std::string iconsKind;  // `flailstick icons KIND DIR`: "desktop" or "android"
    std::string iconsDir;
    std::string error;  // one line, for LaunchAction::Error
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
const char* VersionText();

}  // namespace fs
