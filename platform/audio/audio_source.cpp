/*
 * Works out playback from timestamps alone, so it needs no feedback from a mixer. Play, Pause and
 * UnPause set state_ and start_, from which isPlaying and time are calculated; mixer channels are
 * driven alongside when an AudioSystem exists. A clip that runs out leaves state_ at Playing, so
 * that state alone does not mean sound.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_groups.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/time.hpp"

namespace fs {

double AudioSource::Now() const { return Time::unscaledTimeAsDouble; }

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    return Mathf::Clamp01(volume) * AudioGroups::Gain(gameObject().tag());
}

// A stored channel may have ended and passed to another source since; StopChannel ignores it
// unless this source still owns it.
void AudioSource::StopChannels() {
    AudioSystem* sys = Runtime::System<AudioSystem>();
    if (!sys) return;
    if (channel_ >= 0) sys->StopChannel(*this, channel_);
    channel_ = -1;
    for (int& ch : oneShotChannels_) {
        if (ch >= 0) sys->StopChannel(*this, ch);
        ch = -1;
    }
}

void AudioSource::Play() {
    if (!clip) return;
    if (AudioSystem* sys = Runtime::System<AudioSystem>()) {
        if (channel_ >= 0) sys->StopChannel(*this, channel_);
        // This is -1 when nothing sounds yet, as with a loop still being made ready; AudioSystem
        // fills channel_ in when that loop starts.
        channel_ = sys->PlayChannel(*this, *clip, loop);
    }
    state_ = State::Playing;
    start_ = Now();
}

void AudioSource::Stop() {
    StopChannels();
    state_ = State::Stopped;
    oneShotEnd_ = -1.0;
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    pausedAt_ = Now();
    if (AudioSystem* sys = Runtime::System<AudioSystem>(); sys && channel_ >= 0) sys->PauseChannel(*this, channel_, true);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    // Started at 10, paused at 12 and resumed at 15, start_ becomes 13, so time() carries on from
    // 2.
    start_ += Now() - pausedAt_;
    state_ = State::Playing;
    if (AudioSystem* sys = Runtime::System<AudioSystem>(); sys && channel_ >= 0) sys->PauseChannel(*this, channel_, false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    // The later end wins, so a short one-shot does not end isPlaying while a longer one is still
    // sounding.
    oneShotEnd_ = std::max(oneShotEnd_, Now() + oneShot->length());
    if (AudioSystem* sys = Runtime::System<AudioSystem>()) {
        int& slot = oneShotChannels_[nextOneShot_];
        nextOneShot_ = (nextOneShot_ + 1) % kOneShots;
        if (slot >= 0) sys->StopChannel(*this, slot);  // more than a handful at once: the oldest goes
        slot = sys->PlayChannel(*this, *oneShot, false, Mathf::Clamp01(volumeScale));
        sys->CountOneShot();
    }
}

bool AudioSource::isPlaying() const {
    double now = Now();
    // A microsecond of slack: clock steps that add up to the length end the clip on that frame.
    constexpr double kSlack = 1e-6;
    bool main = state_ == State::Playing && clip && (loop || now - start_ < static_cast<double>(clip->length()) - kSlack);
    return main || now < oneShotEnd_ - kSlack;
}

float AudioSource::time() const {
    if (!clip || state_ == State::Stopped) return 0.0f;
    double elapsed = (state_ == State::Paused ? pausedAt_ : Now()) - start_;
    double len = clip->length();
    if (len <= 0.0) return 0.0f;
    return static_cast<float>(loop ? std::fmod(elapsed, len) : std::min(elapsed, len));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace fs
