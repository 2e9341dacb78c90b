/*
 * Feeds each player's stick axes into the fighter's movement every frame and passes health
 * requests on to the HealthScript found in Start. Without one, the percentages read 0 and the
 * requests do nothing. The joystick element is moved under the pointer while it is held.
 */
#include "game/fighters/player_control.hpp"

#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

void PlayerControl::Start() {
    Instance = this;
    healthScript = GetComponent<HealthScript>();
}

void PlayerControl::Update() {
    // PlayerBot overrides these same two axes, so its steering reaches the fighter through here
    // just as the stick's does.
    if (movement) movement->SetAxes(Input::GetAxis("MoveX"), Input::GetAxis("MoveY"));
}

int PlayerControl::PlayerHealthPercent() const { return healthScript ? healthScript->HealthPercent() : 0; }

void PlayerControl::RestorePlayerHealth() {
    if (healthScript) healthScript->RestoreHealth();
}

void PlayerControl::RevivePlayer() {
    if (healthScript) healthScript->Revive();
}

void PlayerTwoControl::Start() {
    Instance = this;
    healthScript = GetComponent<HealthScript>();
}

void PlayerTwoControl::Update() {
    if (movement) movement->SetAxes(Input::GetAxis("MoveX2"), Input::GetAxis("MoveY2"));
}

int PlayerTwoControl::PlayerTwoHealthPercent() const { return healthScript ? healthScript->HealthPercent() : 0; }

void JoystickFollow::Update() {
    if (!JoystickMain || !Input::GetPointer()) return;
    // The pointer in the element's own units, from its pivot: the step that puts the pivot under it.
    JoystickMain->anchoredPosition += JoystickMain->ScreenToLocal(Input::pointerPosition());
}

}  // namespace fs
