#pragma once
// Draws what an ad layer that renders through the game has on screen (the simulated one): the
// full-screen interstitial or rewarded video with its close button, and the banner strip. It lives
// on the kept-across-scenes ad canvas, so ads show over every scene. Nothing here touches the time
// scale: the game under an ad goes on as it would under a vendor's ad view.
#include "platform/core/game_object.hpp"

namespace fs {

class Text;

class AdsOverlay final : public Component {
public:
    Ref<GameObject> interstitial;  // the full-screen card of an interstitial
    Ref<GameObject> rewarded;      // the full-screen card of a rewarded video
    Ref<GameObject> closeButton;   // shown once the ad may be closed
    Ref<Text> rewardedTimer;
    Ref<GameObject> banner;

    void CloseAd();
    void LateUpdate() override;
};

}  // namespace fs
