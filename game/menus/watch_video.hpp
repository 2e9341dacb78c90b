#pragma once
// The watch-video gift: an icon of the menu that opens a panel offering coins. Each grant follows a
// rewarded video (when the ads layer can show one) and a short slot-machine roll of three digits,
// read as the number of coins. A few grants are allowed per day; the gift comes back on a new day.
#include <array>
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class EventAnimBuyCompleted;
class Image;
class Text;
class WatchVideoGetCoin;

class PanelWatchVideo final : public Component {
public:
    static inline Ref<PanelWatchVideo> Instance;

    Ref<GameObject> goPanel;
    Ref<Text> txtCoin;
    Ref<Text> txtCount;  // grants still available today
    Ref<GameObject> blockClick, blockQua, effetQua;
    Ref<EventAnimBuyCompleted> buy;
    Ref<WatchVideoGetCoin> roll;  // the panel's roll (WatchVideoGetCoin::Instance when unset)
    int videoTime = 3;   // grants allowed per day
    int countVideo = 0;  // grants so far today
    bool rewardReady = false;
    int lastGranted = 0;  // the last roll's coins (0 before the first)

    void ApplyAvailability();
    void OnCLickQua();
    void clickBack();
    // Plays a rewarded video, then rolls; rolls at once when no video can show.
    void click_ButtonGet();
    void GrantVideoCoins(int amount);
    void ResetVideoCount();

    bool videoPending() const { return videoPending_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    WatchVideoGetCoin* Roll() const;
    void RearmOnNewDay();
    bool videoPending_ = false;
};

class WatchVideoGetCoin final : public Component {
public:
    static inline Ref<WatchVideoGetCoin> Instance;
    static constexpr int kLastStep = 21;

    std::array<Ref<Text>, 3> txtNumber;
    std::array<int, 3> number{0, 0, 0};
    float durationFrame = 0.08f;  // seconds of real time between two steps
    Ref<Image> imgBlockOnRandomCoin;
    Ref<PanelWatchVideo> wvds;

    float elapsed = 0.0f;
    bool rolling = false;
    int steps = 0;
    std::string digitsText;  // the final digits joined; empty while rolling

    void StartRoll();
    void RollStep();
    void ShowDigits();
    // The digits on show, left to right ("057").
    std::string DigitsShown() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// Publishes the gift's read-outs and handlers for scripted runs.
void RegisterWatchVideoReadouts();

}  // namespace fs
