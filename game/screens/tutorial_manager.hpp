#pragma once
// The control tips before a level fight: page one explains moving (and where the stick sits), page
// two the attacks; two page dots show which page is open. While the tips are open the player picks
// the joystick side, which is saved and applied to the fight at once. Closing them brings the fight
// controller's mission panel back, whose start button begins the fight.
#include <array>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class Image;
struct Sprite;

class TutorialManager final : public Component {
public:
    static inline Ref<TutorialManager> Instance;

    Ref<GameObject> joystickTip;      // page one: moving
    Ref<GameObject> ControlTip;       // page two: attacking
    Ref<GameObject> btnNext;          // shown on page one only
    Ref<GameObject> panelBlockLeft;   // dims the left-hand side choice while it is not the chosen one
    Ref<GameObject> panelBlockRight;  // dims the right-hand side choice while it is not the chosen one
    Ref<Image> statusA;
    Ref<Image> statusB;
    std::array<const Sprite*, 2> spr{};  // page dots: [0] the open page, [1] the other page
    // Lines about the keyboard and the gamepad: shown on a device that has them.
    std::vector<Ref<GameObject>> keyboardLines;
    std::vector<Ref<GameObject>> gamepadLines;

    // Button handlers.
    void TipControl();
    void dragging();
    void setJoyLeft();
    void setJoyRight();
    void clickDone();
    void NeverShowAgain();

    bool onJoystickPage() const { return onJoystickPage_; }
    bool leftChosen() const { return leftChosen_; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Publishes the read-outs and handlers for scripted runs.
    static void RegisterReadouts();

private:
    void ShowJoystickTip();
    void SaveJoystickSide(bool left);
    void ShowDeviceControls();
    void Close();

    bool onJoystickPage_ = true;
    bool leftChosen_ = false;
    bool closed_ = false;
};

}  // namespace fs
