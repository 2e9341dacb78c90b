/*
 * Moves a six-day reward cycle on by comparing the device's date with the saved one, and pays out
 * the coins of the day it lands on. Awake gives each button its day name and coins; Start then
 * works out today's index, uncovers that button, rereads the collected flags and opens the window
 * if today's is unclaimed. A press runs ButtonGetCoin::Claim, which saves the flag, has the
 * manager clear the other days' flags, adds the coins, refreshes the counters and closes the
 * window after a short wait. Index, date and flags are kept in Preferences, so the cycle carries
 * on from one run to the next.
 */
#include "game/menus/daily_manager.hpp"

#include <charconv>

#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/start_manager.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/menus/watch_video.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/social_panel.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/inspector.hpp"
#include "platform/services/application.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
// Panels are optional: a null reference is skipped, so callers need no check of their own.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The value stays 0 when the text does not begin with a number or the number overflows an int, so
// such text grants nothing. Parsing stops at the first character that is not a digit: "50x" gives
// 50.
int ParseCoins(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
}  // namespace

// ---- one day ------------------------------------------------------------------------------------

void ButtonGetCoin::Setup(const std::string& dayName, int coins) {
    day = dayName;
    coin = std::to_string(coins);
    // The flag lets Setup run again with new texts without adding a second listener, which would
    // call Claim twice per press.
    if (btn && !listening_) {
        listening_ = true;
        Ref<ButtonGetCoin> self(this);
        btn->onClick.AddListener([self] {
            if (self) self->Claim();
        });
    }
    if (txtCoin) txtCoin->SetText(coin);
    if (txtTitle) txtTitle->SetText(day);
}

// Rereads the saved flag into err, the copy that Claim checks. Any value but 1 counts as not
// collected.
bool ButtonGetCoin::IsCollected() {
    err = Preferences::GetInt(day) == 1;
    return err;
}

void ButtonGetCoin::Claim() {
    if (err) return;  // a second press, however quick, grants nothing
    // The flag is set and saved before the coins are added, so a run cut off between the two
    // cannot offer the same reward again.
    err = true;
    Preferences::SetInt(day, 1);
    Preferences::Save();
    DailyManager* daily = DailyManager::Instance.get();
    if (daily) daily->ResetOtherDays(day);
    CoinManager::Add(ParseCoins(coin));
    if (daily) daily->ShowCoinsOnBoosterPanel();
    if (TextCoinManager::Instance) TextCoinManager::Instance->ShowCoins(CoinManager::coins);
    Show(block, true);
    StartRoutine(CloseSoon());
}

Routine ButtonGetCoin::CloseSoon() {
    // The wait is in real time, so a frozen game does not hold the window open. The manager is
    // looked up again afterwards because it may have gone in the meantime.
    co_await RealTimeWait(DailyManager::kCloseAfterClaim);
    if (DailyManager::Instance) DailyManager::Instance->clickBackDaily();
}

// ---- the window ---------------------------------------------------------------------------------

DailyDate StoredDailyDate(DailyDate now) {
    DailyDate last{Preferences::GetInt(PrefKeys::DailyLastYear), Preferences::GetInt(PrefKeys::DailyLastMonth),
                   Preferences::GetInt(PrefKeys::DailyLastDay)};
    // A month without a year is an older save: 12/30 read on 2025-01-02 first becomes 2025-12-30,
    // which is after now, and so ends as 2024-12-30. When the month is 0 too, the zeros stay and
    // compare earlier than any real date.
    if (last.year == 0 && last.month != 0) {
        last.year = now.year;
        if (last > now) last.year = now.year - 1;
    }
    return last;
}

// Walks the three lists in step and skips a slot that one of them lacks. It is done in Awake
// because Start reads the flags under the names handed out here.
void DailyManager::Awake() {
    for (size_t i = 0; i < Coins.size(); ++i) {
        if (i >= btnGetCoin.size() || i >= nameDay.size() || !btnGetCoin[i]) continue;
        btnGetCoin[i]->Setup(nameDay[i], Coins[i]);
    }
}

void DailyManager::Start() {
    Instance = this;
    // ComputeDay must come first: the next two calls compare each slot with the currentIndex it
    // sets.
    ComputeDay();
    RefreshBlocks();
    const bool open = HasUncollectedToday();
    Show(winDaily, open);
    const StartManager* menu = StartManager::Instance.get();
    const bool firstTime = menu && menu->firstTimePlayGame;
    // The hierarchy is asked rather than `open`, since an inactive parent keeps the window off
    // screen even after it was switched on.
    if (winDaily && winDaily->activeInHierarchy() && !firstTime && AdsManager::Instance) AdsManager::Instance->ShowBottomBanner();
}

void DailyManager::OnDestroy() {
    // Cleared only while it still points here, so a newer manager that has taken over stays
    // reachable.
    if (Instance.get() == this) Instance = nullptr;
}

// Whole dates are compared, so the cycle carries on across the turn of the year. The stored date only
// ever moves forward: a clock set back finds a later date stored and changes nothing, and when the
// clock comes right again that day is the stored one, so its reward is not offered twice.
void DailyManager::ComputeDay() {
    currentIndex = Preferences::GetInt(PrefKeys::DailyIndex);
    const LocalDateTime clock = DeviceTime::Now();
    today = clock.day;
    thisMonth = clock.month;
    thisYear = clock.year;
    const DailyDate now{thisYear, thisMonth, today};
    const DailyDate last = StoredDailyDate(now);
    lastDay = last.day;
    lastMonth = last.month;
    lastYear = last.year;

    const StartManager* menu = StartManager::Instance.get();
    // In a first game the cycle starts at day 1 with today's date, whatever was saved.
    if (menu && menu->firstTimePlayGame) {
        lastDay = today;
        lastMonth = thisMonth;
        lastYear = thisYear;
        currentIndex = 1;
    } else if (now > last) {
        lastDay = today;
        lastMonth = thisMonth;
        lastYear = thisYear;
        // A later date moves the cycle one step, however many days have passed: from day 3 a
        // return after a week gives day 4, and day 6 wraps to 1. The line below lifts an index
        // that was saved negative.
        currentIndex = currentIndex >= kCycleDays ? 1 : currentIndex + 1;
        if (currentIndex <= 0) currentIndex = 1;
    } else if (currentIndex <= 0) {
        currentIndex = 1;
    }
    Preferences::SetInt(PrefKeys::DailyLastDay, lastDay);
    Preferences::SetInt(PrefKeys::DailyIndex, currentIndex);
    Preferences::SetInt(PrefKeys::DailyLastMonth, lastMonth);
    Preferences::SetInt(PrefKeys::DailyLastYear, lastYear);
    Preferences::Save();
}

void DailyManager::RefreshBlocks() {
    // Slots count from 0 and days from 1: index 3 uncovers slot 2 and covers the others.
    for (size_t i = 0; i < btnGetCoin.size(); ++i)
        if (ButtonGetCoin* b = btnGetCoin[i].get()) Show(b->block, currentIndex != static_cast<int>(i) + 1);
}

bool DailyManager::HasUncollectedToday() {
    bool uncollected = false;
    for (size_t i = 0; i < btnGetCoin.size(); ++i) {
        ButtonGetCoin* b = btnGetCoin[i].get();
        if (!b) continue;
        const bool collected = b->IsCollected();  // every day's, so that each cached flag is fresh
        if (currentIndex == static_cast<int>(i) + 1 && !collected) uncollected = true;
    }
    return uncollected;
}

// Clears the other days' saved flags so that they can be collected when the cycle comes round to
// them again. The cached err of those buttons is left alone; HasUncollectedToday rereads it.
void DailyManager::ResetOtherDays(const std::string& dayName) {
    for (const Ref<ButtonGetCoin>& b : btnGetCoin)
        if (b && b->day != dayName) Preferences::SetInt(b->day, 0);
    Preferences::Save();
}

void DailyManager::ShowCoinsOnBoosterPanel() {
    if (booterItem && booterItem->txtCoin) booterItem->txtCoin->SetText(std::to_string(CoinManager::coins));
}

void DailyManager::clickBackDaily() {
    if (PanelWatchVideo::Instance) PanelWatchVideo::Instance->ResetVideoCount();
    if (SocialPanel::Instance) SocialPanel::Instance->UnlockShareAndInvite(true);
    Show(winDaily, false);
    if (AdsManager::Instance) AdsManager::Instance->hideBanner();
}

void DailyManager::rateApp() { Application::OpenURL(StartManager::linkSharegame()); }

ButtonGetCoin* DailyManager::TodayButton() const {
    const int i = currentIndex - 1;
    if (i < 0 || i >= static_cast<int>(btnGetCoin.size())) return nullptr;
    return btnGetCoin[static_cast<size_t>(i)].get();
}

// ---- scripted runs ------------------------------------------------------------------------------

void RegisterDailyReadouts() {
    Inspector::Field("DailyManager.currentIndex", Inspector::Member<DailyManager>([](DailyManager& d) { return d.currentIndex; }));
    Inspector::Field("DailyManager.todayCollected", [] () -> std::optional<InspectValue> {
        const DailyManager* d = DailyManager::Instance.get();
        const ButtonGetCoin* b = d ? d->TodayButton() : nullptr;
        if (!b) return std::nullopt;
        return Inspector::ToValue(b->err);
    });
    Inspector::Field("DailyManager.todayName", [] () -> std::optional<InspectValue> {
        const DailyManager* d = DailyManager::Instance.get();
        const ButtonGetCoin* b = d ? d->TodayButton() : nullptr;
        if (!b) return std::nullopt;
        return Inspector::ToValue(b->day);
    });
    Inspector::Field("DailyManager.open", Inspector::Member<DailyManager>([](DailyManager& d) {
        return d.winDaily && d.winDaily->activeInHierarchy();
    }));
    Inspector::Call("DailyManager.clickBackDaily", Inspector::Op<DailyManager>(&DailyManager::clickBackDaily));
    Inspector::Call("DailyManager.rateApp", Inspector::Op<DailyManager>(&DailyManager::rateApp));
    // Presses today's button, as a finger would.
    Inspector::Call("DailyManager.claimToday", [] {
        // Calls Claim directly, past the covering block. The result tells only that today has a
        // button: it is true even when Claim did nothing because the day was already collected.
        DailyManager* d = DailyManager::Instance.get();
        ButtonGetCoin* b = d ? d->TodayButton() : nullptr;
        if (!b) return false;
        b->Claim();
        return true;
    });
}

}  // namespace fs
