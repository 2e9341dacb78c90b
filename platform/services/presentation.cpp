#include "platform/services/presentation.hpp"

#include <SDL.h>

#include <cstdlib>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/services/application.hpp"
#include "platform/ui/canvas.hpp"

namespace fs {

bool InstallPresentation(Runtime& rt, const PresentationConfig& config, std::string* error) {
    if (!config.headless) {
        // Find out before adding anything whether there is a display at all.
        const char* const kNoDisplay = "no display found; run with --headless to render off-screen";
        const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
        // Without a display server SDL would probe each driver (and print about it) before settling
        // on an invisible one; say so at once instead.
        if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            if (error) *error = kNoDisplay;
            return false;
        }
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("no display found (") + SDL_GetError() + "); run with --headless to render off-screen";
            return false;
        }
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (error) *error = kNoDisplay;
            return false;
        }
        rt.AddSystem<PlatformEvents>();
    }
    rt.AddSystem<InputSystem>();
    UiSystem& ui = rt.AddSystem<UiSystem>();
    AudioSystem& audio = rt.AddSystem<AudioSystem>();
    RenderSystem& render = rt.AddSystem<RenderSystem>();

    RenderConfig rc;
    rc.headless = config.headless;
    rc.width = config.width;
    rc.height = config.height;
    rc.fullscreen = config.fullscreen;
    rc.vsync = config.vsync;
    rc.fontFile = config.fontFile;
    rc.renderEveryFrame = config.renderEveryFrame;
    rc.recordDir = config.recordDir;
    bool opened = render.Open(rc, error);
    if (!config.headless) SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the renderer holds its own reference
    if (!opened) return false;
    ui.AttachTo(render);

    if (config.audio && !config.headless) {
        std::string note;
        if (!audio.OpenDevice(&note)) Log::Info(note);
    }
    if (config.headless) {
        // A scripted run must not start a browser; the address is still recorded.
        Application::SetUrlOpener([](const std::string&) { return true; });
    }
    AudioClip::SynthesizeAll();
    return true;
}

namespace {
constexpr Uint32 kEventSystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
}

PlatformEvents::PlatformEvents() { SDL_InitSubSystem(kEventSystems); }
PlatformEvents::~PlatformEvents() { SDL_QuitSubSystem(kEventSystems); }

void PlatformEvents::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Runtime::Current().SendApplicationPause(paused);
}

void PlatformEvents::OnInput() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    Runtime& rt = Runtime::Current();
    InputSystem* input = rt.GetSystem<InputSystem>();
    RenderSystem* render = rt.GetSystem<RenderSystem>();
    const float w = render ? static_cast<float>(render->width()) : 1.0f;
    const float h = render ? static_cast<float>(render->height()) : 1.0f;
    const Vector2 ps = render ? render->pointScale() : Vector2{1, 1};
    auto mousePoint = [&](int x, int y) { return Vector2{x * ps.x, h - y * ps.y}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: rt.RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    minimised_ = true;
                    SetPaused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
                    minimised_ = false;
                    SetPaused(false);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && render) {
                    render->RefreshSize();
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                if (down && !e.key.repeat && render &&
                    (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                     (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    render->ToggleFullscreen();
                if (input && !e.key.repeat) input->KeyFromDevice(e.key.keysym.scancode, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input->PointerFromDevice(kMousePointerId, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                                             mousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (input && e.motion.which != SDL_TOUCH_MOUSEID) input->MouseMoved(mousePoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                if (input && e.wheel.which != SDL_TOUCH_MOUSEID) {
                    float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    input->MouseWheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (input) {
                    TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
                    int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                    input->PointerFromDevice(id, phase, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (input) input->GamepadAdded(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (input) input->GamepadRemoved(e.cdevice.which);
                break;
            default: break;
        }
    }
}

}  // namespace fs
