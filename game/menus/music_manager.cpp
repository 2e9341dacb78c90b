#include "game/menus/music_manager.hpp"

#include <cstdint>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/random.hpp"
#include "platform/core/runtime.hpp"

namespace fs {

namespace {
// The pick has a generator of its own, seeded from the game's: which track plays never shifts the
// random numbers a fight draws, yet a run with the same seed hears the same tracks.
int PickTrack(int count) {
    static std::uint64_t state = 0;
    static const bool hooked = [] {
        Runtime::OnShutdown([] { state = 0; });
        return true;
    }();
    (void)hooked;
    if (state == 0) state = Random::seed() * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(count));
}
}  // namespace

void MusicManager::OnEnable() { Instance = this; }

void MusicManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void MusicManager::PlayRandomBackground() {
    if (!admusicBG) return;
    admusicBG->Stop();
    if (clipsBG.empty()) return;
    admusicBG->clip = clipsBG[static_cast<size_t>(PickTrack(static_cast<int>(clipsBG.size())))];
    admusicBG->loop = true;
    admusicBG->Play();
}

void MusicManager::StopBackground() {
    if (admusicBG) admusicBG->Stop();
}

void MusicManager::PlayCountTick() {
    if (!adCountTime) return;
    adCountTime->Stop();
    adCountTime->Play();
}

void RegisterMusicReadouts() {
    Inspector::Field("MusicManager.track", Inspector::Member<MusicManager>([](MusicManager& m) {
        return m.admusicBG && m.admusicBG->clip ? m.admusicBG->clip->name() : std::string();
    }));
    Inspector::Field("MusicManager.playing", Inspector::Member<MusicManager>([](MusicManager& m) {
        return m.admusicBG && m.admusicBG->isPlaying();
    }));
    // What the player hears of the track: 0 while it or the music is muted.
    Inspector::Field("MusicManager.volume", Inspector::Member<MusicManager>([](MusicManager& m) {
        return m.admusicBG ? m.admusicBG->EffectiveVolume() : 0.0f;
    }));
}

}  // namespace fs
