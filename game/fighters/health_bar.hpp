#pragma once
// A small bar over a fighter's head that empties with its damage; gone once the fighter is down.
// It stays level and above the head whichever way the ragdoll turns.
#include "platform/core/game_object.hpp"

namespace fs {

class HealthScript;
class SpriteRenderer;

class HealthBar final : public Component {
public:
    Ref<HealthScript> health;
    Ref<GameObject> head;       // the bar sits over this part...
    Ref<GameObject> body;       // ...on the side away from this one (a fighter on the ceiling hangs head down)
    Ref<SpriteRenderer> back;
    Ref<SpriteRenderer> fill;
    float width = 1.6f;         // world units
    float height = 0.2f;
    float above = 1.0f;         // over the head's centre

    // The share of health left, 0..1.
    float Fraction() const;

    void LateUpdate() override;
};

}  // namespace fs
