#pragma once
// Two players on one device: the pause panel with its resume button, and the end panel naming the
// player whose fighter fell, with a way back to the menu and a rematch. The second player's stick
// is hidden while a panel is up.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class GUIManager;
class Text;

class SoloModeManager : public Component {
public:
    static inline Ref<SoloModeManager> Instance;
    Ref<GUIManager> guiMan;
    Ref<GameObject> SoloModeEndgame;
    Ref<GameObject> SoloModePauseGame;
    Ref<GameObject> CanvasPlayer2;
    Ref<Text> txtTitle;
    std::string fallen;  // the digit of the player whose fighter fell; empty while both stand

    virtual void clickPause();
    // `playerDigit` names the player whose fighter fell.
    virtual void ShowResult(const std::string& playerDigit);
    void click_Resume();
    void click_Menu();
    void click_Reset();
    void click_Retry();
    // The digit of the player still standing at the end; empty before it.
    std::string Winner() const;

    void Start() override;
    void OnDestroy() override;
};

// Publishes the two-player panels' read-outs and handlers for scripted runs.
void RegisterSoloReadouts();

}  // namespace fs
