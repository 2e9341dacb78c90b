#pragma once
// The whole game headless, for tests of content: a game session on the manual clock with the given
// content, in a fresh data folder that is removed afterwards.
#include <memory>
#include <string>

#include "platform/run/game_session.hpp"

namespace fs {

class HeadlessGame {
public:
    HeadlessGame(const ContentHooks& content, const std::string& contentDir, int fps = 60);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Null when start-up failed; `error` then says why.
    GameSession* session() { return session_.get(); }
    const std::string& error() const { return error_; }
    const std::string& dataDir() const { return dir_; }

    // Loads a scene now, between frames.
    void Load(const std::string& scene);
    void Frames(int n);
    void Seconds(double seconds);

private:
    std::string dir_;
    std::string error_;
    std::unique_ptr<GameSession> session_;
};

}  // namespace fs
