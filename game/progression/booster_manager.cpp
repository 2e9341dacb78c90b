/*
 * Keeps the owned booster counts in step between memory, the buttons and the preferences, and
 * carries out a booster's effect when one is used. The manager's Awake loads the counts and clears
 * the per-fight flags, and Start pushes the counts to the buttons. A click goes from BoosterScript
 * to UseBooster, which refuses or spends one, resumes a paused fight and applies the effect.
 * Strength and health leave flags in GameState that block a second use, while the kill runs as a
 * delayed routine.
 */
#include "game/progression/booster_manager.hpp"

#include <algorithm>
#include <string>

#include "game/enemies/enemies_manager.hpp"
#include "game/fighters/player_control.hpp"
#include "game/screens/pause_game_script.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
// Both tables are indexed by the kBooster constants, so their order must stay health, strength,
// kill. Swapping entries in the second would exchange the players' saved counts.
constexpr const char* kShortNames[kBoosterCount] = {"health", "strength", "kill"};
constexpr const char* kPrefKeys[kBoosterCount] = {PrefKeys::BoosterHealth, PrefKeys::BoosterStrength, PrefKeys::BoosterKill};

bool ValidIndex(int index) { return index >= 0 && index < kBoosterCount; }

// Whether the pause screen is up: what a booster resumes, and what the kill waits out.
bool PauseScreenShown() {
    return PauseGameScript::Instance && PauseGameScript::Instance->gameObject().activeInHierarchy();
}
}  // namespace

// Matches the whole text exactly: "kill" and "2" both give 2, while "Kill", "02" and "3" give
// nothing.
std::optional<int> BoosterIndexNamed(std::string_view name) {
    for (int i = 0; i < kBoosterCount; ++i)
        if (name == kShortNames[i] || name == std::to_string(i)) return i;
    return std::nullopt;
}

const char* BoosterShortName(int index) { return ValidIndex(index) ? kShortNames[index] : ""; }
const char* BoosterPrefKey(int index) { return ValidIndex(index) ? kPrefKeys[index] : ""; }

// A negative stored number would otherwise reach the button label, so it reads as 0.
int SavedBoosterCount(const char* key) { return std::max(0, Preferences::GetInt(key)); }

// ---- the button ---------------------------------------------------------------------------------

void BoosterScript::Awake() {
    if (!btn) btn = GetComponent<Button>();
    if (!btn) return;
    Ref<BoosterScript> self(this);
    btn->onClick.AddListener([self] {
        if (!self) return;
        // The manager is looked up at the click, not when the listener is added, so a manager that
        // appears after this Awake is still found.
        BoosterManager* manager = self->boosterMan ? self->boosterMan.get() : BoosterManager::Instance.get();
        if (manager) manager->UseBooster(self->index);
    });
}

// Keeps label, count and button state together; a change to count alone would leave the button
// pressable at zero or dead above it.
void BoosterScript::SetCount(int n) {
    if (txtInfo) txtInfo->SetText(std::to_string(n));
    count = n;
    usable = n > 0;
    if (btn) {
        btn->SetEnabled(usable);
        // A disabled button no longer eases its look, so it is greyed at once.
        btn->interactable = usable;
        btn->ApplyLookNow();
    }
}

// ---- the manager --------------------------------------------------------------------------------

void BoosterManager::Awake() {
    Instance = this;
    for (int i = 0; i < kBoosterCount; ++i) values[static_cast<size_t>(i)] = SavedBoosterCount(kPrefKeys[i]);
    // These flags are static and outlive the scene. Left set, they would refuse a strength or
    // health booster in the next fight.
    GameState::boosterStengh = false;
    GameState::useHealth = false;
    UsedSkill = false;
}

void BoosterManager::Start() { RefreshButtons(); }

BoosterScript* BoosterManager::ButtonOf(int index) const {
    switch (index) {
        case kBoosterHealth: return boosterHealth.get();
        case kBoosterStrength: return boosterStrengh.get();
        case kBoosterKill: return boosterKill.get();
        default: return nullptr;
    }
}

// Reads only the values in memory, so they must be loaded first. The pause screen gets one flag
// per booster, true when none is left: counts 2, 0, 1 give false, true, false.
void BoosterManager::RefreshButtons() {
    for (int i = 0; i < kBoosterCount; ++i)
        if (BoosterScript* b = ButtonOf(i)) b->SetCount(values[static_cast<size_t>(i)]);
    if (PauseGameScript::Instance) PauseGameScript::Instance->SetBoosterBlocks(values[0] <= 0, values[1] <= 0, values[2] <= 0);
}

// Expects an index already checked by UseBooster, as it goes straight into the arrays. The count
// is saved at once, so leaving the fight does not give the booster back.
void BoosterManager::Spend(int index) {
    int& n = values[static_cast<size_t>(index)];
    n = std::max(0, n - 1);
    if (BoosterScript* b = ButtonOf(index)) b->SetCount(n);
    Preferences::SetInt(kPrefKeys[index], n);
    Preferences::Save();
}

void BoosterManager::ResumeFight() {
    // Only a paused fight is resumed: a use from anywhere else must not release a fight early.
    if (PauseScreenShown() && GUIManager::Instance) GUIManager::Instance->click_UnPause();
}

void BoosterManager::UseBooster(int index) {
    // The index is tested first because the second half reads the array with it.
    if (!ValidIndex(index) || values[static_cast<size_t>(index)] <= 0) return;
    // Both refusals come before Spend, so a repeated strength or health costs nothing. The kill
    // has no such limit and can be used while any are left.
    if (index == kBoosterStrength && GameState::boosterStengh) return;
    if (index == kBoosterHealth && GameState::useHealth) return;
    Spend(index);
    // Resuming comes before the effect, so the kill's half second normally starts with the pause
    // screen already gone.
    ResumeFight();
    switch (index) {
        case kBoosterKill: StartRoutine(KillSequence()); break;
        case kBoosterStrength: GameState::boosterStengh = true; break;
        case kBoosterHealth:
            if (PlayerControl::Instance) PlayerControl::Instance->RestorePlayerHealth();
            GameState::useHealth = true;
            break;
        default: break;
    }
    // Reached only by a use that was paid for; the refusals above return before it.
    UsedSkill = true;
}

Routine BoosterManager::KillSequence() {
    co_await RealTimeWait(0.5);
    // Paused again meanwhile: the enemies fall once the fight runs, not behind the pause screen.
    if (PauseScreenShown()) co_await WaitUntil([] { return !PauseScreenShown(); });
    if (EnemiesManager::Instance) EnemiesManager::Instance->KillAllEnemies();
}

// ---- scripted runs ------------------------------------------------------------------------------

void BoosterManager::RegisterReadouts() {
    Inspector::Static("BoosterManager.UsedSkill", UsedSkill);
    for (int i = 0; i < kBoosterCount; ++i) {
        const std::string name = kShortNames[i];
        Inspector::Field("BoosterManager.values." + name,
                         Inspector::Member<BoosterManager>([i](BoosterManager& m) { return m.values[static_cast<size_t>(i)]; }));
        // Captures the index by value and looks the manager up at each read, so the read-outs
        // follow a new scene's manager and report nothing when there is none.
        auto button = [i]() -> BoosterScript* { return Instance ? Instance->ButtonOf(i) : nullptr; };
        Inspector::Field("BoosterScript.count." + name, [button]() -> std::optional<InspectValue> {
            if (BoosterScript* b = button()) return Inspector::ToValue(b->count);
            return std::nullopt;
        });
        Inspector::Field("BoosterScript.usable." + name, [button]() -> std::optional<InspectValue> {
            if (BoosterScript* b = button()) return Inspector::ToValue(b->usable);
            return std::nullopt;
        });
        // Whether the button can be pressed: its component enabled and interactable.
        Inspector::Field("BoosterScript.enabled." + name, [button]() -> std::optional<InspectValue> {
            BoosterScript* b = button();
            if (!b || !b->btn) return std::nullopt;
            return Inspector::ToValue(b->btn->enabled() && b->btn->IsInteractable());
        });
    }
    Inspector::CallWith("BoosterManager.UseBooster", [](std::string_view args) {
        const auto a = Inspector::SplitArguments(args);
        const std::optional<int> index = a.size() == 1 ? BoosterIndexNamed(a[0]) : std::nullopt;
        // The result says whether the call reached a manager with a known booster, not whether one
        // was spent: a booster with count 0 still returns true.
        if (!index || !Instance) return false;
        Instance->UseBooster(*index);
        return true;
    });
    Inspector::Call("BoosterManager.RefreshButtons", Inspector::Op<BoosterManager>(&BoosterManager::RefreshButtons));
}

}  // namespace fs
