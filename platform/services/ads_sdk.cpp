/*
 * Runs a small pretend ad layer on its own clock, which moves only in Poll while the application
 * is not paused. Init and the load calls set due times on that clock, Poll turns those that have
 * passed into ready or shown flags, and the show calls put up one full-screen ad at a time. Events
 * are queued on the way and raised at the end of a poll, so no handler runs inside a show or close
 * call. AdsSystem owns the chosen backend and polls it.
 */
#include "platform/services/ads_sdk.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"

namespace fs {

SimulatedAds::SimulatedAds() {
    // Room for every event one poll can raise, so that raising them allocates nothing.
    events_.reserve(8);
    raising_.reserve(8);
}

void SimulatedAds::Init(const std::string& appKey) {
    // Without a key from the configuration the layer serves its own test ads, as a vendor's test
    // mode does, so that a desktop build shows what the game would.
    if (!initialised_) Log::Info("ads (simulated): initialised", appKey.empty() ? " with test ads (no application key)" : "");
    initialised_ = true;
    appKey_ = appKey;
    // Rewarded videos have no load call, so the first load starts here; a repeated Init leaves a
    // running load or a ready video alone.
    if (!rewardedReady_ && rewardedDue_ < 0) rewardedDue_ = clock_ + kRewardedLoad;
}

void SimulatedAds::InitForAdUnits(const std::string& appKey, const std::vector<std::string>& adUnits) {
    (void)adUnits;
    Init(appKey);
}

void SimulatedAds::LoadInterstitial() {
    // A due time of zero or more means a load is under way, and a repeated call must not push it
    // back: one begun at clock 12 stays due at 42.
    if (!initialised_ || interstitialReady_ || interstitialDue_ >= 0) return;
    interstitialDue_ = clock_ + kInterstitialLoad;
}

void SimulatedAds::ShowInterstitial() {
    if (!interstitialReady_ || full_ != Full::None) return;
    interstitialReady_ = false;
    full_ = Full::Interstitial;
    fullSince_ = clock_;
}

void SimulatedAds::LoadBanner(BannerSize, BannerPosition position) {
    if (!initialised_) return;
    bannerPosition_ = position;
    if (!bannerShown_ && bannerDue_ < 0) bannerDue_ = clock_ + kBannerLoad;
}

// Clearing the due time as well cancels a banner still loading, which would otherwise appear
// later.
void SimulatedAds::HideBanner() {
    bannerShown_ = false;
    bannerDue_ = -1.0;
}

void SimulatedAds::ShowRewardedVideo() {
    if (!rewardedReady_ || full_ != Full::None) return;
    rewardedReady_ = false;
    full_ = Full::Rewarded;
    fullSince_ = clock_;
    rewardedEndedSent_ = false;
    events_.push_back([this] { if (onRewardedAvailabilityChanged) onRewardedAvailabilityChanged(false); });
}

void SimulatedAds::Poll(double now) {
    // The first poll only records the time. Paused time is dropped because lastNow_ still follows
    // it: polls at 10, at 12 while paused and at 15 after resuming add 3 seconds, not 5.
    if (lastNow_ >= 0 && now > lastNow_ && !paused_) clock_ += now - lastNow_;
    lastNow_ = now;
    if (interstitialDue_ >= 0 && clock_ >= interstitialDue_) {
        interstitialDue_ = -1.0;
        interstitialReady_ = true;
    }
    if (bannerDue_ >= 0 && clock_ >= bannerDue_) {
        bannerDue_ = -1.0;
        bannerShown_ = true;
    }
    if (rewardedDue_ >= 0 && clock_ >= rewardedDue_) {
        rewardedDue_ = -1.0;
        rewardedReady_ = true;
        events_.push_back([this] { if (onRewardedAvailabilityChanged) onRewardedAvailabilityChanged(true); });
    }
    if (full_ == Full::Rewarded && !rewardedEndedSent_ && clock_ - fullSince_ >= kRewardedLength) {
        rewardedEndedSent_ = true;
        events_.push_back([this] { if (onRewardedEnded) onRewardedEnded(); });
    }
    // A handler may call back into the layer; what it queues waits for the next poll.
    if (!raising_.empty()) return;  // a poll from a handler: the one under way raises nothing new
    // The swap gives handlers an empty events_ to fill while this list is walked, and both vectors
    // keep their room.
    raising_.swap(events_);
    for (auto& e : raising_) e();
    raising_.clear();
}

AdsScreen SimulatedAds::screen() const {
    AdsScreen s;
    s.interstitial = full_ == Full::Interstitial;
    s.rewarded = full_ == Full::Rewarded;
    s.shownFor = full_ == Full::None ? 0.0 : clock_ - fullSince_;
    s.closable = full_ != Full::None && s.shownFor >= kCloseAfter;
    s.rewardedLeft = s.rewarded ? std::max(0.0, kRewardedLength - s.shownFor) : 0.0;
    s.banner = bannerShown_;
    s.bannerPosition = bannerPosition_;
    return s;
}

void SimulatedAds::PressClose() {
    // A rewarded video can be closed from 3 seconds but ends at 5, so closing at 4 raises
    // onRewardedClosed without onRewardedEnded.
    if (full_ == Full::None || !screen().closable) return;
    const Full was = full_;
    full_ = Full::None;
    if (was == Full::Interstitial) {
        events_.push_back([this] { if (onInterstitialClosed) onInterstitialClosed(); });
    } else {
        events_.push_back([this] { if (onRewardedClosed) onRewardedClosed(); });
        rewardedDue_ = clock_ + kRewardedLoad;  // the next video starts loading
    }
}

std::unique_ptr<AdsSdk> MakeAds(std::string_view mode) {
    if (mode.empty() || mode == "simulated") return std::make_unique<SimulatedAds>();
    if (mode == "off") return std::make_unique<OffAds>();
    return nullptr;
}

// A null backend becomes the off one here and Use ignores null, so OnInput can use sdk_ unchecked.
AdsSystem::AdsSystem(std::unique_ptr<AdsSdk> sdk) : sdk_(sdk ? std::move(sdk) : MakeAds("off")) {}

AdsSdk* AdsSystem::Current() {
    AdsSystem* system = Runtime::System<AdsSystem>();
    return system ? system->sdk_.get() : nullptr;
}

void AdsSystem::Use(std::unique_ptr<AdsSdk> sdk) {
    if (sdk) sdk_ = std::move(sdk);
}

void AdsSystem::OnInput() { sdk_->Poll(Time::unscaledTimeAsDouble); }

}  // namespace fs
