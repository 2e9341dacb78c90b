/*
 * Makes the built-in sound effects from sine tones and filtered noise, and keeps a shared library
 * of clips looked up by name. An effect fills a float buffer, fades its ends and is scaled to
 * 16-bit samples; the music themes come from music_synth. Looking a built-in name up creates a
 * clip that knows its length but holds no samples yet. The first call of samples() runs the
 * synthesis, once per clip even when threads ask together. Clips given ready samples enter the
 * same library and skip that step.
 */
#include "platform/audio/audio_clip.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>

#include "platform/audio/music_synth.hpp"
#include "platform/core/log.hpp"

namespace fs {

namespace {
constexpr float kRate = static_cast<float>(AudioClip::kFrequency);
constexpr float kTwoPi = 6.28318530718f;

// A tiny deterministic noise source: the same clip every run.
struct Noise {
    // The seed must not be zero: the shifts and xors below would then give zero for ever.
    std::uint32_t s = 0x1234567u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing by 2^31 maps the 32-bit state onto 0 to 2, so the result lies between -1 and 1.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

std::vector<std::int16_t> ToPcm(const std::vector<float>& buf, float gain) {
    // Starts just above zero so that a silent or empty buffer doesn't divide by zero below.
    float peak = 1e-6f;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    // The loudest sample ends at gain whatever the buffer's own level, so the factors inside a
    // recipe set only the balance of its parts. With a peak of 2.0 and a gain of 0.9, k is 0.45
    // and that sample becomes 0.9 * 32000 = 28800.
    float k = gain / peak;
    std::vector<std::int16_t> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(std::clamp(buf[i] * k, -1.0f, 1.0f) * 32000.0f));
    return out;
}

size_t SamplesFor(float seconds) { return static_cast<size_t>(seconds * kRate); }
std::vector<float> Buffer(float seconds) { return std::vector<float>(SamplesFor(seconds), 0.0f); }

// One-pole low-pass, `cutoff` in Hz.
struct LowPass {
    float a, y = 0.0f;
    // A higher cutoff brings a nearer to 1, so y follows the input faster and more treble passes.
    explicit LowPass(float cutoff) : a(1.0f - std::exp(-kTwoPi * cutoff / kRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

// A short fade at both ends keeps clips from clicking.
void Declick(std::vector<float>& b, float seconds = 0.003f) {
    // At most half the buffer, so the two fades never overlap in a very short clip. When n is 0
    // the loop is skipped, and with it the division by n.
    size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

std::vector<std::int16_t> Thud(float seconds) {
    auto b = Buffer(seconds);
    Noise n;
    LowPass lp(500);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kRate;
        float f = 45.0f + 90.0f * std::exp(-t * 25.0f);  // a falling body tone
        // Phase is summed step by step because the pitch glides from 135 Hz towards 45 Hz; sin(2 *
        // pi * f * t) with a changing f would bend the pitch wrongly.
        phase += kTwoPi * f / kRate;
        b[i] = std::sin(phase) * std::exp(-t * 14.0f) + lp(n.Next()) * 1.6f * std::exp(-t * 40.0f);
    }
    Declick(b);
    return ToPcm(b, 0.95f);
}

std::vector<std::int16_t> Slap(float seconds) {
    auto b = Buffer(seconds);
    Noise n;
    LowPass lp(5200), hp(900);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kRate;
        float x = n.Next();
        // Both filters get the same noise sample, so their difference leaves roughly the band from
        // 900 to 5200 Hz.
        float band = lp(x) - hp(x);
        b[i] = band * std::exp(-t * 45.0f);
    }
    Declick(b, 0.001f);
    return ToPcm(b, 0.9f);
}

std::vector<std::int16_t> Crack(float seconds) {
    auto b = Buffer(seconds);
    Noise n;
    LowPass lp(3000);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kRate;
        float click = t < 0.004f ? 1.0f : 0.0f;
        // Noise is above 0.8 for about one sample in ten, which gives sparse pops that die away.
        float grit = (n.Next() > 0.8f ? 1.0f : 0.0f) * std::exp(-t * 30.0f);  // crackle
        b[i] = lp(n.Next()) * std::exp(-t * 22.0f) + click * n.Next() + grit * 0.6f;
    }
    Declick(b, 0.001f);
    return ToPcm(b, 0.9f);
}

std::vector<std::int16_t> Shot(float seconds) {
    auto b = Buffer(seconds);
    Noise n;
    LowPass lp(2400), boom(180);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kRate;
        phase += kTwoPi * (60.0f + 140.0f * std::exp(-t * 30.0f)) / kRate;
        float x = n.Next();
        // The 180 Hz filter lets little of the noise through, hence the factor 3; its slower decay
        // leaves a rumble after the sharper noise has faded.
        b[i] = lp(x) * std::exp(-t * 16.0f) + boom(x) * 3.0f * std::exp(-t * 9.0f) + std::sin(phase) * 0.6f * std::exp(-t * 12.0f);
    }
    Declick(b, 0.001f);
    return ToPcm(b, 0.97f);
}

// Returns floats, not PCM, so that callers can mix several tones before the fade and the scaling.
// The level falls to about 37% after 1/decay seconds: some 14 ms for a decay of 70.
std::vector<float> Tone(float seconds, float freq, float decay, bool square) {
    auto b = Buffer(seconds);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = i / kRate;
        phase += kTwoPi * freq / kRate;
        float s = std::sin(phase);
        if (square) s = s >= 0 ? 0.6f : -0.6f;
        b[i] = s * std::exp(-t * decay);
    }
    return b;
}

std::vector<std::int16_t> Tick(float seconds) {
    auto b = Tone(seconds, 1400.0f, 70.0f, false);
    Declick(b, 0.001f);
    return ToPcm(b, 0.7f);
}

std::vector<std::int16_t> Click(float seconds) {
    auto b = Tone(seconds, 2200.0f, 120.0f, false);
    auto low = Tone(seconds, 700.0f, 90.0f, false);
    for (size_t i = 0; i < b.size(); ++i) b[i] += low[i] * 0.6f;
    Declick(b, 0.001f);
    return ToPcm(b, 0.6f);
}

std::vector<std::int16_t> Coin(float seconds) {
    // Two bright notes, B5 then E6: the classic pickup.
    auto b = Buffer(seconds);
    auto first = Tone(0.08f, 987.8f, 8.0f, true);
    auto second = Tone(0.32f, 1318.5f, 9.0f, true);
    // This loop has no check against b, so the clip must last at least 0.08 s. The second note is
    // cut at the end of b instead.
    for (size_t i = 0; i < first.size(); ++i) b[i] += first[i];
    size_t at = first.size();
    for (size_t i = 0; i < second.size() && at + i < b.size(); ++i) b[at + i] += second[i];
    Declick(b);
    return ToPcm(b, 0.6f);
}

// A sound effect is made at the length it is given; a track knows its loop's length from its score.
// Either way the length is known before anything is synthesised.
struct Recipe {
    std::string_view name;
    std::size_t (*samples)();
    AudioClip::Synthesizer make;
};
// The length in milliseconds: a float template argument is beyond some of the compilers we build with.
template <std::vector<std::int16_t> (*Make)(float), int Millis>
constexpr Recipe Effect(std::string_view name) {
    // Both lambdas use the same Millis and the effects size their buffers with SamplesFor, so the
    // announced length matches what is synthesised.
    return {name, [] { return SamplesFor(Millis / 1000.0f); }, [] { return Make(Millis / 1000.0f); }};
}
const Recipe kRecipes[] = {
    Effect<Thud, 280>("thud"), Effect<Slap, 120>("slap"), Effect<Crack, 200>("crack"),
    Effect<Shot, 380>("shot"), Effect<Tick, 50>("tick"), Effect<Coin, 400>("coin"),
    Effect<Click, 30>("click"),
    {"music_menu", music_synth::MenuThemeLength, music_synth::MenuTheme},
    {"music_fight", music_synth::FightThemeLength, music_synth::FightTheme},
    {"music_fight_2", music_synth::FightThemeTwoLength, music_synth::FightThemeTwo},
};

// Stable addresses: sources keep plain pointers to clips.
std::deque<std::unique_ptr<AudioClip>>& Library() {
    static std::deque<std::unique_ptr<AudioClip>> clips;
    return clips;
}

AudioClip* Find(std::string_view name) {
    for (auto& c : Library())
        if (c->name() == name) return c.get();
    return nullptr;
}

}  // namespace

// sampleCount_ reads samples_ after the move, so samples_ must be declared before it in the class.
// With synthesized_ already true, make_ is never called.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), sampleCount_(samples_.size()),
      frequency_(frequency > 0 ? frequency : kFrequency), synthesized_(true) {}

// sampleCount must equal the size of what make returns: it is not updated after the synthesis.
AudioClip::AudioClip(std::string name, std::size_t sampleCount, Synthesizer make, int frequency)
    : name_(std::move(name)), sampleCount_(sampleCount), frequency_(frequency > 0 ? frequency : kFrequency), make_(make) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    // The acquire pairs with the release store below: a thread that sees true also sees the filled
    // samples_, and later calls skip call_once.
    if (!synthesized_.load(std::memory_order_acquire)) {
        std::call_once(once_, [this] {
            samples_ = make_();
            synthesized_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

const AudioClip* AudioClip::Named(std::string_view name) {
    // The library comes before the recipes, so a clip added under a built-in name is the one
    // returned.
    if (AudioClip* c = Find(name)) return c;
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        Library().push_back(std::make_unique<AudioClip>(std::string(name), r.samples(), r.make));
        return Library().back().get();
    }
    std::string known;
    for (const Recipe& r : kRecipes) known += (known.empty() ? "" : ", ") + std::string(r.name);
    Log::Error("audio clip \"", name, "\" does not exist (built-in clips: ", known, ")");
    return nullptr;
}

// Only names already in the library are refused; a built-in name that nobody has looked up yet is
// still free.
const AudioClip* AudioClip::Add(std::string name, std::vector<std::int16_t> samples, int frequency) {
    if (AudioClip* c = Find(name)) {
        // Sources and the mixer may hold the old one: a name is given once.
        Log::Error("audio clip \"", name, "\" already exists; the new one is ignored");
        return c;
    }
    Library().push_back(std::make_unique<AudioClip>(std::move(name), std::move(samples), frequency));
    return Library().back().get();
}

std::vector<std::string_view> AudioClip::BuiltInNames() {
    std::vector<std::string_view> names;
    for (const Recipe& r : kRecipes) names.push_back(r.name);
    return names;
}

void AudioClip::SynthesizeAll() {
    // Named can't return null here, since each name comes from kRecipes. Calling this ahead of
    // play moves the synthesis cost away from the first use of each clip.
    for (const Recipe& r : kRecipes) Named(r.name)->samples();
}

}  // namespace fs
