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
    Collider2D* zone() const;
    // The zones switched on whose tag, when they were switched on, had this index.
    static const std::vector<ReachableZone*>& WithTag(int tagIndex);

private:
    Ref<Collider2D> zone_;
    int listedTag_ = -1;
};

// A collider that touches the zones kept out of the world: a striking part's own shape, a weapon's
// lunge sensor. Before every physics step it is tried against the listed zones its layer meets, where
// the step finds its contacts, and the overlaps it finds or loses are handed to the physics, which
// tells both sides after the step as it tells a trigger's touch (Enter, Stay while it lasts, Exit).
// Zones still in the world are the world's to find.
class ZoneToucher : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void BeforeEveryStep();
    // Finds the zones its collider overlaps where everything stands now.
    void Feel();
    // Parts from every zone it touches.
    void Part();

    Ref<Collider2D> collider_;
    std::vector<Ref<Collider2D>> touching_;  // overlapped when it last looked
    std::vector<Ref<Collider2D>> found_;     // room for the next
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
