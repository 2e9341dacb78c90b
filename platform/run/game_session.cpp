/*
 * Starts, runs and ends one game session, either the live game or the playback of a recorded
 * fight. Start resolves the content folder, picks a clock, adds the systems to a Runtime, then
 * installs the presentation, registers content and loads a scene; Quit undoes it. RunGame drives
 * frames and swaps sessions when a replay is asked for: the game session is quit, a playback
 * session runs, then a fresh game session starts. The two kinds never overlap, because each is
 * shut down before the next is started. In the browser the same swap happens inside the page's
 * frame callback.
 */
#include "platform/run/game_session.hpp"

#include <SDL.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <variant>

#include "platform/core/inspector.hpp"
#endif

#include <cstdio>
#include <filesystem>

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/net/http_get.hpp"
#include "platform/services/ads_sdk.hpp"
#include "platform/services/presentation.hpp"
#include "platform/services/social.hpp"
#include "platform/services/store.hpp"
#include "platform/run/replay.hpp"
#include "platform/run/sdl_clock.hpp"
#include "platform/store/preferences.hpp"

#ifndef FLAILSTICK_DATA_SUBDIR
// Where an installed copy keeps its data, relative to the folder above the program's own. A build
// can define another value.
#define FLAILSTICK_DATA_SUBDIR "share/flailstick"
#endif
#ifndef FLAILSTICK_SOURCE_DIR
#define FLAILSTICK_SOURCE_DIR "."
#endif

namespace fs {

namespace {
// Reading the /proc link gives the program's real folder whatever the working directory is. Where
// there is no such link, SDL's base path is used; SDL allocates that string, so it is copied and
// freed. The working directory is the last resort.
std::string ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path().string();
    if (char* base = SDL_GetBasePath()) {
        std::string dir = base;
        SDL_free(base);
        return dir;
    }
    return ".";
}
// A folder counts as content when it holds data/settings.json. A file system error reads as "not
// there" because the error_code form does not throw.
bool HasSettings(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / "data" / "settings.json", ec);
}
// The settings' bindings add to the built-in ones (a binding given twice counts once).
bool ApplyInputBindings(const ProjectSettings& settings, const std::string& file, std::string& error) {
    // Stops at the first name SDL does not know, leaving the bindings before it in place; the
    // caller then gives up the start. Positions in the message count from 0, so the second key is
    // reported as input.keys[1].
    for (size_t i = 0; i < settings.keys.size(); ++i) {
        const KeyBinding& k = settings.keys[i];
        SDL_Scancode code = SDL_GetScancodeFromName(k.key.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            error = file + ": input.keys[" + std::to_string(i) + "].key names no key \"" + k.key + "\"";
            return false;
        }
        Input::BindKeyAxis(k.axis, code, k.value, k.layout);
    }
    for (size_t i = 0; i < settings.gamepad.size(); ++i) {
        const GamepadBinding& g = settings.gamepad[i];
        // A binding with a button is handled as a button even if it names a stick too. The stick
        // is looked up only when button is empty.
        if (!g.button.empty()) {
            SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(g.button.c_str());
            if (button == SDL_CONTROLLER_BUTTON_INVALID) {
                error = file + ": input.gamepad[" + std::to_string(i) + "].button names no button \"" + g.button + "\"";
                return false;
            }
            Input::BindGamepadButtonAxis(g.axis, g.pad, button, g.scale);
            continue;
        }
        SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(g.stick.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID) {
            error = file + ": input.gamepad[" + std::to_string(i) + "].stick names no stick \"" + g.stick + "\"";
            return false;
        }
        Input::BindGamepadAxis(g.axis, g.pad, axis, g.scale);
    }
    return true;
}
// SDL's community mapping file teaches it pads it does not know. It is optional: the first one found
// next to the program, in the content's data folder or in the player's data folder is loaded; one
// that cannot be used is reported and the game goes on with SDL's own mappings.
void LoadGamepadMappings(const std::string& contentDir, const std::string& dataFolder) {
    namespace fsys = std::filesystem;
    const char* const kFile = "gamecontrollerdb.txt";
    for (const fsys::path& dir : {fsys::path(ExecutableDir()), fsys::path(contentDir) / "data", fsys::path(dataFolder)}) {
        if (dir.empty()) continue;
        std::error_code ec;
        const fsys::path file = dir / kFile;
        // Only a missing file moves the search on. The first file that exists ends it, even when
        // loading it fails, so a broken file next to the program hides one in the data folder.
        if (!fsys::exists(file, ec)) continue;
        std::string error;
        int added = 0;
        if (Input::LoadGamepadMappings(file.string(), error, &added)) Log::Info("gamepad mappings: ", added, " from ", file.string());
        else Log::Error(error);
        return;
    }
}

// The folder an option names (--data-dir, --record) is made when missing; one that is not a folder or
// cannot be written stops the run before its first frame (playing on would save or record nothing).
bool CheckWritableFolder(const char* option, const std::string& dir, std::string& error) {
    std::error_code ec;
    // A folder that already exists is not an error here, so the same call serves new and old
    // folders.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = std::string(option) + ": cannot create the folder \"" + dir + "\": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        error = std::string(option) + ": \"" + dir + "\" is not a folder";
        return false;
    }
    // Creating files in a folder takes both write and search permission, hence the two flags.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        error = std::string(option) + ": the folder \"" + dir + "\" cannot be written";
        return false;
    }
    return true;
}
}  // namespace

// A folder given as an option is returned unchecked; a wrong one shows up later, when Start fails
// to load the settings. Otherwise the first candidate with settings wins. For a program in
// /usr/bin these are /usr/bin/content, /usr/content and, with the default subfolder,
// /usr/share/flailstick/content. The source tree is the fallback and is not tested either.
std::string ResolveContentDir(const std::string& option) {
    if (!option.empty()) return option;
#if defined(__ANDROID__)
    return "content";  // the APK's assets, which every content read reaches through SDL
#endif
    std::filesystem::path exe = ExecutableDir();
    // Next to the program (a build or an unpacked archive), one folder up, or installed under share/.
    for (const auto& candidate : {exe / "content", exe.parent_path() / "content", exe.parent_path() / FLAILSTICK_DATA_SUBDIR / "content"})
        if (HasSettings(candidate)) return candidate.string();
    return (std::filesystem::path(FLAILSTICK_SOURCE_DIR) / "content").string();
}

// Returns null with error filled and exitCode set to 2 when a step fails. Once runtime_ exists,
// such an early return destroys the half-built session, whose destructor calls Quit, so the
// systems and the playback folder are cleaned up on that path too. beforeContent runs after the
// systems and presentation are up and before content is registered.
std::unique_ptr<GameSession> GameSession::Start(const LaunchOptions& given, const ContentHooks& content, std::string& error,
                                                int& exitCode, const std::function<void()>& beforeContent) {
    exitCode = 0;
    // A copy, because a playback overrides several of the options below while the caller's own
    // stay as given.
    LaunchOptions options = given;
    Log::SetVerbose(options.verbose);
    std::unique_ptr<GameSession> s(new GameSession());
    s->contentDir_ = ResolveContentDir(options.contentDir);

    // A playback runs the recorded fight's scene on its own clock, its own screen size and a data
    // folder of its own, so that nothing it does reaches the player's saved progress.
    std::shared_ptr<ReplayData> replay;
    ReplayTape tape;
    ReplayClock* replayClock = nullptr;
    if (!options.replay.empty()) {
        replay = std::make_shared<ReplayData>();
        std::string why;
        if (!ReadReplayFile(options.replay, *replay, why, &tape)) {
            error = "replay: " + why;
            exitCode = 2;
            return nullptr;
        }
        // A recording is refused when it does not fit the content now installed, since the same
        // inputs would then play out differently.
        if (!ReplayFits(*replay, ContentIdentity(s->contentDir_), why)) {
            error = "replay: " + options.replay + " " + why;
            exitCode = 2;
            return nullptr;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "flailstick-replay-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so pattern holds
        // the real, unique path from here on.
        if (!mkdtemp(pattern.data())) {
            error = "replay: cannot make a folder for the playback in " + std::filesystem::temp_directory_path().string();
            exitCode = 2;
            return nullptr;
        }
        // Quit deletes whatever folder is named here, so it must only ever be the temporary one.
        s->sandbox_ = pattern;
        options.dataDir = pattern;
        options.scene = replay->scene;
        options.width = replay->width;
        options.height = replay->height;
        options.windowSizeGiven = true;  // the fight's own screen, whatever size the player keeps
        options.ads = "off";
        options.configUrl.clear();
        options.store = "off";
        options.bot = replay->bot;
    }
    s->options_ = options;
    RunFlags::bot = options.bot;

    // One clock per kind of run: the recording's own for a playback, a hand-advanced one for
    // headless, real time otherwise. A headless playback uses the recording's clock, so the replay
    // test comes first. The Runtime takes ownership; the raw pointers kept beside it are valid
    // only as long as it lives.
    std::unique_ptr<Clock> clock;
    if (replay) {
        auto own = std::make_unique<ReplayClock>();
        replayClock = own.get();
        clock = std::move(own);
    } else if (options.headless) {
        auto manual = std::make_unique<ManualClock>();
        s->manualClock_ = manual.get();
        clock = std::move(manual);
    } else {
        clock = std::make_unique<SdlClock>();
    }
    RuntimeOptions ro;
    ro.seed = options.seed;
    s->runtime_ = std::make_unique<Runtime>(std::move(clock), ro);

    const std::string settingsPath = (std::filesystem::path(s->contentDir_) / "data" / "settings.json").string();
    if (!LoadProjectSettings(settingsPath, s->settings_, error)) {
        exitCode = 2;
        return nullptr;
    }
    // Options given on the command line win over the settings file; an empty option leaves the
    // file's value. The "off" that a playback sets for ads takes effect here.
    if (!options.ads.empty()) s->settings_.adsMode = options.ads;
    if (!options.configUrl.empty()) s->settings_.remoteConfigUrl = options.configUrl;
    RunFlags::remoteConfigUrl = s->settings_.remoteConfigUrl;

    // Checked before the preferences system is given the folder, so a bad path is reported instead
    // of losing saves.
    if (!options.dataDir.empty() && !CheckWritableFolder("--data-dir", options.dataDir, error)) {
        exitCode = 2;
        return nullptr;
    }
    std::string folder = Preferences::ResolveFolder(options.dataDir);
    s->runtime_->AddSystem<PreferencesSystem>(folder);
    s->runtime_->AddSystem<PhysicsSystem>();
    s->runtime_->AddSystem<StoreSystem>(MakeStore(options.store));
    s->runtime_->AddSystem<HttpSystem>();
    s->runtime_->AddSystem<AdsSystem>(MakeAds(s->settings_.adsMode));
    s->runtime_->AddSystem<SocialSystem>().SetInteractive(!options.headless && !replay);
    // A playback gets the system that feeds the tape, and a normal run with a data folder gets the
    // one that writes to its replays subfolder. With no folder there is no ReplaySystem at all,
    // which is why its users test for null.
    if (replay) s->runtime_->AddSystem<ReplaySystem>(replay, std::move(tape), *replayClock);
    else if (!folder.empty())
        s->runtime_->AddSystem<ReplaySystem>((std::filesystem::path(folder) / "replays").string(), s->contentDir_,
                                             options.width, options.height);
    Physics2D::SetGravity({s->settings_.gravityX, s->settings_.gravityY});
    for (const auto& [a, b] : s->settings_.ignoredLayerPairs) Physics2D::IgnoreLayerCollision(a, b, true);

    if (!options.recordDir.empty() && !CheckWritableFolder("--record", options.recordDir, error)) {
        exitCode = 2;
        return nullptr;
    }
    if (!options.font.empty() && !CheckFontFile(options.font, error)) {
        error = "--font: " + error;
        exitCode = 2;
        return nullptr;
    }
    PresentationConfig pc;
    pc.headless = options.headless;
    pc.width = options.width;
    pc.height = options.height;
    pc.fullscreen = options.fullscreen;
    pc.fontFile = options.font;
#if defined(__ANDROID__)
    if (pc.fontFile.empty()) pc.fontFile = "fonts/DejaVuSans-Bold.ttf";  // copied into the assets; no fontconfig there
#endif
    pc.renderEveryFrame = options.renderEveryFrame;
    pc.recordDir = options.recordDir;
    pc.audio = !options.headless;
    if (!options.headless) WindowMemory::Recall(pc, options.windowSizeGiven);
    if (!InstallPresentation(*s->runtime_, pc, &error)) {
        exitCode = 2;
        return nullptr;
    }
    if (!ApplyInputBindings(s->settings_, settingsPath, error)) {
        exitCode = 2;
        return nullptr;
    }
    if (!options.headless) LoadGamepadMappings(s->contentDir_, folder);

    if (content.appIcon) {
        RenderSystem* render = s->runtime_->GetSystem<RenderSystem>();
        // The icon needs a real window. SDL copies the surface it is given, so ours is freed
        // straight away.
        if (render && render->window()) {
            if (SDL_Surface* icon = IconSurface(content.appIcon(), 64)) {
                SDL_SetWindowIcon(render->window(), icon);
                SDL_FreeSurface(icon);
            }
        }
    }

    // DeleteAll clears the temporary folder's preferences and not the player's, because
    // options.dataDir was pointed at the sandbox before PreferencesSystem was added. Moving this
    // block ahead of that, or dropping the override, would wipe real progress.
    if (replay) {
        // The saved preferences as they were when the fight started.
        Preferences::DeleteAll();
        for (const ReplayPref& p : replay->prefs) {
            // Type 1 is an integer and 2 a float; any other value is restored as a string.
            if (p.type == 1) Preferences::SetInt(p.key, p.i);
            else if (p.type == 2) Preferences::SetFloat(p.key, p.f);
            else Preferences::SetString(p.key, p.s);
        }
        Preferences::Save();
        ReplaySystem::Current()->BuildOverlay();
    }
    RegisterReplayReadouts();
    if (beforeContent) beforeContent();
    if (content.registerContent && !content.registerContent(s->contentDir_, error)) {
        exitCode = 2;
        return nullptr;
    }

    // A named scene must be in the build list, and beforeStartScene runs only for such a scene,
    // just before it loads. With no name the first scene in the list loads, and an empty list
    // loads nothing.
    if (!options.scene.empty()) {
        if (SceneManager::GetBuildIndexByName(options.scene) < 0) {
            error = "--scene: there is no scene named '" + options.scene + "'";
            exitCode = 2;
            return nullptr;
        }
        if (content.beforeStartScene) content.beforeStartScene(options.scene);
        SceneManager::LoadScene(options.scene);
    } else if (SceneManager::sceneCountInBuildSettings() > 0) {
        SceneManager::LoadScene(0);
    }
    return s;
}

// Covers sessions dropped without an explicit Quit, including one abandoned halfway through Start.
GameSession::~GameSession() {
    if (runtime_ && !quitSent_) Quit();
}

void GameSession::SetBot(bool on) {
    if (playingBack()) return;  // the recording says who steered
    options_.bot = on;
    RunFlags::bot = on;
}

// Only a headless run that is not a playback has a manual clock. It moves by a fixed step before
// the frame, 1/60 s if fps_ is 60, so the result does not depend on how fast the machine is. Must
// not be called after Quit, which releases runtime_.
void GameSession::Frame() {
    if (manualClock_) manualClock_->Advance(1.0 / fps_);
    runtime_->Frame();
}

bool GameSession::SaveScreenshot(const std::string& path, std::string& error) {
    return fs::SaveScreenshot(path, &error);
}

// The order matters: the systems hear of the quit while they all still exist, then the runtime is
// destroyed, and only then is the playback folder removed, so nothing closing down can write into
// a deleted folder. Later calls do nothing.
void GameSession::Quit() {
    if (quitSent_) return;
    quitSent_ = true;
    runtime_->SendApplicationQuit();
    runtime_.reset();
    if (!sandbox_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(sandbox_, ec);
    }
}

// Empty when no replay was asked for, when the run has no ReplaySystem, or after Quit.
std::string GameSession::TakeWatchRequest() {
    ReplaySystem* replay = runtime_ ? runtime_->GetSystem<ReplaySystem>() : nullptr;
    return replay ? replay->TakeWatchRequest() : std::string();
}

// Handles input and draws again without running a frame, so the picture and the window stay
// responsive while a playback is paused, waiting or finished.
void GameSession::Redraw() {
    if (PlatformEvents* events = runtime_->GetSystem<PlatformEvents>()) events->OnInput();
    if (RenderSystem* render = runtime_->GetSystem<RenderSystem>()) render->OnRender();
}

// Starts from default options and carries over only what the playback shares with the game. A
// frame limit, a recording folder or a screenshot asked of the game is therefore not applied to
// the replay.
LaunchOptions ReplayOptions(const LaunchOptions& base, const std::string& file) {
    LaunchOptions o;
    o.headless = base.headless;
    o.contentDir = base.contentDir;
    o.font = base.font;
    o.fullscreen = base.fullscreen;
    o.verbose = base.verbose;
    o.replay = file;
    return o;
}

namespace {
// Plays the session's recorded fight to its end: in a window at the recorded pace (or faster, slower,
// paused, as the viewer chooses), headless frame by frame. Returns false when the app should quit.
bool PlayBack(GameSession& session, const LaunchOptions& options) {
    ReplaySystem* replay = session.runtime().GetSystem<ReplaySystem>();
    if (!replay) return true;
    const bool window = !options.headless;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    double budget = 0.0, endedFor = 0.0;
    int frames = 0;
    while (!session.quitRequested() && !replay->leaveRequested) {
        if (options.frames >= 0 && frames >= options.frames) break;
        if (!window) {
            // Without a window there is nobody to pace for, so frames run back to back until the
            // recording ends.
            if (replay->finished()) break;
            session.Frame();
            ++frames;
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double real = static_cast<double>(now - last) * tick;
        last = now;
        if (replay->finished()) {
            // The last picture stays a moment, then the replay ends.
            endedFor += real;
            if (endedFor > 2.5) break;
            session.Redraw();
            SDL_Delay(10);
            continue;
        }
        // Real time, scaled by the viewer's speed, is saved up and spent one recorded step at a
        // time. At half speed 0.02 s adds 0.01 s, which is short of a 1/60 s step, so the loop
        // waits. The cap keeps a stall from causing a long burst: after 2 s away only 0.25 s is
        // owed, about 15 such steps.
        budget = std::min(budget + real * replay->speed(), 0.25);
        const double step = replay->nextStep();
        // A pause is tested on its own because budget left over from before it could still cover a
        // step.
        if (replay->speed() <= 0.0f || budget < step) {
            session.Redraw();
            SDL_Delay(2);
            continue;
        }
        budget -= step;
        session.Frame();
        ++frames;
    }
    return !session.quitRequested();
}
}  // namespace

#ifdef __EMSCRIPTEN__
// The page reads the running game's read-outs, as scripted runs do, and the input it gets:
//   Module.ccall('flailstick_read', 'string', ['string'], ['AdsManager.AppKey'])
//   ... ['axis:MoveX'] (a named axis), ['touches'] (the fingers down)
// Empty when the name is unknown or its owner is absent.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flailstick_read(const char* name) {
    // Static so that the returned pointer outlives the call. The next call overwrites it, so the
    // page has to copy the text first.
    static std::string text;
    text.clear();
    const std::string_view n = name;
    if (n.rfind("axis:", 0) == 0) {
        text = std::to_string(Input::GetAxis(n.substr(5)));
    } else if (n == "touches") {
        text = std::to_string(Input::touchCount());
    } else if (std::optional<InspectValue> v = Inspector::Read(name)) {
        std::visit(
            [](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // bool needs its own branch, as std::to_string would turn true into "1".
                if constexpr (std::is_same_v<T, std::string>) text = x;
                else if constexpr (std::is_same_v<T, bool>) text = x ? "true" : "false";
                else text = std::to_string(x);
            },
            *v);
    }
    return text.c_str();
}
#endif

// Returns Start's exit code when a game session cannot start, 1 when recording or the screenshot
// failed, and 0 otherwise. A replay started from inside the game that fails to open is only
// printed, and the game comes back.
int RunGame(const LaunchOptions& options, const ContentHooks& content) {
    std::string error;
    int exitCode = 0;
    auto session = GameSession::Start(options, content, error, exitCode);
    if (!session) {
        std::fprintf(stderr, "flailstick: %s\n", error.c_str());
        return exitCode;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the page owns the loop: one frame per animation frame until the game quits.
    // This call does not come back; the session lives on in the loop.
    if (options.frames >= 0 || !options.screenshot.empty())
        std::fprintf(stderr, "flailstick: --frames and --screenshot are ignored in the browser (the page runs until it is closed)\n");
    // The loop callback is a plain function pointer and can capture nothing, and this function's
    // locals are gone once the loop takes over. What the callback needs is therefore static.
    static std::unique_ptr<GameSession> live;
    static LaunchOptions base;
    static ContentHooks hooks;
    live = std::move(session);
    base = options;
    hooks = content;
    emscripten_set_main_loop(
        [] {
            live->Frame();
            std::string error;
            int code = 0;
            // Watching a fight again: the playback takes the page's frames, then the game comes back.
            if (!live->playingBack()) {
                const std::string watch = live->TakeWatchRequest();
                if (!watch.empty()) {
                    // The assignment runs Start before it destroys the old session, so the old
                    // runtime is shut down first to keep two from being alive together.
                    live->Quit();
                    live = GameSession::Start(ReplayOptions(base, watch), hooks, error, code);
                }
            } else if (ReplaySystem* replay = live->runtime().GetSystem<ReplaySystem>();
                       replay && (replay->finished() || replay->leaveRequested)) {
                live->Quit();
                LaunchOptions again = base;
                // Without this a --scene option would be applied again; cleared, the game returns
                // to the first scene in the build list.
                again.scene.clear();
                live = GameSession::Start(again, hooks, error, code, hooks.afterReplay);
            }
            if (!live) {
                std::fprintf(stderr, "flailstick: %s\n", error.c_str());
                emscripten_cancel_main_loop();
                return;
            }
            if (!live->quitRequested()) return;
            live->Quit();
            live.reset();
            emscripten_cancel_main_loop();
        },
        0, 1);
    return 0;
#endif
    // A replay named on the command line ends the program when it is over, so PlayBack's answer is
    // not needed. The summary is printed only if the recording reached its end.
    if (session->playingBack()) {
        PlayBack(*session, options);
        if (ReplaySystem* replay = session->runtime().GetSystem<ReplaySystem>(); replay && replay->finished())
            std::printf("replay: %s: %s after %d frames, %s\n", options.replay.c_str(), replay->outcome().c_str(), replay->frames(),
                        replay->matched() ? "played back exactly" : "but the playback differed from the recording");
    } else {
        int frames = 0;
        // A negative frame limit means none. Frames shown during a replay are not counted, only
        // those of the game itself.
        while (!session->quitRequested() && (options.frames < 0 || frames < options.frames)) {
            session->Frame();
            ++frames;
            const std::string watch = session->TakeWatchRequest();
            if (watch.empty()) continue;
            // Watching a fight again: the game steps aside for the playback and comes back after it.
            session->Quit();
            session.reset();
            bool goOn = true;
            if (auto playback = GameSession::Start(ReplayOptions(options, watch), content, error, exitCode)) {
                goOn = PlayBack(*playback, playback->options());
                playback->Quit();
            } else {
                std::fprintf(stderr, "flailstick: %s\n", error.c_str());
            }
            LaunchOptions again = options;
            again.scene.clear();
            // Started even when the viewer closed the window during the replay, because the code
            // after the loop still uses session. The goOn test then leaves the loop before another
            // frame runs.
            session = GameSession::Start(again, content, error, exitCode, content.afterReplay);
            if (!session) {
                std::fprintf(stderr, "flailstick: %s\n", error.c_str());
                return exitCode;
            }
            if (!goOn) break;
        }
    }
    int status = 0;
    // Both this check and the screenshot need the live render system, so they come before the
    // final Quit.
    if (RenderSystem* render = Runtime::System<RenderSystem>(); render && render->recordingFailed()) status = 1;
    if (!options.screenshot.empty()) {
        if (!session->SaveScreenshot(options.screenshot, error)) {
            std::fprintf(stderr, "flailstick: --%s\n", error.c_str());
            status = 1;
        }
    }
    session->Quit();
    return status;
}

}  // namespace fs
