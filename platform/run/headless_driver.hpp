#pragma once
// Runs the engine without a window on a manual clock stepped at a fixed frame rate, so every run of
// the same input is the same, frame for frame. Tests make one per test; headless runs of the game use
// one too.
#include <cstdint>
#include <memory>

#include "platform/core/runtime.hpp"

namespace fs {

class HeadlessDriver {
public:
    explicit HeadlessDriver(int fps = 60, std::uint64_t seed = 1);
    ~HeadlessDriver();

    Runtime& runtime() { return *runtime_; }
    ManualClock& clock() { return *clock_; }
    int fps() const { return fps_; }
    double frameSeconds() const { return 1.0 / fps_; }

    // Advances the clock by one frame's time and runs the frame, n times.
    void StepFrames(int n = 1);
    // Runs as many whole frames as cover the given seconds (at least one when seconds > 0).
    int StepSeconds(double seconds);

private:
    int fps_;
    ManualClock* clock_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace fs
