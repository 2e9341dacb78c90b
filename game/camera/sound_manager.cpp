/*
 * Plays damage and hit sounds on separate sources with opposite rules: new damage restarts its
 * source, while a hit is dropped if one is still sounding. The death sound is a one-shot on the
 * damage source.
 */
#include "game/camera/sound_manager.hpp"

#include "platform/audio/audio_source.hpp"

namespace fs {

void SoundManager::Awake() { DontDestroyOnLoad(gameObject()); }

void SoundManager::Start() { Instance = this; }

void SoundManager::PlayDamage() {
    if (!Audio_Dame) return;
    Audio_Dame->Stop();
    Audio_Dame->clip = clipDame;
    Audio_Dame->loop = false;
    Audio_Dame->Play();
}

void SoundManager::PlayHit() {
    if (!Audio_Hit || Audio_Hit->isPlaying()) return;
    Audio_Hit->clip = clipHit;
    Audio_Hit->loop = false;
    Audio_Hit->Play();
}

void SoundManager::PlayDeath() {
    if (Audio_Dame) Audio_Dame->PlayOneShot(clipDead_Player);
}

}  // namespace fs
