/*
 * Turns counted damage into an overlay tint and, once the count reaches health, into a death that
 * differs for the player, an endless-mode enemy and any other enemy. Taking damage and restoring
 * health end in the same check, which calls Die; Die is guarded by deathed and starts the timed
 * work as routines. Awake gathers the joints and parts that the collapse switches off and a revive
 * switches on again, and Start settles isPlayer, so both have to run before a death.
 */
#include "game/fighters/health_script.hpp"

#include <algorithm>

#include "game/camera/camera_script.hpp"
#include "game/camera/effect_pool.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/camera/sound_manager.hpp"
#include "game/enemies/auto_spawn_enemies.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/fighters/attack_profile.hpp"
#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/follow_point.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

namespace names = fighter_names;

void HealthScript::Awake() {
    deathed = false;
    fixedJoints.clear();
    hingeJoints.clear();
    parts.clear();
    std::vector<FixedJoint2D*> fixed;
    std::vector<HingeJoint2D*> hinges;
    std::vector<BodyScript*> bodies;
    // Gathered while the parts are still children, switched-off ones included: an enemy's parts
    // leave the hierarchy when it falls apart, so a later search would miss them.
    gameObject().GetComponentsInChildren(fixed, true);
    gameObject().GetComponentsInChildren(hinges, true);
    gameObject().GetComponentsInChildren(bodies, true);
    for (auto* j : fixed) fixedJoints.emplace_back(j);
    for (auto* j : hinges) hingeJoints.emplace_back(j);
    for (auto* b : bodies) parts.emplace_back(b);
    movement = GetComponent<MovementScript>();
    if (auto* profile = GetComponent<AttackProfile>()) damageColor = profile->colorHit;
}

void HealthScript::Start() {
    const AttackProfile* profile = GetComponent<AttackProfile>();
    isPlayer = profile && profile->nameLayer_body == names::Player;
    Transform* point = transform().Find(isPlayer ? names::PlayerCore : names::EnemyCore);
    followPoint = point ? &point->gameObject() : nullptr;
    followAnchor = point ? point->gameObject().GetComponent<FollowPoint>() : nullptr;
    if (profile) damageColor = profile->colorHit;
    // An unhurt fighter shows no tint; damage changes only the alpha, the colour stays the
    // profile's.
    damageColor.a = 0;
    for (const Ref<SpriteRenderer>& overlay : SPR_S_C) {
        if (!overlay) continue;
        overlay->color = damageColor;
        overlay->sortingOrder = 3;
    }
    Transform* core = transform().Find(names::CorePart);
    corePart = core ? &core->gameObject() : nullptr;
}

void HealthScript::ApplyOverlay() {
    for (const Ref<SpriteRenderer>& overlay : SPR_S_C)
        if (overlay) overlay->color = damageColor;
}

void HealthScript::TakeDamage(int amount) {
    dame += amount;
    // Health of zero or less counts as fully hurt, which also avoids dividing by zero. A dame of 5
    // against health 10 gives 50, then 50 / 100 * 255 = 127.5, cut to alpha 127; a dame of 15
    // gives 382, clamped to 255.
    const int percent = health > 0 ? static_cast<int>(static_cast<float>(dame) / static_cast<float>(health) * 100.0f) : 100;
    const int alpha = static_cast<int>(static_cast<float>(percent) / 100.0f * 255.0f);
    damageColor.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    ApplyOverlay();
    if (dame >= health) Die();
}

int HealthScript::HealthPercent() const {
    if (health == 0) return 0;
    // Not clamped: a dame of 10 against health 8 gives -25.
    return static_cast<int>(static_cast<float>(health - dame) / static_cast<float>(health) * 100.0f);
}

void HealthScript::RestoreHealth() {
    dame = 0;
    damageColor.a = 0;
    ApplyOverlay();
    // With dame back at zero this holds only for a fighter whose health is zero or less.
    if (dame >= health) Die();
}

void HealthScript::Die() {
    // Hits on a fallen fighter still get here through TakeDamage; without this check the outcome
    // would be handed on again.
    if (deathed) return;
    if (SoundManager::Instance) SoundManager::Instance->PlayDeath();
    if (SlowMotionScript::Instance) {
        SlowMotionScript::Instance->HitSlowMotion();
        SlowMotionScript::Instance->DeathSlowMotion();
    }
    if (movement) movement->SetEnabled(false);

    if (isPlayer) {
        // A player who falls once the win is settled still falls apart, but the win stands.
        if (!GameState::win) {
            GameState::lose = true;
            StartRoutine(LoseSequence());
        }
    } else if (endlessMode) {
        StartRoutine(EndlessRespawn());
        // The respawn routine runs on this object and first waits one second, so the removal has
        // to come later than that.
        Destroy(gameObject(), 2.0f);
    } else {
        if (EnemiesManager::Instance) EnemiesManager::Instance->OnEnemyKilled(movement ? movement->CentrePosition() : transform().position());
        Destroy(gameObject(), 4.0f);
    }

    StartRoutine(FallApart());
    deathed = true;
    if (CameraScript::Instance) CameraScript::Instance->RemoveTarget(followPoint.get());
}

Routine HealthScript::LoseSequence() {
    if (GamePlayScreen* hud = GamePlayScreen::Instance.get()) {
        if (GUIManager::Instance && GUIManager::Instance->TwoPlayerSolo) hud->ShowPlayerBanner(PrefKeys::DigitOne);
        else hud->ShowLoseBanner();
        if (hud->btnPause) hud->btnPause->SetActive(false);
    }
    co_await RealTimeWait(5.0);
    if (GUIManager::Instance) GUIManager::Instance->EndLost();
}

Routine HealthScript::EndlessRespawn() {
    co_await RealTimeWait(1.0);
    Vector3 at = transform().position();
    // Read after the wait, so it is where the camera's player is by then; this fighter's own root
    // is the fallback.
    if (CameraScript::Instance && CameraScript::Instance->player) at = CameraScript::Instance->player->transform().position();
    if (EndlessModeManager::Instance_) EndlessModeManager::Instance_->SpawnNext(at);
}

Routine HealthScript::FallApart() {
    if (followAnchor) followAnchor->DetachToCore();
    co_await EndOfFrame();
    if (followPoint && DeathEffectA::Instance) DeathEffectA::Instance->Play(followPoint->transform().position());
    co_await EndOfFrame();
    if (followPoint && DeathEffectB::Instance) DeathEffectB::Instance->Play(followPoint->transform().position());
    co_await EndOfFrame();
    for (const Ref<FixedJoint2D>& j : fixedJoints)
        if (j) j->SetEnabled(false);
    co_await EndOfFrame();
    for (const Ref<HingeJoint2D>& j : hingeJoints)
        if (j) j->SetEnabled(false);
    co_await EndOfFrame();
    for (const Ref<BodyScript>& part : parts) {
        if (!part) continue;
        part->SetDeath();
        // An enemy's parts are cut loose so that they outlast its root: in endless mode the root
        // goes 2 seconds after the death, the parts 3 seconds after this step. The player's parts
        // stay children, since a revive moves the root and uses them again.
        if (!isPlayer) part->transform().SetParent(nullptr, true);
        part->SetEnabled(false);
        part->BlockPermanently();
        if (!isPlayer) part->DestroyAfter(endlessMode ? 3.0f : 4.0f);
    }
    co_await EndOfFrame();
}

void HealthScript::Revive() { StartRoutine(ReviveSequence()); }

Routine HealthScript::ReviveSequence() {
    co_await RealTimeWait(0.5);
    if (CameraScript::Instance) CameraScript::Instance->StartGlide();
    // From here Update puts the root and the core part back in place every frame, until this is
    // cleared.
    inRevive = true;
    revivePosition = revivePoint;
    transform().SetPosition(revivePosition);
    if (corePart) corePart->transform().SetLocalPosition({});
    if (followAnchor) followAnchor->ReturnToRoot();
    const int reviveLayer = LayerMask::NameToLayer(names::ReviveLayer);
    if (reviveLayer >= 0) Physics2D::IgnoreLayerCollision(reviveLayer, reviveLayer, true);
    // deathed stays set through the waits below, so Die returns at once and the fighter cannot die
    // again while it is held.
    RestoreHealth();
    for (const Ref<HingeJoint2D>& j : hingeJoints)
        if (j) j->SetEnabled(true);
    for (const Ref<FixedJoint2D>& j : fixedJoints)
        if (j) j->SetEnabled(true);
    savedInertia.clear();
    for (const Ref<BodyScript>& part : parts) {
        Rigidbody2D* body = part ? part->rg2d.get() : nullptr;
        // One entry for each part, 0 where there is no body, so that the indices still match parts
        // when the values are put back.
        savedInertia.push_back(body ? body->inertia() : 0.0f);
        if (!body) continue;
        body->SetVelocity({});
        body->SetInertia(1.0f);
    }
    co_await RealTimeWait(0.25);
    co_await RealTimeWait(6.0);
    if (reviveLayer >= 0) Physics2D::IgnoreLayerCollision(reviveLayer, reviveLayer, false);
    deathed = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        BodyScript* part = parts[i].get();
        if (!part) continue;
        part->SetEnabled(true);
        part->ResetPart();
        if (part->rg2d && i < savedInertia.size()) part->rg2d->SetInertia(savedInertia[i]);
    }
    inRevive = false;
    if (GamePlayScreen* hud = GamePlayScreen::Instance.get()) {
        // Back in the fight: its controls again, the knock-out banner gone.
        if (hud->GUIPlay) hud->GUIPlay->SetActive(true);
        if (hud->btnPause) hud->btnPause->SetActive(true);
        hud->HideBanner();
    }
    if (movement) {
        // Die switched movement off. Locks left from before the fall are cleared, and gravity is
        // chosen for the side of y = 0 the body is on now, before steering resumes.
        movement->ResetMovement();
        movement->SetEnabled(true);
    }
}

void HealthScript::Update() {
    if (!inRevive) return;
    transform().SetPosition(revivePosition);
    if (corePart) corePart->transform().SetLocalPosition({});
}

}  // namespace fs
