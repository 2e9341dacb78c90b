#pragma once
// The single gateway to advertising. The fight scene only asks it for interstitials and banners; the
// ad layer itself (mediation, remote configuration) arrives with the services, and until a scene
// holds one, Instance stays empty and every caller skips the request.
#include "platform/core/game_object.hpp"

namespace fs {

class AdsManager : public Component {
public:
    static inline Ref<AdsManager> Instance;
    virtual void ShowInterstitial() = 0;
    virtual void ShowBottomBanner() = 0;
    virtual void hideBanner() = 0;
};

// Requests an interstitial when an ads component exists; the usual call of the screens.
inline void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

}  // namespace fs
