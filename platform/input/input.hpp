#pragma once
// Input as the game reads it: named axes in -1..1, the primary pointer (first touch, else the left
// mouse button), every touch, keys and gamepads.
//
// Axes gather several sources, the strongest non-zero one wins: an override set by a script, a value
// published by an on-screen control (VirtualJoystick), keyboard bindings, gamepad bindings.
// Screen points are pixels from the bottom-left corner, y up.
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/runtime.hpp"

namespace fs {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// The mouse's left button counts as the pointer with this id.
inline constexpr int kMousePointerId = -1;

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// One pointer change as it happened this frame, in order. Quick taps (down and up within a frame)
// survive here even though the touch list only shows the latest state.
struct PointerEvent {
    int pointerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
};

class Input {
public:
    static float GetAxis(std::string_view name);

    static bool GetKey(SDL_Scancode key);
    static bool GetKeyDown(SDL_Scancode key);
    static bool GetKeyUp(SDL_Scancode key);

    // The primary pointer: the first touch, else the left mouse button.
    static bool GetPointer();
    static bool GetPointerDown();
    static bool GetPointerUp();
    static Vector2 pointerPosition();
    static Vector2 mousePosition();
    // Wheel notches this frame (y up is away from the user).
    static Vector2 mouseScrollDelta();

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static const std::vector<PointerEvent>& pointerEvents();

    // Bindings (settings call these; InstallDefaultBindings gives the desktop defaults).
    // A binding with a layout name acts only while that key layout is in use (one device shared
    // by two people may want other keys than one person has); an empty name acts in every layout.
    static void BindKeyAxis(std::string axis, SDL_Scancode key, float direction, std::string layout = {});
    static void SetKeyLayout(std::string layout);
    static const std::string& keyLayout();
    static inline const char* kDefaultKeyLayout = "onePlayer";
    static void BindGamepadAxis(std::string axis, int pad, SDL_GameControllerAxis stick, float scale = 1.0f);
    static void BindGamepadButtonAxis(std::string axis, int pad, SDL_GameControllerButton button, float direction);
    // Every binding is added once: binding what is already bound changes nothing, so the settings'
    // bindings add to the built-in ones.
    static void ClearBindings();
    static void InstallDefaultBindings();  // adds the defaults (the system starts with them)
    // Loads SDL's community gamepad mapping file (gamecontrollerdb.txt lines; those for other platforms
    // and comments are skipped). False with one line naming the file when it cannot be read or SDL
    // refuses it; `added` counts the mappings taken.
    static bool LoadGamepadMappings(const std::string& file, std::string& error, int* added = nullptr);
    static float gamepadDeadZone;

    // What the device offers besides its screen, for screens that explain the controls. A keyboard is
    // expected on desktops and on a browser with a fine pointer, not on a phone; SetKeyboardPresent
    // replaces that guess (a run that knows better, a test). A letter or arrow typed proves one.
    static bool keyboardPresent();
    static void SetKeyboardPresent(bool present);
    static int gamepadCount();  // connected now
    // A button of any connected (or scripted) pad went down this frame; menus read A, B and the D-pad so.
    static bool GetGamepadButtonDown(SDL_GameControllerButton button);

    // Published by on-screen controls; stays until changed.
    static void SetAxisValue(std::string_view axis, float value);

    // Scripted input, applied at the start of the next frame, in call order.
    static void InjectTouch(int id, TouchPhase phase, Vector2 screenPoint);
    static void InjectKey(SDL_Scancode key, bool down);
    static void InjectScroll(Vector2 notches);
    // A pad button as if pad `pad` had pressed or released it (pads need not be connected).
    static void InjectGamepadButton(int pad, SDL_GameControllerButton button, bool down);
    static void SetAxisOverride(std::string_view axis, float value);
    static void ClearAxisOverride(std::string_view axis);
    static void ClearAxisOverrides();
};

class InputSystem;

// One input as it reached the game, for recording a fight and playing it back. Pointer, key, scroll and
// mouse inputs are recorded as they are applied; axis overrides as they are set (`inFrame`: by a script
// during the frame, else between frames); gamepad readings once per frame when they change; the app
// going to the background and back; the player bot taking the stick or giving it back (Bot).
struct InputEvent {
    enum Kind : std::uint8_t { Pointer, Key, Scroll, Mouse, AxisOverride, AxisClear, AxisClearAll, Pad, AppPause, Bot, PadButton };
    Kind kind = Pointer;
    bool flag = false;          // Key, PadButton: down; AxisOverride/AxisClear: set during a frame; AppPause: paused; Bot: on
    TouchPhase phase = TouchPhase::Began;
    std::int32_t id = 0;        // Pointer: pointer id; Key: scancode; Pad: binding index; PadButton: pad × buttons + button
    Vector2 position;           // Pointer, Scroll, Mouse; AxisOverride: x is the value; Pad: x is the value
    std::string_view axis;      // AxisOverride, AxisClear
};

// What input looks like at one moment: everything held from one frame to the next.
struct InputSnapshot {
    struct AxisValue {
        std::string name;
        float published = 0.0f;
        float override = 0.0f;
        bool hasOverride = false;
    };
    std::vector<int> keysHeld;
    std::vector<Touch> touches;
    std::vector<AxisValue> axes;
    std::vector<float> pads;  // one per gamepad binding
    std::vector<int> padButtonsHeld;  // pad × buttons + button
    Vector2 mouse;
    bool mouseHeld = false;
    bool keyboardSeen = false;
    signed char keyboardSet = -1;
    std::string keyLayout;
};

// Plays recorded input back: while one is installed, real devices and scripted injections no longer
// reach the game (they go to Device, for the player's own controls over the playback).
class InputPlayback {
public:
    virtual ~InputPlayback() = default;
    virtual void FrameBegin(InputSystem& input) = 0;  // after the frame's reset
    virtual void DeliverInput(InputSystem& input) = 0;  // where the frame's device input would arrive
    // A script sets an axis override during the frame: the value the recording had in its place.
    virtual float Override(std::string_view axis, float value) = 0;
    virtual void Device(const InputEvent& event) = 0;
};

// The frame-side of input. The platform's event pump feeds it; tests feed it through Input::Inject*.
class InputSystem final : public Subsystem {
public:
    InputSystem();
    ~InputSystem() override;

    // Called by the event pump with real device events (screen points already converted).
    void PointerFromDevice(int id, TouchPhase phase, Vector2 position);
    void KeyFromDevice(SDL_Scancode key, bool down);
    void MouseMoved(Vector2 position);
    void MouseWheel(Vector2 notches);
    // Opens or closes gamepads as SDL reports them (device index for added, instance id for removed).
    void GamepadAdded(int deviceIndex);
    void GamepadRemoved(int instanceId);
    SDL_GameController* gamepad(int index) const;

    // The desktop defaults: WASD and arrows, IJKL and the keypad, the left sticks and D-pads of pads 0
    // and 1, and the "Pause" axis (Escape, P, a phone's back button, a pad's Start or B).
    void InstallDefaults();

    void OnFrameBegin() override;
    void OnInput() override;
    void OnApplicationPause(bool paused) override;
    void OnFrameEnd() override { inFrame_ = false; }

    // Recording: `listener` hears every input as it is applied (null stops).
    void SetRecorder(std::function<void(const InputEvent&)> listener) { recorder_ = std::move(listener); }
    // Playback: null gives the devices back.
    void SetPlayback(InputPlayback* playback) { playback_ = playback; }
    bool playingBack() const { return playback_ != nullptr; }
    void DeviceEvent(const InputEvent& e) {
        if (playback_) playback_->Device(e);
    }
    // Applies one recorded input as it was applied when it was recorded.
    void Apply(const InputEvent& event);
    InputSnapshot Snapshot() const;
    void Restore(const InputSnapshot& snapshot);

private:
    friend class Input;
    void FromDevice(const InputEvent& e);
    struct Queued {
        enum Kind : std::uint8_t { Pointer, Key, Scroll, PadButton } kind;
        int id;
        TouchPhase phase;
        Vector2 position;
        SDL_Scancode key;
        bool down;
    };
    struct AxisState {
        std::string name;
        float published = 0.0f;
        float override = 0.0f;
        bool hasOverride = false;
    };
    struct KeyBinding {
        std::string axis;
        SDL_Scancode key;
        float direction;
        std::string layout;  // empty: every key layout
    };
    struct PadBinding {
        std::string axis;
        int pad;
        int control;  // an axis or a button
        bool isButton;
        float scale;
    };

    void ApplyPointer(int id, TouchPhase phase, Vector2 position);
    void ApplyKey(SDL_Scancode key, bool down);
    AxisState& Axis(std::string_view name);
    const AxisState* FindAxis(std::string_view name) const;
    float Evaluate(std::string_view name) const;
    void ReleaseEverything();
    void Heard(const InputEvent& e) {
        if (recorder_) recorder_(e);
    }
    void SamplePads();
    float ReadPad(const PadBinding& b) const;
    void AddKeyBinding(KeyBinding b);
    void AddPadBinding(PadBinding b);
    void PollPadButtons();

    std::vector<Queued> queue_;
    std::vector<Touch> touches_;
    std::vector<PointerEvent> events_;
    std::vector<AxisState> axes_;
    std::vector<KeyBinding> keyBindings_;
    std::vector<PadBinding> padBindings_;
    std::vector<SDL_GameController*> pads_;
    std::vector<float> padValues_;  // each gamepad binding as read at the start of the frame
    std::function<void(const InputEvent&)> recorder_;
    InputPlayback* playback_ = nullptr;
    bool inFrame_ = false;
    static constexpr int kPadSlots = 4;
    bool padButtons_[kPadSlots][SDL_CONTROLLER_BUTTON_MAX] = {};
    bool padButtonsDown_[SDL_CONTROLLER_BUTTON_MAX] = {};
    bool injectedPad_[kPadSlots][SDL_CONTROLLER_BUTTON_MAX] = {};
    bool keys_[SDL_NUM_SCANCODES] = {};
    bool keyboardSeen_ = false;      // a letter or an arrow came from a real device
    signed char keyboardSet_ = -1;   // SetKeyboardPresent: -1 not set, else 0 or 1
    bool keysDown_[SDL_NUM_SCANCODES] = {};
    bool keysUp_[SDL_NUM_SCANCODES] = {};
    Vector2 mouse_;
    Vector2 wheel_;
    bool mouseHeld_ = false;
    bool primaryDown_ = false;
    bool primaryUp_ = false;
    Vector2 primaryPos_;
};

}  // namespace fs
