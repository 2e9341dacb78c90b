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
    // The rig's root stays where the fighter was placed while its parts fly about, so at home the
    // point keeps itself over the centre part: the camera and the enemies then track the fighter.
    void Update() override;
};

}  // namespace fs
