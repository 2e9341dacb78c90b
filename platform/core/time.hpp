#pragma once
// Game time, as the runtime publishes it at the start of every frame. Game code writes only
// timeScale, fixedDeltaTime and maximumDeltaTime; the rest is read-only by convention.
#include <cstdint>

namespace fs {

struct Time {
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    // A long frame (a hitch, a breakpoint) advances the game by at most this much.
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    static inline float deltaTime = 0.0f;          // scaled and clamped; fixedDeltaTime inside FixedUpdate
    static inline float unscaledDeltaTime = 0.0f;
    static inline float time = 0.0f;               // scaled seconds since start
    static inline float unscaledTime = 0.0f;       // real seconds since start, as of this frame
    static inline float realtimeSinceStartup = 0.0f;
    static inline float fixedTime = 0.0f;
    static inline std::int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    // Full-precision copies used for timed waits.
    static inline double timeAsDouble = 0.0;
    static inline double unscaledTimeAsDouble = 0.0;

    static void Reset();
};

// Where the runtime reads the time. The app uses the performance counter; tests and headless runs
// use a manual clock stepped at a fixed rate, so a run is reproducible frame for frame.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;  // seconds, any origin
};

class ManualClock final : public Clock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

}  // namespace fs
