/*
 * Fades a CanvasGroup, or failing that the object's own Graphics, by stepping a 0..1 factor,
 * shaping it and writing the result as alpha.
 */
#include "platform/ui/alpha_tween.hpp"

#include "platform/core/time.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

void AlphaTween::ResetToBeginning() {
    factor_ = 0.0f;
    delayLeft_ = delay;
    ApplyValue();
}

void AlphaTween::PlayForward() {
    direction_ = 1;
    delayLeft_ = delay;
    SetEnabled(true);
    ApplyValue();
}

void AlphaTween::PlayReverse() {
    // factor_ is kept, so reversing at 0.4 runs back from 0.4.
    direction_ = -1;
    delayLeft_ = delay;
    SetEnabled(true);
    ApplyValue();
}

void AlphaTween::Update() { Step(ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime); }

void AlphaTween::Step(float dt) {
    if (dt <= 0.0f) return;
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) return;
        // Time past the delay goes into the fade: 0.1 left and a dt of 0.25 give 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    float step = duration > 0.0f ? dt / duration : 1.0f;
    factor_ = Mathf::Clamp01(factor_ + step * static_cast<float>(direction_));
    ApplyValue();
    bool done = direction_ > 0 ? factor_ >= 1.0f : factor_ <= 0.0f;
    if (done) {
        // Disabled before the callbacks, so a listener that calls PlayReverse leaves the tween
        // enabled.
        SetEnabled(false);
        onFinished.Invoke();
    }
}

void AlphaTween::ApplyValue() {
    float shaped = curve.empty() ? ApplyEase(ease, factor_) : curve.Evaluate(factor_);
    // Shaping may overshoot 0..1; value_ keeps that, only the written alpha is clamped.
    value_ = Mathf::LerpUnclamped(from, to, shaped);
    float a = Mathf::Clamp01(value_);
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha = a;
        return;
    }
    for (const auto& c : gameObject().components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->color.a = a;
}

}  // namespace fs
