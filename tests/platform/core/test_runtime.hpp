#pragma once
// A fresh runtime on a manual clock, stepped at a fixed frame rate.
#include <memory>

#include "platform/core/runtime.hpp"

namespace fs::test {

struct TestRuntime {
    ManualClock* clock;
    std::unique_ptr<Runtime> rt;
    double frameSeconds = 1.0 / 60.0;

    explicit TestRuntime(std::uint64_t seed = 1) {
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        rt = std::make_unique<Runtime>(std::move(owned), RuntimeOptions{seed});
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(frameSeconds);
            rt->Frame();
        }
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / frameSeconds + 0.5)); }
};

}  // namespace fs::test
