#pragma once
// The end-of-fight screen: win or lose titles, the next-level button, and in endless fights the
// current and best kill counts.
#include "platform/core/game_object.hpp"

namespace fs {

class Text;

class EndGameScript final : public Component {
public:
    Ref<GameObject> titleWin;
    Ref<GameObject> titleLose;
    Ref<GameObject> btnNextLevel;
    // Shown when the fight that just ended can be watched again.
    Ref<GameObject> btnWatchReplay;
    Ref<GameObject> btnWatchReplayEndless;
    Ref<GameObject> endgameNormal;
    Ref<GameObject> endLessModeGo;
    Ref<Text> txtBestkill;
    Ref<Text> txtCurrentkill;

    void ShowWin();
    void ShowLose(bool endless);
    void ShowKills();
    void ShowReplayButtons();
    void Start() override;
};

}  // namespace fs
