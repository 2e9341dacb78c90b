#pragma once
// The brain of a computer fighter: it steers its MovementScript as a player steers with the stick,
// approaching the player out of range and backing off in range, with a short evasion manoeuvre after
// a rebound (and, in boxer mode, whenever it comes into range). The limbs do the hitting.
#include "game/fighters/movement_script.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class HealthScript;

class EnemyMovement final : public Component, public EvadingFighter {
public:
    Ref<MovementScript> movement;
    float rangeAttack = 3.0f;
    Ref<GameObject> target;
    Ref<GameObject> body;
    Ref<HealthScript> playerHealth;
    float distance = 0.0f;
    Vector3 direction;
    bool inRange = true;
    bool evading = false;
    bool reversePhase = false;
    bool mirrorPhase = false;
    bool evasionBusy = false;
    bool boxerMode = false;
    bool started = false;

    // Finds the player and this fighter's centre; a spawner may call it before the first activation.
    void Init();
    void StartEvasion() override;

    void Start() override { Init(); }
    void Update() override;

    // The mirrored approach of an evasion: the smaller component of the direction flips (y on a tie).
    static Vector3 Mirror(Vector3 d);

private:
    Routine Evasion();
};

}  // namespace fs
