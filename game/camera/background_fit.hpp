#pragma once
// Scales a background sprite so that it always fills the camera's view.
#include "platform/core/game_object.hpp"

namespace fs {

class BackgroundFit final : public Component {
public:
    bool noneX = false;
    bool noneY = false;
    bool _update = false;

    void Fit();
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    Routine FitSoon();
};

}  // namespace fs
