#pragma once
// The three missions of a level: built when the level scene is created from the saved done flags,
// shown on the briefing panel and on the end screen, judged when the fight ends. A mission done once
// stays done; the level's star count is the number of missions done, and replays of a cleared level
// pay ten coins per star.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class Text;

enum class MISSION : int { KILL_ALL = 0, DO_NOT_USE_BOOSTER = 1, HEALTH_LEFT = 2, COMPLETE_IN = 3 };

struct MissionConfig {
    std::string text;
    bool done = false;
    float value = 0.0f;
};

// A tick for a done mission, a cross otherwise.
class MissionCheck final : public Component {
public:
    Ref<GameObject> checkY;
    Ref<GameObject> checkX;
    void SetDone(bool done);
};

// One mission line of a panel.
class MissionScript final : public Component {
public:
    Ref<Text> txtMission;
    Ref<MissionCheck> completedMission;
    void SetText(const std::string& text);
    void SetDone(bool done);
};

class MissionManager;

class PanelMission final : public Component {
public:
    Ref<MissionScript> missA;
    Ref<MissionScript> missB;
    Ref<MissionScript> missC;
    Ref<MissionManager> owner;  // the missions it shows

    void ShowMissions();
    void SetChecks(bool m1, bool m2, bool m3);
};

class MissionManager final : public Component {
public:
    static inline Ref<MissionManager> Instance;

    // Whether a booster was used in this fight, when something other than BoosterManager::UsedSkill
    // should say it (a test). Empty: BoosterManager::UsedSkill is read.
    static inline std::function<bool()> BoosterUsedSkill;
    // The player's health left in percent, when something other than the player's control component
    // should say it (a test, a bot). Empty: PlayerControl is asked; with no player's fighter at all
    // the health reads full, or empty after a loss.
    static inline std::function<std::optional<int>()> PlayerHealthPercent;

    MISSION missA = MISSION::KILL_ALL;
    MISSION missB = MISSION::DO_NOT_USE_BOOSTER;
    MISSION missC = MISSION::HEALTH_LEFT;
    float rate_health_left = 30.0f;
    float completeInSeconds = 15.0f;

    MissionConfig mission1;
    MissionConfig mission2;
    MissionConfig mission3;
    bool doneBefore1 = false;
    bool doneBefore2 = false;
    bool doneBefore3 = false;
    bool result1 = false;
    bool result2 = false;
    bool result3 = false;
    Ref<PanelMission> loadInfo[2];
    bool timeMission = false;
    std::string modeKey;
    std::string levelText;

    // Judges the missions of level `levelText` of mode `modeKey`, saves and pays when `save`, and
    // marks both panels.
    void Evaluate(bool save, const std::string& modeKey, const std::string& levelText);
    // The number of missions counted for the level after the last judgement: 0 to 3.
    int Stars() const;

    void Awake() override;

    // Publishes the results and the coin and star totals for scenario runs.
    static void RegisterReadouts();

private:
    bool JudgeThird() const;
};

// A mission threshold as the player reads it: 30 reads "30", 12.5 reads "12.5".
std::string ShortestNumber(float value);

}  // namespace fs
