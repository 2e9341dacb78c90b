#pragma once
// The pause screen: its buttons call the fight controller; it also covers the booster area in endless
// fights and greys out boosters that cannot be used.
#include <array>

#include "platform/core/game_object.hpp"

namespace fs {

class PauseGameScript final : public Component {
public:
    static inline Ref<PauseGameScript> Instance;
    Ref<GameObject> panelBlockModeEndless;
    std::array<Ref<GameObject>, 3> blockItem;  // health, strength, kill
    bool endlessMode = false;

    void SetBoosterBlocks(bool health, bool strength, bool kill);
    void Awake() override;
    void Start() override;
};

}  // namespace fs
