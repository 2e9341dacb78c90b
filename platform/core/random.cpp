/*
 * Turns one 64-bit state, shared by the whole program, into seeded integers, floats and points;
 * the helpers all draw through NextUInt, so the number and order of calls decide what comes next.
 */
#include "platform/core/random.hpp"

#include <cmath>

namespace fs {

namespace {
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
}

void Random::InitState(std::uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's method with rejection: no modulo bias.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // For a span of 6 the threshold is 2^32 mod 6 = 4: a product whose low half is 0 to 3 is
        // drawn again, which leaves the six results equally likely.
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits so that both 0 and 1 are reachable exactly.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
    float angle = value() * 2.0f * Mathf::PI;
    // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, the circle
    // holding a quarter of the disc.
    float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace fs
