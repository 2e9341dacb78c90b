#pragma once
// On a pooled particle effect: plays it each time it is switched on and switches it off again (back
// to its pool) once every particle has died.
#include "platform/core/game_object.hpp"

namespace fs {

class ParticleSystem;

class ParticleAutoHide final : public Component {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    Ref<ParticleSystem> particles_;
    bool looked_ = false;
};

}  // namespace fs
