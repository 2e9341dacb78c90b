/*
 * Renders three songs, written as chord names and step patterns, into mono 16-bit loops. Render
 * walks the bars, turns pattern characters and note names into MIDI numbers, synthesises a Voice
 * for each note and adds it to one of the buses in Loop, where tails wrap from the end to the
 * start. Once all bars are in, the lead gets its echo and the buses are summed, saturated and
 * scaled. Noise seeds are fixed, so a song renders the same way on each run. The length functions
 * use the same formula as the loop buffers and must keep agreeing with them.
 */
#include "platform/audio/music_synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace fs::music_synth {

namespace {
constexpr float kRate = static_cast<float>(AudioClip::kFrequency);
constexpr float kTwoPi = 6.28318530718f;
constexpr int kStepsPerBar = 16;  // sixteenth notes

// A xorshift generator giving values from -1 to 1. The seed must not be zero: zero shifts and xors
// to zero, and the output would stick at -1.
struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// A one-pole filter: each sample moves y by the fraction a towards the input. A cutoff of 400 Hz
// gives a of about 0.108. It carries state, so each voice needs its own and must feed it every
// sample in order.
struct LowPass {
    float a, y = 0.0f;
    explicit LowPass(float cutoff) : a(Coefficient(cutoff)) {}
    static float Coefficient(float cutoff) { return 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
    float operator()(float x) { return y += a * (x - y); }
};

// exp(-rate * t), stepped one sample at a time.
struct Decay {
    float value = 1.0f, step;
    explicit Decay(float rate) : step(std::exp(-rate / kRate)) {}
    // Returns the value before stepping it, so the first call gives 1. The decay follows the
    // number of calls, not the time, so it has to be called exactly once per sample.
    float operator()() {
        const float v = value;
        value *= step;
        return v;
    }
};

// Note 69 is 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// "A4", "C#5", "Bb3" as a MIDI note number; -1 when it is not a note.
int NoteNumber(std::string_view s) {
    // Semitones are counted from C, where the octave number changes, although the table is indexed
    // from A.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int n = kSemitones[s[0] - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') n += 1, ++i;
    else if (i < s.size() && s[i] == 'b') n -= 1, ++i;
    if (i >= s.size()) return -1;
    int octave = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        octave = octave * 10 + (s[i] - '0');
    }
    // "A4" gives 12 * 5 + 9 = 69 and "Bb3" gives 12 * 4 + 10 = 58. The pattern marks "-" and "."
    // have already returned -1, which Render relies on to skip them.
    return 12 * (octave + 1) + n;
}

// The views point into the caller's text, which must outlive them. Runs of spaces yield no empty
// tokens.
std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Band-limited oscillators (PolyBLEP): bright without the fizz of aliasing at this sample rate.
float Blep(float t, float dt) {
    // Both branches round off the jump within one sample step dt of the wrap. Just after it the
    // result is -1 and just before it 1, so Saw, which subtracts this, passes through 0 at the
    // wrap instead of leaping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
float Saw(float phase, float dt) { return 2.0f * phase - 1.0f - Blep(phase, dt); }
float Pulse(float phase, float dt, float width) {
    float v = phase < width ? 1.0f : -1.0f;
    // Moves the falling edge to phase 0 so that Blep can smooth it as well: with a width of 0.25,
    // a phase of 0.25 becomes 1 and wraps to 0. The rising edge adds its correction and the
    // falling edge subtracts it.
    float shifted = phase + 1.0f - width;
    if (shifted >= 1.0f) shifted -= 1.0f;
    return v + Blep(phase, dt) - Blep(shifted, dt);
}
// Runs from -1 at phase 0 to 1 at 0.5 and back. It has no jump, so it goes without a Blep
// correction.
float Triangle(float phase) { return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase; }

// Attack, then a held level, then a release after `hold` seconds; 0 once released.
float Envelope(float t, float attack, float hold, float release) {
    // Both attack and hold are measured from the note's start, so the attack is part of the held
    // time. Callers size their buffers as hold plus release, which lets the note reach about 0 at
    // the last sample.
    if (t < attack) return t / attack;
    if (t < hold) return 1.0f;
    return std::max(0.0f, 1.0f - (t - hold) / release);
}

using Voice = std::vector<float>;

Voice Kick() {
    Voice v(static_cast<size_t>(0.32f * kRate));
    Noise n(0x51ed);
    float phase = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The pitch falls from 176 Hz towards 46 Hz. Phase is accumulated because the frequency
        // changes; multiplying the current frequency by t would bend the pitch wrongly.
        phase += kTwoPi * (46.0f + 130.0f * std::exp(-t * 32.0f)) / kRate;
        float body = std::sin(phase) * std::exp(-t * 9.0f);
        float click = n.Next() * 0.35f * std::exp(-t * 500.0f);
        // The short ramp starts the voice at 0 and the last factor brings it down to 0 at 0.32 s.
        // Without them the cut edges of the buffer would be heard as clicks. The other drums and
        // the pluck are closed off the same way.
        v[i] = (body + click) * std::min(1.0f, t / 0.0008f) * (1.0f - t / 0.32f);
    }
    return v;
}

Voice Snare() {
    Voice v(static_cast<size_t>(0.24f * kRate));
    Noise n(0x5a5e);
    LowPass high(6500), low(1100);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float x = n.Next();
        // The difference of two low-passes leaves roughly the band from 1100 to 6500 Hz. Both
        // filters have to see the same noise sample, hence the single draw into x.
        float band = high(x) - low(x);
        float tone = std::sin(kTwoPi * 188.0f * t) * 0.55f * std::exp(-t * 28.0f);
        v[i] = (band * 1.4f * std::exp(-t * 17.0f) + tone) * std::min(1.0f, t / 0.001f) * (1.0f - t / 0.24f);
    }
    return v;
}

Voice Hat(bool open) {
    const float length = open ? 0.3f : 0.06f;
    Voice v(static_cast<size_t>(length * kRate));
    Noise n(open ? 0x0be7u : 0x4a7u);
    LowPass low(5200);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float x = n.Next();
        // Subtracting the low-passed noise leaves the part above about 5200 Hz. The open hat
        // differs in its length, seed and slower decay.
        v[i] = (x - low(x)) * std::exp(-t * (open ? 11.0f : 75.0f)) * std::min(1.0f, t / 0.0005f) * (1.0f - t / length);
    }
    return v;
}

enum class Timbre { Soft, Pulse, Saw, Bell };

// A bass note: two detuned saws (or a soft triangle) under a closing filter.
Voice Bass(float freq, float seconds, Timbre timbre) {
    const float release = 0.015f;
    Voice v(static_cast<size_t>((seconds + release) * kRate));
    // The second saw starts at another phase so that the two do not begin as one doubled wave.
    // Their detuning makes them beat slowly: at 110 Hz they lie 0.66 Hz apart.
    float p1 = 0, p2 = 0.37f, sub = 0;
    LowPass lp(400);
    Decay sweep(14.0f), settle(4.0f);
    const float d1 = freq * 1.003f / kRate, d2 = freq * 0.997f / kRate;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        p1 += d1;
        p2 += d2;
        // A sine one octave below the note, added after the filter so that the closing cutoff does
        // not weaken it.
        sub += kTwoPi * freq * 0.5f / kRate;
        if (p1 >= 1.0f) p1 -= 1.0f;
        if (p2 >= 1.0f) p2 -= 1.0f;
        float raw = timbre == Timbre::Soft ? Triangle(p1) : 0.5f * (Saw(p1, d1) + Saw(p2, d2));
        // Stepped outside the condition below, since the decay must advance every sample even
        // though the filter is retuned only every 32nd.
        const float closing = sweep();
        // Retuning needs an exponential, so it is done in blocks of 32 samples, about 1.5 ms. The
        // first block starts at i = 0, which replaces the cutoff given to the constructor. For a
        // saw it falls from 1760 Hz towards 260 Hz.
        if (i % 32 == 0) lp.a = LowPass::Coefficient((timbre == Timbre::Soft ? 500.0f : 260.0f) + 1500.0f * closing);
        float body = lp(raw) + std::sin(sub) * 0.35f;
        v[i] = body * Envelope(t, 0.004f, seconds, release) * (0.75f + 0.25f * settle());
    }
    return v;
}

// A lead note, with a delayed vibrato.
Voice Lead(float freq, float seconds, Timbre timbre) {
    const float release = 0.05f;
    Voice v(static_cast<size_t>((seconds + release) * kRate));
    float phase = 0, phase2 = 0.5f;
    LowPass lp(timbre == Timbre::Saw ? 2600.0f : 3600.0f);
    Decay bite(7.0f), ring(8.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // There is no vibrato for the first 0.12 s; it then grows to 0.5 % of the pitch by 0.37 s,
        // so short notes stay steady.
        float depth = 0.005f * std::clamp((t - 0.12f) / 0.25f, 0.0f, 1.0f);
        float f = freq * (1.0f + depth * std::sin(kTwoPi * 5.5f * t));
        // The step changes with the vibrato and must be the one handed to the oscillators, because
        // Blep uses it as the width of the smoothed edge.
        float dt = f / kRate;
        phase += dt;
        phase2 += dt * 1.006f;
        if (phase >= 1.0f) phase -= 1.0f;
        if (phase2 >= 1.0f) phase2 -= 1.0f;
        float raw = 0;
        switch (timbre) {
            case Timbre::Pulse: raw = Pulse(phase, dt, 0.25f) * 0.6f; break;
            case Timbre::Saw: raw = 0.5f * (Saw(phase, dt) + Saw(phase2, dt * 1.006f)); break;
            case Timbre::Soft: raw = 0.7f * Triangle(phase) + 0.25f * Pulse(phase, dt, 0.5f); break;
            // The partial at three times the pitch fades faster than the note itself. ring is
            // stepped only in this case, which works because the timbre stays fixed for the whole
            // voice.
            case Timbre::Bell: raw = std::sin(kTwoPi * phase) + 0.3f * std::sin(kTwoPi * 3.0f * phase) * ring(); break;
        }
        float shape = 0.7f + 0.3f * bite();  // a little bite at the start, then it sits
        v[i] = lp(raw) * shape * Envelope(t, 0.006f, seconds, release);
    }
    return v;
}

// A plucked chord tone for the arpeggio.
Voice Pluck(float freq, Timbre timbre) {
    // The length is fixed whatever the pattern's spacing, so plucks overlap when they come closer
    // together than 0.45 s.
    const float length = 0.45f;
    Voice v(static_cast<size_t>(length * kRate));
    float phase = 0;
    LowPass lp(3000);
    Decay shimmer(12.0f), sweep(18.0f), fade(7.5f);
    const float dt = freq / kRate;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        float raw = timbre == Timbre::Bell ? std::sin(kTwoPi * phase) + 0.25f * std::sin(kTwoPi * 4.0f * phase) * shimmer()
                                           : 0.6f * Saw(phase, dt) + 0.4f * Triangle(phase);
        const float closing = sweep();
        if (i % 32 == 0) lp.a = LowPass::Coefficient(900.0f + 3500.0f * closing);
        v[i] = lp(raw) * fade() * std::min(1.0f, t / 0.002f) * (1.0f - t / length);
    }
    return v;
}

// A soft sustained chord.
Voice Pad(const std::vector<float>& freqs, float seconds) {
    const float release = 0.35f;
    Voice v(static_cast<size_t>((seconds + release) * kRate));
    // Each tone gets two oscillators, one 0.4 % flat and one 0.4 % sharp, so index k belongs to
    // tone k / 2.
    std::vector<float> phases(freqs.size() * 2, 0.0f);
    // Spread starting phases keep the oscillators from peaking together. With the four tones
    // Render passes, the last starts at 7 * 0.137 = 0.959, still within one cycle.
    for (size_t k = 0; k < phases.size(); ++k) phases[k] = static_cast<float>(k) * 0.137f;
    LowPass lp(1600);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float sum = 0;
        for (size_t k = 0; k < phases.size(); ++k) {
            float f = freqs[k / 2] * (k % 2 ? 1.004f : 0.996f);
            phases[k] += f / kRate;
            if (phases[k] >= 1.0f) phases[k] -= 1.0f;
            sum += Triangle(phases[k]);
        }
        // Dividing by the oscillator count keeps the chord's level independent of how many tones
        // it has.
        v[i] = lp(sum / static_cast<float>(phases.size())) * Envelope(t, 0.25f, seconds, release);
    }
    return v;
}

// A bar's chord: its root (in the bass's octave) and whether it is minor.
struct Chord {
    int root;
    bool minor;
    // Returns a MIDI number, or -1 for holds, rests and unknown characters, which callers skip.
    // For "A2m" the root is 45, so '3' gives 48, '5' gives 52 and '7' gives 55; a major chord
    // would give 49 for '3'.
    int Tone(char degree) const {
        switch (degree) {
            case '1': case 'R': return root;
            case '3': return root + (minor ? 3 : 4);
            case '5': return root + 7;
            case '7': return root + 10;
            case '8': case 'O': return root + 12;
            case '9': return root + 14;
            default: return -1;
        }
    }
};

// One song: a tempo, a bar per chord, and the parts as patterns of sixteenth steps.
//  drums: per bar 16 characters; 'x' a hit, 'g' a ghost (quiet) hit, 'o' an open hat, '.' nothing.
//  bass, arpeggio: per bar 16 characters of chord degrees (1 3 5 7 8 9, R root, O octave), '-' holds
//    the note before, '.' rests.
//  lead: per bar 8 space-separated eighth notes ("A4", "C#5"), '-' holds, '.' rests.
struct Song {
    float bpm = 120;
    // At least one is needed: their count sets the loop's length, and Echo takes a remainder by
    // that length.
    std::vector<std::string> chords;  // "A2m", "F2", ...
    // A part may have fewer patterns than there are chords, in which case they repeat; an empty
    // part is silent.
    std::vector<std::string> kick, snare, hat, bass, arp, lead;
    Timbre bassTimbre = Timbre::Saw, leadTimbre = Timbre::Pulse, arpTimbre = Timbre::Saw;
    bool pad = false;
    float kickGain = 1.0f, snareGain = 0.8f, hatGain = 0.25f, bassGain = 0.7f, padGain = 0.3f, arpGain = 0.22f, leadGain = 0.4f;
    float echo = 0.3f;  // feedback of the lead's echo, three sixteenths behind
};

// Samples per sixteenth, and in a whole loop of `bars` bars.
float StepSamples(float bpm) { return kRate * 60.0f / bpm / 4.0f; }
// Rounds once for the whole loop, as a step is rarely a whole number of samples. At 100 bpm a step
// is 3307.5, so four bars make 64 * 3307.5 = 211680 samples, or 9.6 s.
size_t LoopSamples(float bpm, int bars) {
    return static_cast<size_t>(std::lround(StepSamples(bpm) * static_cast<float>(bars * kStepsPerBar)));
}

// Holds one loop of samples per bus. The lead has its own so that Echo can treat it alone. The
// order is all the Add calls, then Echo, then Mix.
class Loop {
public:
    Loop(float bpm, int bars) : step_(StepSamples(bpm)) {
        for (auto* bus : {&drums_, &bass_, &lead_, &chords_}) bus->assign(LoopSamples(bpm, bars), 0.0f);
    }
    size_t size() const { return drums_.size(); }
    float stepSeconds() const { return step_ / kRate; }
    // Rounds from the loop's start rather than adding up rounded steps. Steps of 3308 instead of
    // 3307.5 would be 32 samples late after 64 of them.
    size_t StepStart(int step) const { return static_cast<size_t>(std::lround(step_ * static_cast<float>(step))); }

    enum Bus { Drums, BassBus, LeadBus, ChordBus };
    // Wraps: a tail that runs past the loop's end sounds at its start.
    void Add(Bus bus, int step, const Voice& v, float gain) {
        std::vector<float>& b = Of(bus);
        const size_t n = b.size();
        // In a 211680-sample loop a snare on step 63 starts at 208373, so about 1985 of its 5292
        // samples land at the loop's beginning.
        size_t at = StepStart(step) % n;
        for (size_t i = 0; i < v.size(); ++i) {
            b[at] += v[i] * gain;
            if (++at == n) at = 0;
        }
    }

    // The lead's echo, settled around the loop so that it too joins end to start.
    void Echo(float feedback, int steps) {
        if (feedback <= 0.0f) return;
        const size_t n = lead_.size(), delay = StepStart(steps) % n;
        std::vector<float> wet(n, 0.0f);
        LowPass tone(2200);
        // On the first pass the opening samples read a wet tail that is still zero. Later passes
        // find the tail left at the loop's end, so the repeats settle into a cycle with no seam.
        // This needs a feedback below 1, or the repeats would not die away quickly.
        for (int pass = 0; pass < 4; ++pass)
            for (size_t i = 0; i < n; ++i) {
                const size_t from = i >= delay ? i - delay : i + n - delay;
                // lead_ stays dry until all passes are done, so the repeats grow only through wet
                // and are not counted twice. The filter makes each repeat duller than the one
                // before.
                wet[i] = tone(lead_[from] + wet[from] * feedback) * 0.98f;
            }
        for (size_t i = 0; i < n; ++i) lead_[i] += wet[i] * 0.55f;
    }

    std::vector<float> Mix() const {
        std::vector<float> out(size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = drums_[i] + bass_[i] + lead_[i] + chords_[i];
        // The floor keeps a silent loop from dividing by zero. Below, the peak maps to 1 and
        // quieter samples are lifted: one at half the peak becomes tanh(0.8) / tanh(1.6), about
        // 0.72.
        float peak = 1e-6f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        // A gentle saturation glues the parts and keeps the odd peak from dominating the level.
        for (float& v : out) v = std::tanh(1.6f * v / peak) / std::tanh(1.6f);
        return out;
    }

private:
    std::vector<float>& Of(Bus bus) {
        switch (bus) {
            case Drums: return drums_;
            case BassBus: return bass_;
            case LeadBus: return lead_;
            default: return chords_;
        }
    }
    float step_;  // samples per sixteenth
    std::vector<float> drums_, bass_, lead_, chords_;
};

std::string_view Bar(const std::vector<std::string>& part, size_t bar) {
    if (part.empty()) return {};
    // Two patterns over four bars play as 0, 1, 0, 1. The view points into the song, which must
    // outlive it.
    return part[bar % part.size()];
}

// Length in steps of the note at `at`, counting the holds after it.
int Held(std::string_view pattern, size_t at) {
    int n = 1;
    while (at + static_cast<size_t>(n) < pattern.size() && pattern[at + static_cast<size_t>(n)] == '-') ++n;
    return n;
}

void Drums(Loop& loop, int barStep, std::string_view pattern, const Voice& hit, const Voice* accent, float gain) {
    for (size_t s = 0; s < pattern.size() && s < kStepsPerBar; ++s) {
        const char c = pattern[s];
        const int step = barStep + static_cast<int>(s);
        // Hits on steps 2, 6, 10 and 14, halfway between beats, are a tenth louder. An 'o' is
        // dropped when no accent voice is given, as for kick and snare.
        if (c == 'x') loop.Add(Loop::Drums, step, hit, gain * (s % 4 == 2 ? 1.1f : 1.0f));
        else if (c == 'g') loop.Add(Loop::Drums, step, hit, gain * 0.35f);
        else if (c == 'o' && accent) loop.Add(Loop::Drums, step, *accent, gain * 0.9f);
    }
}

std::vector<std::int16_t> Render(const Song& song) {
    const int bars = static_cast<int>(song.chords.size());
    Loop loop(song.bpm, bars);
    const float step = loop.stepSeconds();
    const Voice kick = Kick(), snare = Snare(), hat = Hat(false), openHat = Hat(true);
    for (int bar = 0; bar < bars; ++bar) {
        const size_t b = static_cast<size_t>(bar);
        const int at = bar * kStepsPerBar;
        const std::string& name = song.chords[b];
        const bool minor = !name.empty() && name.back() == 'm';
        // The 'm' has to come off first, since NoteNumber rejects anything after the octave
        // digits.
        const Chord chord{NoteNumber(minor ? std::string_view(name).substr(0, name.size() - 1) : std::string_view(name)), minor};

        Drums(loop, at, Bar(song.kick, b), kick, nullptr, song.kickGain);
        Drums(loop, at, Bar(song.snare, b), snare, nullptr, song.snareGain);
        Drums(loop, at, Bar(song.hat, b), hat, &openHat, song.hatGain);

        const std::string_view bass = Bar(song.bass, b);
        for (size_t s = 0; s < bass.size(); ++s) {
            const int note = chord.Tone(bass[s]);
            if (note < 0) continue;
            // Sounding for 92 % of the written time leaves a small gap, so repeated notes stay
            // separate. At 100 bpm a step is 0.15 s, and a note of 6 steps sounds for 0.83 s
            // before its release.
            const float seconds = step * static_cast<float>(Held(bass, s)) * 0.92f;
            loop.Add(Loop::BassBus, at + static_cast<int>(s), Bass(Midi(note), seconds, song.bassTimbre), song.bassGain);
        }
        const std::string_view arp = Bar(song.arp, b);
        for (size_t s = 0; s < arp.size(); ++s) {
            const int note = chord.Tone(arp[s]);
            if (note < 0) continue;
            // Two octaves above the bass: a root of 45 is plucked as 69.
            loop.Add(Loop::ChordBus, at + static_cast<int>(s), Pluck(Midi(note + 24), song.arpTimbre), song.arpGain);
        }
        if (song.pad) {
            const std::vector<float> tones{Midi(chord.Tone('1') + 12), Midi(chord.Tone('3') + 12), Midi(chord.Tone('5') + 12),
                                           Midi(chord.Tone('8') + 12)};
            // The pad stops holding 0.3 s before the bar ends, but its release takes 0.35 s, so
            // neighbouring chords cross over by 0.05 s.
            loop.Add(Loop::ChordBus, at, Pad(tones, step * kStepsPerBar - 0.3f), song.padGain);
        }
        const auto lead = Tokens(Bar(song.lead, b));
        for (size_t e = 0; e < lead.size(); ++e) {
            const int note = NoteNumber(lead[e]);
            if (note < 0) continue;
            size_t holds = 1;
            while (e + holds < lead.size() && lead[e + holds] == "-") ++holds;
            // Lead tokens are eighths, so each counts two steps, both here and in the start
            // position below. "A5 - -" at 100 bpm sounds for 0.15 * 2 * 3 * 0.9 = 0.81 s.
            const float seconds = step * 2.0f * static_cast<float>(holds) * 0.9f;
            loop.Add(Loop::LeadBus, at + static_cast<int>(e) * 2, Lead(Midi(note), seconds, song.leadTimbre), song.leadGain);
        }
    }
    // Must follow the last bar, because the echo wraps around and the loop's end feeds its
    // beginning.
    loop.Echo(song.echo, 3);
    const std::vector<float> mixed = loop.Mix();
    // Mix keeps samples within about 1, so the scale below peaks near 17000 of the 32767
    // available; the clamp guards the conversion against rounding.
    std::vector<std::int16_t> pcm(mixed.size());
    // Music sits under the effects: a lower peak than theirs.
    for (size_t i = 0; i < mixed.size(); ++i) pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(mixed[i], -1.0f, 1.0f) * 17000.0f));
    return pcm;
}

// Four bars at 100 bpm, 9.6 s. The only song with a pad, so the only one whose padGain matters.
Song MenuSong() {
    Song s;
    s.bpm = 100;
    s.chords = {"C3", "A2m", "F2", "G2"};
    s.kick = {"x.......x..x....", "x.......x.......", "x.......x..x....", "x.......x...x.x."};
    s.snare = {"....x.......x...", "....x.......x..g", "....x.......x...", "....x.......x.gg"};
    s.hat = {"x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.o."};
    s.bass = {"R-----R-5---O-5-", "R-----R-5---3-5-", "R-----R-5---O-5-", "R-----R-5---O-7-"};
    s.arp = {"1.3.5.8.1.3.5.8.", "1.3.5.8.5.3.1.3."};
    s.lead = {"E5 - D5 C5 D5 - E5 G5", "A5 - - G5 E5 - - .", "F5 - E5 D5 C5 - A4 C5", "D5 - - - B4 - G4 ."};
    s.bassTimbre = Timbre::Soft;
    s.leadTimbre = Timbre::Soft;
    s.arpTimbre = Timbre::Bell;
    s.pad = true;
    s.kickGain = 0.8f;
    s.snareGain = 0.45f;
    s.hatGain = 0.14f;
    s.bassGain = 0.75f;
    s.arpGain = 0.16f;
    s.leadGain = 0.42f;
    s.padGain = 0.45f;
    s.echo = 0.35f;
    return s;
}

// Eight bars at 168 bpm: 128 steps of 1968.75 samples make 252000, about 11.4 s. The single hat
// pattern repeats in every bar and the four arpeggio patterns play twice.
Song FightSong() {
    Song s;
    s.bpm = 168;
    s.chords = {"A2m", "F2", "C3", "G2", "A2m", "F2", "G2", "E2"};
    s.kick = {"x...x...x...x...", "x...x...x...x...", "x...x...x...x...", "x...x...x...x.x.",
              "x...x...x...x...", "x...x...x...x...", "x...x...x...x...", "x...x...x.x.x.xx"};
    s.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x..g",
               "....x.......x...", "....x.......x...", "....x.......x...", "....x...x.x.xxxx"};
    s.hat = {"xxoxxxoxxxoxxxox"};
    s.bass = {"R-R-O-R-R-R-O-R-", "R-R-O-R-R-R-O-R-", "R-R-O-R-R-R-O-R-", "R-R-O-R-5-5-O-5-",
              "R-R-O-R-R-R-O-R-", "R-R-O-R-R-R-O-R-", "R-R-O-R-5-5-O-5-", "R-R-O-R-R-O-R-O-"};
    s.arp = {"..5...5...5...5.", "..5...5...5...5.", "..5...5...5...5.", "..5...5...5...58"};
    s.lead = {"A4 - C5 - E5 - A5 G5", "F5 - E5 - C5 - A4 -", "G4 - C5 - E5 - G5 -", "D5 - B4 - G4 - B4 D5",
              "E5 - - A5 - - G5 -", "F5 - - E5 - - C5 -", "D5 - B4 - D5 - G5 -", "G#5 - - - E5 - B4 -"};
    s.bassTimbre = Timbre::Saw;
    s.leadTimbre = Timbre::Pulse;
    s.arpTimbre = Timbre::Saw;
    s.kickGain = 1.0f;
    s.snareGain = 0.85f;
    s.hatGain = 0.2f;
    s.bassGain = 0.65f;
    s.arpGain = 0.16f;
    s.leadGain = 0.38f;
    s.echo = 0.28f;
    return s;
}

Song FightSongTwo() {
    Song s;
    s.bpm = 96;  // half time: the hats run in sixteenths, so it still rushes
    // Names without 'm' are major, so the '3' in the last bass bar, over A2, is 49, matching the
    // C#5 in the lead.
    s.chords = {"D3m", "Bb2", "C3", "A2"};
    s.kick = {"x.....x...x.....", "x.x...x...x..x..", "x.....x...x.....", "x.x...x...x.x.x."};
    s.snare = {"....x..g.g..x...", "....x..g....x..g", "....x..g.g..x...", "....x..g..g.x.xx"};
    s.hat = {"xxxxxxoxxxxxxxox", "xxxxxxoxxxxxxxxo"};
    s.bass = {"R--R--O-R--5--7-", "R--R--O-R--5--O-", "R--R--O-R--5--7-", "R--R--O-R-3-5-O-"};
    s.arp = {"1.5.8.5.1.5.8.5.", "1.5.8.5.9.8.5.3."};
    s.lead = {"D5 - F5 - A5 G5 F5 E5", "F5 - - D5 - - Bb4 -", "E5 - G5 - C6 - Bb5 A5", "A5 - - - C#5 - E5 -"};
    s.bassTimbre = Timbre::Saw;
    s.leadTimbre = Timbre::Saw;
    s.arpTimbre = Timbre::Bell;
    s.kickGain = 1.0f;
    s.snareGain = 0.9f;
    s.hatGain = 0.17f;
    s.bassGain = 0.75f;
    s.arpGain = 0.12f;
    s.leadGain = 0.34f;
    s.echo = 0.32f;
    return s;
}


// Builds the song's text but renders nothing, so it is cheap. The result equals the size of what
// Render returns, because Loop sizes its buses with the same call.
size_t Length(const Song& song) { return LoopSamples(song.bpm, static_cast<int>(song.chords.size())); }
}  // namespace

std::vector<std::int16_t> MenuTheme() { return Render(MenuSong()); }
std::vector<std::int16_t> FightTheme() { return Render(FightSong()); }
std::vector<std::int16_t> FightThemeTwo() { return Render(FightSongTwo()); }

// Each length must be taken from the same song as its theme above; a mismatch would give the clip
// a wrong playing time.
std::size_t MenuThemeLength() { return Length(MenuSong()); }
std::size_t FightThemeLength() { return Length(FightSong()); }
std::size_t FightThemeTwoLength() { return Length(FightSongTwo()); }

}  // namespace fs::music_synth
