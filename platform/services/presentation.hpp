#pragma once
// Switches the presentation layer on: the renderer (a window, or an off-screen surface when
// headless), input, the UI, audio (the null backend when headless or without a device) and the
// platform event pump (quit, background/foreground, window minimise/restore, F11 fullscreen).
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

// Adds the systems to the runtime, in frame order. False, with a one-line reason in *error, when it
// cannot (with no display and not headless the reason says so and how to run headless).
bool InstallPresentation(Runtime& rt, const PresentationConfig& config, std::string* error);

// Feeds SDL's events to the runtime and the input system at the start of every frame.
class PlatformEvents final : public Subsystem {
public:
    PlatformEvents();
    ~PlatformEvents() override;
    void OnInput() override;
    bool paused() const { return paused_; }

private:
    void SetPaused(bool paused);
    bool paused_ = false;
    bool minimised_ = false;
};

}  // namespace fs
