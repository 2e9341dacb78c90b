/*
 * Starts a GameSession with seed 1 on a temporary data folder of its own and drives it frame by
 * frame until the folder is deleted.
 */
#include "platform/run/headless_game.hpp"

#include <cstdlib>
#include <filesystem>

#include "platform/core/scene.hpp"

namespace fs {

HeadlessGame::HeadlessGame(const ContentHooks& content, const std::string& contentDir, int fps) {
    std::string pattern = (std::filesystem::temp_directory_path() / "flailstick-game-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) dir_ = made;
    LaunchOptions o;
    o.headless = true;
    o.dataDir = dir_;
    o.contentDir = contentDir;
    o.seed = 1;
    int code = 0;
    session_ = GameSession::Start(o, content, error_, code);
    if (session_) session_->SetFps(fps);
}

HeadlessGame::~HeadlessGame() {
    // The session ends before its data folder is removed from under it.
    session_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void HeadlessGame::Load(const std::string& scene) {
    SceneManager::LoadScene(scene);
    session_->runtime().ApplyPendingSceneLoad();
}

void HeadlessGame::Frames(int n) {
    for (int i = 0; i < n; ++i) session_->Frame();
}

// Rounds to the nearest frame: 0.02 s at 60 fps is 1.2 frames, so one runs.
void HeadlessGame::Seconds(double seconds) { Frames(static_cast<int>(seconds * session_->fps() + 0.5)); }

}  // namespace fs
