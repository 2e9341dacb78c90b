/*
 * Adds up frame time while `snap` is on and saves a picture, named by frame number, each time half
 * a second has gathered.
 */
#include "game/camera/screenshot_recorder.hpp"

#include <filesystem>
#include <system_error>

#include "platform/render/render_system.hpp"

namespace fs {

std::string ScreenshotRecorder::ShotFileFormat(const std::string& folder, std::int64_t frame) {
    return folder + "/shot_" + std::to_string(frame) + ".png";
}

void ScreenshotRecorder::Start() {
    // The error_code overload reports a failure through `ec` instead of throwing, so the game goes
    // on.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

void ScreenshotRecorder::Update() {
    if (!snap) return;
    timer_ += Time::deltaTime;
    if (timer_ < 0.5f) return;
    timer_ = 0.0f;
    SaveScreenshot(ShotFileFormat(folder, Time::frameCount));
}

}  // namespace fs
