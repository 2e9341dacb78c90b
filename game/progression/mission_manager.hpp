#pragma once
// The missions of a level, as the fight controller meets them: judged at the end of a fight.
// Built with the levels; the fight scene skips the judging while no scene holds one.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class MissionManager : public Component {
public:
    static inline Ref<MissionManager> Instance;
    // Judges the three missions of level `levelText` of mode `modeKey`; saves and pays when `save`.
    virtual void Evaluate(bool save, const std::string& modeKey, const std::string& levelText) = 0;
};

}  // namespace fs
