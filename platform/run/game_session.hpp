#pragma once
// One run of the game: the runtime with its systems, the project settings and the content, from
// start-up to quit. The app makes one; the scenario runner makes a new one for every restart.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.hpp"
#include "platform/render/icon_painter.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/run/project_settings.hpp"

namespace fs {

// What the game's content provides: registering its scenes, templates and data. Returns false with
// one line naming the file, entry and field when its data is bad.
struct ContentHooks {
    std::function<bool(const std::string& contentDir, std::string& error)> registerContent;
    // Called with the --scene name before that scene is loaded, so the game can set up what choosing
    // it in its menus would have (the selected mode and level, for a level scene).
    std::function<void(const std::string& sceneName)> beforeStartScene;
    // Called before the game starts again after a replay was watched from an end screen, so that it
    // opens where the player left it (the level list) rather than at the title.
    std::function<void()> afterReplay;
    // The app's icon, shown by the window.
    std::function<std::vector<IconLayer>()> appIcon;
};

class GameSession {
public:
    // Null with `error` set (one line) when start-up fails; `exitCode` says how the app should exit.
    // `beforeContent` runs once the saved preferences are open and before the content registers (a
    // scripted run writes its starting preferences there, as if an earlier launch had saved them).
    static std::unique_ptr<GameSession> Start(const LaunchOptions& options, const ContentHooks& content, std::string& error,
                                              int& exitCode, const std::function<void()>& beforeContent = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Runtime& runtime() { return *runtime_; }
    const LaunchOptions& options() const { return options_; }
    const ProjectSettings& settings() const { return settings_; }
    const std::string& contentDir() const { return contentDir_; }
    // Headless runs step a manual clock by one frame at `fps`; windowed runs read the real clock.
    ManualClock* manualClock() { return manualClock_; }
    int fps() const { return fps_; }
    void SetFps(int fps) { fps_ = fps > 0 ? fps : 60; }

    void Frame();
    // Whether the player bot steers the player's fighter (--bot, or a scripted run's "bot").
    void SetBot(bool on);
    bool quitRequested() const { return runtime_->quitRequested(); }
    // Renders the current frame into a PNG. False with a reason when there is nothing to render with.
    bool SaveScreenshot(const std::string& path, std::string& error);
    // As the app quits: OnApplicationQuit everywhere (which saves the preferences), then teardown.
    void Quit();

    // A replay the player asked to watch from an end screen (empty: none); taken once.
    std::string TakeWatchRequest();
    // Playback sessions (options().replay set): the recorded fight plays on its own clock.
    bool playingBack() const { return !options_.replay.empty(); }
    // Draws the current frame again and reads the devices without advancing the game (a paused replay).
    void Redraw();

private:
    GameSession() = default;

    LaunchOptions options_;
    ProjectSettings settings_;
    std::string contentDir_;
    ManualClock* manualClock_ = nullptr;
    int fps_ = 60;
    bool quitSent_ = false;
    std::string sandbox_;  // a playback's own data folder, removed when it ends
    std::unique_ptr<Runtime> runtime_;
};

// The content folder: the option if given, else `content` next to the executable or one folder up,
// else share/flailstick/content beside the executable's folder (an installed game), else the source
// tree's content folder (a developer build run from anywhere). On Android: the APK's assets.
std::string ResolveContentDir(const std::string& option);

// The whole app: start, loop until quit or the frame count, screenshot, quit. Returns the exit status.
// With options.replay it plays that recorded fight instead, and ends with it.
int RunGame(const LaunchOptions& options, const ContentHooks& content);

// The options of a run that plays `file` back in place of a run with `base` (its window, its content).
LaunchOptions ReplayOptions(const LaunchOptions& base, const std::string& file);

}  // namespace fs
