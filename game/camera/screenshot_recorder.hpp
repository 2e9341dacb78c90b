#pragma once
// A development aid: while `snap` is on, saves a picture of the game every half second of game time.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class ScreenshotRecorder final : public Component {
public:
    std::string folder = "shots";
    int frameRate = 1;
    bool snap = false;

    // The file of one picture: the folder, then the frame number.
    static std::string ShotFileFormat(const std::string& folder, std::int64_t frame);

    void Start() override;
    void Update() override;

private:
    float timer_ = 0.0f;
};

}  // namespace fs
