/*
 * Steers a computer fighter by sending it stick axes on each update. Init finds the player, the
 * point to aim at and this fighter's own centre; Update turns the line between them into a
 * direction, which the evasion flags may reverse or mirror. The Evasion routine only switches
 * those flags over time, and Update reads them.
 */
#include "game/enemies/enemy_movement.hpp"

#include <cmath>

#include "game/fighters/health_script.hpp"
#include "game/state/gui_manager.hpp"

namespace fs {

namespace {
float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

void EnemyMovement::Init() {
    // A spawner's early call does the search, and the later Start then finds it done.
    if (!started) {
        if (Transform* core = transform().Find("EnemyCore")) body = &core->gameObject();
        GameObject* player = GameObject::FindWithTag("Player");
        playerHealth = player ? player->GetComponent<HealthScript>() : nullptr;
        GUIManager* gui = GUIManager::Instance ? GUIManager::Instance.get() : GameObject::FindObjectOfType<GUIManager>(true);
        boxerMode = gui && gui->modeBoxer;
        if (player) {
            // Boxers go for the fighter's centre part itself, the others for the point that rides over it.
            if (Transform* core = player->transform().Find(boxerMode ? "CorePart" : "PlayerCore")) target = &core->gameObject();
        }
        if (!movement) movement = GetComponent<MovementScript>();
    }
    started = true;
}

Vector3 EnemyMovement::Mirror(Vector3 d) {
    // For example (0.6, 0.8) becomes (-0.6, 0.8), while (0.5, 0.5) becomes (0.5, -0.5).
    if (std::fabs(d.x) < std::fabs(d.y)) d.x = -d.x;
    else d.y = -d.y;
    return d;
}

void EnemyMovement::Update() {
    if (!body) return;
    Vector3 bodyPos = body->transform().position();
    if (playerHealth && !playerHealth->deathed && target) {
        Vector3 d = target->transform().position() - bodyPos;
        float len = Length(d);
        direction = len > 0 ? d * (1.0f / len) : Vector3{};
        // inRange still holds the previous update's result here, as it is measured at the end of
        // this method.
        if (evading) {
            Vector3 steer = direction;
            if (reversePhase) steer = steer * -1.0f;
            if (mirrorPhase) steer = Mirror(steer);
            direction = steer;
            if (movement) movement->SetAxes(direction.x, direction.y);
        } else if (!inRange) {
            if (movement) movement->SetAxes(direction.x, direction.y);
        } else if (boxerMode) {
            StartEvasion();
        } else if (movement) {
            movement->SetAxes(-direction.x, -direction.y);
        }
    }
    if (target) distance = Length(target->transform().position() - bodyPos);
    inRange = distance <= rangeAttack;
    if (boxerMode && movement) movement->inranger = inRange;
}

void EnemyMovement::StartEvasion() {
    // evasionBusy outlasts evading by the four-second rest, so requests made during the rest are
    // dropped.
    if (evasionBusy || evading) return;
    evading = true;
    StartRoutine(Evasion());
}

// Half a second straight away from the target, one second along the mirrored direction, then four
// seconds in which no new evasion can start.
Routine EnemyMovement::Evasion() {
    evasionBusy = true;
    reversePhase = true;
    mirrorPhase = false;
    co_await RealTimeWait(0.5);
    reversePhase = false;
    mirrorPhase = true;
    co_await RealTimeWait(1.0);
    mirrorPhase = false;
    evading = false;
    reversePhase = false;
    co_await RealTimeWait(4.0);
    evasionBusy = false;
}

}  // namespace fs
