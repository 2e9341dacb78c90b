#pragma once
// The daily reward: a window of the main menu that offers coins once per calendar day, over a cycle
// of days. When the menu starts, DailyManager works out which day of the cycle today is and opens the
// window while that day's reward is still to collect; each day is a ButtonGetCoin, and only today's
// can be pressed. Closing the window re-arms the watch-video gift and unlocks sharing.
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class BoosterCoinPanel;
class Button;
class Text;

// A date as the daily cycle compares it: year, month, day, nothing finer.
struct DailyDate {
    int year = 0, month = 0, day = 0;
    friend auto operator<=>(const DailyDate&, const DailyDate&) = default;
};

// One day of the cycle. Its name is also the preference key of its collected flag.
class ButtonGetCoin final : public Component {
public:
    std::string day;   // the day's name and the key of its flag
    std::string coin;  // the day's coins as decimal text
    Ref<Text> txtTitle, txtCoin;
    Ref<Button> btn;
    Ref<GameObject> block;  // covers the button while it may not be pressed
    bool err = false;       // collected: the cached copy of the day's flag

    void Setup(const std::string& dayName, int coins);
    bool IsCollected();
    void Claim();

private:
    Routine CloseSoon();
    bool listening_ = false;
};

class DailyManager final : public Component {
public:
    static inline Ref<DailyManager> Instance;
    // How long the window stays up after a claim, in seconds of real time.
    static constexpr double kCloseAfterClaim = 1.5;
    static constexpr int kCycleDays = 6;

    Ref<GameObject> winDaily;
    std::vector<std::string> nameDay;
    std::vector<int> Coins;
    std::vector<Ref<ButtonGetCoin>> btnGetCoin;
    Ref<BoosterCoinPanel> booterItem;

    int currentIndex = 0;  // today's day of the cycle, 1..6
    int lastDay = 0, lastMonth = 0, lastYear = 0;  // when the cycle last advanced
    int today = 0, thisMonth = 0, thisYear = 0;

    void RefreshBlocks();
    bool HasUncollectedToday();
    void ResetOtherDays(const std::string& dayName);
    void ShowCoinsOnBoosterPanel();
    void clickBackDaily();
    void rateApp();

    // Today's button, or null when the index names no button.
    ButtonGetCoin* TodayButton() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ComputeDay();
};

// The stored date of the cycle's last advance. Saves written before the year was kept have none:
// that date is taken to be the latest one not after `now`, so a save from December still advances
// in January.
DailyDate StoredDailyDate(DailyDate now);

// Publishes the daily reward's read-outs and handlers for scripted runs.
void RegisterDailyReadouts();

}  // namespace fs
