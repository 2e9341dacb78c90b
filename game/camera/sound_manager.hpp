#pragma once
// The fight's hit, damage and death sounds. Lives across scene loads; the latest one started is the
// Instance.
#include "platform/core/game_object.hpp"

namespace fs {

class AudioClip;
class AudioSource;

class SoundManager final : public Component {
public:
    static inline Ref<SoundManager> Instance;
    Ref<AudioSource> Audio_Dame;
    Ref<AudioSource> Audio_Hit;
    const AudioClip* clipHit = nullptr;
    const AudioClip* clipDame = nullptr;
    const AudioClip* clipDead_Player = nullptr;

    void PlayDamage();
    void PlayHit();
    void PlayDeath();

    void Awake() override;
    void Start() override;
};

}  // namespace fs
