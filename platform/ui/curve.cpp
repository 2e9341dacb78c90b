/*
 * Shapes progress with easing formulas and reads keyframed curves, where each segment takes the
 * ease of the key that ends it.
 */
#include "platform/ui/curve.hpp"

namespace fs {

float ApplyEase(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::EaseIn: return t * t;
        case Ease::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case Ease::BackOut: {
            // Overshoots a little and settles: the "pop" of a title appearing.
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            // u runs from -1 to 0, giving exactly 0 and 1 at the ends and about 1.088 at t 0.5.
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        if (time > b.time) continue;
        const Keyframe& a = keys[i - 1];
        float span = b.time - a.time;
        float t = span > 0.0f ? (time - a.time) / span : 1.0f;
        // Unclamped so that BackOut can pass the key's value: from 0 to 10 it reaches about 10.88
        // halfway.
        return Mathf::LerpUnclamped(a.value, b.value, ApplyEase(b.ease, t));
    }
    return keys.back().value;
}

}  // namespace fs
