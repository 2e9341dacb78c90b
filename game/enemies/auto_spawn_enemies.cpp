/*
 * Builds enemies ahead of time as inactive copies and brings them into the fight one by one, at
 * the spawn point farthest from the given player position. PoolSpawner does the building and
 * placing, and `count` is the index of the next enemy to use. AutoSpawnEnemies has one pool and
 * declares the win when asked for an enemy beyond it, while EndlessModeManager appends another
 * pool instead. Both ignore spawn requests until a real second has passed after Start.
 */
#include "game/enemies/auto_spawn_enemies.hpp"

#include <cmath>

#include "game/camera/camera_script.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/enemies/enemy_movement.hpp"
#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/health_script.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"

namespace fs {

namespace {
float Distance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

// ---- the shared pool ----------------------------------------------------------------------------

Vector3 PoolSpawner::FarthestSpawnPoint(Vector3 position) {
    // -1 means no usable point yet, so the first valid one is accepted whatever its distance.
    // Distances of 3, 7 and 7 select index 1.
    int best = -1;
    float d = -1.0f;
    for (size_t i = 0; i < posSpawn.size(); ++i) {
        if (!posSpawn[i]) continue;
        const float here = Distance(position, posSpawn[i]->transform().position());
        if (best < 0 || here > d) {  // a tie keeps the earlier point
            best = static_cast<int>(i);
            d = here;
        }
    }
    if (best < 0) return position;  // no spawn point at all: in next to the player rather than nowhere
    spawnIndex = best;
    return posSpawn[static_cast<size_t>(best)]->transform().position();
}

void PoolSpawner::BuildPool(bool startParts) {
    const size_t first = transEnemy.size();
    // New slots go after the old ones, so indices already handed out stay valid: with maxEnemy at
    // 10, a second pool fills 10 to 19. A negative maxEnemy adds none.
    transEnemy.resize(first + static_cast<size_t>(std::max(0, maxEnemy)));
    for (size_t j = first; j < transEnemy.size(); ++j) {
        if (enemies.empty()) break;
        // Each enemy draws its own kind: a pool may well hold one kind only.
        const std::string& kind = enemies[static_cast<size_t>(Random::Range(0, static_cast<int>(enemies.size())))];
        GameObject* copy = Templates::Instantiate(kind);
        // A failed copy leaves its slot empty but still in the pool, so it uses up a turn when its
        // index comes.
        if (!copy) continue;
        copy->SetName(copy->name() + "Pooled" + std::to_string(j + 1));
        Transform* core = copy->transform().Find(fighter_names::EnemyCore);
        // The slot refers to the centre part, which the camera tracks. BringIn reaches the fighter
        // through its parent, so EnemyCore must sit directly under the root.
        transEnemy[j] = core ? &core->gameObject() : nullptr;
        // The brain and the health mode are set up before the copy is switched off, so bringing it
        // in needs no further setup here.
        if (EnemyMovement* brain = copy->GetComponent<EnemyMovement>()) brain->Init();
        if (HealthScript* health = copy->GetComponent<HealthScript>()) health->endlessMode = endlessPool_;
        // Endless pools run the start step of every body part now, inactive ones included. The
        // started mark is cleared first so that the step can run again.
        if (startParts) {
            std::vector<BodyScript*> parts;
            copy->GetComponentsInChildren(parts, true);
            for (BodyScript* p : parts) {
                p->ClearStarted();
                p->RunStartStep();
            }
        }
        copy->SetActive(false);
        // Woken here, while the scene loads, so that its walk-in later only switches it on.
        Runtime::Current().Wake(*copy);
    }
    spawnBatch = 1;
}

void PoolSpawner::BringIn(int index, Vector3 player) {
    GameObject* core = index >= 0 && index < static_cast<int>(transEnemy.size()) ? transEnemy[static_cast<size_t>(index)].get() : nullptr;
    Transform* root = core ? core->transform().parent() : nullptr;
    if (!root) return;  // a template that could not be made: its turn passes
    const Vector3 at = FarthestSpawnPoint(player);
    // Positioned while still inactive, so the fighter is never active at its old place.
    root->SetPosition(at);
    root->gameObject().SetActive(true);
    const Ref<GameObject> coming(*core);
    // The span covers a single fighter, matching the spawnBatch of 1 set by BuildPool. The
    // camera's previous targets are replaced, not added to.
    if (CameraScript::Instance) CameraScript::Instance->ReplaceTargets(spawnBatch, {&coming, 1});
}

Routine PoolSpawner::UnlockAfterASecond() {
    // Waits in real time, so the lock also opens while the time scale is zero.
    co_await RealTimeWait(1.0);
    locked = false;
}

// ---- reinforced levels --------------------------------------------------------------------------

void AutoSpawnEnemies::Awake() {
    count = 0;
    if (!Instance_) Instance_ = this;
    locked = true;
    // The pool is built in Awake, so it is complete before Start begins the countdown to
    // unlocking.
    BuildPool(false);
}

void AutoSpawnEnemies::Start() { StartRoutine(UnlockAfterASecond()); }

void AutoSpawnEnemies::OnDestroy() {
    // Cleared only by the spawner that holds it, so destroying a second one does not unregister
    // the first.
    if (Instance_.get() == this) Instance_ = nullptr;
}

void AutoSpawnEnemies::SpawnNext(Vector3 playerPosition) {
    if (locked) return;
    // With maxEnemy at 3, the first three unlocked calls bring in indices 0 to 2 and the fourth
    // declares the win, unless the fight is already lost.
    if (count < maxEnemy) {
        BringIn(count, playerPosition);
        ++count;
    } else if (!GameState::lose) {
        GameState::win = true;
        if (EnemiesManager::Instance) EnemiesManager::Instance->StartWin();
    }
}

// ---- the endless street -------------------------------------------------------------------------

void EndlessModeManager::Awake() {
    // Must be set before Start builds the pool, because BuildPool copies it into each enemy's
    // health script.
    endlessPool_ = true;
    locked = true;
    if (!Instance_) Instance_ = this;
}

void EndlessModeManager::Start() {
    count = 0;
    if (!Instance_) Instance_ = this;
    // Start begins from an empty list, so `count` and the slot indices both start at zero.
    transEnemy.clear();
    BuildPool(true);
    poolsBuilt = 1;
    StartRoutine(UnlockAfterASecond());
}

void EndlessModeManager::OnDestroy() {
    if (Instance_.get() == this) Instance_ = nullptr;
}

void EndlessModeManager::SpawnNext(Vector3 playerPosition) {
    if (locked) return;
    // A pool used up is followed by the next, so the street never empties while the player stands.
    if (count >= static_cast<int>(transEnemy.size()) && maxEnemy > 0) {
        // Used slots are kept, so the list grows with each pool and `count` keeps rising as the
        // total brought in.
        BuildPool(true);
        ++poolsBuilt;
    }
    // Still true only when maxEnemy is zero or less and no pool could be added; the call then does
    // nothing.
    if (count >= static_cast<int>(transEnemy.size())) return;
    BringIn(count, playerPosition);
    ++count;
    // Shown after the increment, so the first enemy displays 1.
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->ShowCounter(count);
}

// ---- scripted runs ------------------------------------------------------------------------------

namespace {
template <typename T, typename Pick>
Inspector::Getter Of(Pick pick) {
    // The instance is looked up at each read, so a field can be registered before its spawner
    // exists and gives no value until then.
    return [pick]() -> std::optional<InspectValue> {
        if (!T::Instance_) return std::nullopt;
        return Inspector::ToValue(pick(*T::Instance_));
    };
}
}  // namespace

void RegisterSpawnerReadouts() {
    Inspector::Field("EndlessModeManager.count", Of<EndlessModeManager>([](EndlessModeManager& m) { return m.count; }));
    Inspector::Field("EndlessModeManager.pooled", Of<EndlessModeManager>([](EndlessModeManager& m) { return static_cast<int>(m.transEnemy.size()); }));
    Inspector::Field("EndlessModeManager.locked", Of<EndlessModeManager>([](EndlessModeManager& m) { return m.locked; }));
    Inspector::Field("AutoSpawnEnemies.pooled", Of<AutoSpawnEnemies>([](AutoSpawnEnemies& m) { return static_cast<int>(m.transEnemy.size()); }));
    Inspector::Field("AutoSpawnEnemies.spawned", Of<AutoSpawnEnemies>([](AutoSpawnEnemies& m) { return m.count; }));
    Inspector::Field("AutoSpawnEnemies.locked", Of<AutoSpawnEnemies>([](AutoSpawnEnemies& m) { return m.locked; }));
}

}  // namespace fs
