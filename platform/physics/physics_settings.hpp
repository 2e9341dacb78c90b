#pragma once
// Shared by the physics sources only: the project-wide settings behind Physics2D.
#include <cstdint>

#include "platform/core/math.hpp"

namespace fs::physics_detail {

struct PhysicsSettings {
    Vector2 gravity{0.0f, -9.81f};
    std::uint32_t ignoreLayers[32] = {};  // bit b of entry a: layers a and b never touch
    bool queriesHitTriggers = true;
};

// Back to the defaults whenever a runtime shuts down, so one run's settings never leak into the next.
PhysicsSettings& Settings();

}  // namespace fs::physics_detail
