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
    Ref<GameObject> endgameNormal;
    Ref<GameObject> endLessModeGo;
    Ref<Text> txtBestkill;
    Ref<Text> txtCurrentkill;

    void ShowWin();
    void ShowLose(bool endless);
    void ShowKills();
    void Start() override;
};

}  // namespace fs
