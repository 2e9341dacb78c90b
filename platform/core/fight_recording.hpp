#pragma once
// What the game tells the fight recorder, and asks of it. The recorder (the run's replay system)
// fills in the handlers; without one every call does nothing, so scenes and tests need no recorder.
#include <functional>
#include <string>
#include <string_view>

namespace fs {

class FightRecording {
public:
    // The scene being built is a fight: it is recorded from the moment it started building.
    static void MarkFight() { fightMarked_ = true; }
    static bool TakeFightMark() {
        const bool marked = fightMarked_;
        fightMarked_ = false;
        return marked;
    }
    // The fight has its outcome ("win", "lose"): the recording ends with this frame.
    static void FightEnded(std::string_view outcome) {
        if (onEnded) onEnded(outcome);
    }
    // Whether the fight just ended can be watched again (the end screen's replay button).
    static bool CanWatchLast() { return canWatch && canWatch(); }
    static void WatchLast() {
        if (onWatch) onWatch();
    }
    // True while a recorded fight is being played back: nothing it does may be kept.
    static inline bool playingBack = false;

    static inline std::function<void(std::string_view)> onEnded;
    static inline std::function<bool()> canWatch;
    static inline std::function<void()> onWatch;

private:
    static inline bool fightMarked_ = false;
};

}  // namespace fs
