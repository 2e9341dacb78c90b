#pragma once
// Plays clips. Playback is timed by the engine clock (real time: audio does not slow with the time
// scale), so isPlaying means the same with a sound device and without one: true from Play until the
// clip's length has passed (forever when looping), and while a one-shot is still sounding.
#include <cstdint>

#include "platform/core/game_object.hpp"

namespace fs {

class AudioClip;

class AudioSource final : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // starts playing whenever the source is enabled
    float volume = 1.0f;

    void Play();
    void Stop();   // also cuts one-shots
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    float time() const;  // seconds into the clip
    int channel() const { return channel_; }  // the mixer channel of the clip; -1 without one

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For the audio system: the channel volume this source asks for now: 0 when it or its group
    // (AudioGroups, by its tag) is muted.
    float EffectiveVolume() const;

private:
    friend class AudioSystem;
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    static constexpr int kOneShots = 4;

    double Now() const;
    void StopChannels();

    State state_ = State::Stopped;
    double start_ = 0.0;     // engine time the clip started (shifted on pause)
    double pausedAt_ = 0.0;
    double oneShotEnd_ = -1.0;
    int channel_ = -1;
    int oneShotChannels_[kOneShots] = {-1, -1, -1, -1};
    int nextOneShot_ = 0;
};

}  // namespace fs
