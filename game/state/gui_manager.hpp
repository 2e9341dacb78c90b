#pragma once
// The controller of one fight, from the scene's start to its exit: it resets the fight flags, freezes
// the game and fades in, decides whether the mission panel or the control tips come first, begins and
// releases the fight, pauses and resumes, shows the end and judges the missions, and carries out the
// exits (next level, level list, restart, home).
#include "platform/core/game_object.hpp"

namespace fs {

class Button;
class EndGameScript;
class FadeScript;
class PauseGameScript;

class GUIManager final : public Component {
public:
    static inline Ref<GUIManager> Instance;

    Ref<EndGameScript> endGameScript;
    Ref<PauseGameScript> pauseGameScript;
    Ref<GameObject> MissionPanel;
    Ref<FadeScript> fadeScript;
    bool modeBoxer = false;
    bool EndlessMode = false;
    bool TwoPlayerSolo = false;
    bool endMode = false;
    Ref<Button> btnRewardAds;
    bool joystickIsLeft = false;
    Ref<GameObject> btnJoyLeft;
    Ref<GameObject> btnJoyRight;
    Ref<GameObject> cameraTransform;  // the main camera's object, taken at start

    void BeginFight();
    void ReleaseFight();
    void PauseFight();
    void click_UnPause();
    void EndWon();
    void EndLost();
    void click_NextLevel();
    void click_ToLevels();
    void click_Restart();
    // Plays the fight that just ended again (the game steps aside and comes back to the level list).
    void clickWatchReplay();
    void GoHome();
    void changeJoyToLeft();
    void changeJoyToRight();
    void ApplyJoystickSide();
    void showRewardAds();
    void ContinueAfterRevive();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // Leaving the game (another window, minimised, the phone's home button) pauses a running fight
    // with its pause screen. Before the countdown has released the fight and after its end nothing
    // changes, and coming back resumes nothing: the player resumes from the pause screen.
    void OnApplicationPause(bool paused) override;

    // Publishes the controller's read-outs and handlers for scripted runs.
    static void RegisterReadouts();

private:
    void MoveIntoView();
    Routine Opening();
    Routine DelayedBegin();
    Routine PostEnd();
    Routine NextLevelSequence();
    Routine ToLevelsSequence();
    Routine HomeSequence();
};

}  // namespace fs
