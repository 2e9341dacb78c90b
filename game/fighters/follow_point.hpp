#pragma once
// The point of a fighter that the camera follows. At death it rides on the centre part, which keeps
// moving while the ragdoll falls apart; a revive brings it home.
#include "platform/core/game_object.hpp"

namespace fs {

class FollowPoint final : public Component {
public:
    Ref<GameObject> homeParent;
    Ref<GameObject> coreTarget;

    void DetachToCore();
    void ReturnToRoot();
    void Start() override;
};

}  // namespace fs
