#pragma once
// The single gateway to advertising and to the small remote configuration document. One lives for the
// whole launch (built with the kept-across-scenes ad canvas), so the document is fetched once: when it
// starts, it downloads the document, takes the ad key, the links and three switches from it,
// initialises the ad layer, and shows the menu's three panels that the switches ask for. Screens ask
// for interstitials and banners through Instance; the ad layer shows an interstitial only when one has
// loaded.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/net/http_get.hpp"

namespace fs {

// The text between the first `start` and the first `end` after it; empty when either is missing or
// `end` occurs only before `start`.
std::string ExtractBetween(std::string_view text, std::string_view start, std::string_view end);

// The markers of the remote configuration document, in the order the values are read.
struct ConfigMarker {
    const char* start;
    const char* end;
};
namespace config_markers {
inline constexpr ConfigMarker AppKey{"[AppKey]", "[/AppKey]"};
inline constexpr ConfigMarker MoreGame{"[MoreGame]", "[/MoreGame]"};
inline constexpr ConfigMarker Body{"[Body]", "[/Body]"};
inline constexpr ConfigMarker RateUs{"[RateUs]", "[/RateUs]"};
inline constexpr ConfigMarker Feedback{"[Feedback]", "[/Feedback]"};
inline constexpr ConfigMarker Suspend{"[Suspend]", "[/Suspend]"};
inline constexpr ConfigMarker FeedbackSwitch{"[FeedbackSwitch]", "[/FeedbackSwitch]"};
inline constexpr ConfigMarker SuspendSwitch{"[SuspendSwitch]", "[/SuspendSwitch]"};
inline constexpr ConfigMarker MoreGameSwitch{"[MoreGameSwitch]", "[/MoreGameSwitch]"};
}  // namespace config_markers

class AdsManager : public Component {
public:
    static inline Ref<AdsManager> Instance;
    static constexpr const char* SwitchOnWord = "on";
    static constexpr const char* AdUnitName = "rewardedVideo";
    // A switch is on only for exactly SwitchOnWord: no other case, no surrounding spaces.
    static bool IsSwitchOn(std::string_view value) { return value == SwitchOnWord; }

    std::string url;  // the remote configuration; empty: nothing is fetched
    HttpOptions fetchOptions{5000, 8000, 64 * 1024, 3};

    std::string configText;
    std::string AppKey, UrlMoreGame, UrlRateUs, UrlFeedBack, UrlSuspend, Body;
    std::string Isfreed, IsIsuspend, IsMoreGame;

    // The menu's panels live in the menu scene; the menu hands them over each time it is built.
    Ref<GameObject> Panelfeedpack, PanelIsusspend, PanelMoreGame;

    virtual void ShowInterstitial();
    virtual void ShowBottomBanner();
    virtual void hideBanner();
    // Plays a rewarded video and reports whether the reward was earned. False when no video can be
    // shown (the caller then grants the reward itself, or not, as its screen decides).
    virtual bool ShowRewardedVideo(std::function<void(bool earned)> done);

    void SusspendGame();  // the suspended-game notice's button
    void FeedbackGame();  // the feedback panel's button
    void OpenMoreGames();  // the more-games panel's button
    void CloseMoreGames();  // the more-games panel's close button: hidden for good
    void CloseFeedback();   // the feedback panel's close button: hidden until the next launch

    // Takes the menu's panels and shows them as the configuration says (all hidden until it is known).
    void AttachPanels(GameObject* feedback, GameObject* suspend, GameObject* moreGames);
    // Steps 3 to 14 of the start-up sequence, on a downloaded document (empty when the download failed).
    void ApplyConfiguration(const std::string& text);
    bool configured() const { return configured_; }
    bool refused() const { return refused_; }

    void OnInterstitialClosed();
    void OnRewardedAvailability(bool available);
    void OnRewardedClosed();
    void OnRewardedEnded();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    Routine FetchConfiguration();
    void ApplyPanels();
    bool configured_ = false;
    bool refused_ = false;
    std::function<void(bool)> rewardDone_;
    bool rewardEarned_ = false;
};

// Requests an interstitial when an ads component exists; the usual call of the screens.
inline void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

// Publishes the ads read-outs and handlers for scripted runs.
void RegisterAdsReadouts();

}  // namespace fs
