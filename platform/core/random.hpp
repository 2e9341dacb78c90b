#pragma once
// The game's one random generator (PCG32): seedable, and the same sequence on every platform.
#include <cstdint>

#include "platform/core/math.hpp"

namespace fs {

class Random {
public:
    static void InitState(std::uint64_t seed);
    static std::uint64_t seed() { return seed_; }
    // The generator's whole state, so a run can be taken up again from the same point.
    static std::uint64_t state() { return state_; }
    static void RestoreState(std::uint64_t state, std::uint64_t seed) {
        state_ = state;
        seed_ = seed;
    }

    // Integers: upper bound exclusive (returns min when max <= min).
    static int Range(int min, int max);
    // Floats: both bounds inclusive.
    static float Range(float min, float max);
    // 0..1, inclusive.
    static float value();
    static Vector2 insideUnitCircle();
    static std::uint32_t NextUInt();

private:
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::uint64_t seed_ = 0;
};

}  // namespace fs
