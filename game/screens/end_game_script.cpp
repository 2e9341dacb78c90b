/*
 * Switches the end screen between a win, a normal loss and an endless loss. ShowWin and ShowLose
 * first hide the fight's controls and refresh the replay buttons, then switch the parts their
 * layout uses. An endless loss also goes through ShowKills, which updates the saved best count.
 */
#include "game/screens/end_game_script.hpp"

#include "game/enemies/auto_spawn_enemies.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/fight_recording.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
void HideHud() {
    if (GamePlayScreen* hud = GamePlayScreen::Instance.get()) {
        SetActive(hud->GUIPlay, false);
        SetActive(hud->btnPause, false);
    }
}
}  // namespace

// ShowWin and ShowLose do not reactivate this object; that is left to their caller.
void EndGameScript::Start() { gameObject().SetActive(false); }

void EndGameScript::ShowReplayButtons() {
    const bool can = FightRecording::CanWatchLast();
    SetActive(btnWatchReplay, can);
    SetActive(btnWatchReplayEndless, can);
}

void EndGameScript::ShowWin() {
    HideHud();
    ShowReplayButtons();
    SetActive(titleWin, true);
    SetActive(titleLose, false);
    SetActive(btnNextLevel, true);
    SetActive(endgameNormal, true);
    SetActive(endLessModeGo, false);
}

void EndGameScript::ShowLose(bool endless) {
    HideHud();
    ShowReplayButtons();
    if (endless) {
        SetActive(endgameNormal, false);
        SetActive(endLessModeGo, true);
        ShowKills();
        return;
    }
    SetActive(endgameNormal, true);
    SetActive(endLessModeGo, false);
    SetActive(titleLose, true);
    SetActive(titleWin, false);
    SetActive(btnNextLevel, false);
}

// The best count is written only when beaten: with 12 saved, 15 kills store 15, while 12 or fewer
// write nothing. Without an endless manager the current count is 0.
void EndGameScript::ShowKills() {
    int current = EndlessModeManager::Instance_ ? EndlessModeManager::Instance_->count : 0;
    int best = Preferences::GetInt(PrefKeys::BestKill);
    if (best < current) {
        best = current;
        Preferences::SetInt(PrefKeys::BestKill, best);
        Preferences::Save();
    }
    if (txtBestkill) txtBestkill->SetText(std::to_string(best));
    if (txtCurrentkill) txtCurrentkill->SetText(std::to_string(current));
}

}  // namespace fs
