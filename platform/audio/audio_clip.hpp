#pragma once
// Sound clips. The game ships no sound files: every clip is synthesised from a small recipe
// (impacts from filtered noise and falling tones, pickups from little arpeggios, music from little
// songs rendered into seamless loops). A built-in clip's length is known from its recipe, so a run
// without a sound device (headless, tests) times its sounds without synthesising any of them. With a
// device the samples are made when a clip first plays, music on the sound's worker (audio_worker.hpp)
// so that a long track never stalls a frame. Clips live for the whole process; sources point at them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class AudioClip {
public:
    static constexpr int kFrequency = 22050;
    using Synthesizer = std::vector<std::int16_t> (*)();

    AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency = kFrequency);
    // A clip synthesised by `make` when its samples are first wanted; it holds `sampleCount` samples.
    AudioClip(std::string name, std::size_t sampleCount, Synthesizer make, int frequency = kFrequency);

    const std::string& name() const { return name_; }
    float length() const { return static_cast<float>(sampleCount_) / static_cast<float>(frequency_); }
    int frequency() const { return frequency_; }
    // Mono. Synthesises the clip first if that has not been done; from any thread (a second caller
    // waits for the first).
    const std::vector<std::int16_t>& samples() const;
    // Whether samples() returns at once.
    bool synthesized() const { return synthesized_.load(std::memory_order_acquire); }

    // A built-in clip: thud, slap, crack, shot, tick, coin, click, and the looping tracks music_menu,
    // music_fight and music_fight_2.
    // Null (and an error line naming the known clips) for an unknown name.
    static const AudioClip* Named(std::string_view name);
    // Registers a clip made elsewhere under a new name (a taken name is refused with an error line).
    static const AudioClip* Add(std::string name, std::vector<std::int16_t> samples, int frequency = kFrequency);
    static std::vector<std::string_view> BuiltInNames();
    // Synthesises every built-in clip now.
    static void SynthesizeAll();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    std::string name_;
    mutable std::vector<std::int16_t> samples_;
    std::size_t sampleCount_;
    int frequency_;
    Synthesizer make_ = nullptr;
    mutable std::once_flag once_;
    mutable std::atomic<bool> synthesized_{false};
};

}  // namespace fs
