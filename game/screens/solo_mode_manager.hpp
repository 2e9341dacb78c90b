#pragma once
// The two-player result and pause panels, as the fight controller meets them (two-player scenes).
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class SoloModeManager : public Component {
public:
    static inline Ref<SoloModeManager> Instance;
    virtual void clickPause() = 0;
    // `playerDigit` names the player whose fighter fell.
    virtual void ShowResult(const std::string& playerDigit) = 0;
};

}  // namespace fs
