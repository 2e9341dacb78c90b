/*
 * Loads the player's options from Preferences, shows them on switches, panels and a slider, and
 * saves each change at once. An option travels from its button through Toggle into the store, and
 * ApplyAudioSettings then reads it back and mutes the sources, so the store has to be written
 * before the settings are applied. The joystick and speed handlers end at the store. The two
 * number helpers work on decimal text, so that after a change the label and the store hold the
 * same one-decimal speed.
 */
#include "game/menus/settings.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "game/state/game_state.hpp"
#include "game/state/strings.hpp"
#include "platform/audio/audio_groups.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/inspector.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/slider.hpp"

namespace fs {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Setting and saving go together, so a changed option is written out at once and does not wait for
// a later save.
void Store(std::string_view key, int value) {
    Preferences::SetInt(key, value);
    Preferences::Save();
}
}  // namespace

// ---- applying the switches ----------------------------------------------------------------------

void MusicAndSoundMan::OnEnable() {
    // The component enabled last becomes the one that Toggle reaches.
    Instance = this;
    std::vector<AudioSource*> found;
    gameObject().GetComponentsInChildren(found);
    AD.assign(found.begin(), found.end());
}

void MusicAndSoundMan::Start() {
    if (applyOnStart) ApplyAudioSettings();
}

void MusicAndSoundMan::OnDestroy() {
    // Another component may have taken Instance by now; clearing it regardless would cut that one
    // off.
    if (Instance.get() == this) Instance = nullptr;
}

void MusicAndSoundMan::ApplyAudioSettings() {
    // Only a stored 1 means on. With Music 0 and Sound 1, the sources tagged MusicTag get mute
    // true and the others false.
    isMusic = Preferences::GetInt(PrefKeys::Music) == 1;
    isSound = Preferences::GetInt(PrefKeys::Sound) == 1;
    for (const Ref<AudioSource>& source : AD) {
        if (!source) continue;
        source->mute = source->CompareTag(MusicTag) ? !isMusic : !isSound;
    }
    // The same switches for the sources this object does not hold, now and later.
    AudioGroups::SetMuted(MusicTag, !isMusic);
    AudioGroups::SetRestMuted(!isSound);
    GameState::isVibration = Preferences::GetInt(PrefKeys::Vibration) == 1;
}

// ---- one option ---------------------------------------------------------------------------------

void OptionChil::Start() {
    isOn = Preferences::GetInt(key) == 1;
    ShowState(isOn);
    // The listener tests this reference before using it, since a button can outlive the option it
    // toggles.
    Ref<OptionChil> self(*this);
    for (const Ref<Button>& b : bttn) {
        if (!b) continue;
        b->onClick.AddListener([self] {
            if (self) self->Toggle();
        });
    }
}

void OptionChil::Toggle() {
    isOn = !isOn;
    ShowState(isOn);
    // Stored first, because ApplyAudioSettings takes no argument and reads Preferences. It runs
    // whatever the key is, so a vibration change reaches GameState by the same call.
    Store(key, isOn ? 1 : 0);
    if (MusicAndSoundMan::Instance) MusicAndSoundMan::Instance->ApplyAudioSettings();
}

void OptionChil::ShowState(bool on) {
    Show(go_On, on);
    Show(go_Off, !on);
}

// ---- the joystick side --------------------------------------------------------------------------

void OptionManager::Start() {
    Show(GUI_OPJoy, false);
    joystickLeft = Preferences::GetInt(PrefKeys::JoystickLeft) != 0;
    Show(JoyRight, !joystickLeft);
    Show(JoyLeft, joystickLeft);
    // Each layout goes with the opposite button: JoyLeft with btnRight, JoyRight with btnLeft.
    Show(btnRight, joystickLeft);
    Show(btnLeft, !joystickLeft);
}

void OptionManager::clickOpJoy() { Show(GUI_OPJoy, true); }

void OptionManager::clickBack() { Show(GUI_OPJoy, false); }

// Ends with the same four objects shown and hidden as Start arranges for a stored 1;
// clickActiveLeft does so for a stored 0.
void OptionManager::clickActiveRight() {
    Show(JoyRight, false);
    Show(JoyLeft, true);
    Store(PrefKeys::JoystickLeft, 1);
    Show(btnRight, true);
    Show(btnLeft, false);
}

void OptionManager::clickActiveLeft() {
    Show(JoyLeft, false);
    Show(JoyRight, true);
    Store(PrefKeys::JoystickLeft, 0);
    Show(btnLeft, true);
    Show(btnRight, false);
}

// ---- the game speed -----------------------------------------------------------------------------

float RoundToTenthHalfEven(float value) {
    if (!std::isfinite(value)) return value;
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as this float, so
    // 2.35f is rounded as 2.35 and not as its slightly different binary value. The sign is left
    // out here and put back at the end.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string_view s(buf, ec == std::errc() ? static_cast<size_t>(end - buf) : 0);
    const size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    if (s.empty() || whole.size() > 15) return value;  // far beyond tenths: nothing to round
    const std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    // The whole part and the first decimal become one integer: 2.35 gives 23 with "5" left over.
    // At most 15 whole digits plus one fit a long long.
    long long tenths = 0;
    for (char c : whole) tenths = tenths * 10 + (c - '0');
    tenths = tenths * 10 + (frac.empty() ? 0 : frac[0] - '0');
    const std::string_view rest = frac.size() > 1 ? frac.substr(1) : std::string_view();
    // More than half goes up, less stays. An exact half goes up only from an odd digit: 2.35 turns
    // 23 into 24, while 2.45 stays at 24. 2.451 becomes 25, because a nonzero digit follows the 5.
    bool up = false;
    if (!rest.empty() && rest[0] > '5') up = true;
    else if (!rest.empty() && rest[0] == '5') up = rest.find_first_not_of('0', 1) != std::string_view::npos || tenths % 2 == 1;
    if (up) ++tenths;
    const float rounded = static_cast<float>(static_cast<double>(tenths) / 10.0);
    return std::signbit(value) ? -rounded : rounded;
}

std::string GeneralNumber(float value) {
    char buf[64];
    // to_chars ignores the locale, so the decimal mark is a point in every language.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void SpeedSlider::Start() {
    const float v = Preferences::GetFloat(PrefKeys::SpeedVelocity, 0.0f);
    // Set without notifying, so that loading the speed does not come back through onChangeValue as
    // a write.
    if (slider) slider->SetValueWithoutNotify(v);
    if (txtInfo) txtInfo->SetText(Strings::Get("SpeedTextPrefix") + GeneralNumber(v));
}

void SpeedSlider::onChangeValue() {
    if (!slider) return;
    const float v = RoundToTenthHalfEven(slider->value());
    if (txtInfo) txtInfo->SetText(Strings::Get("SpeedTextPrefix") + GeneralNumber(v));
    Preferences::SetFloat(PrefKeys::SpeedVelocity, v);
    Preferences::Save();
}

// ---- scripted runs ------------------------------------------------------------------------------

void RegisterSettingsReadouts() {
    Inspector::Field("MusicAndSoundMan.isMusic", Inspector::Member<MusicAndSoundMan>([](MusicAndSoundMan& m) { return m.isMusic; }));
    Inspector::Field("MusicAndSoundMan.isSound", Inspector::Member<MusicAndSoundMan>([](MusicAndSoundMan& m) { return m.isSound; }));
    // Lets a script change a preference and then put it into effect without pressing a button.
    Inspector::Call("MusicAndSoundMan.ApplyAudioSettings", Inspector::Op<MusicAndSoundMan>(&MusicAndSoundMan::ApplyAudioSettings));
    // What every source of the game honours, whichever scene or object it lives on.
    Inspector::Field("AudioGroups.musicMuted", [] { return std::optional<InspectValue>(AudioGroups::IsMuted(MusicTag)); });
    Inspector::Field("AudioGroups.soundMuted", [] { return std::optional<InspectValue>(AudioGroups::IsMuted("Untagged")); });
}

}  // namespace fs
