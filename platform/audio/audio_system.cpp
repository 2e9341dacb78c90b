#include "platform/audio/audio_system.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <memory>

#if defined(__unix__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_worker.hpp"
#include "platform/core/log.hpp"
#ifdef FLAILSTICK_MIXER_LIBRARY
#include "platform/core/late_library.hpp"
#endif

namespace fs {

namespace {
constexpr int kChannels = 32;

// The mixer's functions the game calls.
#define FS_MIXER_FUNCTIONS(X)                                                                                        \
    X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannel) \
    X(Mix_HaltChannel) X(Mix_Volume) X(Mix_Pause) X(Mix_Resume) X(Mix_Playing)

struct Mixer {
#define FS_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    FS_MIXER_FUNCTIONS(FS_MIXER_POINTER)
#undef FS_MIXER_POINTER
};

// The mixer, or null with the reason in `error` when it cannot be had. Where the mixer is a
// library of its own (FLAILSTICK_MIXER_LIBRARY names it), it is opened by the first sound device
// to open: a run without sound never loads it, nor the decoders and synthesisers it pulls in.
const Mixer* TheMixer(std::string* error) {
#ifdef FLAILSTICK_MIXER_LIBRARY
    static std::string why;
    static const Mixer* const loaded = [] {
        static LateLibrary library(FLAILSTICK_MIXER_LIBRARY);
        static Mixer m;
        bool all = library.Open(&why);
#define FS_MIXER_BIND(name) all = all && library.Bind(m.name, #name, &why);
        FS_MIXER_FUNCTIONS(FS_MIXER_BIND)
#undef FS_MIXER_BIND
        return all ? &m : nullptr;
    }();
    if (!loaded && error) *error = why;
    return loaded;
#else
    (void)error;
    static const Mixer linked = [] {
        Mixer m;
#define FS_MIXER_LINK(name) m.name = &::name;
        FS_MIXER_FUNCTIONS(FS_MIXER_LINK)
#undef FS_MIXER_LINK
        return m;
    }();
    return &linked;
#endif
}

// The mixer, once a device has opened it.
const Mixer& Mix() { return *TheMixer(nullptr); }

void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v & 0xffff));
    Put16(b, static_cast<std::uint16_t>(v >> 16));
}

// The clip as a WAV image, so that SDL_mixer converts it to the device's format on loading.
std::vector<std::uint8_t> WavImage(const AudioClip& clip) {
    const auto& s = clip.samples();
    std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + data);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, static_cast<std::uint32_t>(clip.frequency()));
    Put32(b, static_cast<std::uint32_t>(clip.frequency() * 2));
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    for (std::int16_t v : s) Put16(b, static_cast<std::uint16_t>(v));
    return b;
}
}  // namespace

AudioSystem::~AudioSystem() {
    CloseDevice();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::CloseDevice() {
    if (!open_) return;
    Mix().Mix_HaltChannel(-1);
    WaitForMakers();
    for (auto& [clip, chunk] : chunks_) Mix().Mix_FreeChunk(chunk);
    chunks_.clear();  // converted for the old device's format
    Mix().Mix_CloseAudio();
    owners_.assign(owners_.size(), nullptr);
    open_ = false;
}

void AudioSystem::OnDeviceAdded() {
    if (!wanted_ || open_) return;
    std::string note;
    if (OpenDevice(&note)) Log::Info("a sound device appeared; sound is on");
}

void AudioSystem::OnDeviceRemoved() {
    if (!wanted_ || !open_) return;
    // The sources whose loops were sounding, to start again once the mixer is back.
    std::vector<Ref<AudioSource>> loops;
    for (auto& owner : owners_)
        if (owner && owner->isPlaying() && owner->loop && owner->channel_ >= 0 && Owns(*owner, owner->channel_)) loops.push_back(owner);
    CloseDevice();
    for (auto& l : loops) l->channel_ = -1;
    std::string note;
    if (!OpenDevice(&note)) {
        Log::Info("the sound device went away; ", note);
        return;
    }
    for (auto& l : loops)
        if (l && l->clip) l->channel_ = PlayChannel(*l, *l->clip, true);
}

namespace {
// On a desktop without a sound card, the sound libraries below SDL print a screenful of their own
// complaints while SDL probes them. The outcome is reported in one line of ours instead.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__) && !defined(__ANDROID__)
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__) && !defined(__ANDROID__)
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

bool AudioSystem::OpenDevice(std::string* note) {
    if (open_) return true;
    std::string why;
    if (!TheMixer(&why)) {
        if (note) *note = "no sound mixer (" + why + "); playing silently";
        return false;
    }
    wanted_ = true;
    int started = 0;
    {
        QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (started != 0) {
        if (note) *note = std::string("no sound device (") + SDL_GetError() + "); playing silently";
        return false;
    }
    // Opened once per run; a reopen after a device change keeps it.
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = true;
    int mixer = 0;
    {
        QuietStderr quiet;
        mixer = Mix().Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    }
    if (mixer != 0) {
        if (note) *note = std::string("the sound device did not open (") + Mix_GetError() + "); playing silently";
        // SDL's audio stays up, so that a device plugged in later is heard of (OnDeviceAdded).
        return false;
    }
    Mix().Mix_AllocateChannels(kChannels);
    owners_.assign(kChannels, nullptr);
    scales_.assign(kChannels, 1.0f);
    open_ = true;
    return true;
}

namespace {
// The clip converted for the open device. Touches nothing the mixing or the channels use, so it
// may run on any thread while the device is open.
Mix_Chunk* MakeChunk(const AudioClip& clip) {
    std::vector<std::uint8_t> wav = WavImage(clip);
    return Mix().Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}
}  // namespace

Mix_Chunk* AudioSystem::Chunk(const AudioClip& clip) {
    if (Ready(clip)) return chunks_[&clip];
    // One being made aside is waited for rather than made twice.
    if (auto it = making_.find(&clip); it != making_.end()) return TakeIn(it);
    Mix_Chunk* chunk = MakeChunk(clip);
    chunks_[&clip] = chunk;
    return chunk;
}

bool AudioSystem::MakeReadyAside(const AudioClip& clip) {
    if (chunks_.count(&clip) || making_.count(&clip)) return true;
    auto made = std::make_shared<std::promise<Mix_Chunk*>>();
    std::future<Mix_Chunk*> ready = made->get_future();
    if (!RunOnAudioWorker([made, &clip] { made->set_value(MakeChunk(clip)); })) return false;
    making_.emplace(&clip, std::move(ready));
    return true;
}

bool AudioSystem::Ready(const AudioClip& clip) {
    if (chunks_.count(&clip)) return true;
    auto it = making_.find(&clip);
    if (it == making_.end() || it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    TakeIn(it);
    return true;
}

Mix_Chunk* AudioSystem::TakeIn(std::unordered_map<const AudioClip*, std::future<Mix_Chunk*>>::iterator making) {
    Mix_Chunk* chunk = chunks_[making->first] = making->second.get();
    making_.erase(making);
    return chunk;
}

void AudioSystem::WaitForMakers() {
    while (!making_.empty()) TakeIn(making_.begin());
}

void AudioSystem::WaitForLoops() {
    WaitForMakers();
    StartReadyLoops();
}

bool AudioSystem::Owns(const AudioSource& owner, int channel) const {
    return channel >= 0 && channel < static_cast<int>(owners_.size()) && owners_[static_cast<size_t>(channel)].get() == &owner;
}

int AudioSystem::PlayChannel(AudioSource& owner, const AudioClip& clip, bool loop, float scale) {
    if (!open_) return -1;
    // A loop (music) not ready yet is made aside and starts once it is, rather than stall the
    // frame; anything else is short, and made now if it has to be.
    if (loop && !Ready(clip) && MakeReadyAside(clip)) {
        waiting_.push_back({&owner, &clip, scale});
        return -1;
    }
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    int ch = Mix().Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: this sound is dropped
    // The scale is kept apart from the owner's volume, so a sound started while muted comes back
    // at its own level when unmuted.
    scales_[static_cast<size_t>(ch)] = scale;
    Mix().Mix_Volume(ch, static_cast<int>(owner.EffectiveVolume() * scale * masterVolume * MIX_MAX_VOLUME));
    owners_[static_cast<size_t>(ch)] = &owner;
    return ch;
}

void AudioSystem::StopChannel(AudioSource& owner, int channel) {
    if (!open_ || !Owns(owner, channel)) return;
    Mix().Mix_HaltChannel(channel);
    owners_[static_cast<size_t>(channel)] = nullptr;
}

void AudioSystem::PauseChannel(AudioSource& owner, int channel, bool paused) {
    if (!open_ || !Owns(owner, channel)) return;
    if (paused) Mix().Mix_Pause(channel);
    else Mix().Mix_Resume(channel);
}

void AudioSystem::OnFrameEnd() {
    StartReadyLoops();
    RefreshVolumes();
}

void AudioSystem::StartReadyLoops() {
    for (size_t i = 0; i < waiting_.size();) {
        WaitingLoop& w = waiting_[i];
        AudioSource* owner = w.owner.get();
        // A source that stopped, moved to another clip or went away no longer wants this loop; a
        // paused one still does.
        const bool wanted = owner && owner->clip == w.clip && owner->channel_ < 0 && owner->state_ != AudioSource::State::Stopped;
        if (wanted && (!Ready(*w.clip) || owner->state_ == AudioSource::State::Paused)) {
            ++i;
            continue;
        }
        const WaitingLoop ready = w;
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        if (wanted) owner->channel_ = PlayChannel(*owner, *ready.clip, true, ready.scale);
    }
}

void AudioSystem::RefreshVolumes() {
    if (!open_) return;
    // Follow volume and mute changes, and free channels whose sound ended.
    for (int ch = 0; ch < kChannels; ++ch) {
        auto& owner = owners_[static_cast<size_t>(ch)];
        if (!owner) continue;
        if (!Mix().Mix_Playing(ch)) {
            owner = nullptr;
            continue;
        }
        float v = owner->EffectiveVolume() * scales_[static_cast<size_t>(ch)] * masterVolume;
        Mix().Mix_Volume(ch, static_cast<int>(v * MIX_MAX_VOLUME));
    }
}

void AudioSystem::OnApplicationPause(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix().Mix_Pause(-1);
        return;
    }
    // Coming back resumes what the game itself had not paused (the music of a paused fight stays quiet).
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto& owner = owners_[static_cast<size_t>(ch)];
        if (!owner || !owner->isPaused() || owner->channel() != ch) Mix().Mix_Resume(ch);
    }
}

}  // namespace fs
