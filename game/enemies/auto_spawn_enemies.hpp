#pragma once
// The mode spawners: enemies brought into a fight one at a time from a pool built when the scene
// loads. AutoSpawnEnemies sends a reinforced level's reinforcements once its own enemies are down (the
// kill after the last of them wins); EndlessModeManager replaces every enemy of the endless street.
// Both place the newcomer at the spawn point farthest from the player and hand it to the camera.
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

// What the two spawners share: the pool, the spawn points and the one-second lock after the pool
// is built.
class PoolSpawner : public Component {
public:
    std::vector<std::string> enemies;  // the templates of the kinds that may come ("Fighter.KIND")
    int maxEnemy = 0;                   // how many enemies one pool holds
    std::vector<Ref<GameObject>> transEnemy;  // each pooled enemy's EnemyCore (its root is the parent)
    int count = 0;                      // how many pooled enemies have come in
    std::vector<Ref<GameObject>> posSpawn;
    bool locked = true;
    int spawnIndex = 0;
    int spawnBatch = 1;

    // The spawn point farthest from `position` (the earlier of equally far points); remembers its index.
    Vector3 FarthestSpawnPoint(Vector3 position);

protected:
    // Creates maxEnemy inactive enemies, each of a kind drawn on its own; `startParts` runs their
    // parts' start steps at once, so they are whole the moment they come in.
    void BuildPool(bool startParts);
    // Activates pooled enemy `index` at the farthest point from `player` and hands it to the camera.
    void BringIn(int index, Vector3 player);
    Routine UnlockAfterASecond();
    bool endlessPool_ = false;  // the pool's enemies belong to the endless street
};

class AutoSpawnEnemies : public PoolSpawner {
public:
    static inline Ref<AutoSpawnEnemies> Instance_;

    // Brings the next pooled enemy in; once the pool is used up, the fight is won (unless lost).
    virtual void SpawnNext(Vector3 playerPosition);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

class EndlessModeManager : public PoolSpawner {
public:
    static inline Ref<EndlessModeManager> Instance_;
    Ref<GameObject> enemiesMan;
    int poolsBuilt = 0;  // a used-up pool is followed by a fresh one, so an endless run never runs dry

    // Sends in the next enemy at the spawn point farthest from `playerPosition` and shows the count.
    virtual void SpawnNext(Vector3 playerPosition);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Publishes the spawners' read-outs for scripted runs.
void RegisterSpawnerReadouts();

}  // namespace fs
