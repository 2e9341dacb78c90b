#pragma once
// The ad-mediation layer as the game sees it: initialise with an application key, load and show
// interstitials, load and hide a bottom banner, rewarded videos, the application pause, and four
// events. Events are raised from Poll (once a frame), never from inside a call. Which backend answers
// is chosen at launch (--ads off|simulated, or "ads" in settings.json):
//   off        every call does nothing and no event is ever raised;
//   simulated  our own small ad layer for desktops and scripted runs: ads "load" over real time and
//              the game draws what screen() reports (a full-screen interstitial with a close button,
//              a banner strip at the bottom, a rewarded video with a countdown).
// A mobile build adds a third backend that forwards each call to the vendor's SDK and raises the
// events from the SDK's listeners on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime.hpp"

namespace fs {

enum class BannerSize { Standard };
enum class BannerPosition { Bottom, Top };

// What an ad layer that draws through the game has on screen right now.
struct AdsScreen {
    bool interstitial = false;   // the full-screen interstitial is up
    bool rewarded = false;       // a rewarded video is playing or waiting to be closed
    bool closable = false;       // the close button of the full-screen ad may be pressed
    double shownFor = 0.0;       // seconds the full-screen ad has been up
    double rewardedLeft = 0.0;   // seconds of the rewarded video still to watch
    bool banner = false;         // the banner strip is displayed
    BannerPosition bannerPosition = BannerPosition::Bottom;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual const char* mode() const = 0;

    virtual void Init(const std::string& appKey) = 0;
    virtual void InitForAdUnits(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void TrackNetworkState(bool on) = 0;
    virtual void LoadInterstitial() = 0;
    // Shows the ready interstitial; does nothing when none is ready.
    virtual void ShowInterstitial() = 0;
    // A banner is displayed once it has loaded, until HideBanner.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void HideBanner() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    // Moves the backend on to the real time `now` (seconds); raises due events.
    virtual void Poll(double now) { (void)now; }
    virtual AdsScreen screen() const { return {}; }
    // The player pressed the close button of the full-screen ad (ignored while it is not closable).
    virtual void PressClose() {}

    std::function<void()> onInterstitialClosed;
    std::function<void(bool available)> onRewardedAvailabilityChanged;
    std::function<void()> onRewardedClosed;
    std::function<void()> onRewardedEnded;
};

class OffAds final : public AdsSdk {
public:
    const char* mode() const override { return "off"; }
    void Init(const std::string&) override {}
    void InitForAdUnits(const std::string&, const std::vector<std::string>&) override {}
    void TrackNetworkState(bool) override {}
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    void LoadBanner(BannerSize, BannerPosition) override {}
    void HideBanner() override {}
    void OnApplicationPause(bool) override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo() override {}
};

class SimulatedAds final : public AdsSdk {
public:
    // Real seconds, as a network would take them.
    static constexpr double kInterstitialLoad = 30.0;
    static constexpr double kCloseAfter = 3.0;
    static constexpr double kBannerLoad = 1.5;
    static constexpr double kRewardedLoad = 10.0;
    static constexpr double kRewardedLength = 5.0;

    SimulatedAds();
    const char* mode() const override { return "simulated"; }
    void Init(const std::string& appKey) override;
    void InitForAdUnits(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void TrackNetworkState(bool on) override { tracking_ = on; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void HideBanner() override;
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    bool IsRewardedVideoAvailable() const override { return rewardedReady_; }
    void ShowRewardedVideo() override;

    void Poll(double now) override;
    AdsScreen screen() const override;
    void PressClose() override;

    bool initialised() const { return initialised_; }
    bool interstitialReady() const { return interstitialReady_; }
    bool paused() const { return paused_; }
    bool tracking() const { return tracking_; }
    const std::string& appKey() const { return appKey_; }

private:
    enum class Full { None, Interstitial, Rewarded };
    // The layer's own clock: real time that runs only while the application is not paused.
    double clock_ = 0.0;
    double lastNow_ = -1.0;
    bool paused_ = false;
    bool initialised_ = false;
    bool tracking_ = false;
    std::string appKey_;
    double interstitialDue_ = -1.0;  // when the loading interstitial is ready; <0 none loading
    bool interstitialReady_ = false;
    double bannerDue_ = -1.0;
    bool bannerShown_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    double rewardedDue_ = -1.0;
    bool rewardedReady_ = false;
    Full full_ = Full::None;
    double fullSince_ = 0.0;
    bool rewardedEndedSent_ = false;
    std::vector<std::function<void()>> events_;
    std::vector<std::function<void()>> raising_;  // the events of the poll under way (kept, with its room)
};

// "off" or "simulated"; null for any other name. An empty name is the desktop default ("simulated").
std::unique_ptr<AdsSdk> MakeAds(std::string_view mode);

// Owns the run's ad layer and polls it at the input step of every frame.
class AdsSystem final : public Subsystem {
public:
    explicit AdsSystem(std::unique_ptr<AdsSdk> sdk);
    // The ad layer of the current run; null without a runtime or without an ads system.
    static AdsSdk* Current();
    AdsSdk& sdk() { return *sdk_; }
    // Replaces the backend (tests); the events registered on the old one are not carried over.
    void Use(std::unique_ptr<AdsSdk> sdk);
    void OnInput() override;

private:
    std::unique_ptr<AdsSdk> sdk_;
};

}  // namespace fs
