#pragma once
// The in-fight display: the counter, the coin total, the ready countdown, the result banner, the pause
// button, the in-fight controls and the joystick canvases.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class AnimatedTitle;
class Image;
class Text;

class GamePlayScreen final : public Component {
public:
    static inline Ref<GamePlayScreen> Instance;

    bool twoPlayer = false;
    Ref<Text> txtTime;
    Ref<Text> txtCoin;
    float elapsedTime = 0.0f;
    Ref<AnimatedTitle> countdownready;
    Ref<AnimatedTitle> panelWin_Lose;
    Ref<GameObject> GUIPlay;
    Ref<GameObject> btnPause;
    Ref<GameObject> CanvasPlayerSecond;
    bool endlessMode = false;
    Ref<Text> endlessCaption;
    Ref<Image> playerHealthFill;  // the player's health, a bar that empties from the right
    Ref<GameObject> canvasJoyLeft;
    Ref<GameObject> canvasJoyRight;

    void ShowCoins(int coins);
    void ShowCounter(int value);
    void ShowBanner(const std::string& text);
    void ShowWinBanner();
    void ShowLoseBanner();
    void ShowPlayerBanner(const std::string& playerDigit);
    void ShowTextBanner(const std::string& text);
    // Takes the result banner down: the end screen or a revive has taken its place.
    void HideBanner();
    void BeginReadyCountdown();
    void SetJoystickCanvas(bool leftCanvasActive);
    bool IsWithinTime(int seconds) const;
    void clickPause();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine ReadyCountdown();
    // Escape, P or a gamepad's Start (the "Pause" axis): pauses a running fight, resumes a paused one.
    void PauseKeys();
    bool pauseKeyHeld_ = false;
};

}  // namespace fs
