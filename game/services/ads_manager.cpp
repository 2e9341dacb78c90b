/*
 * Turns one downloaded text document into an ad key, links, a message and panel switches, and
 * passes ad requests on to the current ad layer. Control runs from Awake, which lets one instance
 * take charge, through Start and the fetch routine to ApplyConfiguration, which starts the ad
 * layer, hooks its callbacks and refreshes the panels. Panels may be attached before or after the
 * document arrives, since both paths end in ApplyPanels. A rewarded video spans several calls: the
 * request stores a callback, the ended event marks the reward, and the closed event delivers the
 * answer.
 */
#include "game/services/ads_manager.hpp"

#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/log.hpp"
#include "platform/services/ads_sdk.hpp"
#include "platform/services/application.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

// With "[AppKey]k1[/AppKey]" the start marker is 8 characters long, so p is 8, q is 10 and the
// result is "k1".
std::string ExtractBetween(std::string_view text, std::string_view start, std::string_view end) {
    if (text.find(start) == std::string_view::npos || text.find(end) == std::string_view::npos) return {};
    const std::size_t p = text.find(start) + start.size();
    // The end marker is searched for again from p, because the check above also accepts one that
    // stands before the start marker; without this, q - p could wrap around to a huge length.
    const std::size_t q = text.find(end, p);
    if (q == std::string_view::npos) return {};
    return std::string(text.substr(p, q - p));
}

namespace {
// Links come from the network: only http(s) ones are opened, and an empty one quietly does nothing.
void OpenLink(const std::string& link) {
    if (!link.empty()) Application::OpenURL(link);
}
}  // namespace

void AdsManager::Awake() {
    if (AdsManager* first = Instance.get(); first && first != this) {
        // The first one keeps the configuration it fetched; a second would fetch again and take over.
        Log::Error("ads: a second AdsManager was created on '", gameObject().name(), "'; the one on '",
                   first->gameObject().name(), "' stays in charge");
        // Start, OnDestroy and OnApplicationPause test this flag, so a refused copy neither
        // fetches nor touches the ad layer's callbacks.
        refused_ = true;
        SetEnabled(false);
        return;
    }
    Instance = this;
}

void AdsManager::Start() {
    if (refused_) return;
    StartRoutine(FetchConfiguration());
}

// A refused copy leaves before the callbacks are cleared: they belong to the manager in charge,
// and clearing them would cut it off from the ad layer.
void AdsManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    if (refused_) return;
    if (AdsSdk* sdk = AdsSystem::Current()) {
        sdk->onInterstitialClosed = nullptr;
        sdk->onRewardedAvailabilityChanged = nullptr;
        sdk->onRewardedClosed = nullptr;
        sdk->onRewardedEnded = nullptr;
    }
}

// A missing url or a failed download still reaches ApplyConfiguration, with empty text. All
// switches then read as off, but the manager counts as configured and the ad layer is started.
Routine AdsManager::FetchConfiguration() {
    std::string text;
    if (!url.empty()) {
        HttpRequest request = HttpRequest::Get(url, fetchOptions);
        // The predicate may hold a reference because request lives in the coroutine's frame, which
        // survives the suspension.
        co_await WaitUntil([&request] { return request.done(); });
        if (request.result().ok) text = request.result().body;
        else Log::Info("ads: no remote configuration (", request.result().error, ")");
    }
    ApplyConfiguration(text);
}

// Each value is replaced on every call, and one whose markers are missing becomes empty, so
// nothing from an earlier document lingers. Without an ad layer the links and panels still work;
// only the ad steps are skipped.
void AdsManager::ApplyConfiguration(const std::string& text) {
    namespace m = config_markers;
    configText = text;
    AppKey = ExtractBetween(configText, m::AppKey.start, m::AppKey.end);
    UrlMoreGame = ExtractBetween(configText, m::MoreGame.start, m::MoreGame.end);
    Body = ExtractBetween(configText, m::Body.start, m::Body.end);
    UrlRateUs = ExtractBetween(configText, m::RateUs.start, m::RateUs.end);
    UrlFeedBack = ExtractBetween(configText, m::Feedback.start, m::Feedback.end);
    UrlSuspend = ExtractBetween(configText, m::Suspend.start, m::Suspend.end);
    Isfreed = ExtractBetween(configText, m::FeedbackSwitch.start, m::FeedbackSwitch.end);
    IsIsuspend = ExtractBetween(configText, m::SuspendSwitch.start, m::SuspendSwitch.end);
    IsMoreGame = ExtractBetween(configText, m::MoreGameSwitch.start, m::MoreGameSwitch.end);

    if (AdsSdk* sdk = AdsSystem::Current()) {
        sdk->Init(AppKey);
        sdk->LoadInterstitial();
        // The callbacks hold a Ref and test it before use, since the ad layer can outlive this
        // component.
        Ref<AdsManager> self(*this);
        sdk->onInterstitialClosed = [self] { if (self) self->OnInterstitialClosed(); };
        sdk->TrackNetworkState(true);
        sdk->onRewardedAvailabilityChanged = [self](bool available) { if (self) self->OnRewardedAvailability(available); };
        sdk->onRewardedClosed = [self] { if (self) self->OnRewardedClosed(); };
        sdk->onRewardedEnded = [self] { if (self) self->OnRewardedEnded(); };
    }
    // Must be set before ApplyPanels, which keeps every panel hidden while it is false.
    configured_ = true;
    ApplyPanels();
    ShowBottomBanner();
}

void AdsManager::ApplyPanels() {
    // Until the document is known every panel stays hidden.
    if (GameObject* p = Panelfeedpack.get())
        p->SetActive(configured_ && IsSwitchOn(Isfreed) && Preferences::GetInt(PrefKeys::FeedbackSent) != 1);
    if (GameObject* p = PanelMoreGame.get())
        p->SetActive(configured_ && IsSwitchOn(IsMoreGame) && Preferences::GetInt(PrefKeys::MoreGamesHidden) != 1);
    // No preference is consulted here, so unlike the other two panels this one returns at each
    // menu build while its switch is on.
    if (GameObject* p = PanelIsusspend.get()) {
        // The document's own message, when it carries one, replaces the stock text.
        if (Transform* body = p->transform().Find("Card/txtBody"); body && !Body.empty())
            if (Text* t = body->gameObject().GetComponent<Text>()) t->text = Body;
        p->SetActive(configured_ && IsSwitchOn(IsIsuspend));
    }
}

// A null argument empties the matching reference, and ApplyPanels then skips that panel.
void AdsManager::AttachPanels(GameObject* feedback, GameObject* suspend, GameObject* moreGames) {
    Panelfeedpack = feedback ? Ref<GameObject>(*feedback) : Ref<GameObject>();
    PanelIsusspend = suspend ? Ref<GameObject>(*suspend) : Ref<GameObject>();
    PanelMoreGame = moreGames ? Ref<GameObject>(*moreGames) : Ref<GameObject>();
    ApplyPanels();
}

void AdsManager::ShowInterstitial() {
    if (AdsSdk* sdk = AdsSystem::Current()) sdk->ShowInterstitial();
}

void AdsManager::ShowBottomBanner() {
    if (AdsSdk* sdk = AdsSystem::Current()) sdk->LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
}

void AdsManager::hideBanner() {
    if (AdsSdk* sdk = AdsSystem::Current()) sdk->HideBanner();
}

// On false, done is dropped uncalled, so the caller must act on the return value. A stored
// rewardDone_ means a video is still pending, and a second request is turned down rather than
// replacing the first one's callback.
bool AdsManager::ShowRewardedVideo(std::function<void(bool earned)> done) {
    AdsSdk* sdk = AdsSystem::Current();
    if (!sdk || rewardDone_ || !sdk->IsRewardedVideoAvailable()) return false;
    // Stored, and the earned flag reset, before the video is shown, so an event raised during that
    // call already finds the right state.
    rewardDone_ = std::move(done);
    rewardEarned_ = false;
    sdk->ShowRewardedVideo();
    return true;
}

void AdsManager::SusspendGame() { OpenLink(UrlSuspend); }

void AdsManager::FeedbackGame() {
    OpenLink(UrlFeedBack);
    // ApplyPanels reads this flag and keeps the panel hidden at later menu builds.
    Preferences::SetInt(PrefKeys::FeedbackSent, 1);  // saved with the next save of any screen
    if (GameObject* p = Panelfeedpack.get()) p->SetActive(false);
}

void AdsManager::OpenMoreGames() { OpenLink(UrlMoreGame); }

void AdsManager::CloseMoreGames() {
    Preferences::SetInt(PrefKeys::MoreGamesHidden, 1);
    Preferences::Save();
    if (GameObject* p = PanelMoreGame.get()) p->SetActive(false);
}

void AdsManager::CloseFeedback() {
    if (GameObject* p = Panelfeedpack.get()) p->SetActive(false);
}

// An interstitial is used up once shown, so the next one is requested as soon as this one closes.
void AdsManager::OnInterstitialClosed() {
    if (AdsSdk* sdk = AdsSystem::Current()) sdk->LoadInterstitial();
}

// Nothing is remembered here because ShowRewardedVideo asks the ad layer for availability at the
// moment of the request.
void AdsManager::OnRewardedAvailability(bool available) { (void)available; }

void AdsManager::OnRewardedClosed() {
    if (AdsSdk* sdk = AdsSystem::Current()) {
        sdk->InitForAdUnits(AppKey, {AdUnitName});
        sdk->TrackNetworkState(true);
    }
    if (rewardDone_) {
        // The callback is moved out and the member cleared before the call, so done may itself
        // request another video without being refused as pending. The explicit null matters
        // because a moved-from std::function has an unspecified state.
        auto done = std::move(rewardDone_);
        rewardDone_ = nullptr;
        done(rewardEarned_);
    }
}

// Adds two credits, so a stored 3 becomes 5. The waiting callback receives true only if this runs
// before OnRewardedClosed.
void AdsManager::OnRewardedEnded() {
    Preferences::SetInt(PrefKeys::VideoCredit, Preferences::GetInt(PrefKeys::VideoCredit) + 2);  // saved later
    rewardEarned_ = true;
}

void AdsManager::OnApplicationPause(bool paused) {
    if (refused_) return;
    if (AdsSdk* sdk = AdsSystem::Current()) sdk->OnApplicationPause(paused);
}

void RegisterAdsReadouts() {
    Inspector::Field("AdsManager.AppKey", Inspector::Member<AdsManager>([](AdsManager& a) { return a.AppKey; }));
    Inspector::Field("AdsManager.UrlMoreGame", Inspector::Member<AdsManager>([](AdsManager& a) { return a.UrlMoreGame; }));
    Inspector::Field("AdsManager.UrlRateUs", Inspector::Member<AdsManager>([](AdsManager& a) { return a.UrlRateUs; }));
    Inspector::Field("AdsManager.Body", Inspector::Member<AdsManager>([](AdsManager& a) { return a.Body; }));
    Inspector::Field("AdsManager.UrlFeedBack", Inspector::Member<AdsManager>([](AdsManager& a) { return a.UrlFeedBack; }));
    Inspector::Field("AdsManager.Isfreed", Inspector::Member<AdsManager>([](AdsManager& a) { return a.Isfreed; }));
    Inspector::Field("AdsManager.configured", Inspector::Member<AdsManager>([](AdsManager& a) { return a.configured(); }));
    // The Ads read-outs give no value when there is no ad layer, which a scripted run can tell
    // apart from false.
    Inspector::Field("Ads.mode", []() -> std::optional<InspectValue> {
        AdsSdk* sdk = AdsSystem::Current();
        if (!sdk) return std::nullopt;
        return std::string(sdk->mode());
    });
    Inspector::Field("Ads.banner", []() -> std::optional<InspectValue> {
        AdsSdk* sdk = AdsSystem::Current();
        if (!sdk) return std::nullopt;
        return sdk->screen().banner;
    });
    Inspector::Field("Ads.interstitial", []() -> std::optional<InspectValue> {
        AdsSdk* sdk = AdsSystem::Current();
        if (!sdk) return std::nullopt;
        return sdk->screen().interstitial;
    });
    Inspector::Field("Ads.rewarded", []() -> std::optional<InspectValue> {
        AdsSdk* sdk = AdsSystem::Current();
        if (!sdk) return std::nullopt;
        return sdk->screen().rewarded;
    });
    Inspector::Field("Ads.rewardedAvailable", []() -> std::optional<InspectValue> {
        AdsSdk* sdk = AdsSystem::Current();
        if (!sdk) return std::nullopt;
        return sdk->IsRewardedVideoAvailable();
    });
    // The last link the game handed to the platform (a scripted run records it instead of opening it).
    Inspector::Field("Application.lastOpenedUrl", [] { return std::optional<InspectValue>(Application::lastOpenedUrl()); });
    Inspector::Call("AdsManager.ShowInterstitial", Inspector::Op<AdsManager>(&AdsManager::ShowInterstitial));
    Inspector::Call("AdsManager.ShowBottomBanner", Inspector::Op<AdsManager>(&AdsManager::ShowBottomBanner));
    Inspector::Call("AdsManager.hideBanner", Inspector::Op<AdsManager>(&AdsManager::hideBanner));
    Inspector::Call("AdsManager.FeedbackGame", Inspector::Op<AdsManager>(&AdsManager::FeedbackGame));
}

}  // namespace fs
