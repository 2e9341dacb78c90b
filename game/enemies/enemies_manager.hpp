#pragma once
// The enemies of a fight, as the fight controller and the camera meet them: the list of enemy roots
// and its refresh. The kill rewards and the win sequence come with the enemies.
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class EnemiesManager : public Component {
public:
    static inline Ref<EnemiesManager> Instance;
    std::vector<Ref<GameObject>> enemies;
    // Drops dead or destroyed enemies from `enemies`.
    virtual void RefreshEnemyList() = 0;
};

}  // namespace fs
