#pragma once
// The persistent holder of a revive request, and the player's control as the fight controller meets it.
#include "platform/core/game_object.hpp"

namespace fs {

class ReviveState final : public Component {
public:
    static inline Ref<ReviveState> Instance;
    bool revivePlayer = false;

    // Registers itself and keeps its object across scene loads.
    void Awake() override;
};

// Implemented by the player's control component: brings its dead fighter back.
class PlayerRevival {
public:
    virtual ~PlayerRevival() = default;
    virtual void RevivePlayer() = 0;
};

}  // namespace fs
