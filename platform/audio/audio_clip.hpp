#pragma once
// Sound clips. The game ships no sound files: every clip is synthesised from a small recipe at
// start-up (impacts from filtered noise and falling tones, pickups from little arpeggios, music from
// little songs rendered into seamless loops). Clips live for the whole process; sources point at them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class AudioClip {
public:
    static constexpr int kFrequency = 22050;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency = kFrequency);

    const std::string& name() const { return name_; }
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(frequency_); }
    int frequency() const { return frequency_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }  // mono

    // A built-in clip: thud, slap, crack, shot, tick, coin, click, and the looping tracks music_menu,
    // music_fight and music_fight_2.
    // Null (and an error line naming the known clips) for an unknown name.
    static const AudioClip* Named(std::string_view name);
    // Registers a clip made elsewhere under a new name (a taken name is refused with an error line).
    static const AudioClip* Add(std::string name, std::vector<std::int16_t> samples, int frequency = kFrequency);
    static std::vector<std::string_view> BuiltInNames();
    // Synthesises every built-in clip now rather than on first use.
    static void SynthesizeAll();

private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int frequency_;
};

}  // namespace fs
