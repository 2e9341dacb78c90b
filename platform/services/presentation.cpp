/*
 * Sets up the window, sound and input of a run, then passes SDL's events on to them.
 * InstallPresentation checks for a display, adds the systems to the Runtime and opens the renderer
 * before attaching the UI to it. In a windowed run PlatformEvents then empties SDL's queue in
 * OnInput, turning pointer and key events into calls on InputSystem and window changes into
 * AppLifecycle::Apply, which folds them into one paused state. Window size and fullscreen are
 * stored in Preferences as they change, and WindowMemory::Recall puts them back into a config.
 */
#include "platform/services/presentation.hpp"

#include <SDL.h>

#include <cstdlib>

#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/services/application.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/canvas.hpp"

namespace fs {

// The size is left alone in fullscreen so that the windowed one survives: 1280x720 followed by
// fullscreen at 1920x1080 keeps 1280x720 and sets the flag to 1.
void WindowMemory::Remember(int width, int height, bool fullscreen) {
    if (!fullscreen && width > 0 && height > 0) {
        Preferences::SetInt(kWidthKey, width);
        Preferences::SetInt(kHeightKey, height);
    }
    Preferences::SetInt(kFullscreenKey, fullscreen ? 1 : 0);
}

void WindowMemory::Recall(PresentationConfig& config, bool sizeGiven) {
    // A missing size reads as 0 and fails the lower bounds below, so a first run keeps the
    // config's own size.
    const int w = Preferences::GetInt(kWidthKey, 0), h = Preferences::GetInt(kHeightKey, 0);
    // A size no screen has (a hand-edited or damaged store) is ignored rather than trusted.
    if (!sizeGiven && w >= 160 && h >= 120 && w <= 16384 && h <= 16384) {
        config.width = w;
        config.height = h;
    }
    // This can only turn fullscreen on: a stored 0 does not undo a fullscreen already set in the
    // config, and sizeGiven has no say here.
    if (Preferences::GetInt(kFullscreenKey, 0) == 1) config.fullscreen = true;
}

// Returns false when there is no display or the renderer does not open, with the reason in error
// unless that is null. The display checks come first so that their failures add nothing to the
// Runtime, while a failed Open returns with the systems already added.
bool InstallPresentation(Runtime& rt, const PresentationConfig& config, std::string* error) {
    if (!config.headless) {
        // Find out before adding anything whether there is a display at all.
        const char* const kNoDisplay = "no display found; run with --headless to render off-screen";
        // A driver named in the environment is a deliberate choice, so an invisible one is then
        // accepted instead of refused.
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
    rt.AddSystem<AppLifecycle>();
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
    // Done before opened is checked, so that the reference taken for the display test is given
    // back on failure too.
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
    return true;
}

namespace {
constexpr Uint32 kEventSystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
}

// Start and stop use the same mask because SDL counts the users of each subsystem; a mismatch
// would leave one running or stop one still in use.
PlatformEvents::PlatformEvents() { SDL_InitSubSystem(kEventSystems); }
PlatformEvents::~PlatformEvents() { SDL_QuitSubSystem(kEventSystems); }

// The three causes are tracked apart because they overlap: minimising can bring both FocusLost and
// Minimized, which makes one pause, and a Restored that arrives before FocusGained leaves the game
// paused until the focus is back.
void AppLifecycle::Apply(WindowChange change) {
    switch (change) {
        case WindowChange::FocusLost: unfocused_ = true; break;
        case WindowChange::FocusGained: unfocused_ = false; break;
        case WindowChange::Minimized: minimised_ = true; break;
        case WindowChange::Restored: minimised_ = false; break;
        case WindowChange::Background: background_ = true; break;
        case WindowChange::Foreground: background_ = false; break;
    }
    const bool paused = minimised_ || unfocused_ || background_;
    if (paused == paused_) return;
    paused_ = paused;
    // A playback keeps the recorded fight's own pauses; the device's go to the playback's controls.
    if (InputSystem* input = Runtime::Current().GetSystem<InputSystem>(); input && input->playingBack()) {
        InputEvent e;
        e.kind = InputEvent::AppPause;
        e.flag = paused;
        input->DeviceEvent(e);
        return;
    }
    Runtime::Current().SendApplicationPause(paused);
}

// Names must match exactly, and out is left untouched when the answer is false.
bool AppLifecycle::ChangeNamed(const std::string& name, WindowChange& out) {
    static const std::pair<const char*, WindowChange> kNames[] = {
        {"focus_lost", WindowChange::FocusLost},   {"focus_gained", WindowChange::FocusGained},
        {"minimized", WindowChange::Minimized},    {"restored", WindowChange::Restored},
        {"background", WindowChange::Background}, {"foreground", WindowChange::Foreground}};
    for (const auto& [n, c] : kNames)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

void PlatformEvents::RememberWindow() {
    RenderSystem* render = Runtime::System<RenderSystem>();
    SDL_Window* window = render ? render->window() : nullptr;
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // A maximised window's size is the screen's; the size to come back to is the one it had before.
    if (flags & SDL_WINDOW_MAXIMIZED) {
        Preferences::SetInt(WindowMemory::kFullscreenKey, (flags & SDL_WINDOW_FULLSCREEN) ? 1 : 0);
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    WindowMemory::Remember(w, h, (flags & SDL_WINDOW_FULLSCREEN) != 0);
}

bool PlatformEvents::paused() const {
    const AppLifecycle* life = Runtime::System<AppLifecycle>();
    return life ? life->paused() : own_.paused();
}

void PlatformEvents::OnInput() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    Runtime& rt = Runtime::Current();
    InputSystem* input = rt.GetSystem<InputSystem>();
    AppLifecycle* life = rt.GetSystem<AppLifecycle>();
    // Without an AppLifecycle in the Runtime the changes go to own_, which paused() falls back to
    // as well.
    if (!life) life = &own_;
    auto lifecycle = [life](WindowChange c) {
        if (life) life->Apply(c);
    };
    RenderSystem* render = rt.GetSystem<RenderSystem>();
    const float w = render ? static_cast<float>(render->width()) : 1.0f;
    const float h = render ? static_cast<float>(render->height()) : 1.0f;
    const Vector2 ps = render ? render->pointScale() : Vector2{1, 1};
    // SDL counts y down from the top in window units; the result is scaled by pointScale and
    // counts up from the bottom. With height 1080 and scale 2, the point (100, 50) becomes (200,
    // 980).
    auto mousePoint = [&](int x, int y) { return Vector2{x * ps.x, h - y * ps.y}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: rt.RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: lifecycle(WindowChange::Background); break;
            case SDL_APP_DIDENTERFOREGROUND: lifecycle(WindowChange::Foreground); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: lifecycle(WindowChange::Minimized); break;
                    // Maximising also ends a minimised state, so it has to clear the same flag or
                    // the game would stay paused.
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: lifecycle(WindowChange::Restored); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: lifecycle(WindowChange::FocusLost); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: lifecycle(WindowChange::FocusGained); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (render) render->RefreshSize();
                        RememberWindow();
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                const bool toggle = e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                    (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT));
                if (down && !e.key.repeat && render && toggle) {
                    render->ToggleFullscreen();
                    RememberWindow();
                }
                // Alt+Enter is the window's, not a press of the focused button.
                if (input && !e.key.repeat && !(toggle && down)) input->KeyFromDevice(e.key.keysym.scancode, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches; those are dropped because the finger
                // cases below deliver the same touch.
                if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input->PointerFromDevice(kMousePointerId, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                                             mousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (input && e.motion.which != SDL_TOUCH_MOUSEID) input->MouseMoved(mousePoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                if (input && e.wheel.which != SDL_TOUCH_MOUSEID) {
                    // A flipped wheel reports the opposite sign, so it is turned back: 1 becomes
                    // -1.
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
                    // The 64-bit finger id is cut to its low 30 bits, which fit an int and never
                    // come out negative.
                    int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                    // Finger positions run from 0 to 1 with y down, so (0.25, 0.25) on 1920x1080
                    // becomes (480, 810).
                    input->PointerFromDevice(id, phase, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // A targets reset loses the contents of render targets, while a device reset loses
                // the textures as well, hence the flag.
                if (render) render->ResetDevice(e.type == SDL_RENDER_DEVICE_RESET);
                break;
            case SDL_AUDIODEVICEADDED:
            case SDL_AUDIODEVICEREMOVED:
                if (AudioSystem* audio = rt.GetSystem<AudioSystem>(); audio && !e.adevice.iscapture) {
                    if (e.type == SDL_AUDIODEVICEADDED) audio->OnDeviceAdded();
                    else audio->OnDeviceRemoved();
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL gives a device index for an added pad but an instance id for a removed one,
                // so the two calls take different kinds of number.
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
