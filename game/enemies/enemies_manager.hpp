#pragma once
// The enemies of one fight: counts the kills, pays the rising kill reward, declares the win when the
// last enemy of the scene falls (or asks the smooth spawner for more), announces it, and kills them
// all for the kill booster.
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class EnemiesManager final : public Component {
public:
    static inline Ref<EnemiesManager> Instance;

    std::vector<Ref<GameObject>> enemies;
    bool SpawnSmooth = false;
    int remaining = 0;
    bool endlessMode = false;
    bool twoPlayerSolo = false;
    int killReward = 0;
    bool rewardLocked = false;
    std::vector<Ref<GameObject>> aliveSnapshot;

    // A fighter other than the player died at this position (called once per death).
    void OnEnemyKilled(Vector3 position);
    // Remembers which enemies are alive now (the fight controller calls it on every pause).
    void RefreshEnemyList();
    // Kills every enemy of the last snapshot that is not dead yet (the kill booster).
    void KillAllEnemies();
    // Announces the win and ends the fight after the banner (the smooth spawner's last kill).
    void StartWin();

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    static void RegisterReadouts();

private:
    Routine WinSequence();
    Routine UnlockReward();
};

}  // namespace fs
