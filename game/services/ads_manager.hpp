#pragma once
// The single gateway to advertising. The fight scene only asks it for interstitials and banners; the
// ad layer itself (mediation, remote configuration) arrives with the services, and until a scene
// holds one, Instance stays empty and every caller skips the request.
#include <functional>

#include "platform/core/game_object.hpp"

namespace fs {

class AdsManager : public Component {
public:
    static inline Ref<AdsManager> Instance;
    virtual void ShowInterstitial() = 0;
    virtual void ShowBottomBanner() = 0;
    virtual void hideBanner() = 0;
    // Plays a rewarded video and reports whether the reward was earned. False when no video can be
    // shown (the caller then grants the reward itself, or not, as its screen decides).
    virtual bool ShowRewardedVideo(std::function<void(bool earned)> done) {
        (void)done;
        return false;
    }
};

// Requests an interstitial when an ads component exists; the usual call of the screens.
inline void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

}  // namespace fs
