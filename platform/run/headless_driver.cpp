/*
 * Steps a Runtime on a manual clock: each frame advances the clock first and then runs, so the
 * frame sees its own time.
 */
#include "platform/run/headless_driver.hpp"

#include <cmath>

namespace fs {

HeadlessDriver::HeadlessDriver(int fps, std::uint64_t seed) : fps_(fps > 0 ? fps : 60) {
    auto clock = std::make_unique<ManualClock>();
    // Taken before the move below, which leaves `clock` null.
    clock_ = clock.get();
    runtime_ = std::make_unique<Runtime>(std::move(clock), RuntimeOptions{seed});
}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::StepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        clock_->Advance(frameSeconds());
        runtime_->Frame();
    }
}

int HeadlessDriver::StepSeconds(double seconds) {
    if (seconds <= 0.0) return 0;
    // Whole frames only; the small epsilon keeps 1.5 s at 60 fps at exactly 90 frames.
    int frames = static_cast<int>(std::ceil(seconds * fps_ - 1e-6));
    // A tiny positive time, such as 1e-9 s, comes out as 0 frames above.
    if (frames < 1) frames = 1;
    StepFrames(frames);
    return frames;
}

}  // namespace fs
