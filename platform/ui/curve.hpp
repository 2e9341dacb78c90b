#pragma once
// Keyframed curves and easing, for animators and tweens.
#include <initializer_list>
#include <vector>

#include "platform/core/math.hpp"

namespace fs {

enum class Ease : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut, BackOut };

float ApplyEase(Ease ease, float t);

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    Ease ease = Ease::Linear;  // how the segment that ends at this key is shaped
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // sorted by time

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) {}
    bool empty() const { return keys.empty(); }
    float Evaluate(float time) const;
    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

}  // namespace fs
