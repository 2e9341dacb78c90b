#pragma once
// Keeps the two hinged limbs of a fighter from tangling: when their end points come closer than the
// separation distance, each limb is pushed back towards where the other's end was at installation.
#include "platform/core/game_object.hpp"

namespace fs {

class BodyScript;

class FixLegContact final : public Component {
public:
    Ref<BodyScript> swapMain;
    Ref<BodyScript> swapDual;
    Ref<BodyScript> swapMain_2;
    Ref<BodyScript> swapDual_2;
    Ref<GameObject> pointMain;
    Ref<GameObject> pointDual;
    bool checking = false;
    float separation = 0.9f;
    Ref<GameObject> markerMain;
    Ref<GameObject> markerDual;
    bool cooldown = false;

    void Install();
    void Update() override;

private:
    Routine CooldownTimer();
};

}  // namespace fs
