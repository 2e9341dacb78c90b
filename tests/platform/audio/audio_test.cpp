#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/audio_worker.hpp"
#include "platform/core/log.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs {
namespace {

// The null backend: an audio system that opened no device.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        t.rt->AddSystem<AudioSystem>();
        t.frameSeconds = 0.05;
        source = &GameObject::Create("Speaker").AddComponent<AudioSource>();
    }
    test::TestRuntime t;
    AudioSource* source = nullptr;
};

TEST(AudioClips, EveryRecipeMakesAnAudibleClipOfAPlausibleLength) {
    for (std::string_view name : AudioClip::BuiltInNames()) {
        const AudioClip* clip = AudioClip::Named(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.01f) << name;
        EXPECT_LT(clip->length(), 12.0f) << name;
        int peak = 0;
        for (std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << name;
    }
    EXPECT_EQ(AudioClip::Named("thud"), AudioClip::Named("thud"));  // made once
    LogCapture log;
    EXPECT_EQ(AudioClip::Named("kazoo"), nullptr);
    EXPECT_TRUE(log.contains("\"kazoo\" does not exist"));
}

TEST(AudioClips, EachLengthIsKnownBeforeTheClipIsSynthesisedAndIsItsLengthAfter) {
    for (std::string_view name : AudioClip::BuiltInNames()) {
        const AudioClip* clip = AudioClip::Named(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_FALSE(clip->synthesized()) << name;
        const float promised = clip->length();
        EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(std::lround(promised * AudioClip::kFrequency))) << name;
        EXPECT_TRUE(clip->synthesized()) << name;
        EXPECT_EQ(clip->length(), promised) << name;
    }
}

TEST(AudioClips, AClipQueuedOnTheWorkerIsMadeOnceWhileReadersWait) {
    for (std::string_view name : AudioClip::BuiltInNames()) {
        const AudioClip* clip = AudioClip::Named(name);
        ASSERT_TRUE(RunOnAudioWorker([clip] { clip->samples(); }));
        ASSERT_TRUE(RunOnAudioWorker([clip] { clip->samples(); }));  // a second time makes nothing new
    }
    // Read while the worker works: each read waits for that clip, never sees it half made.
    for (std::string_view name : AudioClip::BuiltInNames()) {
        const AudioClip* clip = AudioClip::Named(name);
        const std::vector<std::int16_t>& samples = clip->samples();
        EXPECT_EQ(&samples, &clip->samples()) << name;
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(clip->length() * AudioClip::kFrequency))) << name;
    }
}

TEST(AudioDevice, ALoopNotYetSynthesisedStartsOnItsChannelOnceReady) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        test::TestRuntime t;
        AudioSystem& audio = t.rt->AddSystem<AudioSystem>();
        std::string note;
        ASSERT_TRUE(audio.OpenDevice(&note)) << note;
        // A recipe that takes as long as the test wants: the frames must run on while it works.
        static std::atomic<bool> finish{false};
        static const AudioClip slow("slow_loop", AudioClip::kFrequency, [] {
            while (!finish) std::this_thread::yield();
            return std::vector<std::int16_t>(AudioClip::kFrequency, 900);
        });
        AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.clip = &slow;
        source.loop = true;
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_LT(source.channel(), 0) << "no channel before the samples exist";
        t.Step(3);
        EXPECT_LT(source.channel(), 0);
        EXPECT_TRUE(source.isPlaying());
        finish = true;
        audio.WaitForLoops();  // for the synthesis and the conversion both
        ASSERT_GE(source.channel(), 0);
        EXPECT_TRUE(Mix_Playing(source.channel()));

        // A loop whose samples exist is still converted for the device aside, not in the frame.
        static const AudioClip made("made_loop", std::vector<std::int16_t>(4 * AudioClip::kFrequency, 700));
        AudioSource& third = GameObject::Create("Third").AddComponent<AudioSource>();
        third.clip = &made;
        third.loop = true;
        third.Play();
        EXPECT_LT(third.channel(), 0);
        EXPECT_TRUE(third.isPlaying());
        audio.WaitForLoops();
        ASSERT_GE(third.channel(), 0);
        EXPECT_TRUE(Mix_Playing(third.channel()));

        // A source stopped while its loop waits never starts it.
        static const AudioClip later("later_loop", AudioClip::kFrequency, [] { return std::vector<std::int16_t>(AudioClip::kFrequency, 900); });
        AudioSource& other = GameObject::Create("Other").AddComponent<AudioSource>();
        other.clip = &later;
        other.loop = true;
        other.Play();
        other.Stop();
        audio.WaitForLoops();
        t.Step();
        EXPECT_LT(other.channel(), 0);
        third.Stop();
        source.Stop();
    }
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, IsPlayingLastsTheClipsLengthOnTheEngineClock) {
    source->clip = AudioClip::Add("beep_half_second", std::vector<std::int16_t>(AudioClip::kFrequency / 2, 1000));
    ASSERT_FLOAT_EQ(source->clip->length(), 0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Time::timeScale = 0.0f;  // sound keeps real time: a frozen game does not hold a clip
    t.Step(9);               // 0.45 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.45f, 1e-4f);
    t.Step(1);               // 0.5 s: over
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    t.Step(30);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    source->clip = AudioClip::Add("beep_one_second", std::vector<std::int16_t>(AudioClip::kFrequency, 1000));
    source->Play();
    t.Step(10);  // 0.5 s
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    t.Step(40);  // paused for 2 s
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    t.Step(9);
    EXPECT_TRUE(source->isPlaying());
    t.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, MuteSilencesWithoutStopping) {
    source->clip = AudioClip::Named("music_menu");
    source->loop = true;
    source->Play();
    source->mute = true;
    t.Step(5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->EffectiveVolume(), 0.0f);
    source->mute = false;
    source->volume = 0.6f;
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.6f);
}

TEST_F(AudioTest, OneShotsCountAsPlayingAndStopCutsThem) {
    const AudioClip* hit = AudioClip::Named("slap");
    source->PlayOneShot(hit);
    EXPECT_TRUE(source->isPlaying());
    t.Step(static_cast<int>(std::ceil(hit->length() / 0.05f)) + 1);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(hit);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Runtime::System<AudioSystem>()->oneShotsPlayed(), 2);
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    GameObject& go = GameObject::Create("Music");
    go.SetActive(false);
    auto& music = go.AddComponent<AudioSource>();
    music.clip = AudioClip::Named("music_fight");
    music.loop = true;
    music.playOnAwake = true;
    EXPECT_FALSE(music.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    go.SetActive(false);
    EXPECT_FALSE(music.isPlaying());
}

}  // namespace
}  // namespace fs

namespace fs {
namespace {

// SDL's dummy driver is a real device that plays into nothing: the mixer path runs for real.
TEST(AudioMixer, TheMixerBackendKeepsTheSameSemantics) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TestRuntime t;
    AudioSystem& audio = t.rt->AddSystem<AudioSystem>();
    std::string note;
    ASSERT_TRUE(audio.OpenDevice(&note)) << note;
    EXPECT_TRUE(audio.hasDevice());
    t.frameSeconds = 0.05;
    auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.clip = AudioClip::Named("coin");
    source.Play();
    source.PlayOneShot(AudioClip::Named("click"));
    EXPECT_TRUE(source.isPlaying());
    source.mute = true;
    t.Step(2);
    EXPECT_TRUE(source.isPlaying());
    t.Step(static_cast<int>(source.clip->length() / 0.05f) + 1);
    EXPECT_FALSE(source.isPlaying());
    source.loop = true;
    source.Play();
    source.Pause();
    source.UnPause();
    t.Step(40);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace fs

namespace fs {
namespace {

// The app coming back resumes only what was playing; headphones pulled out mid-fight close the mixer
// and open it again, a looping track goes on, nothing breaks; a device arriving while none is open
// is taken up.
TEST(AudioMixer, ComingBackAndDevicesComingAndGoingKeepWhatPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TestRuntime t;
    AudioSystem& audio = t.rt->AddSystem<AudioSystem>();
    audio.OnDeviceAdded();  // nothing asked for sound yet: stays silent
    EXPECT_FALSE(audio.hasDevice());
    std::string note;
    ASSERT_TRUE(audio.OpenDevice(&note)) << note;
    t.frameSeconds = 0.05;
    auto& music = GameObject::Create("Music").AddComponent<AudioSource>();
    music.clip = AudioClip::Named("coin");
    music.loop = true;
    music.Play();
    audio.WaitForLoops();  // the loop sounding now rather than once made ready aside
    auto& shot = GameObject::Create("Shot").AddComponent<AudioSource>();
    shot.clip = AudioClip::Named("click");
    shot.Play();
    t.Step(1);

    // Leaving the window and coming back resumes the sounds, but not one the game had paused.
    music.Pause();
    audio.OnApplicationPause(true);
    audio.OnApplicationPause(false);
    EXPECT_EQ(Mix_Paused(music.channel()), 1);
    music.UnPause();
    EXPECT_EQ(Mix_Paused(music.channel()), 0);

    audio.OnDeviceRemoved();
    EXPECT_TRUE(audio.hasDevice());  // the dummy device is always there to fall back on
    EXPECT_TRUE(music.isPlaying());
    audio.WaitForLoops();  // converted again for the new device
    EXPECT_GE(music.channel(), 0);
    EXPECT_EQ(Mix_Playing(music.channel()), 1);
    t.Step(3);
    shot.Play();  // new sounds play on the reopened mixer
    EXPECT_GE(shot.channel(), 0);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace fs
