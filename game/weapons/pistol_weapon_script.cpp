#include "game/weapons/pistol_weapon_script.hpp"

#include "game/weapons/bullet_pooling_manager.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "platform/core/random.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

namespace {
Vector2 Pos(const Transform& t) { return t.position(); }
}  // namespace

void PistolWeaponScript::Start() {
    if (!Stick) Stick = GetComponent<StickWeaponScript>();
    if (sprMuzz) {
        // The weapon paints all its sprites when it wakes; the flash keeps its own colour.
        sprMuzz->color = Color(colorFlash);
        sprMuzz->sortingOrder = 3;
        sprMuzz->SetEnabled(false);
    }
    fireInterval = Random::Range(1.2f, 1.6f);
}

void PistolWeaponScript::Update() {
    if (!Stick || !Stick->used) return;  // the timer rests while the weapon lies free
    fireTimer += Time::deltaTime;
    if (fireTimer > fireInterval) {
        StartRoutine(FireSequence());
        fireTimer = 0.0f;
    }
}

// Scaled waits throughout: slow motion slows the shot down with everything else.
Routine PistolWeaponScript::FireSequence() {
    ++shots;
    const Vector2 d = posDirectionAdForce ? Pos(posDirectionAdForce->transform()) - Pos(transform()) : Vector2{};
    if (Stick) Stick->RecoilLight(-d);
    co_await WaitForSeconds(0.8);
    if (Stick) Stick->RecoilStrong(d);
    if (sprMuzz) sprMuzz->SetEnabled(true);
    co_await EndOfFrame();
    if (BulletPoolingManager::Instance) BulletPoolingManager::Instance->PlayShotSound();
    co_await WaitForSeconds(0.1);
    FireBullet();
    if (MAC10) StartRoutine(Burst());
    else if (sprMuzz) sprMuzz->SetEnabled(false);
}

Routine PistolWeaponScript::Burst() {
    co_await WaitForSeconds(0.1);
    FireBullet();
    co_await WaitForSeconds(0.1);
    FireBullet();
    co_await WaitForSeconds(0.1);
    if (sprMuzz) sprMuzz->SetEnabled(false);
}

void PistolWeaponScript::FireBullet() {
    if (!BulletPoolingManager::Instance || !posStart || !posEnd) return;
    const Vector2 from = Pos(posStart->transform());
    BulletPoolingManager::Instance->Fire(from, Pos(posEnd->transform()) - from, Stick && Stick->ofPlayer);
}

}  // namespace fs
