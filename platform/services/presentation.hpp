#pragma once
// Switches the presentation layer on: the renderer (a window, or an off-screen surface when
// headless), input, the UI, audio (the null backend when headless or without a device) and the
// platform event pump (quit, background/foreground, window minimise/restore, F11 fullscreen).
#include <cstdint>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/render/render_system.hpp"

namespace fs {

struct PresentationConfig {
    bool headless = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string fontFile;  // empty: fontconfig finds DejaVu Sans
    bool audio = true;
    bool vsync = true;
    bool renderEveryFrame = false;  // headless: draw every frame
    std::string recordDir;          // headless: write every frame there as a numbered PNG
};

// The window as the player left it, kept in the saved preferences: its size (in window points, while
// not fullscreen) and whether it was fullscreen. Remember writes the keys (the app saves them when it
// quits or goes to the background); Recall puts them into a config, the size only when `sizeGiven` is
// false (a --window on the command line wins) and only when it is a sane size, and fullscreen when
// either the config or the saved state asks for it.
struct WindowMemory {
    static constexpr const char* kWidthKey = "WindowWidth";
    static constexpr const char* kHeightKey = "WindowHeight";
    static constexpr const char* kFullscreenKey = "WindowFullscreen";
    static void Remember(int width, int height, bool fullscreen);
    static void Recall(PresentationConfig& config, bool sizeGiven);
};

// Adds the systems to the runtime, in frame order. False, with a one-line reason in *error, when it
// cannot (with no display and not headless the reason says so and how to run headless).
bool InstallPresentation(Runtime& rt, const PresentationConfig& config, std::string* error);

// What the window or the system says about the game being in front of the player.
enum class WindowChange : std::uint8_t { FocusLost, FocusGained, Minimized, Restored, Background, Foreground };

// Whether the game is out of the player's sight or hands: minimised, without the keyboard focus, or
// sent to the background by the system. Going there sends OnApplicationPause(true) to everything (a
// running fight pauses, the sound stops, the preferences are saved); coming back sends it false once
// no reason is left. Headless runs have it too, so a script can say what a window would.
class AppLifecycle final : public Subsystem {
public:
    void Apply(WindowChange change);
    bool paused() const { return paused_; }
    // "focus_lost", "focus_gained", "minimized", "restored", "background", "foreground".
    static bool ChangeNamed(const std::string& name, WindowChange& out);

private:
    bool minimised_ = false;
    bool unfocused_ = false;
    bool background_ = false;
    bool paused_ = false;
};

// Feeds SDL's events to the runtime and the input system at the start of every frame.
class PlatformEvents final : public Subsystem {
public:
    PlatformEvents();
    ~PlatformEvents() override;
    void OnInput() override;
    bool paused() const;

private:
    void RememberWindow();
    AppLifecycle own_;  // when the runtime has no lifecycle of its own (tests of the pump alone)
};

}  // namespace fs
