/*
 * Sells coin packs and shows the player the question, the outcome and the new total. A press on a
 * pack button reaches SelectPack, which hands the current store a request; a store that asks
 * through its prompt opens the confirmation panel, and Close passes the answer back. The store's
 * result then credits CoinManager before Answered updates the panel. pending_ holds from request
 * to result and keeps a second purchase from starting meanwhile.
 */
#include "game/menus/coin_panels.hpp"

#include <charconv>
#include <cmath>

#include "game/menus/coin_manager.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

std::string CoinPriceText(float price) {
    // The shortest text that reads back as the same float: 0.99f is "0.99", not "0.990000".
    char buf[48];
    // "0" stands when the price is infinite or not a number, or when the conversion fails.
    std::string number = "0";
    if (std::isfinite(price))
        if (auto [end, ec] = std::to_chars(buf, buf + sizeof buf, price); ec == std::errc()) number.assign(buf, end);
    return number + Strings::Get("PriceSuffix");
}

// ---- the reward panel ---------------------------------------------------------------------------

void EventAnimBuyCompleted::Start() {
    // ShowReward may run before Start, and may be what switches the object on. Without this test
    // Start would then hide the reward just shown.
    if (!shown_) gameObject().SetActive(false);
}

// Runs at every reward, so hooked_ remembers which animator already has the handler; adding it
// again would call disableAnim several times per ending. A different animator put in `anim` is
// hooked afresh.
void EventAnimBuyCompleted::Hook() {
    if (!anim || hooked_.get() == anim.get()) return;
    hooked_ = anim;
    // The animator may sit on a child; its end event reaches us wherever it is.
    if (&anim->gameObject() == &gameObject()) return;  // then we receive it as a component of its object
    Ref<EventAnimBuyCompleted> self(this);
    anim->AddEventHandler("disableAnim", [self] {
        if (self) self->disableAnim();
    });
}

void EventAnimBuyCompleted::ShowReward(const std::string& title) {
    shown_ = true;
    gameObject().SetActive(true);
    if (panel) panel->SetActive(true);
    if (txtTitle) txtTitle->SetText(title);
    if (anim) {
        Hook();
        // disableAnim left the animator switched off after the previous reward. It is reset before
        // being switched on, so that the animation plays from its beginning.
        anim->Rebind();
        anim->SetEnabled(true);
    }
}

void EventAnimBuyCompleted::ShowBought(const std::string& name) { ShowReward(name + Strings::Get("BoughtSuffix")); }

void EventAnimBuyCompleted::disableAnim() {
    if (anim) anim->SetEnabled(false);
    if (panel) panel->SetActive(false);
}

bool EventAnimBuyCompleted::OnAnimationEvent(std::string_view handler) {
    // False tells the caller that the event was not handled here.
    if (handler != "disableAnim") return false;
    disableAnim();
    return true;
}

// ---- counters -----------------------------------------------------------------------------------

void BoosterCoinPanel::ShowCoins() {
    if (txtCoin) txtCoin->SetText(std::to_string(CoinManager::coins));
}

void BoosterCoinPanel::OnEnable() {
    // Takes the saved total over the static one. Add saves at once, so changes made through it are
    // not lost here.
    CoinManager::LoadCoins();
    ShowCoins();
}

// ---- the pack panel -----------------------------------------------------------------------------

void ButtonGetCoinInApp::Setup(int coins, float packPrice, InAppManager* owner, int packIndex) {
    CoinGet = coins;
    price = packPrice;
    owner_ = owner;
    index_ = packIndex;
    if (txtCoin) txtCoin->SetText(std::to_string(coins));
    if (txtPrice) txtPrice->SetText(CoinPriceText(packPrice));
}

void ButtonGetCoinInApp::Start() {
    if (!btnGetCoin) return;
    Ref<ButtonGetCoinInApp> self(this);
    btnGetCoin->onClick.AddListener([self] {
        // The owner and index are read at the press, not when the listener is added, so Setup may
        // run before or after Start.
        if (self && self->owner_) self->owner_->SelectPack(self->index_);
    });
}

void InAppManager::Awake() {
    // The first manager to awake stays Instance while it lives; a later one still sets up its own
    // buttons.
    if (!Instance) Instance = this;
    for (int i = 0; i < packCount(); ++i) {
        const size_t at = static_cast<size_t>(i);
        // A pack needs a button, a coin amount and a price. If any is missing the button is left
        // as it was, and the later packs are still tried.
        if (!btns[at] || at >= coinsGet.size() || at >= prices.size()) continue;
        btns[at]->Setup(coinsGet[at], prices[at], this, i);
    }
}

std::string InAppManager::RewardText(int coins) {
    return Strings::Get("CoinRewardPrefix") + std::to_string(coins) + Strings::Get("CoinRewardSuffix");
}

std::string InAppManager::PackTitle(int coins) { return std::to_string(coins) + Strings::Get("CoinPackTitleSuffix"); }

void InAppManager::showInApp() {
    if (pannelInApp) pannelInApp->SetActive(true);
    Time::timeScale = 0.0f;
    GameState::pause = true;
    ShowCoins();
    if (!pending_) ShowStatus("");
}

void InAppManager::hideInApp() {
    if (pannelInApp) pannelInApp->SetActive(false);
    // The scale becomes 1 whatever it was before showInApp stopped the time.
    Time::timeScale = 1.0f;
    GameState::pause = false;
}

void InAppManager::SelectPack(int index) {
    // A press during an open purchase is dropped, not queued.
    if (index < 0 || index >= packCount() || pending_) return;
    const size_t at = static_cast<size_t>(index);
    if (at >= coinsGet.size() || at >= prices.size()) return;
    const int coins = coinsGet[at];
    PurchaseRequest request;
    request.product = index;
    // A pack with no id of its own is named after its amount: 500 coins give "coins500".
    request.productId = at < productIds.size() && !productIds[at].empty() ? productIds[at] : "coins" + std::to_string(coins);
    request.title = PackTitle(coins);
    request.price = prices[at];
    request.priceText = CoinPriceText(prices[at]);
    InAppStore* store = StoreSystem::Current();
    if (!store) {
        Answered({PurchaseOutcome::Unavailable, request, "this run has no in-app store"}, coins);
        return;
    }
    // Set before Purchase is called, because a store may answer within the call. Answered clears
    // the flag, and setting it afterwards would leave the panel blocked for good.
    pending_ = true;
    lastResult = "pending";
    lastReason.clear();
    ShowStatus("");
    SetButtonsInteractable(false);
    Ref<InAppManager> self(this);
    store->Purchase(request, [self, coins](const PurchaseResult& result) {
        // Paid is paid: the coins are the player's whether or not the panel is still there.
        if (result.outcome == PurchaseOutcome::Completed) CoinManager::Add(coins);
        // Comes after the coins are added, so the counters Answered refreshes read the new total.
        // If the panel is gone, only the separate coin counter is left to refresh.
        if (self) self->Answered(result, coins);
        else if (result.outcome == PurchaseOutcome::Completed && TextCoinManager::Instance)
            TextCoinManager::Instance->ShowCoins(CoinManager::coins);
    });
}

void InAppManager::Answered(const PurchaseResult& result, int coins) {
    // Whatever the outcome, the panel is opened for another try. No coins are added here: the
    // store's callback has already done it.
    pending_ = false;
    SetButtonsInteractable(true);
    lastResult = PurchaseOutcomeName(result.outcome);
    lastReason = result.reason;
    switch (result.outcome) {
        case PurchaseOutcome::Completed:
            ShowStatus("");
            if (effectAddCoin) effectAddCoin->ShowReward(RewardText(coins));
            ShowCoins();
            break;
        case PurchaseOutcome::Cancelled: ShowStatus(Strings::Get("PurchaseCancelled")); break;
        case PurchaseOutcome::Unavailable: ShowStatus(Strings::Get("PurchaseUnavailable")); break;
    }
}

void InAppManager::ShowCoins() {
    if (txtCoin) txtCoin->SetText(std::to_string(CoinManager::coins));
    if (TextCoinManager::Instance) TextCoinManager::Instance->ShowCoins(CoinManager::coins);
}

void InAppManager::SetButtonsInteractable(bool interactable) {
    for (const Ref<ButtonGetCoinInApp>& b : btns)
        if (b && b->btnGetCoin) b->btnGetCoin->interactable = interactable;
}

void InAppManager::ShowStatus(const std::string& line) {
    if (!txtStatus) return;
    txtStatus->SetText(line);
    // An empty line hides the text object, which is how callers clear an old message.
    txtStatus->gameObject().SetActive(!line.empty());
}

// ---- the confirmation question ------------------------------------------------------------------

void PurchaseConfirmPanel::OnEnable() {
    Instance = this;
    if (InAppStore* store = StoreSystem::Current())
        store->SetPrompt([](const PurchaseRequest& request, PurchaseAnswer answer) {
            // With no panel to ask, the answer is an immediate refusal, so the purchase isn't left
            // waiting.
            if (Instance) Instance->Ask(request, std::move(answer));
            else answer(false);
        });
}

void PurchaseConfirmPanel::OnDisable() {
    // If another panel was enabled since, Instance and the store's prompt belong to it and must
    // stay.
    if (Instance.get() != this) return;
    Instance = nullptr;
    answer_ = nullptr;
    if (panel) panel->SetActive(false);
    // A question left open is answered "cancelled" by the store when its prompt goes.
    if (InAppStore* store = StoreSystem::Current()) store->SetPrompt(nullptr);
}

void PurchaseConfirmPanel::Ask(const PurchaseRequest& request, PurchaseAnswer answer) {
    // The earlier question is refused before its answer is overwritten; otherwise its purchase
    // would never hear back.
    if (answer_) Close(false);
    answer_ = std::move(answer);
    if (txtQuestion)
        txtQuestion->SetText(Strings::Get("ConfirmPurchasePrefix") + request.title + Strings::Get("ConfirmPurchaseMiddle") +
                             request.priceText + Strings::Get("ConfirmPurchaseSuffix"));
    if (panel) panel->SetActive(true);
}

void PurchaseConfirmPanel::confirmPurchase() { Close(true); }

void PurchaseConfirmPanel::cancelPurchase() { Close(false); }

void PurchaseConfirmPanel::Close(bool confirmed) {
    if (panel) panel->SetActive(false);
    // The answer is taken out and the member emptied before the call, since answering may lead to
    // a new Ask whose answer must not be wiped. A second press then finds nothing to answer and
    // does nothing.
    PurchaseAnswer answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(confirmed);
}

// ---- scripted runs ------------------------------------------------------------------------------

void RegisterCoinReadouts() {
    Inspector::Static("CoinManager.coins", CoinManager::coins);
    Inspector::Static("CoinManager.stars", CoinManager::stars);
    Inspector::Field("InAppManager.lastResult", Inspector::Member<InAppManager>([](InAppManager& m) { return m.lastResult; }));
    Inspector::Field("InAppManager.lastReason", Inspector::Member<InAppManager>([](InAppManager& m) { return m.lastReason; }));
    Inspector::Field("InAppManager.packCount", Inspector::Member<InAppManager>([](InAppManager& m) { return m.packCount(); }));
    Inspector::Field("InAppManager.shown", Inspector::Member<InAppManager>([](InAppManager& m) {
        return m.pannelInApp && m.pannelInApp->activeSelf();
    }));
    Inspector::Field("InAppStore.mode", []() -> std::optional<InspectValue> {
        InAppStore* store = StoreSystem::Current();
        // Without a store there is no mode to report, so the readout has no value.
        if (!store) return std::nullopt;
        return InspectValue(std::string(store->mode()));
    });
    Inspector::Call("InAppManager.showInApp", Inspector::Op<InAppManager>(&InAppManager::showInApp));
    Inspector::Call("InAppManager.hideInApp", Inspector::Op<InAppManager>(&InAppManager::hideInApp));
    Inspector::CallWith("InAppManager.SelectPack", [](std::string_view arguments) {
        if (!InAppManager::Instance) return false;
        const std::string text(arguments);
        int index = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole text must be a number: "2" is accepted, "2x" and an empty text are refused.
        // True means that SelectPack was called, even if it then turned the index down.
        if (ec != std::errc() || end != text.data() + text.size()) return false;
        InAppManager::Instance->SelectPack(index);
        return true;
    });
    Inspector::Call("PurchaseConfirmPanel.confirmPurchase", Inspector::Op<PurchaseConfirmPanel>(&PurchaseConfirmPanel::confirmPurchase));
    Inspector::Call("PurchaseConfirmPanel.cancelPurchase", Inspector::Op<PurchaseConfirmPanel>(&PurchaseConfirmPanel::cancelPurchase));
}

}  // namespace fs
