#pragma once
// The mission panel's start button: begins the fight and hides itself.
#include "platform/core/game_object.hpp"

namespace fs {

class MissionStartButton final : public Component {
public:
    void clickStart();
};

}  // namespace fs
