/*
 * Mirrors the ad layer's screen state onto game objects once a frame, after the ordinary updates;
 * with no ad layer a default state is used.
 */
#include "game/services/ads_overlay.hpp"

#include <cmath>
#include <string>

#include "platform/services/ads_sdk.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    // Acts only on a change, so the per-frame calls don't repeat SetActive.
    if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void AdsOverlay::CloseAd() {
    if (AdsSdk* sdk = AdsSystem::Current()) sdk->PressClose();
}

void AdsOverlay::LateUpdate() {
    AdsSdk* sdk = AdsSystem::Current();
    const AdsScreen s = sdk ? sdk->screen() : AdsScreen{};
    Show(interstitial, s.interstitial);
    Show(rewarded, s.rewarded);
    Show(closeButton, (s.interstitial || s.rewarded) && s.closable);
    Show(banner, s.banner && !s.interstitial && !s.rewarded);
    if (Text* t = rewardedTimer.get(); t && s.rewarded) {
        // Rounds up, so 2.3 seconds shows 3, and the text goes blank at zero.
        const int left = static_cast<int>(std::ceil(s.rewardedLeft));
        std::string text = left > 0 ? std::to_string(left) : std::string();
        if (t->text != text) t->text = text;
    }
}

}  // namespace fs
