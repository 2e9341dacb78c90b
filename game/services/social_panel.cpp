#include "game/services/social_panel.hpp"

#include "game/menus/start_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/net/http_get.hpp"
#include "platform/services/application.hpp"
#include "platform/services/social.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

// ---- review prompt ------------------------------------------------------------------------------

void Reviewr::Start() {
    count_ = Preferences::GetInt(PrefKeys::ReviewPromptCount) + 1;
    Preferences::SetInt(PrefKeys::ReviewPromptCount, count_);  // saved with the next save of any screen
    if (count_ == 1 || count_ == 3 || count_ == 5) StartRoutine(ReviewSequence());
}

Routine Reviewr::ReviewSequence() {
    SocialSystem* social = SocialSystem::Current();
    if (!social) co_return;
    StoreReview& client = social->review();
    // The answers arrive through callbacks on later frames; the routine looks for them once a frame.
    // (A predicate awaiter holding the shared state trips a frame-lifetime fault of g++ 12 here.)
    auto request = std::make_shared<std::optional<ReviewRequestResult>>();
    client.RequestReviewFlow([request](const ReviewRequestResult& r) { *request = r; });
    while (!request->has_value()) co_await NextFrame();
    if (!(*request)->ok) co_return;
    auto finished = std::make_shared<bool>(false);
    launched_ = true;
    client.LaunchReviewFlow((*request)->info, [finished] { *finished = true; });
    while (!*finished) co_await NextFrame();
    request->reset();  // the review information is released
}

// ---- share and invite ---------------------------------------------------------------------------

void SocialPanel::Awake() {
    Instance = this;
    invite = Preferences::GetInt(PrefKeys::InviteUnlocked) == 1;
    share = Preferences::GetInt(PrefKeys::ShareUnlocked) == 1;
    if (GameObject* b = blockInvite.get()) b->SetActive(!invite);
    if (GameObject* b = blockShare.get()) b->SetActive(!share);
}

void SocialPanel::Start() {
    if (GameObject* w = faceWindow.get()) w->SetActive(false);
}

void SocialPanel::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void SocialPanel::activeFaceWindow(bool state) {
    if (GameObject* w = faceWindow.get()) w->SetActive(state);
}

void SocialPanel::UnlockShareAndInvite(bool unlocked) {
    if (GameObject* b = blockInvite.get()) b->SetActive(!unlocked);
    if (GameObject* b = blockShare.get()) b->SetActive(!unlocked);
    invite = share = unlocked;
    if (!unlocked) return;
    Preferences::SetInt(PrefKeys::InviteUnlocked, 1);
    Preferences::SetInt(PrefKeys::ShareUnlocked, 1);
    Preferences::Save();
}

// A desktop has no share sheet: both open the store page in the browser, on the player's press only.
void SocialPanel::Share() {
    if (share && !shareUrl.empty()) Application::OpenURL(shareUrl);
}

void SocialPanel::Invite() {
    if (invite && !shareUrl.empty()) Application::OpenURL(shareUrl);
}

// ---- game services ------------------------------------------------------------------------------

void LeaderboardController::Awake() { Instance = this; }

void LeaderboardController::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void LeaderboardController::Start() { StartRoutine(SignIn()); }

Routine LeaderboardController::SignIn() {
    if (connectivityUrl.empty()) co_return;
    HttpRequest check = HttpRequest::Get(connectivityUrl, HttpOptions{timeoutMs, timeoutMs, 16 * 1024, 2});
    co_await WaitUntil([&check] { return check.done(); });
    checked_ = true;
    if (!check.result().ok) co_return;
    SocialSystem* social = SocialSystem::Current();
    if (!social) co_return;
    signInAsked_ = true;
    auto answered = std::make_shared<std::optional<bool>>();
    social->gameServices().Authenticate([answered](bool ok, const std::string&) { *answered = ok; });
    // A named awaitable: g++ 12 destroys the temporaries of a co_await operand twice, which would drop
    // a reference the predicate holds and free the answer while it is still read.
    WaitUntil isAnswered([answered] { return answered->has_value(); });
    co_await isAnswered;
    signedIn_ = **answered;
    // Read for the services' own use; no score is sent.
    stars_ = Preferences::GetInt(PrefKeys::TotalStars);
    bestKill_ = Preferences::GetInt(PrefKeys::BestKill);
}

// ---- rate us panel ------------------------------------------------------------------------------

void RateUsPanel::Awake() { Instance = this; }

void RateUsPanel::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    Close();  // a review flow still waiting on the panel ends with it
}

void RateUsPanel::Show(std::function<void()> closed) {
    Close();
    closed_ = std::move(closed);
    if (GameObject* p = panel.get()) p->SetActive(true);
    else Close();
}

void RateUsPanel::RateNow() {
    const std::string& page = StartManager::linkSharegame();
    if (!page.empty()) Application::OpenURL(page);
    if (GameObject* p = panel.get()) p->SetActive(false);
    Close();
}

void RateUsPanel::Later() {
    if (GameObject* p = panel.get()) p->SetActive(false);
    Close();
}

void RateUsPanel::Close() {
    if (!closed_) return;
    auto closed = std::move(closed_);
    closed_ = nullptr;
    closed();
}

void InstallReviewPresenter() {
    SocialSystem* social = SocialSystem::Current();
    if (!social) return;
    social->SetReviewPresenter([](std::function<void()> closed) {
        if (RateUsPanel* panel = RateUsPanel::Instance.get()) panel->Show(std::move(closed));
        else closed();
    });
}

void RegisterSocialReadouts() {
    Inspector::Field("Reviewr.count", [] { return std::optional<InspectValue>(std::int64_t{Preferences::GetInt(PrefKeys::ReviewPromptCount)}); });
    Inspector::Static("SocialPanel.share", SocialPanel::share);
    Inspector::Static("SocialPanel.invite", SocialPanel::invite);
    Inspector::Call("SocialPanel.UnlockShareAndInvite", [] {
        if (!SocialPanel::Instance) return false;
        SocialPanel::Instance->UnlockShareAndInvite(true);
        return true;
    });
    // The panel as the review flow shows it, for runs where the store decides not to ask.
    Inspector::Call("RateUsPanel.Show", [] {
        if (!RateUsPanel::Instance) return false;
        RateUsPanel::Instance->Show([] {});
        return true;
    });
    Inspector::Call("RateUsPanel.RateNow", Inspector::Op<RateUsPanel>(&RateUsPanel::RateNow));
    Inspector::Call("RateUsPanel.Later", Inspector::Op<RateUsPanel>(&RateUsPanel::Later));
    Inspector::Field("LeaderboardController.signInAsked",
                     Inspector::Member<LeaderboardController>([](LeaderboardController& l) { return l.signInAsked(); }));
}

}  // namespace fs
