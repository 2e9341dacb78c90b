/*
 * Offers a small coin gift for watching a rewarded video, with a limited number of grants per day.
 * The panel's Awake re-arms the gift on a new day, then loads the saved readiness and count. A
 * press on the get button asks the ads layer for a video; an earned video, or the lack of one,
 * leads to StartRoll. The roll advances in Update on real time, and its last step hands the number
 * to GrantVideoCoins, which pays the coins and saves the count.
 */
#include "game/menus/watch_video.hpp"

#include <charconv>

#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
// An unset object is skipped, so a layout may leave out a blocker or an effect.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetText(const Ref<Text>& t, int value) {
    if (t) t->SetText(std::to_string(value));
}
// Packs a date into one integer that sorts in calendar order, so a plain comparison tells an
// earlier day from a later one. Within a year, month 3 and day 7 add 307; a year's last day adds
// 1231, still below the 10000 that the next year adds.
int DateNumber(const LocalDateTime& t) { return t.year * 10000 + t.month * 100 + t.day; }
}  // namespace

// ---- the panel ----------------------------------------------------------------------------------

void PanelWatchVideo::Awake() {
    Instance = this;
    // Has to run before the two reads below: on a new day it rewrites both stored values, and
    // reading first would keep the previous day's used-up state.
    RearmOnNewDay();
    rewardReady = Preferences::GetInt(PrefKeys::VideoRewardReady) == 1;
    countVideo = Preferences::GetInt(PrefKeys::VideoCount);
    ApplyAvailability();
}

// The gift is offered on a new install and again on every later day, with a fresh count: reaching
// the day's limit takes it away until tomorrow, not for good. A clock set back re-arms nothing.
void PanelWatchVideo::RearmOnNewDay() {
    const int today = DateNumber(DeviceTime::Now());
    if (Preferences::HasKey(PrefKeys::VideoRewardDay) && Preferences::GetInt(PrefKeys::VideoRewardDay) >= today) return;
    Preferences::SetInt(PrefKeys::VideoRewardDay, today);
    Preferences::SetInt(PrefKeys::VideoRewardReady, 1);
    Preferences::SetInt(PrefKeys::VideoCount, 0);
    Preferences::Save();
}

void PanelWatchVideo::Start() { Show(goPanel, false); }

void PanelWatchVideo::OnDestroy() {
    // Another panel may have taken Instance in its own Awake, so only the current holder clears
    // it.
    if (Instance.get() == this) Instance = nullptr;
}

void PanelWatchVideo::ApplyAvailability() {
    Show(blockClick, !rewardReady);
    Show(blockQua, !rewardReady);
    Show(effetQua, rewardReady);
}

void PanelWatchVideo::OnCLickQua() {
    Show(goPanel, true);
    SetText(txtCount, videoTime - countVideo);
    CoinManager::LoadCoins();
    SetText(txtCoin, CoinManager::coins);
}

void PanelWatchVideo::clickBack() { Show(goPanel, false); }

// Looked up at each use instead of being kept, since the roll may change while a video plays. Null
// when no roll is linked and none has registered itself.
WatchVideoGetCoin* PanelWatchVideo::Roll() const { return roll ? roll.get() : WatchVideoGetCoin::Instance.get(); }

void PanelWatchVideo::click_ButtonGet() {
    WatchVideoGetCoin* r = Roll();
    // Ignores a press during a roll, while a video is awaited, or once the day's grants are used.
    // Otherwise a second press could restart a running roll or ask for another video.
    if (!r || r->rolling || videoPending_ || !rewardReady || countVideo >= videoTime) return;
    Ref<PanelWatchVideo> self(this);
    // Set before the call, so that a callback arriving during ShowRewardedVideo can clear it
    // without being overwritten.
    videoPending_ = true;
    AdsManager* ads = AdsManager::Instance.get();
    const bool playing = ads && ads->ShowRewardedVideo([self](bool earned) {
        // The video can outlast the panel, hence this test. A video left early only clears the
        // pending flag and uses up no grant.
        if (!self) return;
        self->videoPending_ = false;
        if (!earned) return;
        if (WatchVideoGetCoin* later = self->Roll()) later->StartRoll();
    });
    if (playing) return;
    // No video can show: the roll is the reward on its own.
    videoPending_ = false;
    r->StartRoll();
}

void PanelWatchVideo::GrantVideoCoins(int amount) {
    // The count is still the old one here, hence the extra - 1: with videoTime 3 and countVideo 1
    // the label shows 1, which agrees with countVideo 2 after the next line.
    SetText(txtCount, videoTime - countVideo - 1);
    countVideo += 1;
    CoinManager::LoadCoins();
    CoinManager::Add(amount);
    SetText(txtCoin, CoinManager::coins);
    if (TextCoinManager::Instance) TextCoinManager::Instance->ShowCoins(CoinManager::coins);
    lastGranted = amount;
    // With videoTime 3, the third grant closes the gift on screen and in the store, so a later
    // Awake on the same day finds it closed too.
    if (countVideo >= videoTime) {
        Show(blockClick, true);
        rewardReady = false;
        Show(blockQua, true);
        Show(effetQua, false);
        Preferences::SetInt(PrefKeys::VideoRewardReady, 0);
        Preferences::Save();
    }
    Preferences::SetInt(PrefKeys::VideoCount, countVideo);
    Preferences::Save();
    if (buy) buy->ShowReward(Strings::Get("RewardPrefix") + std::to_string(amount));
}

void PanelWatchVideo::ResetVideoCount() {
    countVideo = 0;  // for this visit only; the stored count stays
    ApplyAvailability();
}

// ---- the roll -----------------------------------------------------------------------------------

void WatchVideoGetCoin::OnEnable() {
    if (imgBlockOnRandomCoin) imgBlockOnRandomCoin->SetEnabled(false);
}

void WatchVideoGetCoin::Start() { Instance = this; }

void WatchVideoGetCoin::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void WatchVideoGetCoin::StartRoll() {
    steps = 0;
    elapsed = 0.0f;
    rolling = true;
    // ShowDigits appends to this text, so a leftover from the previous roll would turn three
    // digits into six.
    digitsText.clear();
    if (imgBlockOnRandomCoin) imgBlockOnRandomCoin->SetEnabled(true);
}

void WatchVideoGetCoin::Update() {
    if (!rolling) return;
    elapsed += Time::unscaledDeltaTime;
    if (elapsed >= durationFrame) {
        RollStep();
        // The excess time is dropped, so a long frame gives one step, not several. At 0.08 s a
        // step, the 21 steps take at least 1.68 s.
        elapsed = 0.0f;
    }
}

void WatchVideoGetCoin::RollStep() {
    steps += 1;
    // The upper bound is exclusive, so r is 1 to 9. The first digit is 0 to 2 or 6 to 9 and the
    // others 1 to 9, which puts the result in 11 to 299 or 611 to 999, never at zero.
    const int r = Random::Range(1, 10);
    // A big first digit is the rare prize: 1 chance in 9.
    number[0] = r <= 8 ? Random::Range(0, 3) : Random::Range(6, 10);
    number[1] = Random::Range(1, 10);
    number[2] = Random::Range(1, 10);
    ShowDigits();
}

void WatchVideoGetCoin::ShowDigits() {
    // Steps 1 to 20 only show digits; step 21 ends the roll. The flag drops before the loop
    // because the loop collects digits only when rolling is false.
    if (steps > kLastStep - 1) rolling = false;
    for (size_t i = 0; i < number.size(); ++i) {
        const std::string digit = std::to_string(number[i]);
        if (txtNumber[i]) txtNumber[i]->SetText(digit);
        if (!rolling) digitsText += digit;
    }
    if (rolling) return;
    int amount = 0;
    // Parsed as decimal, so a leading zero is harmless: "057" pays 57 coins.
    std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), amount);
    if (wvds) wvds->GrantVideoCoins(amount);
    if (imgBlockOnRandomCoin) imgBlockOnRandomCoin->SetEnabled(false);
}

std::string WatchVideoGetCoin::DigitsShown() const {
    std::string s;
    for (int d : number) s += std::to_string(d);
    return s;
}

// ---- scripted runs ------------------------------------------------------------------------------

void RegisterWatchVideoReadouts() {
    using P = PanelWatchVideo;
    using W = WatchVideoGetCoin;
    Inspector::Field("PanelWatchVideo.countVideo", Inspector::Member<P>([](P& p) { return p.countVideo; }));
    Inspector::Field("PanelWatchVideo.rewardReady", Inspector::Member<P>([](P& p) { return p.rewardReady; }));
    Inspector::Field("PanelWatchVideo.lastGranted", Inspector::Member<P>([](P& p) { return p.lastGranted; }));
    Inspector::Field("PanelWatchVideo.videoPending", Inspector::Member<P>([](P& p) { return p.videoPending(); }));
    Inspector::Field("WatchVideoGetCoin.digits", Inspector::Member<W>([](W& w) { return w.DigitsShown(); }));
    Inspector::Field("WatchVideoGetCoin.digitsText", Inspector::Member<W>([](W& w) { return w.digitsText; }));
    Inspector::Field("WatchVideoGetCoin.steps", Inspector::Member<W>([](W& w) { return w.steps; }));
    Inspector::Field("WatchVideoGetCoin.rolling", Inspector::Member<W>([](W& w) { return w.rolling; }));
    // One table works because these handlers share the signature void(). A handler that takes an
    // argument, such as GrantVideoCoins, does not fit it.
    const std::pair<const char*, void (P::*)()> handlers[] = {
        {"OnCLickQua", &P::OnCLickQua},
        {"clickBack", &P::clickBack},
        {"click_ButtonGet", &P::click_ButtonGet},
        {"ResetVideoCount", &P::ResetVideoCount},
    };
    for (const auto& [name, op] : handlers) Inspector::Call(std::string("PanelWatchVideo.") + name, Inspector::Op<P>(op));
}

}  // namespace fs
