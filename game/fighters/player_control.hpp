#pragma once
// The human fighters' controls: each frame the joystick's named axes go to the fighter's movement.
// PlayerControl is also the handle through which the fight reaches the player's health.
#include "game/fighters/revive_state.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class HealthScript;
class MovementScript;
class RectTransform;
class VirtualJoystick;

class PlayerControl final : public Component, public PlayerRevival {
public:
    static inline Ref<PlayerControl> Instance;
    Ref<MovementScript> movement;
    Ref<HealthScript> healthScript;

    int PlayerHealthPercent() const;
    void RestorePlayerHealth();
    void RevivePlayer() override;

    void Start() override;
    void Update() override;
};

class PlayerTwoControl final : public Component {
public:
    static inline Ref<PlayerTwoControl> Instance;
    Ref<MovementScript> movement;
    Ref<HealthScript> healthScript;

    int PlayerTwoHealthPercent() const;

    void Start() override;
    void Update() override;
};

// Moves the joystick under the finger (or the mouse) wherever the screen is being pressed.
class JoystickFollow final : public Component {
public:
    Ref<RectTransform> JoystickMain;
    Ref<VirtualJoystick> joystick;

    void Update() override;
};

}  // namespace fs
