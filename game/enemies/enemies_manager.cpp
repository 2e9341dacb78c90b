/*
 * Runs the bookkeeping of one fight from its enemies' deaths. Awake collects the tagged enemies
 * and Start turns that list into the count that OnEnemyKilled takes down, so the list must be
 * complete before Start. A kill is counted first, which may start the win sequence or call for a
 * reinforcement, and is then paid in coins. The kill booster takes a separate path: it works on a
 * snapshot taken earlier by RefreshEnemyList.
 */
#include "game/enemies/enemies_manager.hpp"

#include <charconv>
#include <string_view>

#include "game/camera/hit_text_pool.hpp"
#include "game/enemies/auto_spawn_enemies.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/fighters/player_control.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"

namespace fs {

void EnemiesManager::Awake() {
    enemies.clear();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy")) enemies.emplace_back(go);
    killReward = 0;
    rewardLocked = false;
    // Falls back to a scene search when the static instance is not set at this moment. With no
    // manager at all both mode flags are false.
    GUIManager* gui = GUIManager::Instance ? GUIManager::Instance.get() : GameObject::FindObjectOfType<GUIManager>(true);
    endlessMode = gui && gui->EndlessMode;
    twoPlayerSolo = gui && gui->TwoPlayerSolo;
}

void EnemiesManager::OnEnable() { Instance = this; }

void EnemiesManager::Start() { remaining = static_cast<int>(enemies.size()); }

void EnemiesManager::OnEnemyKilled(Vector3 position) {
    // An endless fight stops here: its kills neither lower the count nor pay a reward through this
    // method.
    if (endlessMode) return;
    --remaining;
    if (remaining <= 0) {
        // The count stays at or below zero from here on, so each later kill asks the spawner for
        // one more enemy.
        if (SpawnSmooth) {
            if (AutoSpawnEnemies::Instance_) {
                const PlayerControl* control = PlayerControl::Instance.get();
                Vector3 player = control && control->movement ? control->movement->CentrePosition()
                                 : control                    ? control->transform().position()
                                                              : Vector3{};
                AutoSpawnEnemies::Instance_->SpawnNext(player);
            }
        } else if (!GameState::lose) {
            GameState::win = true;
            StartRoutine(WinSequence());
        }
    }
    // The reward rises by 10 up to 30, at most once per three-second lock; kills inside the lock
    // pay the same again. Kills at 0, 1 and 4 seconds pay 10, 10 and 20.
    if (!rewardLocked) {
        if (killReward <= 20) killReward += 10;
        rewardLocked = true;
        StartRoutine(UnlockReward());
    }
    CoinManager::Add(killReward);
    if (KillCoinTextPool::Instance) {
        char reward[16];
        const char* end = std::to_chars(reward, reward + sizeof reward, killReward).ptr;
        KillCoinTextPool::Instance->ShowText(position, std::string_view(reward, static_cast<size_t>(end - reward)));
    }
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->ShowCoins(CoinManager::coins);
}

Routine EnemiesManager::UnlockReward() {
    co_await WaitForSeconds(3.0);
    rewardLocked = false;
}

void EnemiesManager::StartWin() { StartRoutine(WinSequence()); }

Routine EnemiesManager::WinSequence() {
    GamePlayScreen* hud = GamePlayScreen::Instance.get();
    if (hud && hud->btnPause) hud->btnPause->SetActive(false);
    if (hud) {
        // The two-player banner takes precedence over the end-mode title, and that over the plain
        // win banner.
        if (twoPlayerSolo) hud->ShowPlayerBanner(PrefKeys::DigitTwo);
        else if (GUIManager::Instance && GUIManager::Instance->endMode)
            hud->ShowTextBanner(SelectionState::PlayedModeTitle() + Strings::Get("CompletionSuffix"));
        else hud->ShowWinBanner();
    }
    co_await RealTimeWait(5.0);
    if (GUIManager::Instance) GUIManager::Instance->EndWon();
}

void EnemiesManager::RefreshEnemyList() {
    aliveSnapshot.clear();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy")) aliveSnapshot.emplace_back(go);
}

void EnemiesManager::KillAllEnemies() {
    // Copy first: each death may change what the scene holds.
    std::vector<Ref<GameObject>> snapshot = aliveSnapshot;
    // Enemies that came in after the last snapshot are not in it and are left alone; entries whose
    // object is gone are skipped.
    for (const Ref<GameObject>& enemy : snapshot) {
        if (!enemy) continue;
        HealthScript* health = enemy->GetComponent<HealthScript>();
        if (health && !health->deathed) health->Die();
    }
}

void EnemiesManager::RegisterReadouts() {
    Inspector::Field("EnemiesManager.remaining", Inspector::Member<EnemiesManager>([](EnemiesManager& m) { return m.remaining; }));
    Inspector::Field("EnemiesManager.killReward", Inspector::Member<EnemiesManager>([](EnemiesManager& m) { return m.killReward; }));
    Inspector::Field("EnemiesManager.rewardLocked", Inspector::Member<EnemiesManager>([](EnemiesManager& m) { return m.rewardLocked; }));
    Inspector::Call("EnemiesManager.RefreshEnemyList", Inspector::Op<EnemiesManager>(&EnemiesManager::RefreshEnemyList));
    Inspector::Call("EnemiesManager.KillAllEnemies", Inspector::Op<EnemiesManager>(&EnemiesManager::KillAllEnemies));
}

}  // namespace fs
