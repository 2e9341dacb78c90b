// The settings: the switches and where they reach (every source, in every scene), the option
// buttons, the joystick side panel, the speed slider, the music player, and the music itself,
// on the manual clock.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "content/content.hpp"
#include "content/fight/fight_scene.hpp"
#include "content/fighters/fighters_content.hpp"
#include "content/menus/options_screen.hpp"
#include "game/camera/sound_manager.hpp"
#include "game/menus/music_manager.hpp"
#include "game/menus/settings.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_groups.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/render/camera.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/run/scenario_runner.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_factory.hpp"
#include "tests/platform/core/test_runtime.hpp"

using namespace fs;

namespace {

// The options screen on a canvas of its own with the menu's music objects: the settings as the
// menu has them, without the rest of the menu.
void BuildOptionsScene() {
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.AddComponent<Camera>();
    camGo.transform().SetPosition({0, 0, -10});
    GameObject& canvas = ui::CreateCanvas("Menu");
    GameObject& screen = ui::CreateElement(canvas.transform(), "GUIOptions", ui::kCenter, {}, {0, 0});
    ui::RectOf(screen).Stretch();
    // The tests look up controls this call builds by object name ("OptionMusic", "Joystick",
    // "Speed"), so renaming one there breaks the lookups here.
    BuildOptionsScreen(screen.transform());
    // MenuMusic and MenuTick dereference MusicManager::Instance without a check, so a scene used
    // with them needs these music objects.
    BuildMenuAudio();
}

// The strings load before the scenes are registered, and a failed load returns false with its
// reason in error, which Game prints when no session came up. "Elsewhere" has no music objects or
// settings of its own, so a test can see what still holds after leaving the options.
ContentHooks SettingsContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string& dir, std::string& error) {
        if (!Strings::Load(dir + "/data/strings.json", error)) return false;
        SceneManager::Register("Options", [](Scene&) { BuildOptionsScene(); });
        SceneManager::Register("Elsewhere", [](Scene&) { GameObject::Create("Nothing"); });
        return true;
    };
    return hooks;
}

// The tests construct Game first, then save preferences, then call Open, because the scene takes
// its state from what is saved by then. The session check is an EXPECT since GoogleTest's fatal
// assertions cannot be used in a constructor; a failure is recorded and the test body still runs.
struct Game : HeadlessGame {
    Game() : HeadlessGame(SettingsContent(), FLAILSTICK_CONTENT_DIR) { EXPECT_TRUE(session()) << error(); }
    // Builds the options scene from the preferences saved so far.
    void Open() { Frames(1); }
};

// Stores whole numbers only. The speed factor is a float, so its test calls SetFloat and
// Preferences::Save itself.
void Save(const char* key, int value) {
    Preferences::SetInt(key, value);
    Preferences::Save();
}

// A missing object is reported with its path before the null pointer is dereferenced, so the log
// names the culprit. ASSERT_NE cannot replace the EXPECT here, because it needs a function
// returning void.
GameObject& Named(std::string_view path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return *go;
}
template <typename T>
T& Part(std::string_view path) {
    T* c = Named(path).GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
}
AudioSource& MenuMusic() { return *MusicManager::Instance->admusicBG; }
AudioSource& MenuTick() { return *MusicManager::Instance->adCountTime; }

// Reads the object's own active flag and does not look at its parents, so a control can count as
// shown inside a hidden panel. An empty reference counts as not shown.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// ---- the music itself ---------------------------------------------------------------------------

int LargestStep(const std::vector<std::int16_t>& s) {
    int largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

// Normalised dot product over the length of the shorter clip: 1 for the same waveform at any
// level, -1 for an inverted one, near 0 for unrelated ones. With b twice a, ab is 2aa and bb is
// 4aa, so the result is 2aa / sqrt(4aa * aa) = 1. A silent input divides zero by zero and gives
// NaN, which fails the "less than" check below.
double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

}  // namespace

TEST(Music, EveryTrackLoopsWithoutAClick) {
    for (const char* name : {"music_menu", "music_fight", "music_fight_2"}) {
        const AudioClip* clip = AudioClip::Named(name);
        ASSERT_NE(clip, nullptr) << name;
        const auto& s = clip->samples();
        const int seam = std::abs(s.front() - s.back());
        // The wrap from end to start is held to the steepest step the track already contains, so
        // the limit follows the material. With a largest inner step of 900, a seam of 700 passes
        // and one of 1200 fails.
        EXPECT_LE(seam, LargestStep(s)) << name << ": the jump from the last sample back to the first";
        // Whole seconds of music, at a level that sits under the effects and never clips.
        EXPECT_GT(clip->length(), 6.0f) << name;
        int peak = 0;
        // Widening to int first lets -32768 become 32768, which then fails the upper limit below
        // like any other sample that is too loud.
        for (std::int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 12000) << name;
        EXPECT_LT(peak, 32000) << name;
    }
}

TEST(Music, TheFightDrawsFromTwoTracksThatSoundDifferent) {
    Game g;
    g.Open();
    BuildFightAudio();
    // Fetched only after BuildFightAudio, because the instance has to be the fight's player by
    // now; the name checks below would catch the menu's track still being in its list.
    MusicManager& fight = *MusicManager::Instance;
    ASSERT_GE(fight.clipsBG.size(), 2u);
    // The set drops repeats, so equal sizes mean that no track is listed twice. A repeat would
    // also make the count of heard names below fall short.
    const std::set<const AudioClip*> distinct(fight.clipsBG.begin(), fight.clipsBG.end());
    EXPECT_EQ(distinct.size(), fight.clipsBG.size());
    const AudioClip& a = *fight.clipsBG[0];
    const AudioClip& b = *fight.clipsBG[1];
    EXPECT_NE(a.name(), "music_menu");
    EXPECT_NE(b.name(), "music_menu");
    EXPECT_GT(std::fabs(a.length() - b.length()), 0.5f) << "a different tempo or form";
    // The absolute value matters: an inverted copy of the same piece would correlate at -1 and
    // slip under a plain upper limit.
    EXPECT_LT(std::fabs(Correlation(a.samples(), b.samples())), 0.2) << "not the same piece";
    std::set<std::string> heard;
    // Forty draws keep a random miss out of the question: with two tracks and even odds, the
    // chance of hearing just one of them is 2 * 0.5^40, or 1 in 2^39.
    for (int i = 0; i < 40; ++i) {
        fight.PlayRandomBackground();
        heard.insert(fight.admusicBG->clip->name());
    }
    EXPECT_EQ(heard.size(), fight.clipsBG.size()) << "the random pick reaches every track";
}

TEST(Music, ARunWithoutASoundDeviceSynthesisesNoneOfIt) {
    Game g;
    g.Open();
    // Both ways of starting a sound are used, a looped track and a one-shot, and then frames run,
    // so that the check on the clips has something to catch.
    MusicManager::Instance->PlayRandomBackground();
    MenuTick().PlayOneShot(MenuTick().clip);
    g.Frames(30);
    // Shows that the music counts as playing even here. Without this, the loop below would pass
    // just as well if nothing had been started.
    ASSERT_TRUE(MenuMusic().isPlaying());
    for (std::string_view name : AudioClip::BuiltInNames())
        EXPECT_FALSE(AudioClip::Named(name)->synthesized()) << name;
}

// ---- the music player ---------------------------------------------------------------------------

TEST(MusicManager, OneTrackAlwaysPlaysAndEachOfThreeCanBeDrawnLooped) {
    Game g;
    g.Open();
    MusicManager& music = *MusicManager::Instance;
    const AudioClip* menu = AudioClip::Named("music_menu");
    struct Case {
        std::vector<const AudioClip*> clips;
    };
    // The list of one is the edge case where the same clip is drawn every time and must still
    // start, loop and keep playing. The list of three shows the range of the draw.
    const Case cases[] = {{{menu}}, {{menu, AudioClip::Named("music_fight"), AudioClip::Named("music_fight_2")}}};
    for (const Case& c : cases) {
        music.clipsBG = c.clips;
        std::set<const AudioClip*> drawn;
        // With three tracks and even odds, the chance that sixty draws leave one out is about 3 *
        // (2/3)^60, below one in ten billion.
        for (int i = 0; i < 60; ++i) {
            music.PlayRandomBackground();
            ASSERT_TRUE(MenuMusic().isPlaying());
            EXPECT_TRUE(MenuMusic().loop);
            drawn.insert(MenuMusic().clip);
        }
        // Comparing whole sets checks both directions: each listed clip was drawn, and nothing
        // outside the list was.
        EXPECT_EQ(drawn, std::set<const AudioClip*>(c.clips.begin(), c.clips.end()));
    }
    g.Seconds(30);
    EXPECT_TRUE(MenuMusic().isPlaying()) << "a looped track outlasts its length";
    music.StopBackground();
    EXPECT_FALSE(MenuMusic().isPlaying());
}

TEST(MusicManager, TheTickRestartsFromItsStart) {
    Game g;
    g.Open();
    MusicManager& music = *MusicManager::Instance;
    ASSERT_EQ(MenuTick().clip, AudioClip::Named("tick"));
    music.PlayCountTick();
    // The tick has to move off zero first; otherwise the second call could do nothing and the time
    // check at the end would still pass.
    g.Frames(2);
    EXPECT_GT(MenuTick().time(), 0.0f);
    music.PlayCountTick();
    EXPECT_TRUE(MenuTick().isPlaying());
    // Exact zero is right because no frame runs between the restart and this line, so the clock
    // has not advanced.
    EXPECT_EQ(MenuTick().time(), 0.0f);
}

// ---- applying the switches ----------------------------------------------------------------------

TEST(MusicAndSoundMan, WithNothingSavedEveryOptionShowsOffAndEverythingIsSilent) {
    Game g;
    // Set to the opposite of the expected result, so the final check proves that applying the
    // settings wrote the flag.
    GameState::isVibration = true;
    g.Open();
    MusicAndSoundMan::Instance->ApplyAudioSettings();
    for (const char* option : {"OptionMusic", "OptionSound", "OptionVibration"}) {
        OptionChil& o = Part<OptionChil>(option);
        EXPECT_FALSE(o.isOn) << option;
        EXPECT_FALSE(Shown(o.go_On)) << option;
        EXPECT_TRUE(Shown(o.go_Off)) << option;
    }
    // Pins the number of collected sources, since the loop on the next line would pass without
    // checking anything on an empty list.
    ASSERT_EQ(MusicAndSoundMan::Instance->AD.size(), 2u);
    for (const Ref<AudioSource>& s : MusicAndSoundMan::Instance->AD) EXPECT_TRUE(s->mute) << s->gameObject().name();
    EXPECT_FALSE(GameState::isVibration);
}

TEST(MusicAndSoundMan, EachSwitchMutesItsOwnKindOfSourceWhereverItLives) {
    struct Case {
        int music, sound;
    };
    // All four combinations run, so a switch that also moved the other kind of source would fail
    // in one of the mixed cases. Each round has its own Game and saves both keys.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        Game g;
        Save(PrefKeys::Music, c.music);
        Save(PrefKeys::Sound, c.sound);
        g.Open();
        MusicAndSoundMan& man = *MusicAndSoundMan::Instance;
        man.ApplyAudioSettings();
        EXPECT_EQ(man.isMusic, c.music == 1);
        EXPECT_EQ(man.isSound, c.sound == 1);
        EXPECT_EQ(MenuMusic().mute, c.music == 0);
        EXPECT_EQ(MenuTick().mute, c.sound == 0);

        // Sources it never collected follow the same switches by their tag, here and in a later
        // scene, and one made after the switches were applied too.
        g.Load("Elsewhere");
        GameObject& radio = GameObject::Create("Radio");
        // The tag alone makes this source follow the music switch. The "Bang" source below gets no
        // tag and so falls under the sound switch.
        radio.SetTag(MusicTag);
        AudioSource& song = radio.AddComponent<AudioSource>();
        AudioSource& bang = GameObject::Create("Bang").AddComponent<AudioSource>();
        // Comparing two conditions tests both directions at once: the volume must be zero when the
        // switch is off and must not be zero when it is on.
        EXPECT_EQ(song.EffectiveVolume() == 0.0f, c.music == 0) << c.music << c.sound;
        EXPECT_EQ(bang.EffectiveVolume() == 0.0f, c.sound == 0) << c.music << c.sound;
    }
}

TEST(MusicAndSoundMan, ASourceInactiveAtEnableIsNotCollectedYetStaysSilentWhenItPlays) {
    Game g;
    Save(PrefKeys::Music, 1);
    Save(PrefKeys::Sound, 0);
    g.Open();
    GameObject& root = GameObject::Create("Speakers");
    GameObject& on = GameObject::Create("On", &root.transform());
    AudioSource& heard = on.AddComponent<AudioSource>();
    GameObject& off = GameObject::Create("Off", &root.transform());
    AudioSource& later = off.AddComponent<AudioSource>();
    // Must come before the manager is added. Adding it to an active object enables it at once, and
    // that is when it gathers its sources, so a later SetActive(false) would leave this one in AD.
    off.SetActive(false);
    MusicAndSoundMan& man = root.AddComponent<MusicAndSoundMan>();
    ASSERT_EQ(man.AD.size(), 1u);
    EXPECT_EQ(man.AD[0].get(), &heard);
    man.ApplyAudioSettings();
    EXPECT_TRUE(heard.mute);
    EXPECT_FALSE(later.mute) << "not collected: its own mute is left alone";
    off.SetActive(true);
    later.clip = AudioClip::Named("slap");
    later.Play();
    // The source's own mute is still false here, so the silence can come only from the group the
    // sound switch controls. That is what covers sources missing from AD.
    EXPECT_EQ(later.EffectiveVolume(), 0.0f) << "the sound switch still holds for it";
}

TEST(AudioGroups, ATagOfItsOwnOverridesTheRestAndARuntimeEndClearsThem) {
    {
        test::TestRuntime t;
        Tags::Register("Voice");
        Tags::Register("Drum");
        GameObject& voice = GameObject::Create("Voice");
        voice.SetTag("Voice");
        AudioSource& v = voice.AddComponent<AudioSource>();
        GameObject& drum = GameObject::Create("Drum");
        drum.SetTag("Drum");
        AudioSource& d = drum.AddComponent<AudioSource>();
        AudioSource& plain = GameObject::Create("Plain").AddComponent<AudioSource>();
        v.volume = d.volume = plain.volume = 0.8f;

        // The rest means the tags with no mute setting of their own. Voice is given one on the
        // next line and stays audible, while Drum and the untagged source follow the rest and go
        // silent.
        AudioGroups::SetRestMuted(true);
        AudioGroups::SetMuted("Voice", false);
        EXPECT_FLOAT_EQ(v.EffectiveVolume(), 0.8f);
        EXPECT_EQ(d.EffectiveVolume(), 0.0f);
        EXPECT_EQ(plain.EffectiveVolume(), 0.0f);
        AudioGroups::SetRestMuted(false);
        AudioGroups::SetVolume("Drum", 0.5f);
        // The group's volume multiplies the source's own: 0.8 * 0.5 = 0.4. The untagged source has
        // no group volume and stays at 0.8.
        EXPECT_FLOAT_EQ(d.EffectiveVolume(), 0.4f);
        EXPECT_FLOAT_EQ(plain.EffectiveVolume(), 0.8f);
        // A mute wins over the group volume of 0.5 set just before, giving zero and not a quieter
        // level.
        AudioGroups::SetMuted("Drum", true);
        EXPECT_EQ(d.EffectiveVolume(), 0.0f);
        // Leaves the rest muted, and Drum both muted and at half volume, when this runtime ends.
        // The checks on the next runtime would prove nothing if the state were already at its
        // defaults.
        AudioGroups::SetRestMuted(true);
        EXPECT_TRUE(AudioGroups::IsMuted("Untagged"));
    }
    test::TestRuntime next;
    EXPECT_FALSE(AudioGroups::IsMuted("Untagged"));
    EXPECT_FALSE(AudioGroups::IsMuted("Drum"));
    EXPECT_EQ(AudioGroups::Gain("Drum"), 1.0f);
}

// SDL's dummy driver is a real device that plays into nothing: the mixer's channels are real.
TEST(AudioGroups, AMuteSilencesTheMixerChannelAtOnceAndUnmutingRestoresItsLevel) {
    // Has to be set before OpenDevice, because SDL looks at this variable when it picks its audio
    // driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        test::TestRuntime t;
        AudioSystem& audio = t.rt->AddSystem<AudioSystem>();
        std::string note;
        ASSERT_TRUE(audio.OpenDevice(&note)) << note;
        AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.clip = AudioClip::Named("music_fight");
        source.loop = true;
        source.volume = 0.5f;
        AudioGroups::SetRestMuted(true);
        source.Play();
        audio.WaitForLoops();  // the loop's sound made ready aside, and started
        source.PlayOneShot(AudioClip::Named("coin"), 0.5f);
        // Mix_Volume takes channel -1 to mean all channels, so without a real channel the checks
        // below would not read this source's level. The volume argument of -1 only queries and
        // changes nothing.
        ASSERT_GE(source.channel(), 0);
        EXPECT_EQ(Mix_Volume(source.channel(), -1), 0) << "started silent";
        AudioGroups::SetRestMuted(false);  // no frame in between
        // The source's volume of 0.5 gives half of the mixer's maximum. The one-shot's own 0.5
        // must not leak into the loop's channel, which would then read a quarter.
        EXPECT_EQ(Mix_Volume(source.channel(), -1), MIX_MAX_VOLUME / 2);
        AudioGroups::SetRestMuted(true);
        EXPECT_EQ(Mix_Volume(source.channel(), -1), 0);
        source.Stop();
    }
    // Comes after the inner scope, so the runtime and its audio system are gone before the driver
    // choice is withdrawn for later tests.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(Vibration, TheSwitchSetsTheFightFlagWhenAppliedAndWhenToggled) {
    struct Case {
        int saved;  // -1: nothing saved
        bool on;
    };
    // With 1 saved, applying gives true, and the click then gives false and stores 0. With 0 or
    // nothing saved, applying gives false, and the click gives true and stores 1.
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
        Game g;
        if (c.saved >= 0) Save(PrefKeys::Vibration, c.saved);
        // Starts from the wrong value, so a pass means the apply step really set the flag.
        GameState::isVibration = !c.on;
        g.Open();
        MusicAndSoundMan::Instance->ApplyAudioSettings();
        EXPECT_EQ(GameState::isVibration, c.on) << c.saved;
        Part<OptionChil>("OptionVibration").OnClickButton();
        EXPECT_EQ(GameState::isVibration, !c.on) << c.saved;
        EXPECT_EQ(Preferences::GetInt(PrefKeys::Vibration), c.on ? 0 : 1);
    }
}

// ---- the option buttons -------------------------------------------------------------------------

TEST(OptionChil, TheButtonTogglesStoresAndMutesAndTwiceRestoresBoth) {
    Game g;
    Save(PrefKeys::Music, 1);
    Save(PrefKeys::Sound, 1);
    g.Open();
    MusicAndSoundMan::Instance->ApplyAudioSettings();
    // The music must be running before the switch is pressed, or the later check that it is muted
    // and not stopped could not hold.
    MusicManager::Instance->PlayRandomBackground();
    OptionChil& music = Part<OptionChil>("OptionMusic");
    ASSERT_TRUE(music.isOn);
    ASSERT_EQ(music.bttn.size(), 1u);
    Button& press = *music.bttn[0];
    EXPECT_EQ(press.gameObject().name(), "OnClickButton");

    press.onClick.Invoke();
    EXPECT_FALSE(music.isOn);
    EXPECT_TRUE(Shown(music.go_Off));
    EXPECT_FALSE(Shown(music.go_On));
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Music), 0);
    EXPECT_TRUE(MenuMusic().mute);
    EXPECT_EQ(MenuMusic().EffectiveVolume(), 0.0f) << "silent at once";
    EXPECT_TRUE(MenuMusic().isPlaying()) << "muted, not stopped";
    EXPECT_FALSE(MenuTick().mute) << "sound effects keep playing";

    press.onClick.Invoke();
    EXPECT_TRUE(music.isOn);
    EXPECT_TRUE(Shown(music.go_On));
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Music), 1);
    EXPECT_FALSE(MenuMusic().mute);
    EXPECT_GT(MenuMusic().EffectiveVolume(), 0.0f);
}

TEST(OptionManager, EachSideButtonIsNamedForTheSideTheJoystickLeaves) {
    Game g;
    g.Open();
    OptionManager& joy = Part<OptionManager>("Joystick");
    EXPECT_FALSE(Shown(joy.GUI_OPJoy));
    EXPECT_FALSE(joy.joystickLeft);
    EXPECT_TRUE(Shown(joy.JoyRight));
    EXPECT_FALSE(Shown(joy.JoyLeft));
    // The field names and object names run opposite ways: btnLeft holds "clickActiveRight", is
    // shown while the joystick is on the right, and moves it to the left when pressed. Only one of
    // the two buttons is shown at a time.
    EXPECT_EQ(joy.btnLeft->name(), "clickActiveRight");
    EXPECT_EQ(joy.btnRight->name(), "clickActiveLeft");
    EXPECT_TRUE(Shown(joy.btnLeft));
    EXPECT_FALSE(Shown(joy.btnRight));

    Part<Button>("clickOpJoy").onClick.Invoke();
    EXPECT_TRUE(Shown(joy.GUI_OPJoy));
    joy.btnLeft->GetComponent<Button>()->onClick.Invoke();  // clickActiveRight
    EXPECT_EQ(Preferences::GetInt(PrefKeys::JoystickLeft), 1);
    EXPECT_TRUE(Shown(joy.JoyLeft));
    EXPECT_FALSE(Shown(joy.JoyRight));
    EXPECT_TRUE(Shown(joy.btnRight));
    EXPECT_FALSE(Shown(joy.btnLeft));
    joy.btnRight->GetComponent<Button>()->onClick.Invoke();  // clickActiveLeft
    EXPECT_EQ(Preferences::GetInt(PrefKeys::JoystickLeft), 0);
    EXPECT_TRUE(Shown(joy.JoyRight));
    EXPECT_TRUE(Shown(joy.btnLeft));
    // Going back only closes the panel; the side was already stored by the press itself.
    Part<Button>("clickBack").onClick.Invoke();
    EXPECT_FALSE(Shown(joy.GUI_OPJoy));
}

TEST(OptionManager, AJoystickSavedOnTheLeftStartsOnTheLeft) {
    Game g;
    // Saved before the scene is built and with no button pressed afterwards, so the side shown can
    // come only from the stored value.
    Save(PrefKeys::JoystickLeft, 1);
    g.Open();
    OptionManager& joy = Part<OptionManager>("Joystick");
    EXPECT_TRUE(joy.joystickLeft);
    EXPECT_TRUE(Shown(joy.JoyLeft));
    EXPECT_FALSE(Shown(joy.JoyRight));
    EXPECT_TRUE(Shown(joy.btnRight));
    EXPECT_FALSE(Shown(joy.btnLeft));
}

// ---- the game speed -----------------------------------------------------------------------------

TEST(SpeedRounding, ToOneDecimalWithHalvesToTheEvenDigit) {
    struct Case {
        float in, out;
        const char* shown;
    };
    // Halves go to the even tenth: 1.25 is 12.5 tenths and becomes 12, while 1.35 is 13.5 and
    // becomes 14. As a float, 0.85 lies slightly above the half, yet 0.8 is expected, so rounding
    // the exact stored value would give 0.9 and fail. Whole results lose their decimal: 1.96
    // rounds to 2.0 and reads "2".
    const Case cases[] = {
        {1.25f, 1.2f, "1.2"}, {1.35f, 1.4f, "1.4"}, {0.25f, 0.2f, "0.2"}, {0.75f, 0.8f, "0.8"}, {0.85f, 0.8f, "0.8"},
        {1.26f, 1.3f, "1.3"}, {1.249f, 1.2f, "1.2"}, {1.2501f, 1.3f, "1.3"}, {1.0f, 1.0f, "1"},   {1.96f, 2.0f, "2"},
        {0.04f, 0.0f, "0"},   {-1.25f, -1.2f, "-1.2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToTenthHalfEven(c.in), c.out) << c.in;
        EXPECT_EQ(GeneralNumber(RoundToTenthHalfEven(c.in)), c.shown) << c.in;
    }
}

TEST(SpeedSlider, ShowsTheSavedFactorAndStoresTheRoundedOneWhileTheSliderKeepsItsOwn) {
    Game g;
    Preferences::SetFloat(PrefKeys::SpeedVelocity, 1.5f);
    Preferences::Save();
    g.Open();
    SpeedSlider& speed = Part<SpeedSlider>("Speed");
    const std::string& prefix = Strings::Get("SpeedTextPrefix");
    EXPECT_FLOAT_EQ(speed.slider->value(), 1.5f);
    EXPECT_EQ(speed.txtInfo->text, prefix + "1.5");
    struct Case {
        float moved, stored;
        const char* shown;
    };
    // Each value differs from the one before it, starting from the saved 1.5, so each SetValue is
    // a real change. Moving to 1.26 stores 1.3 and shows "1.3", while the slider itself stays at
    // 1.26.
    for (const Case c : {Case{1.26f, 1.3f, "1.3"}, Case{0.25f, 0.2f, "0.2"}, Case{1.25f, 1.2f, "1.2"}, Case{1.35f, 1.4f, "1.4"},
                         Case{1.0f, 1.0f, "1"}}) {
        speed.slider->SetValue(c.moved);
        EXPECT_FLOAT_EQ(Preferences::GetFloat(PrefKeys::SpeedVelocity), c.stored) << c.moved;
        EXPECT_EQ(speed.txtInfo->text, prefix + c.shown) << c.moved;
        EXPECT_FLOAT_EQ(speed.slider->value(), c.moved) << "the slider keeps its unrounded value";
    }
}

TEST(SpeedSlider, WithNothingSavedItReadsZero) {
    Game g;
    g.Open();
    SpeedSlider& speed = Part<SpeedSlider>("Speed");
    EXPECT_EQ(speed.txtInfo->text, Strings::Get("SpeedTextPrefix") + "0");
    // An absent key and a stored zero would both read "0" on the screen, so the key itself is
    // checked.
    EXPECT_FALSE(Preferences::HasKey(PrefKeys::SpeedVelocity)) << "showing it writes nothing";
}

// ---- the screen on every landscape shape --------------------------------------------------------

TEST(OptionsScreen, EveryControlCanBePressedFromFourThirdsToTwentyOneNinths) {
    // A press fails the run on a control that is off the screen or covered.
    const std::string steps = R"("steps": [
        {"frames": 2},
        {"click": "//OptionMusic/OnClickButton"}, {"frames": 1}, {"click": "//OptionSound/OnClickButton"}, {"frames": 1},
        {"click": "//OptionVibration/OnClickButton"}, {"frames": 1},
        {"drag": {"path": "//Speed/slider", "to": [0.8, 0.5], "seconds": 0.2}},
        {"click": "//clickOpJoy"}, {"frames": 1}, {"click": "//clickActiveRight"}, {"frames": 1}, {"click": "//clickActiveLeft"},
        {"frames": 1}, {"click": "//clickBack"}, {"frames": 1},
        {"click": "//click_Back_Options"},
        {"expect": {"pref:Music": 0, "pref:Sound": 0, "pref:Vibration": 1, "pref:JoystickLeft": 0}}]})";
    // The width to height ratios are about 1.33, 1.78, 2.37 and 1.33 again; the last repeats the
    // first shape at a larger size.
    for (const char* window : {"1024x768", "1280x720", "2560x1080", "1600x1200"}) {
        // The opening brace here is closed at the end of steps, so the two parts are valid JSON
        // only together. Music and Sound start at 1 and end at 0 after one press each; Vibration
        // is left unset and ends at 1.
        const std::string text = std::string(R"({"window": ")") + window + R"(", "prefs": {"Music": 1, "Sound": 1}, )" + steps;
        std::ostringstream out, err;
        LaunchOptions options;
        options.contentDir = FLAILSTICK_CONTENT_DIR;
        EXPECT_EQ(RunScenarioText(text, "options", options, SettingsContent(), out, err), 0) << window << "\n" << out.str() << err.str();
    }
}

// ---- a fight ------------------------------------------------------------------------------------

namespace {
// The real game, with an arena fight that has its music and sound objects.
ContentHooks FightContent() {
    ContentHooks hooks = GameContent();
    // Copied out before the hook is replaced, and captured by value, so the new hook can run the
    // game's own registration first without calling itself.
    auto base = hooks.registerContent;
    hooks.registerContent = [base](const std::string& dir, std::string& error) {
        if (!base(dir, error)) return false;
        SceneManager::Register("SettingsArena", [](Scene&) {
            BuildFightScene({});
            BuildFightEffects();
            // Fight scenes that already build their audio keep the one they have.
            if (!GameObject::Find("MusicAndSound")) BuildFightAudio();
        });
        return true;
    };
    return hooks;
}
}  // namespace

TEST(FightAudio, MusicOffStaysOffInAFightWhileItsSoundsPlayOn) {
    HeadlessGame g(FightContent(), FLAILSTICK_CONTENT_DIR);
    ASSERT_TRUE(g.session()) << g.error();
    Save(PrefKeys::Music, 0);
    Save(PrefKeys::Sound, 1);
    g.Load("SettingsArena");
    g.Frames(2);
    ASSERT_TRUE(GUIManager::Instance);
    GUIManager::Instance->BeginFight();
    // Frames have to run this long because BeginFight alone does not start the music; a shorter
    // wait would fail the isPlaying check below.
    g.Seconds(4.2);  // past the ready countdown, which starts the music
    ASSERT_TRUE(MusicManager::Instance && MusicAndSoundMan::Instance);
    AudioSource& music = *MusicManager::Instance->admusicBG;
    ASSERT_TRUE(music.isPlaying());
    // The track is a random pick, so either fight track is accepted.
    EXPECT_TRUE(music.clip == AudioClip::Named("music_fight") || music.clip == AudioClip::Named("music_fight_2"));
    EXPECT_EQ(music.EffectiveVolume(), 0.0f);
    EXPECT_FALSE(MusicAndSoundMan::Instance->isMusic);
    GUIManager::Instance->PauseFight();
    GUIManager::Instance->click_UnPause();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.EffectiveVolume(), 0.0f) << "resuming brings the music back silent";

    // The sound manager that outlives scenes is not the fight's to collect; the switch reaches it.
    ASSERT_TRUE(SoundManager::Instance);
    AudioSource& hit = *SoundManager::Instance->Audio_Hit;
    // Audible while the sound switch is on, which makes the zero below the work of the switch and
    // not of a source that was silent all along.
    EXPECT_GT(hit.EffectiveVolume(), 0.0f);
    EXPECT_GT(MusicManager::Instance->adCountTime->EffectiveVolume(), 0.0f);
    Save(PrefKeys::Sound, 0);
    // Save only writes the preference; this call is what carries it to the sources already in the
    // scene.
    MusicAndSoundMan::Instance->ApplyAudioSettings();
    EXPECT_EQ(hit.EffectiveVolume(), 0.0f);
    EXPECT_EQ(SoundManager::Instance->Audio_Dame->EffectiveVolume(), 0.0f);

    // The next fight, built fresh, applies the saved switches before its first frame.
    g.Load("SettingsArena");
    g.Frames(1);
    // ApplyAudioSettings is not called for this scene, so these values show that the fight reads
    // the saved switches by itself. The instances are fetched again because the earlier references
    // belong to the previous fight.
    EXPECT_FALSE(MusicAndSoundMan::Instance->isMusic);
    EXPECT_FALSE(MusicAndSoundMan::Instance->isSound);
    EXPECT_TRUE(MusicManager::Instance->admusicBG->mute);
}
