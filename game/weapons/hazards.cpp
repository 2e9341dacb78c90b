/*
 * Reacts to collisions in two independent ways. ContactPush finds its own body at the start and,
 * on touching an object with the chosen tag, pushes that body from the contact point towards the
 * object's centre. CollisionSound plays its source on contact, unless it is already playing.
 */
#include "game/weapons/hazards.hpp"

#include "game/state/pref_keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

void ContactPush::Start() { ownBody = GetComponent<Rigidbody2D>(); }

void ContactPush::PushTowards(Vector2 direction, float ratio) {
    if (!ownBody) return;
    // The direction is normalized, so power times ratio alone sets the force, however far the
    // centre lies.
    ownBody->AddForce(direction.normalized() * power * ratio);
    ++pushes;
}

void ContactPush::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject& other = collision.gameObject();
    if (nameTag.empty() || !other.CompareTag(nameTag) || collision.contactCount() == 0) return;
    const Vector2 p = collision.GetContact(0).point;
    const Vector2 centre = other.transform().position();
    // Towards the middle of what it met: a swinging weight follows through into the fighter.
    PushTowards(centre - p, 1.0f);
}

void CollisionSound::Start() {
    if (ads) ads->mute = Preferences::GetInt(PrefKeys::Sound) != 1;
}

void CollisionSound::OnCollisionEnter2D(const Collision2D&) {
    if (!ads || ads->isPlaying()) return;  // never over itself
    ads->Play();
    ++played;
}

}  // namespace fs
