#pragma once
// The boosters of a fight: the owned counts, the three pause-screen buttons that spend them, and
// what each does. Health refills the player's fighter once a fight; strength doubles the damage the
// player's strikes deal for the rest of the fight; kill, half a second of real time after the fight
// resumes, fells every enemy that was standing at the latest pause, each death counted and paid as a
// kill. Every use resumes the fight and marks it as one in which a booster was used.
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/game_object.hpp"

namespace fs {

class BoosterManager;
class Button;
class Text;

// The boosters in their fixed order.
inline constexpr int kBoosterHealth = 0;
inline constexpr int kBoosterStrength = 1;
inline constexpr int kBoosterKill = 2;
inline constexpr int kBoosterCount = 3;

// "health", "strength", "kill" (or the index as a digit); nothing for anything else.
std::optional<int> BoosterIndexNamed(std::string_view name);
// The short name of a booster ("health", ...) and the saved preference of its owned count.
const char* BoosterShortName(int index);
const char* BoosterPrefKey(int index);
// The owned count saved under `key`: 0 when absent, and never below 0.
int SavedBoosterCount(const char* key);

// One booster button of the pause screen: its owned count, and a click that uses the booster.
class BoosterScript final : public Component {
public:
    Ref<BoosterManager> boosterMan;  // the scene's manager when not set
    Ref<Button> btn;                 // the button on this object when not set
    Ref<Text> txtInfo;
    int index = 0;
    int count = 0;
    bool usable = false;

    // Shows n; the button can be pressed exactly while n > 0.
    void SetCount(int n);

    void Awake() override;
};

class BoosterManager final : public Component {
public:
    static inline Ref<BoosterManager> Instance;
    // A booster was used in the current fight; cleared when a fight scene's manager is created.
    static inline bool UsedSkill = false;

    Ref<BoosterScript> boosterHealth;
    Ref<BoosterScript> boosterStrengh;
    Ref<BoosterScript> boosterKill;
    std::array<int, kBoosterCount> values{};  // owned counts: health, strength, kill

    // Shows the counts on the buttons and covers the boosters the player has none of.
    void RefreshButtons();
    // Uses booster `index` if it can be used now; an empty one, a second health or strength in the
    // same fight, or an unknown index does nothing.
    void UseBooster(int index);

    BoosterScript* ButtonOf(int index) const;

    void Awake() override;
    void Start() override;

    // Read-outs and calls for scripted runs: BoosterManager.UsedSkill, BoosterManager.values.NAME,
    // BoosterScript.count.NAME / usable.NAME, BoosterManager.UseBooster(NAME), BoosterManager.RefreshButtons.
    static void RegisterReadouts();

private:
    // Spends one of booster `index`: the count, its button and the saved count.
    void Spend(int index);
    void ResumeFight();
    Routine KillSequence();
};

}  // namespace fs
