#include "platform/run/game_session.hpp"

#include <SDL.h>
#include <unistd.h>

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
#include "platform/run/sdl_clock.hpp"
#include "platform/store/preferences.hpp"

#ifndef FLAILSTICK_SOURCE_DIR
#define FLAILSTICK_SOURCE_DIR "."
#endif

namespace fs {

namespace {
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
bool HasSettings(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / "data" / "settings.json", ec);
}
// The settings' bindings replace the built-in ones when the file gives any.
bool ApplyInputBindings(const ProjectSettings& settings, const std::string& file, std::string& error) {
    if (settings.keys.empty() && settings.gamepad.empty()) return true;
    Input::ClearBindings();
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
// A --data-dir that cannot hold the store stops the run: playing on would save nothing.
bool CheckDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "--data-dir: cannot create the folder \"" + dir + "\": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "--data-dir: \"" + dir + "\" is not a folder";
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "--data-dir: the folder \"" + dir + "\" cannot be written";
        return false;
    }
    return true;
}
// The recording's folder is made when missing; one that is not a folder or cannot be written stops
// the run before its first frame.
bool CheckRecordDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "--record: cannot create the folder \"" + dir + "\": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "--record: \"" + dir + "\" is not a folder";
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "--record: the folder \"" + dir + "\" cannot be written";
        return false;
    }
    return true;
}
}  // namespace

std::string ResolveContentDir(const std::string& option) {
    if (!option.empty()) return option;
    std::filesystem::path exe = ExecutableDir();
    for (const auto& candidate : {exe / "content", exe.parent_path() / "content"})
        if (HasSettings(candidate)) return candidate.string();
    return (std::filesystem::path(FLAILSTICK_SOURCE_DIR) / "content").string();
}

std::unique_ptr<GameSession> GameSession::Start(const LaunchOptions& options, const ContentHooks& content, std::string& error,
                                                int& exitCode, const std::function<void()>& beforeContent) {
    exitCode = 0;
    Log::SetVerbose(options.verbose);
    std::unique_ptr<GameSession> s(new GameSession());
    s->options_ = options;
    RunFlags::bot = options.bot;
    s->contentDir_ = ResolveContentDir(options.contentDir);

    std::unique_ptr<Clock> clock;
    if (options.headless) {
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
    if (!options.ads.empty()) s->settings_.adsMode = options.ads;
    if (!options.configUrl.empty()) s->settings_.remoteConfigUrl = options.configUrl;
    RunFlags::remoteConfigUrl = s->settings_.remoteConfigUrl;

    if (!options.dataDir.empty() && !CheckDataDir(options.dataDir, error)) {
        exitCode = 2;
        return nullptr;
    }
    std::string folder = Preferences::ResolveFolder(options.dataDir);
    s->runtime_->AddSystem<PreferencesSystem>(folder);
    s->runtime_->AddSystem<PhysicsSystem>();
    s->runtime_->AddSystem<StoreSystem>(MakeStore(options.store));
    s->runtime_->AddSystem<HttpSystem>();
    s->runtime_->AddSystem<AdsSystem>(MakeAds(s->settings_.adsMode));
    s->runtime_->AddSystem<SocialSystem>().SetInteractive(!options.headless);
    Physics2D::SetGravity({s->settings_.gravityX, s->settings_.gravityY});
    for (const auto& [a, b] : s->settings_.ignoredLayerPairs) Physics2D::IgnoreLayerCollision(a, b, true);

    if (!options.recordDir.empty() && !CheckRecordDir(options.recordDir, error)) {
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
    pc.renderEveryFrame = options.renderEveryFrame;
    pc.recordDir = options.recordDir;
    pc.audio = !options.headless;
    if (!InstallPresentation(*s->runtime_, pc, &error)) {
        exitCode = 2;
        return nullptr;
    }
    if (!ApplyInputBindings(s->settings_, settingsPath, error)) {
        exitCode = 2;
        return nullptr;
    }

    if (beforeContent) beforeContent();
    if (content.registerContent && !content.registerContent(s->contentDir_, error)) {
        exitCode = 2;
        return nullptr;
    }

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

GameSession::~GameSession() {
    if (runtime_ && !quitSent_) Quit();
}

void GameSession::SetBot(bool on) {
    options_.bot = on;
    RunFlags::bot = on;
}

void GameSession::Frame() {
    if (manualClock_) manualClock_->Advance(1.0 / fps_);
    runtime_->Frame();
}

bool GameSession::SaveScreenshot(const std::string& path, std::string& error) {
    return fs::SaveScreenshot(path, &error);
}

void GameSession::Quit() {
    if (quitSent_) return;
    quitSent_ = true;
    runtime_->SendApplicationQuit();
    runtime_.reset();
}

int RunGame(const LaunchOptions& options, const ContentHooks& content) {
    std::string error;
    int exitCode = 0;
    auto session = GameSession::Start(options, content, error, exitCode);
    if (!session) {
        std::fprintf(stderr, "flailstick: %s\n", error.c_str());
        return exitCode;
    }
    int frames = 0;
    while (!session->quitRequested() && (options.frames < 0 || frames < options.frames)) {
        session->Frame();
        ++frames;
    }
    int status = 0;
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
