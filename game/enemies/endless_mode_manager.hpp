#pragma once
// The endless scene's spawner, as the end screen meets it: how many enemies it has sent in. The
// spawner itself comes with the enemies.
#include "platform/core/game_object.hpp"

namespace fs {

class EndlessModeManager : public Component {
public:
    static inline Ref<EndlessModeManager> Instance_;
    int count = 0;
    // Sends in the next enemy near this point.
    virtual void SpawnNext(Vector3 near) = 0;
};

}  // namespace fs
