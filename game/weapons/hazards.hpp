#pragma once
// Two small contact components for the arena's moving things: ContactPush drives its own body into
// the objects of one tag it touches; CollisionSound sounds whenever its object meets anything.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class AudioSource;
class Rigidbody2D;

class ContactPush final : public Component {
public:
    // Scene data.
    std::string nameTag;
    float power = 0.0f;

    Ref<Rigidbody2D> ownBody;

    void PushTowards(Vector2 direction, float ratio);

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    // Pushes given since the program started.
    static inline long long pushes = 0;
};

class CollisionSound final : public Component {
public:
    Ref<AudioSource> ads;  // its clip is the sound

    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    // Sounds started since the program started.
    static inline long long played = 0;
};

}  // namespace fs
