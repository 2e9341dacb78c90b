#include "game/screens/tutorial_manager.hpp"

#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/input/input.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}
void SetSprite(const Ref<Image>& image, const Sprite* sprite) {
    if (image) image->sprite = sprite;
}
}  // namespace

void TutorialManager::Awake() { Instance = this; }

void TutorialManager::Start() {
    // The side the stick is on now (1 = left); choosing it again saves it and lays the fight out so.
    leftChosen_ = Preferences::GetInt(PrefKeys::JoystickLeft) != 0;
    ShowJoystickTip();
    if (leftChosen_) setJoyLeft();
    else setJoyRight();
    ShowDeviceControls();
}

void TutorialManager::Update() {
    // A gamepad plugged in while the tips are open gets its line at once.
    ShowDeviceControls();
}

void TutorialManager::ShowDeviceControls() {
    const bool keyboard = Input::keyboardPresent();
    const bool gamepad = keyboard || Input::gamepadCount() > 0;
    for (const Ref<GameObject>& line : keyboardLines) SetActive(line, keyboard);
    for (const Ref<GameObject>& line : gamepadLines) SetActive(line, gamepad);
}

// ---- pages --------------------------------------------------------------------------------------

void TutorialManager::ShowJoystickTip() {
    onJoystickPage_ = true;
    SetActive(joystickTip, true);
    SetActive(ControlTip, false);
    SetSprite(statusA, spr[0]);
    SetSprite(statusB, spr[1]);
    SetActive(btnNext, true);
}

void TutorialManager::TipControl() {
    onJoystickPage_ = false;
    SetActive(joystickTip, false);
    SetActive(ControlTip, true);
    SetSprite(statusA, spr[1]);
    SetSprite(statusB, spr[0]);
    SetActive(btnNext, false);
}

void TutorialManager::dragging() {
    if (onJoystickPage_) TipControl();
    else ShowJoystickTip();
}

// ---- the joystick side --------------------------------------------------------------------------

void TutorialManager::setJoyLeft() {
    leftChosen_ = true;
    SaveJoystickSide(true);
    SetActive(panelBlockLeft, false);
    SetActive(panelBlockRight, true);
}

void TutorialManager::setJoyRight() {
    leftChosen_ = false;
    SaveJoystickSide(false);
    SetActive(panelBlockLeft, true);
    SetActive(panelBlockRight, false);
}

void TutorialManager::SaveJoystickSide(bool left) {
    // JoystickLeft = 1 puts the stick on the left, as the pause screen's option and the fight's start
    // read it: the side picked here is the side the stick appears on.
    Preferences::SetInt(PrefKeys::JoystickLeft, left ? 1 : 0);
    Preferences::Save();
    if (GUIManager* gui = GUIManager::Instance.get()) {
        gui->joystickIsLeft = leftChosen_;
        gui->ApplyJoystickSide();
    }
}

// ---- closing ------------------------------------------------------------------------------------

void TutorialManager::Close() {
    if (closed_) return;
    closed_ = true;
    Destroy(gameObject());
    // The mission panel's start button begins the fight; the panel was put away for the tips.
    if (GUIManager* gui = GUIManager::Instance.get())
        if (gui->MissionPanel) gui->MissionPanel->SetActive(true);
}

void TutorialManager::clickDone() { Close(); }

void TutorialManager::NeverShowAgain() {
    Preferences::SetInt(PrefKeys::NeverShowTips, 1);
    Preferences::Save();
    Close();
}

// ---- scripted runs ------------------------------------------------------------------------------

void TutorialManager::RegisterReadouts() {
    Inspector::Field("TutorialManager.onJoystickPage",
                     Inspector::Member<TutorialManager>([](TutorialManager& t) { return t.onJoystickPage(); }));
    Inspector::Field("TutorialManager.leftChosen",
                     Inspector::Member<TutorialManager>([](TutorialManager& t) { return t.leftChosen(); }));
    using Op = void (TutorialManager::*)();
    const std::pair<const char*, Op> ops[] = {
        {"TipControl", &TutorialManager::TipControl}, {"dragging", &TutorialManager::dragging},
        {"setJoyLeft", &TutorialManager::setJoyLeft}, {"setJoyRight", &TutorialManager::setJoyRight},
        {"clickDone", &TutorialManager::clickDone},   {"NeverShowAgain", &TutorialManager::NeverShowAgain},
    };
    for (const auto& [name, op] : ops) Inspector::Call(std::string("TutorialManager.") + name, Inspector::Op<TutorialManager>(op));
}

}  // namespace fs
