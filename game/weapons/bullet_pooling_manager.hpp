#pragma once
// The fight's bullets: one pool filled when the scene starts, handed out in creation order, and the
// bullet that flies straight until an arena boundary or a body part ends it.
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class AudioSource;
class Collider2D;

class BulletPistol final : public Component {
public:
    // Scene data.
    float moveSpeed = 18.0f;
    // How far a bullet may travel before it gives up: an arena without walls must not keep a pooled
    // bullet in flight for ever.
    float maxDistance = 90.0f;

    // State.
    bool flying = false;
    bool ofPlayer = false;  // the side of the hand that fired it (its layer keeps it off that side)

    void Launch(Vector2 position, Vector2 direction);

    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionExit2D(const Collision2D& collision) override;

    // Bullets spent on body parts, and the damage they dealt to the player's fighter, since the
    // program started (the body part deals it; this keeps the tally).
    static inline long long spentOnPlayer = 0;
    static inline long long spentOnEnemies = 0;
    static inline long long damageToPlayer = 0;

private:
    float travelled_ = 0.0f;
    bool endedByFlight_ = false;  // ended by the bullet itself, not spent on a body part
};

class BulletPoolingManager final : public Component {
public:
    static inline Ref<BulletPoolingManager> Instance;

    // Scene data.
    std::string prefBullet = "Bullet";  // the template copied into the pool
    int numberBullet = 12;
    Ref<AudioSource> ad;  // its clip is the shot sound

    // The pool, in creation order.
    std::vector<Ref<GameObject>> bullets;
    std::vector<Ref<BulletPistol>> bulletScripts;

    // Launches the first bullet not in flight; nothing when every one is. `ofPlayer` picks the layer
    // that keeps the bullet off its own side.
    void Fire(Vector2 position, Vector2 direction, bool ofPlayer);
    void PlayShotSound();
    int InFlight() const;

    void Start() override;
    void OnDestroy() override;

    // Bullets launched since the program started.
    static inline long long launched = 0;
};

}  // namespace fs
