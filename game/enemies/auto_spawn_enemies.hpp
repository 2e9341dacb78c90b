#pragma once
// The smooth spawner of reinforced levels, as the enemies manager meets it: asked for the next
// enemy once the scene's own enemies are all dead. The spawner comes with the mode spawners.
#include "platform/core/game_object.hpp"

namespace fs {

class AutoSpawnEnemies : public Component {
public:
    static inline Ref<AutoSpawnEnemies> Instance_;
    // Brings the next pooled enemy in, at the spawn point farthest from `playerPosition`.
    virtual void SpawnNext(Vector3 playerPosition) = 0;
};

}  // namespace fs
