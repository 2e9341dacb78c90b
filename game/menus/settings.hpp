#pragma once
// The player's settings: the music, sound and vibration switches and the component that applies
// them, the on/off option buttons, the joystick side panel and the game speed slider.
//
// The switches hold for every sound the game makes. MusicAndSoundMan mutes the sources of its own
// object when it applies them, and also mutes the music and the sound groups (AudioGroups, by tag),
// which every source honours whenever it plays: another scene's, the sound manager kept across
// loads, and sources activated after the settings were applied.
#include <string>
#include <vector>

#include "game/state/pref_keys.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class AudioSource;
class Button;
class Slider;
class Text;

// The tag of music sources; every other source is a sound effect.
inline constexpr const char* MusicTag = PrefKeys::Music;

class MusicAndSoundMan final : public Component {
public:
    static inline Ref<MusicAndSoundMan> Instance;
    std::vector<Ref<AudioSource>> AD;  // this object's sources and its active descendants', at enable
    bool isMusic = false;
    bool isSound = false;
    // Applies the switches before the first frame. The menu applies them from its own start; a
    // fight scene, which has no such start, sets this.
    bool applyOnStart = false;

    // Reads Music, Sound and Vibration: mutes the sources in AD and the music and sound groups
    // accordingly, and sets GameState::isVibration.
    void ApplyAudioSettings();

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
};

// One on/off option, stored as 1 or 0 under `key`.
class OptionChil final : public Component {
public:
    std::string key;
    std::vector<Ref<Button>> bttn;  // each toggles the option
    Ref<GameObject> go_On, go_Off;
    bool isOn = false;

    void OnClickButton() { Toggle(); }
    void Toggle();
    void ShowState(bool on);

    void Start() override;
};

// The joystick side panel. A button is named after the side the joystick leaves:
// clickActiveRight puts the joystick on the left, clickActiveLeft on the right.
class OptionManager final : public Component {
public:
    Ref<GameObject> GUI_OPJoy;
    Ref<GameObject> JoyLeft, JoyRight;   // the layouts with the joystick on the left, on the right
    Ref<GameObject> btnLeft, btnRight;
    bool joystickLeft = false;

    void clickOpJoy();
    void clickBack();
    void clickActiveRight();
    void clickActiveLeft();

    void Start() override;
};

// The game speed factor, stored rounded to one decimal.
class SpeedSlider final : public Component {
public:
    Ref<Slider> slider;
    Ref<Text> txtInfo;

    // The slider's value-changed handler: the slider keeps its own unrounded value.
    void onChangeValue();

    void Start() override;
};

// `value` to one decimal, reading it as the decimal it prints as: 1.26 is 1.3, and a half goes to
// the even digit (1.25 is 1.2, 1.35 is 1.4, 0.85 is 0.8).
float RoundToTenthHalfEven(float value);
// The shortest text that reads back as `value`: 1 for 1.0, 1.3 for 1.3.
std::string GeneralNumber(float value);

// Publishes the settings' read-outs for scripted runs.
void RegisterSettingsReadouts();

}  // namespace fs
