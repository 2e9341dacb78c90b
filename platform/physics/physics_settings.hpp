#pragma once
// Shared by the physics sources only: the project-wide settings behind Physics2D.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace fs::physics_detail {

// Box2D filters on 16 category bits while there are 32 layers. Layers whose rows of the matrix are
// alike (they meet exactly the same layers) are one class and share a bit; a layer that meets
// nothing has none. Up to sixteen classes each have a bit of their own and Box2D alone decides. Past
// that, the classes with the fewest colliders share the last bit, and a pair where either side is
// on that bit is decided by the matrix itself.
struct LayerBits {
    std::uint16_t category[32] = {};
    std::uint16_t mask[32] = {};
};
inline constexpr std::uint16_t kSharedLayerBit = 0x8000;

struct PhysicsSettings {
    Vector2 gravity{0.0f, -9.81f};
    std::uint32_t ignoreLayers[32] = {};  // bit b of entry a: layers a and b never touch
    bool queriesHitTriggers = true;
    std::vector<void (*)()> stepListeners;
    std::vector<void (*)()> preStepListeners;
    bool bitsDirty = true;  // the matrix changed since `bits` was worked out
    LayerBits bits;
};

// The Box2D bits of every layer for the matrix as it stands, worked out again after a change of the
// matrix; `collidersPerLayer` (32 counts), when given, says which classes deserve their own bits.
const LayerBits& CurrentLayerBits(const int* collidersPerLayer = nullptr);

// Back to the defaults whenever a runtime shuts down, so one run's settings never leak into the next.
PhysicsSettings& Settings();

}  // namespace fs::physics_detail
