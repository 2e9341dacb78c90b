#pragma once
// The coin screens besides the menu's counter: the booster shop's counter, the coin pack panel with
// its pack buttons, the confirmation question a store that asks the player puts on screen, and the
// short "reward received" panel that several screens play after coins or boosters change hands.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/services/store.hpp"
#include "platform/ui/animator.hpp"

namespace fs {

class Button;
class InAppManager;
class Text;

// A pack's price as the buttons show it: the number in its shortest general form ("0.99", "4.5",
// "10"), then the PriceSuffix text.
std::string CoinPriceText(float price);

// Plays its panel's appear animation with a title; the animation's "disableAnim" event ends it.
class EventAnimBuyCompleted final : public Component, public IAnimationEventReceiver {
public:
    Ref<Text> txtTitle;
    Ref<Animator> anim;
    Ref<GameObject> panel;  // hidden when the animation ends

    void ShowReward(const std::string& title);
    // The title is the name followed by BoughtSuffix.
    void ShowBought(const std::string& name);
    void disableAnim();

    void Start() override;
    bool OnAnimationEvent(std::string_view handler) override;

private:
    void Hook();
    Ref<Animator> hooked_;  // the animator whose end event already calls disableAnim
    bool shown_ = false;    // a reward asked for before the first frame keeps the panel up
};

// The booster shop's coin counter, fresh from the saved total whenever the shop opens.
class BoosterCoinPanel final : public Component {
public:
    Ref<Text> txtCoin;
    Ref<EventAnimBuyCompleted> eventbuy;  // what the shop items play after a purchase

    void ShowCoins();
    void OnEnable() override;
};

// One pack button of the coin pack panel.
class ButtonGetCoinInApp final : public Component {
public:
    int CoinGet = 0;
    float price = 0.0f;
    Ref<Text> txtCoin;
    Ref<Text> txtPrice;
    Ref<Button> btnGetCoin;

    void Setup(int coins, float packPrice, InAppManager* owner, int packIndex);
    InAppManager* owner() const { return owner_.get(); }
    int index() const { return index_; }

    void Start() override;

private:
    Ref<InAppManager> owner_;
    int index_ = -1;
};

// The coin pack panel. Opening it freezes the game until it is closed. A pack is bought through the
// run's in-app store; a purchase the store reports completed is granted even if the panel has gone.
class InAppManager final : public Component {
public:
    static inline Ref<InAppManager> Instance;

    std::vector<Ref<ButtonGetCoinInApp>> btns;  // decides how many packs there are
    std::vector<int> coinsGet;
    std::vector<float> prices;
    std::vector<std::string> productIds;  // the store's names of the packs; "coins<N>" where missing
    Ref<GameObject> pannelInApp;
    Ref<EventAnimBuyCompleted> effectAddCoin;
    Ref<Text> txtCoin;
    Ref<Text> txtStatus;  // one line on the panel when a purchase did not go through

    // How the last purchase went: "none", "pending", "completed", "cancelled" or "unavailable",
    // and the store's one-line reason.
    std::string lastResult = "none";
    std::string lastReason;

    void showInApp();
    void hideInApp();
    void SelectPack(int index);

    int packCount() const { return static_cast<int>(btns.size()); }
    bool purchasePending() const { return pending_; }
    // The grant's title on the reward panel ("+1000 COINS") and the pack's title at the store.
    static std::string RewardText(int coins);
    static std::string PackTitle(int coins);

    void Awake() override;

private:
    void Answered(const PurchaseResult& result, int coins);
    void ShowCoins();
    void SetButtonsInteractable(bool interactable);
    void ShowStatus(const std::string& line);

    bool pending_ = false;
};

// The confirmation question of a store that asks the player (the simulated store): while enabled it
// is the store's prompt. It lives on an object that stays active; `panel` is what it shows.
class PurchaseConfirmPanel final : public Component {
public:
    static inline Ref<PurchaseConfirmPanel> Instance;

    Ref<GameObject> panel;
    Ref<Text> txtQuestion;

    void Ask(const PurchaseRequest& request, PurchaseAnswer answer);
    void confirmPurchase();
    void cancelPurchase();
    bool asking() const { return static_cast<bool>(answer_); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Close(bool confirmed);
    PurchaseAnswer answer_;
};

// Read-outs and handlers for scripted runs: CoinManager.coins, InAppManager.lastResult and the
// panel's handlers, among others.
void RegisterCoinReadouts();

}  // namespace fs
