#pragma once
// How far a fist or a foot feels for a target to strike at: a circle at the limb's end, tried after
// every physics step against the other side's zones. The zones are few and listed here, so the physics
// carries no trigger shape for every limb. What the circle touched reaches the part after the next
// step, as a trigger's touch, found at the start of a step, is told once that step is over.
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class BodyScript;
class Collider2D;

// A zone a strike aims at (on each body part's zone object), listed by its tag while it is switched on.
class ReachableZone final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    Collider2D* zone() const { return zone_.get(); }
    // The zones switched on whose tag, when they were switched on, had this index.
    static const std::vector<ReachableZone*>& WithTag(int tagIndex);

private:
    Ref<Collider2D> zone_;
    int listedTag_ = -1;
};

// On the reach point of a striking part.
class StrikeReach final : public Component {
public:
    Ref<BodyScript> part;
    float radius = 1.4f;  // before the fighter's scale

    void Awake() override { touched_.reserve(8); }
    void OnEnable() override;
    void OnDisable() override;

private:
    static void AfterEveryStep();
    // Hands on what was touched at the last step's end, then feels again where the limb is now.
    void AfterStep();

    int targetTag_ = -1;
    std::vector<Ref<Collider2D>> touched_;
};

}  // namespace fs
