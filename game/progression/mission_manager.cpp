/*
 * Carries a level's three missions from saved flags to payout. Awake reads the done flags for the
 * selected mode and level, builds the mission texts and gives both panels a reference back to the
 * manager so that they can draw them. When the fight ends, Evaluate accepts earlier successes as
 * they stand, judges the rest against the fight's state, and derives the star count, the saved
 * record, the coins and the panel marks from the outcome. Awake has to run first, because Evaluate
 * depends on the doneBefore flags and on the timeMission choice it leaves behind.
 */
#include "game/progression/mission_manager.hpp"

#include <charconv>

#include "game/fighters/player_control.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/progression/booster_manager.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

// std::to_chars gives the shortest digits that read back as the same float, without trailing zeros
// and regardless of locale. It writes no terminator, so the string is built from the buffer and
// the end pointer.
std::string ShortestNumber(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

// ---- the marks and lines ------------------------------------------------------------------------

void MissionCheck::SetDone(bool done) {
    if (checkY) checkY->SetActive(done);
    if (checkX) checkX->SetActive(!done);
}

void MissionScript::SetText(const std::string& text) {
    if (txtMission) txtMission->SetText(text);
}

void MissionScript::SetDone(bool done) {
    if (completedMission) completedMission->SetDone(done);
}

// Needs owner, which MissionManager::Awake sets just before calling this; without it the lines
// keep what they had. An unwired line is skipped and the others still fill.
void PanelMission::ShowMissions() {
    if (!owner) return;
    const MissionConfig* missions[] = {&owner->mission1, &owner->mission2, &owner->mission3};
    MissionScript* lines[] = {missA.get(), missB.get(), missC.get()};
    for (int i = 0; i < 3; ++i) {
        if (!lines[i]) continue;
        lines[i]->SetText(missions[i]->text);
        lines[i]->SetDone(missions[i]->done);
    }
}

// Changes only the marks. The texts stay as ShowMissions wrote them.
void PanelMission::SetChecks(bool m1, bool m2, bool m3) {
    if (missA) missA->SetDone(m1);
    if (missB) missB->SetDone(m2);
    if (missC) missC->SetDone(m3);
}

// ---- the missions -------------------------------------------------------------------------------

void MissionManager::Awake() {
    const std::string& k = SelectionState::modeKey;
    const std::string& l = SelectionState::levelText;
    // A flag counts as done only when it is exactly 1, the value markDone writes in Evaluate.
    doneBefore1 = Preferences::GetInt(PrefKeys::Mission(k, l, PrefKeys::MissionKillAllSuffix)) == 1;
    doneBefore2 = Preferences::GetInt(PrefKeys::Mission(k, l, PrefKeys::MissionNoBoosterSuffix)) == 1;
    doneBefore3 = Preferences::GetInt(PrefKeys::Mission(k, l, PrefKeys::MissionThirdSuffix)) == 1;
    if (!Instance) Instance = this;
    result1 = result2 = result3 = false;
    mission1 = {Strings::Get("MissionKillAllText"), doneBefore1, 0.0f};
    mission2 = {Strings::Get("MissionNoBoosterText"), doneBefore2, 0.0f};
    // Only HEALTH_LEFT selects the health mission; every other value of missC gives the timed one.
    // timeMission keeps the choice for JudgeThird, so text and judgement follow the same branch.
    if (missC == MISSION::HEALTH_LEFT) {
        timeMission = false;
        mission3 = {Strings::Get("MissionHealthTextPrefix") + ShortestNumber(rate_health_left) + Strings::Get("MissionHealthTextSuffix"),
                    doneBefore3, rate_health_left};
    } else {
        timeMission = true;
        mission3 = {Strings::Get("MissionTimeTextPrefix") + ShortestNumber(completeInSeconds) + Strings::Get("MissionTimeTextSuffix"),
                    doneBefore3, completeInSeconds};
    }
    for (const Ref<PanelMission>& panel : loadInfo) {
        if (!panel) continue;
        panel->owner = this;
        panel->ShowMissions();
    }
}

bool MissionManager::JudgeThird() const {
    if (timeMission) {
        // A fight clock that was never shown cannot prove the time.
        GamePlayScreen* hud = GamePlayScreen::Instance.get();
        // The display's clock stops once the fight is won or lost, so a judgement made after that
        // still sees the time of the outcome.
        return hud && hud->IsWithinTime(static_cast<int>(completeInSeconds));
    }
    // A hook that is installed but returns no value falls through to the player's control
    // component, just like a missing hook.
    std::optional<int> health = PlayerHealthPercent ? PlayerHealthPercent() : std::nullopt;
    if (!health)
        if (PlayerControl* player = PlayerControl::Instance.get()) health = player->PlayerHealthPercent();
    // A fight without a player's fighter (a scripted one) counts the way its outcome reads.
    int percent = health ? *health : (GameState::lose ? 0 : 100);
    // The comparison is strict: with a rate of 30, 31 percent passes and exactly 30 fails.
    return rate_health_left < static_cast<float>(percent);
}

void MissionManager::Evaluate(bool save, const std::string& key, const std::string& level) {
    // Stored before anything is judged, because markDone builds its preference keys from these
    // members.
    modeKey = key;
    levelText = level;
    auto markDone = [&](const char* suffix) {
        if (save) Preferences::SetInt(PrefKeys::Mission(modeKey, levelText, suffix), 1);
    };

    // A mission done in an earlier run is not judged again, so a poor replay cannot take it away,
    // and its flag needs no second write.
    if (doneBefore1) {
        result1 = true;
    } else {
        result1 = GameState::win;
        if (result1) markDone(PrefKeys::MissionKillAllSuffix);
    }
    if (doneBefore2) {
        result2 = true;
    } else {
        result2 = !(BoosterUsedSkill ? BoosterUsedSkill() : BoosterManager::UsedSkill);
        if (result2) markDone(PrefKeys::MissionNoBoosterSuffix);
    }
    if (doneBefore3) {
        result3 = true;
    } else {
        result3 = JudgeThird();
        if (result3) markDone(PrefKeys::MissionThirdSuffix);
    }

    const int stars = Stars();
    if (save) {
        const std::string record = PrefKeys::LevelRecord(modeKey, levelText);
        // An open level holds 4, which is above any star count, so it needs its own test: 4 < 2 is
        // false, yet two stars must replace it. Otherwise only a better result is written: 2
        // becomes 3, while 3 stays after a two-star run.
        int held = Preferences::GetInt(record);
        // A judgement without a single mission never locks the level it was played on.
        if (stars > 0 && (held == PrefKeys::LevelOpen || held < stars)) Preferences::SetInt(record, stars);
        // The done flags are saved with the record, even when the record keeps its count.
        Preferences::Save();
    }
    // Payment depends on levelCleared, not on save. Three stars pay 30 coins, and missions done in
    // earlier runs count towards the sum.
    if (SelectionState::levelCleared) {
        CoinManager::Add(10 * stars);
    }
    for (const Ref<PanelMission>& panel : loadInfo)
        if (panel) panel->SetChecks(result1, result2, result3);
}

// Each bracket adds 0 or 1, so a mission both done before and passed now counts once. Until
// Evaluate runs the results are false and the count covers the saved missions alone.
int MissionManager::Stars() const {
    return (result1 || doneBefore1) + (result2 || doneBefore2) + (result3 || doneBefore3);
}

// ---- scripted runs ------------------------------------------------------------------------------

void MissionManager::RegisterReadouts() {
    Inspector::Field("MissionManager.result1", Inspector::Member<MissionManager>([](MissionManager& m) { return m.result1; }));
    Inspector::Field("MissionManager.result2", Inspector::Member<MissionManager>([](MissionManager& m) { return m.result2; }));
    Inspector::Field("MissionManager.result3", Inspector::Member<MissionManager>([](MissionManager& m) { return m.result3; }));
    Inspector::Field("MissionManager.doneBefore1", Inspector::Member<MissionManager>([](MissionManager& m) { return m.doneBefore1; }));
    Inspector::Field("MissionManager.doneBefore2", Inspector::Member<MissionManager>([](MissionManager& m) { return m.doneBefore2; }));
    Inspector::Field("MissionManager.doneBefore3", Inspector::Member<MissionManager>([](MissionManager& m) { return m.doneBefore3; }));
    Inspector::Field("MissionManager.timeMission", Inspector::Member<MissionManager>([](MissionManager& m) { return m.timeMission; }));
    Inspector::Field("MissionManager.stars", Inspector::Member<MissionManager>([](MissionManager& m) { return m.Stars(); }));
    Inspector::Static("CoinManager.coins", CoinManager::coins);
    Inspector::Static("CoinManager.stars", CoinManager::stars);
}

}  // namespace fs
