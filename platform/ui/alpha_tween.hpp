#pragma once
// Fades an element's alpha from `from` to `to` over `duration` seconds (real time by default),
// shaped by `ease` or, when given, by `curve` (0..1 over 0..1). The alpha goes to a CanvasGroup on
// the object when there is one, else to its graphics. An enabled tween plays; it disables itself at
// the end, and ResetToBeginning then PlayForward plays it again.
#include "platform/core/game_object.hpp"
#include "platform/ui/curve.hpp"
#include "platform/ui/event.hpp"

namespace fs {

class AlphaTween final : public Component {
public:
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.5f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    AnimationCurve curve;  // overrides ease when it has keys
    bool ignoreTimeScale = true;
    Event<> onFinished;

    // Back to the start: alpha = from, elapsed 0 (it does not start playing).
    void ResetToBeginning();
    // Plays towards `to` from where it stands (enables the component).
    void PlayForward();
    // Plays back towards `from`.
    void PlayReverse();

    float value() const { return value_; }
    float factor() const { return factor_; }
    void Step(float dt);

    void Update() override;

private:
    void ApplyValue();
    float factor_ = 0.0f;   // 0..1 along the tween
    float delayLeft_ = 0.0f;
    float value_ = 0.0f;
    int direction_ = 1;
};

}  // namespace fs
