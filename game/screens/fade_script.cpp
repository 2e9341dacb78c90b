/*
 * Ramps the alpha of one colour down for FadeIn and up for FadeOut. Starting either cancels the
 * other, and Update advances the one running. A completed FadeIn lifts the click block, while a
 * completed FadeOut leaves it on.
 */
#include "game/screens/fade_script.hpp"

#include "platform/ui/graphic.hpp"

namespace fs {

void FadeScript::Awake() {
    currentColor = colorNormal;
    if (blockClick) blockClick->SetActive(true);
}

void FadeScript::FadeIn(float seconds) {
    fadingIn = true;
    fadingOut = false;
    SetAlpha(255);
    duration = seconds;
    if (blockClick) blockClick->SetActive(true);
    inElapsed = 0.0f;
}

void FadeScript::FadeOut(float seconds) {
    fadingIn = false;
    fadingOut = true;
    SetAlpha(0);
    duration = seconds;
    if (blockClick) blockClick->SetActive(true);
    outElapsed = 0.0f;
}

void FadeScript::SetAlpha(std::uint8_t alpha) {
    currentColor.a = alpha;
    if (img) img->color = currentColor;
}

void FadeScript::Unblock() {
    if (blockClick) blockClick->SetActive(false);
}

void FadeScript::Update() {
    const float dt = Time::unscaledDeltaTime;
    if (fadingIn) {
        inElapsed += dt;
        // With a duration of 2 and 0.5 elapsed, 1.5 / 2 * 255 is cut to 191. A zero duration fails
        // this test, so it never reaches the division.
        if (duration > inElapsed) {
            SetAlpha(static_cast<std::uint8_t>((duration - inElapsed) / duration * 255.0f));
        } else {
            fadingIn = false;
            inElapsed = 0.0f;
            Unblock();
        }
    } else if (fadingOut) {
        outElapsed += dt;
        if (duration > outElapsed) {
            SetAlpha(static_cast<std::uint8_t>(outElapsed / duration * 255.0f));
        } else {
            fadingOut = false;
            outElapsed = 0.0f;
        }
    }
}

}  // namespace fs
