/*
 * Flies bullets in straight lines and reuses a fixed set of them. Start fills the pool with
 * inactive copies; Fire takes the first inactive one, has Launch aim and reset it, and switches it
 * on. A bullet returns to the pool simply by being switched off: by its own range limit, by a
 * boundary, or by the body part it hits. endedByFlight_ tells the first two from the last, so that
 * OnCollisionExit2D tallies only real hits.
 */
#include "game/weapons/bullet_pooling_manager.hpp"

#include <cmath>

#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/state/pref_keys.hpp"
#include "game/weapons/weapon_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

// ---- the bullet ---------------------------------------------------------------------------------

void BulletPistol::Launch(Vector2 position, Vector2 direction) {
    // Only the direction counts, not its length: (0, 2) gives 90 degrees. The angle is stored as
    // the rotation, which Update reads back as the heading.
    const float angle = std::atan2(direction.y, direction.x) * Mathf::Rad2Deg;
    transform().SetPositionAndRotation({position.x, position.y, transform().position().z}, angle);
    if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) {
        // The body is reused, so motion left over from its last flight is cleared.
        body->SetVelocity({});
        body->SetAngularVelocity(0.0f);
    }
    gameObject().SetLayer(LayerMask::NameToLayer(ofPlayer ? weapon_names::PlayerBullet : weapon_names::EnemyBullet));
    travelled_ = 0.0f;
    endedByFlight_ = false;
    flying = true;
}

void BulletPistol::Update() {
    if (!flying) return;
    const float step = moveSpeed * Time::deltaTime;
    const float a = transform().rotation() * Mathf::Deg2Rad;
    const Vector3 p = transform().position();
    transform().SetPosition({p.x + std::cos(a) * step, p.y + std::sin(a) * step, p.z});
    // A knock from what it touched must not send it off its line.
    if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) {
        body->SetVelocity({});
        body->SetAngularVelocity(0.0f);
    }
    // Distance, not time, ends the flight: at the default 18 units a second, the limit of 90 is
    // passed after about five seconds.
    travelled_ += step;
    if (travelled_ > maxDistance) {
        // Set before switching off, since a contact that ends because of it must not be counted as
        // a hit.
        endedByFlight_ = true;
        gameObject().SetActive(false);
    }
}

void BulletPistol::OnTriggerEnter2D(Collider2D& other) {
    if (!flying || !other.gameObject().CompareTag(weapon_names::Boundary)) return;
    endedByFlight_ = true;
    gameObject().SetActive(false);
}

void BulletPistol::OnCollisionExit2D(const Collision2D& collision) {
    // A body part spends a bullet by switching it off inside the contact: the contact then ends
    // while the bullet is already off. That is the one way a bullet leaves a body part inactive.
    if (gameObject().activeSelf() || endedByFlight_) return;
    const BodyScript* part = collision.gameObject().GetComponent<BodyScript>();
    if (!part || !part->isBodyPart) return;
    endedByFlight_ = true;  // counted once
    if (part->isPlayerSide) {
        ++spentOnPlayer;
        // A hit on the head adds 2 to the tally, any other part 1.
        damageToPlayer += collision.gameObject().CompareTag(fighter_names::Head) ? 2 : 1;
    } else {
        ++spentOnEnemies;
    }
}

// Runs however the bullet was ended, so a pooled one is not left marked as flying.
void BulletPistol::OnDisable() { flying = false; }

// ---- the pool -----------------------------------------------------------------------------------

void BulletPoolingManager::Start() {
    if (ad) ad->mute = Preferences::GetInt(PrefKeys::Sound) != 1;
    Instance = this;
    bullets.clear();
    bulletScripts.clear();
    for (int i = 0; i < numberBullet; ++i) {
        GameObject* copy = Templates::Instantiate(prefBullet);
        // Without the template the pool stays empty and Fire does nothing.
        if (!copy) break;
        copy->SetActive(false);
        bullets.emplace_back(*copy);
        BulletPistol* script = copy->GetComponent<BulletPistol>();
        // Added even when the copy has no bullet component, because Fire uses one index for both
        // lists.
        bulletScripts.emplace_back(script);
    }
}

void BulletPoolingManager::OnDestroy() {
    // Another manager may have taken over Instance since; only its current holder clears it.
    if (Instance.get() == this) Instance = nullptr;
}

void BulletPoolingManager::Fire(Vector2 position, Vector2 direction, bool ofPlayer) {
    for (size_t i = 0; i < bullets.size(); ++i) {
        GameObject* b = bullets[i].get();
        // Inactive means free. When all are in use the shot is dropped and the pool does not grow.
        if (!b || b->activeSelf()) continue;
        BulletPistol* script = bulletScripts[i].get();
        if (script) {
            script->ofPlayer = ofPlayer;
            // Placed and on its side's layer before it joins the world, so it never touches its own.
            script->Launch(position, direction);
        }
        b->SetActive(true);
        if (script) script->flying = true;
        ++launched;
        return;
    }
}

void BulletPoolingManager::PlayShotSound() {
    if (ad && ad->clip) ad->PlayOneShot(ad->clip);
}

int BulletPoolingManager::InFlight() const {
    int n = 0;
    for (const Ref<BulletPistol>& b : bulletScripts)
        if (b && b->flying && b->gameObject().activeInHierarchy()) ++n;
    return n;
}

}  // namespace fs
