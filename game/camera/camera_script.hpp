#pragma once
// The fight camera's position: the middle of the player and every tracked enemy, glided to whenever
// the set of fighters changes and then locked; reports whether the farthest fighter is in the picture.
#include <span>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class EnemiesManager;
class OldTV;

class CameraScript final : public Component {
public:
    static inline Ref<CameraScript> Instance;

    Ref<GameObject> player;  // the player's centre part (PlayerCore)
    Ref<EnemiesManager> enemiesManager;
    Ref<class OldTV> OldTV;
    bool oldTvPlayed = false;
    std::vector<Ref<GameObject>> targets;  // an empty entry is a fighter that died
    bool smoothing = true;
    bool lockCheckRunning = false;
    Vector3 centre;
    Vector3 farthestPoint;
    float farthestDistance = 0.0f;
    bool onTarget = true;

    // Tracks exactly these fighters' centres from the end of this frame on, gliding there.
    void ReplaceTargets(int count, std::span<const Ref<GameObject>> list);
    // Empties every entry tracking this object (a fighter's centre that died).
    void RemoveTarget(const GameObject* identity);
    void StartGlide();
    // The point's viewport position is strictly inside (0, 0.7) on both axes.
    static bool IsInView(Vector3 point);

    void Start() override;
    void LateUpdate() override;

private:
    Routine LockCheck();
    Routine ReplaceAtEndOfFrame(size_t slot);

    // The lists asked for, each waiting for the end of the frame it was asked in; kept, with their
    // room, for the next ones asked.
    struct PendingTargets {
        std::vector<Ref<GameObject>> list;
        bool waiting = false;
    };
    std::vector<PendingTargets> pending_;
};

}  // namespace fs
