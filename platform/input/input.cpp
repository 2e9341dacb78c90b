/*
 * Turns device events, scripted events and gamepad state into the input that game code reads
 * through Input. Device events are applied as they arrive, while injected ones wait in a queue
 * until OnInput; both then go through Apply, which updates the held state and the one-frame edges.
 * OnFrameBegin clears those edges, so an event applied before it is no longer seen as a press or
 * release. While a playback is set, it supplies the input, and live device events go to it instead
 * of to the game.
 */
#include "platform/input/input.hpp"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

namespace fs {

namespace {
// Null when the current runtime has no input system, so callers test the result before using it.
InputSystem* Sys() { return Runtime::System<InputSystem>(); }

InputSystem* SysForInjection() {
    InputSystem* s = Sys();
    if (!s) Log::Error("input was injected but no input system is installed in this runtime; it is ignored");
    return s;
}

// Began, Moved and Stationary all count as held.
bool Held(TouchPhase p) { return p != TouchPhase::Ended && p != TouchPhase::Canceled; }

// The platform's own guess at a keyboard: desktops have one, phones do not, a browser has one when its
// main pointer is a mouse or a trackpad.
bool PlatformExpectsKeyboard() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return false;
#elif defined(__EMSCRIPTEN__)
    return EM_ASM_INT({ return (window.matchMedia && window.matchMedia('(any-pointer: fine)').matches) ? 1 : 0; }) != 0;
#else
    return true;
#endif
}

// The list getters return references, so the case without an input system needs empty lists that
// outlive the call.
const std::vector<Touch> kNoTouches;
const std::vector<PointerEvent> kNoEvents;
}  // namespace

float Input::gamepadDeadZone = 0.2f;

// ---- Input --------------------------------------------------------------------------------------

float Input::GetAxis(std::string_view name) {
    InputSystem* s = Sys();
    return s ? s->Evaluate(name) : 0.0f;
}

bool Input::GetKey(SDL_Scancode key) {
    InputSystem* s = Sys();
    return s && key >= 0 && key < SDL_NUM_SCANCODES && s->keys_[key];
}
// True for the rest of the frame in which the key went from up to down. A press and release within
// one frame sets both GetKeyDown and GetKeyUp, while GetKey already reads false.
bool Input::GetKeyDown(SDL_Scancode key) {
    InputSystem* s = Sys();
    return s && key >= 0 && key < SDL_NUM_SCANCODES && s->keysDown_[key];
}
bool Input::GetKeyUp(SDL_Scancode key) {
    InputSystem* s = Sys();
    return s && key >= 0 && key < SDL_NUM_SCANCODES && s->keysUp_[key];
}

bool Input::GetPointer() {
    InputSystem* s = Sys();
    if (!s) return false;
    // ApplyPointer calls this before and after a change to find the first press and the last
    // release, so mouse and touches must count here as one pointer.
    if (s->mouseHeld_) return true;
    for (const Touch& t : s->touches_)
        if (Held(t.phase)) return true;
    return false;
}
bool Input::GetPointerDown() {
    InputSystem* s = Sys();
    return s && s->primaryDown_;
}
bool Input::GetPointerUp() {
    InputSystem* s = Sys();
    return s && s->primaryUp_;
}
Vector2 Input::pointerPosition() {
    InputSystem* s = Sys();
    if (!s) return {};
    // The oldest listed touch wins over the mouse. An ended touch stays listed until the next
    // OnFrameBegin, so the position of a release can still be read in its frame.
    if (!s->touches_.empty()) return s->touches_.front().position;
    return s->mouse_;
}
Vector2 Input::mousePosition() {
    InputSystem* s = Sys();
    return s ? s->mouse_ : Vector2{};
}

Vector2 Input::mouseScrollDelta() {
    InputSystem* s = Sys();
    return s ? s->wheel_ : Vector2{};
}

int Input::touchCount() {
    InputSystem* s = Sys();
    return s ? static_cast<int>(s->touches_.size()) : 0;
}
Touch Input::GetTouch(int index) {
    InputSystem* s = Sys();
    if (!s || index < 0 || index >= static_cast<int>(s->touches_.size())) {
        Log::Error("Input::GetTouch(", index, "): there are only ", touchCount(), " touches");
        return {};
    }
    return s->touches_[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() {
    InputSystem* s = Sys();
    return s ? s->touches_ : kNoTouches;
}
const std::vector<PointerEvent>& Input::pointerEvents() {
    InputSystem* s = Sys();
    return s ? s->events_ : kNoEvents;
}

bool Input::keyboardPresent() {
    InputSystem* s = Sys();
    // A letter or arrow key seen from a device outranks SetKeyboardPresent, even when that was
    // given false.
    if (s && s->keyboardSeen_) return true;
    // A negative keyboardSet_ means nothing was set, which leaves the platform's guess to decide.
    if (s && s->keyboardSet_ >= 0) return s->keyboardSet_ != 0;
    // Asked once and kept for the whole process, so a mouse plugged into a browser's machine later
    // does not change the answer.
    static const bool expected = PlatformExpectsKeyboard();
    return expected;
}

void Input::SetKeyboardPresent(bool present) {
    if (InputSystem* s = Sys()) s->keyboardSet_ = present ? 1 : 0;
}

int Input::gamepadCount() {
    InputSystem* s = Sys();
    if (!s) return 0;
    // Removed pads leave null slots behind, so the size of pads_ would count too many.
    return static_cast<int>(std::count_if(s->pads_.begin(), s->pads_.end(), [](SDL_GameController* p) { return p != nullptr; }));
}

// An empty `layout` makes the binding work under every key layout; otherwise Evaluate uses it only
// while that layout is the current one.
void Input::BindKeyAxis(std::string axis, SDL_Scancode key, float direction, std::string layout) {
    if (InputSystem* s = Sys()) s->AddKeyBinding({std::move(axis), key, direction, std::move(layout)});
}
namespace {
// Kept outside InputSystem, so the layout can be set and read with no system installed. Snapshot
// and Restore still carry it along.
std::string g_keyLayout = Input::kDefaultKeyLayout;
}
void Input::SetKeyLayout(std::string layout) { g_keyLayout = layout.empty() ? std::string(kDefaultKeyLayout) : std::move(layout); }
const std::string& Input::keyLayout() { return g_keyLayout; }
void Input::BindGamepadAxis(std::string axis, int pad, SDL_GameControllerAxis stick, float scale) {
    if (InputSystem* s = Sys()) s->AddPadBinding({std::move(axis), pad, static_cast<int>(stick), false, scale});
}
void Input::BindGamepadButtonAxis(std::string axis, int pad, SDL_GameControllerButton button, float direction) {
    if (InputSystem* s = Sys()) s->AddPadBinding({std::move(axis), pad, static_cast<int>(button), true, direction});
}
void Input::ClearBindings() {
    if (InputSystem* s = Sys()) {
        s->keyBindings_.clear();
        s->padBindings_.clear();
    }
}

void Input::InstallDefaultBindings() {
    if (InputSystem* s = Sys()) s->InstallDefaults();
}

bool Input::LoadGamepadMappings(const std::string& file, std::string& error, int* added) {
    std::string text;
    if (!ReadTextFile(file, text, error)) return false;
    // The gamepad subsystem is started on demand, so mappings can be loaded before anything else
    // has needed it.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = file + ": gamepads are not available (" + SDL_GetError() + ")";
        return false;
    }
    // SDL skips the lines meant for other platforms and the comments; only a file with nothing for it fails.
    const int n = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
    if (n < 0) {
        error = file + ": is not a gamepad mapping file (" + SDL_GetError() + ")";
        return false;
    }
    // Written on success only; a caller that does not want the count passes null.
    if (added) *added = n;
    return true;
}

// Exact duplicates are dropped, so installing the defaults twice changes nothing. Evaluate sums
// the keys: with A bound twice to -1 and D once to 1, holding both would give -1 instead of
// cancelling to 0.
void InputSystem::AddKeyBinding(KeyBinding b) {
    for (const KeyBinding& k : keyBindings_)
        if (k.axis == b.axis && k.key == b.key && k.direction == b.direction && k.layout == b.layout) return;
    keyBindings_.push_back(std::move(b));
}

void InputSystem::AddPadBinding(PadBinding b) {
    for (const PadBinding& p : padBindings_)
        if (p.axis == b.axis && p.pad == b.pad && p.control == b.control && p.isButton == b.isButton && p.scale == b.scale) return;
    // The position in this list is the binding's identity: padValues_ and recorded Pad events use
    // it as their index. Changing the order in which bindings are added changes which control a
    // recorded value belongs to.
    padBindings_.push_back(std::move(b));
}

// Adds to the bindings already there and removes none; call ClearBindings first to start from the
// defaults alone.
void InputSystem::InstallDefaults() {
    struct Keys {
        const char* axis;
        SDL_Scancode key;
        float dir;
        const char* layout;
    };
    // The arrows steer the only fighter, or the second one when two people share the keyboard.
    static const Keys keys[] = {
        {"MoveX", SDL_SCANCODE_A, -1, ""}, {"MoveX", SDL_SCANCODE_D, 1, ""}, {"MoveY", SDL_SCANCODE_S, -1, ""},
        {"MoveY", SDL_SCANCODE_W, 1, ""},
        {"MoveX", SDL_SCANCODE_LEFT, -1, "onePlayer"}, {"MoveX", SDL_SCANCODE_RIGHT, 1, "onePlayer"},
        {"MoveY", SDL_SCANCODE_DOWN, -1, "onePlayer"}, {"MoveY", SDL_SCANCODE_UP, 1, "onePlayer"},
        {"MoveX2", SDL_SCANCODE_LEFT, -1, "twoPlayers"}, {"MoveX2", SDL_SCANCODE_RIGHT, 1, "twoPlayers"},
        {"MoveY2", SDL_SCANCODE_DOWN, -1, "twoPlayers"}, {"MoveY2", SDL_SCANCODE_UP, 1, "twoPlayers"},
        {"MoveX2", SDL_SCANCODE_J, -1, ""}, {"MoveX2", SDL_SCANCODE_L, 1, ""}, {"MoveX2", SDL_SCANCODE_KP_4, -1, ""},
        {"MoveX2", SDL_SCANCODE_KP_6, 1, ""}, {"MoveY2", SDL_SCANCODE_K, -1, ""}, {"MoveY2", SDL_SCANCODE_I, 1, ""},
        {"MoveY2", SDL_SCANCODE_KP_2, -1, ""}, {"MoveY2", SDL_SCANCODE_KP_8, 1, ""},
        {"Pause", SDL_SCANCODE_ESCAPE, 1, ""}, {"Pause", SDL_SCANCODE_P, 1, ""}, {"Pause", SDL_SCANCODE_AC_BACK, 1, ""},
    };
    for (const Keys& k : keys) AddKeyBinding({k.axis, k.key, k.dir, k.layout});
    // Pad 0 steers the first fighter, pad 1 the second; SDL's stick y grows downwards.
    const char* names[2][2] = {{"MoveX", "MoveY"}, {"MoveX2", "MoveY2"}};
    for (int pad = 0; pad < 2; ++pad) {
        AddPadBinding({names[pad][0], pad, SDL_CONTROLLER_AXIS_LEFTX, false, 1.0f});
        AddPadBinding({names[pad][1], pad, SDL_CONTROLLER_AXIS_LEFTY, false, -1.0f});
        AddPadBinding({names[pad][0], pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, -1.0f});
        AddPadBinding({names[pad][0], pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 1.0f});
        AddPadBinding({names[pad][1], pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, -1.0f});
        AddPadBinding({names[pad][1], pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true, 1.0f});
        // Start pauses and resumes; B, the pad's "back", pauses a running fight as Escape does.
        AddPadBinding({"Pause", pad, SDL_CONTROLLER_BUTTON_START, true, 1.0f});
        AddPadBinding({"Pause", pad, SDL_CONTROLLER_BUTTON_B, true, 1.0f});
    }
}

void Input::SetAxisValue(std::string_view axis, float value) {
    // The value stays until it is set again and yields to an override. Setting it to 0 hands the
    // axis back to the keys and pads.
    if (InputSystem* s = Sys()) s->Axis(axis).published = Mathf::Clamp(value, -1.0f, 1.0f);
}

// Takes effect in the next OnInput, in the order of the calls. The id kMousePointerId is treated
// as the mouse, another id as a finger. During a playback the queued touch is dropped.
void Input::InjectTouch(int id, TouchPhase phase, Vector2 screenPoint) {
    if (InputSystem* s = SysForInjection()) {
        InputSystem::Queued q{};
        q.kind = InputSystem::Queued::Pointer;
        q.id = id;
        q.phase = phase;
        q.position = screenPoint;
        s->queue_.push_back(q);
    }
}

void Input::InjectKey(SDL_Scancode key, bool down) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) {
        Log::Error("Input::InjectKey: scancode ", static_cast<int>(key), " is out of range");
        return;
    }
    if (InputSystem* s = SysForInjection()) {
        InputSystem::Queued q{};
        q.kind = InputSystem::Queued::Key;
        q.key = key;
        q.down = down;
        s->queue_.push_back(q);
    }
}

void Input::InjectGamepadButton(int pad, SDL_GameControllerButton button, bool down) {
    if (pad < 0 || pad >= InputSystem::kPadSlots || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) {
        Log::Error("Input::InjectGamepadButton: pad ", pad, " button ", static_cast<int>(button), " is out of range");
        return;
    }
    if (InputSystem* s = SysForInjection()) {
        InputSystem::Queued q{};
        q.kind = InputSystem::Queued::PadButton;
        // Pad and button are packed into one number, pad times the button count plus button, which
        // OnInput takes apart again with / and %. The range check above keeps that index inside
        // injectedPad_.
        q.id = pad * SDL_CONTROLLER_BUTTON_MAX + static_cast<int>(button);
        q.down = down;
        s->queue_.push_back(q);
    }
}

// Presses are kept by button and not by pad, so this answers for all pad slots together.
bool Input::GetGamepadButtonDown(SDL_GameControllerButton button) {
    InputSystem* s = Sys();
    return s && button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX && s->padButtonsDown_[button];
}

void Input::InjectScroll(Vector2 notches) {
    if (InputSystem* s = SysForInjection()) {
        InputSystem::Queued q{};
        q.kind = InputSystem::Queued::Scroll;
        // A scroll event has no place on screen; its position field carries the notches.
        q.position = notches;
        s->queue_.push_back(q);
    }
}

void Input::SetAxisOverride(std::string_view axis, float value) {
    if (InputSystem* s = SysForInjection()) {
        // During a playback only the game's own scripts set overrides, and they get the recorded value.
        if (s->playback_) {
            if (!s->inFrame_) return;
            value = s->playback_->Override(axis, value);
        }
        auto& a = s->Axis(axis);
        a.override = Mathf::Clamp(value, -1.0f, 1.0f);
        a.hasOverride = true;
        InputEvent e;
        e.kind = InputEvent::AxisOverride;
        // Tells the listener whether the call came from inside a frame, the same distinction the
        // playback check above makes.
        e.flag = s->inFrame_;
        // The clamped value is reported, so a call with 3 is heard as 1, the value the axis really
        // took.
        e.position = {a.override, 0};
        e.axis = a.name;
        s->Heard(e);
    }
}
void Input::ClearAxisOverride(std::string_view axis) {
    if (InputSystem* s = Sys()) {
        // As with setting an override, calls from outside a frame are ignored during a playback.
        if (s->playback_ && !s->inFrame_) return;
        auto& a = s->Axis(axis);
        a.hasOverride = false;
        InputEvent e;
        e.kind = InputEvent::AxisClear;
        e.flag = s->inFrame_;
        e.axis = a.name;
        s->Heard(e);
    }
}
void Input::ClearAxisOverrides() {
    if (InputSystem* s = Sys()) {
        if (s->playback_ && !s->inFrame_) return;
        for (auto& a : s->axes_) a.hasOverride = false;
        InputEvent e;
        e.kind = InputEvent::AxisClearAll;
        e.flag = s->inFrame_;
        s->Heard(e);
    }
}

// ---- InputSystem --------------------------------------------------------------------------------

InputSystem::InputSystem() {
    touches_.reserve(16);
    events_.reserve(32);
    queue_.reserve(32);
    axes_.reserve(16);
    InstallDefaults();
}

// The system owns the pads it opened in GamepadAdded; those removed since are already closed and
// null.
InputSystem::~InputSystem() {
    for (SDL_GameController* pad : pads_)
        if (pad) SDL_GameControllerClose(pad);
}

// Adds the axis when it is new. The reference points into axes_, which may move when another axis
// is added, so it must not be kept across such a call.
InputSystem::AxisState& InputSystem::Axis(std::string_view name) {
    for (auto& a : axes_)
        if (a.name == name) return a;
    axes_.push_back({std::string(name)});
    return axes_.back();
}

// Unlike Axis, this does not add an entry, so reading an unknown axis changes nothing.
const InputSystem::AxisState* InputSystem::FindAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

float InputSystem::Evaluate(std::string_view name) const {
    if (const AxisState* a = FindAxis(name)) {
        // An override of 0 wins too, holding the axis at rest whatever is pressed; a published
        // value near zero falls through instead.
        if (a->hasOverride) return a->override;
        if (std::fabs(a->published) > 1e-4f) return a->published;
    }
    float keys = 0.0f;
    for (const KeyBinding& b : keyBindings_)
        if (b.axis == name && keys_[b.key] && (b.layout.empty() || b.layout == Input::keyLayout())) keys += b.direction;
    keys = Mathf::Clamp(keys, -1.0f, 1.0f);
    // Opposite keys cancel: -1 + 1 = 0, and the pads are then consulted. A nonzero key result
    // hides the pads altogether.
    if (keys != 0.0f) return keys;
    float best = 0.0f;
    for (size_t i = 0; i < padBindings_.size(); ++i) {
        const PadBinding& b = padBindings_[i];
        if (b.axis != name) continue;
        // A binding added since the last sampling has no stored value yet and is read directly.
        const float v = i < padValues_.size() ? padValues_[i] : ReadPad(b);
        // The strongest control wins rather than the sum: 0.3 and -0.8 give -0.8. On a tie the
        // earlier binding keeps its place.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return Mathf::Clamp(best, -1.0f, 1.0f);
}

float InputSystem::ReadPad(const PadBinding& b) const {
    // Buttons come from the state that PollPadButtons keeps, so an injected press counts even when
    // no device is in that slot.
    if (b.isButton && b.pad >= 0 && b.pad < kPadSlots && b.control >= 0 && b.control < SDL_CONTROLLER_BUTTON_MAX)
        return padButtons_[b.pad][b.control] ? b.scale : 0.0f;
    SDL_GameController* pad = gamepad(b.pad);
    if (!pad) return 0.0f;
    if (b.isButton) return SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b.control)) ? b.scale : 0.0f;
    // SDL's axis range is -32768 to 32767, so full negative travel lands just past -1; the clamp
    // at the end takes care of it.
    float raw = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(b.control)) / 32767.0f;
    // With a dead zone of 0.2, a raw 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, while 0.2 or less gives
    // 0 and a full push still gives 1.
    float mag = std::fabs(raw);
    // Rescale past the dead zone so a light push starts from zero rather than jumping.
    float v = mag <= Input::gamepadDeadZone ? 0.0f : Mathf::Sign(raw) * (mag - Input::gamepadDeadZone) / (1.0f - Input::gamepadDeadZone);
    return Mathf::Clamp(v * b.scale, -1.0f, 1.0f);
}

// The pads are read once a frame, so that a frame sees one reading and a recording can keep it.
void InputSystem::SamplePads() {
    // A changed number of bindings resets the stored values to 0, so controls that are in use get
    // reported again below.
    if (padValues_.size() != padBindings_.size()) padValues_.assign(padBindings_.size(), 0.0f);
    for (size_t i = 0; i < padBindings_.size(); ++i) {
        const float v = ReadPad(padBindings_[i]);
        // Only changes are reported, so a stick held still adds no events after the first.
        if (v == padValues_[i]) continue;
        padValues_[i] = v;
        InputEvent e;
        e.kind = InputEvent::Pad;
        // The index of the binding, not the number of the pad.
        e.id = static_cast<std::int32_t>(i);
        e.position = {v, 0};
        Heard(e);
    }
}

void InputSystem::OnFrameBegin() {
    inFrame_ = true;
    // Touches that ended last frame were kept so that game code could see the ending; they go now.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return !Held(t.phase); }),
                   touches_.end());
    for (Touch& t : touches_) {
        // A held touch starts the frame as not moved; ApplyPointer marks it Moved when a move
        // arrives.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    events_.clear();
    wheel_ = {};
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    std::fill(std::begin(keysUp_), std::end(keysUp_), false);
    primaryDown_ = primaryUp_ = false;
    // Apply ignores Pad events whose index lies outside padValues_, so the size has to fit before
    // the playback runs.
    if (padValues_.size() != padBindings_.size()) padValues_.assign(padBindings_.size(), 0.0f);
    // Comes last, so that nothing the playback applies is wiped by the clearing above.
    if (playback_) playback_->FrameBegin(*this);
}

namespace {
InputEvent PointerInput(int id, TouchPhase phase, Vector2 position) {
    InputEvent e;
    e.kind = InputEvent::Pointer;
    e.id = id;
    e.phase = phase;
    e.position = position;
    return e;
}
InputEvent KeyInput(SDL_Scancode key, bool down, bool device) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.id = static_cast<std::int32_t>(key);
    e.flag = down;
    // The x of a key event marks where it came from: Apply takes a key as proof of a keyboard only
    // when x is not 0, so injected keys never count.
    e.position = {device ? 1.0f : 0.0f, 0};
    return e;
}
}  // namespace

void InputSystem::OnInput() {
    if (playback_) {
        // Scripted input does not reach a playback's fight; scripted keys reach its viewer, as a
        // device's keys do.
        for (const Queued& q : queue_)
            if (q.kind == Queued::Key) playback_->Device(KeyInput(q.key, q.down, false));
        // Emptied here as well, so scripted events do not pile up and reach the game once the
        // playback is over.
        queue_.clear();
        // PollPadButtons normally clears these but does not run during a playback, so last frame's
        // presses would otherwise be repeated.
        std::fill(std::begin(padButtonsDown_), std::end(padButtonsDown_), false);
        playback_->DeliverInput(*this);
        return;
    }
    for (const Queued& q : queue_) {
        InputEvent e;
        if (q.kind == Queued::Pointer) e = PointerInput(q.id, q.phase, q.position);
        else if (q.kind == Queued::Key) e = KeyInput(q.key, q.down, false);
        else if (q.kind == Queued::PadButton) {
            // Only the wanted state is noted; PollPadButtons turns it into an event by comparing
            // it with the last frame. Of several changes queued for one button in a frame, the
            // last one counts.
            injectedPad_[q.id / SDL_CONTROLLER_BUTTON_MAX][q.id % SDL_CONTROLLER_BUTTON_MAX] = q.down;
            continue;
        } else {
            e.kind = InputEvent::Scroll;
            e.position = q.position;
        }
        Apply(e);
    }
    queue_.clear();
    // Buttons are polled before the bindings are sampled, because ReadPad takes button values from
    // padButtons_. The other order would leave button axes one frame late.
    PollPadButtons();
    SamplePads();
}

// The buttons of every pad (held by a device or a script), once a frame; each change is heard, so
// that a playback presses the same buttons.
void InputSystem::PollPadButtons() {
    std::fill(std::begin(padButtonsDown_), std::end(padButtonsDown_), false);
    for (int pad = 0; pad < kPadSlots; ++pad) {
        SDL_GameController* device = gamepad(pad);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            // Script and device are joined by "or": letting go on the device does not end an
            // injected press, nor the reverse.
            const bool held = injectedPad_[pad][b] ||
                              (device && SDL_GameControllerGetButton(device, static_cast<SDL_GameControllerButton>(b)) != 0);
            if (held == padButtons_[pad][b]) continue;
            InputEvent e;
            e.kind = InputEvent::PadButton;
            e.id = pad * SDL_CONTROLLER_BUTTON_MAX + b;
            e.flag = held;
            Apply(e);
        }
    }
}

void InputSystem::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Pointer: ApplyPointer(e.id, e.phase, e.position); break;
        case InputEvent::Key: {
            const auto key = static_cast<SDL_Scancode>(e.id);
            // Letters to arrows: a phone's back and volume buttons also arrive as keys, and prove nothing.
            if (e.position.x != 0.0f && key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_UP) keyboardSeen_ = true;
            ApplyKey(key, e.flag);
            break;
        }
        case InputEvent::Scroll: wheel_ += e.position; break;
        case InputEvent::Mouse:
            // With the button held, a mouse move is a drag and becomes a pointer event; otherwise
            // only the position changes.
            if (mouseHeld_) ApplyPointer(kMousePointerId, TouchPhase::Moved, e.position);
            else mouse_ = e.position;
            break;
        case InputEvent::AxisOverride: {
            auto& a = Axis(e.axis);
            a.override = Mathf::Clamp(e.position.x, -1.0f, 1.0f);
            a.hasOverride = true;
            break;
        }
        case InputEvent::AxisClear: Axis(e.axis).hasOverride = false; break;
        case InputEvent::AxisClearAll:
            for (auto& a : axes_) a.hasOverride = false;
            break;
        case InputEvent::Pad:
            // An index that fits no binding is dropped, as can happen when the event was recorded
            // with more bindings.
            if (e.id >= 0 && static_cast<size_t>(e.id) < padValues_.size()) padValues_[static_cast<size_t>(e.id)] = e.position.x;
            return;  // heard when sampled
        case InputEvent::AppPause: Runtime::Current().SendApplicationPause(e.flag); return;  // heard there
        case InputEvent::PadButton: {
            const int pad = e.id / SDL_CONTROLLER_BUTTON_MAX, b = e.id % SDL_CONTROLLER_BUTTON_MAX;
            if (pad < 0 || pad >= kPadSlots || b < 0) return;
            // The old state has to be read before the next line overwrites it. A press on one pad
            // counts even while another pad holds the same button.
            if (e.flag && !padButtons_[pad][b]) padButtonsDown_[b] = true;
            padButtons_[pad][b] = e.flag;
            break;
        }
        case InputEvent::Bot: return;  // the run's business, not the devices'
    }
    // Reached by the kinds that broke out of the switch; those that returned are not reported from
    // here.
    Heard(e);
}

// What a device says goes to a playback's viewer while one plays, to the game otherwise.
void InputSystem::FromDevice(const InputEvent& e) {
    if (playback_) playback_->Device(e);
    else Apply(e);
}

void InputSystem::PointerFromDevice(int id, TouchPhase phase, Vector2 position) {
    const InputEvent e = PointerInput(id, phase, position);
    FromDevice(e);
}
void InputSystem::KeyFromDevice(SDL_Scancode key, bool down) {
    const InputEvent e = KeyInput(key, down, true);
    FromDevice(e);
}
void InputSystem::MouseMoved(Vector2 position) {
    InputEvent e;
    e.kind = InputEvent::Mouse;
    e.position = position;
    FromDevice(e);
}
void InputSystem::MouseWheel(Vector2 notches) {
    InputEvent e;
    e.kind = InputEvent::Scroll;
    e.position = notches;
    FromDevice(e);
}

// Saves what lasts beyond a frame. Key and button edges, the wheel and the pointer events are left
// out, and so are the bindings, so the pad values fit only a system with the same binding list.
InputSnapshot InputSystem::Snapshot() const {
    InputSnapshot s;
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k)
        if (keys_[k]) s.keysHeld.push_back(k);
    s.touches = touches_;
    for (const AxisState& a : axes_) s.axes.push_back({a.name, a.published, a.override, a.hasOverride});
    s.pads = padValues_;
    for (int pad = 0; pad < kPadSlots; ++pad)
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (padButtons_[pad][b]) s.padButtonsHeld.push_back(pad * SDL_CONTROLLER_BUTTON_MAX + b);
    s.mouse = mouse_;
    s.mouseHeld = mouseHeld_;
    s.keyboardSeen = keyboardSeen_;
    s.keyboardSet = keyboardSet_;
    s.keyLayout = Input::keyLayout();
    return s;
}

void InputSystem::Restore(const InputSnapshot& s) {
    std::fill(std::begin(keys_), std::end(keys_), false);
    for (int k : s.keysHeld)
        if (k >= 0 && k < SDL_NUM_SCANCODES) keys_[k] = true;
    touches_ = s.touches;
    // Known axes are reset rather than removed, so one that the snapshot does not mention loses
    // its old override and published value.
    for (AxisState& a : axes_) a = {a.name};
    for (const auto& a : s.axes) {
        AxisState& mine = Axis(a.name);
        mine.published = a.published;
        mine.override = a.override;
        mine.hasOverride = a.hasOverride;
    }
    padValues_ = s.pads;
    // Values taken with another number of bindings are cut or filled with 0, to keep one value for
    // each binding.
    padValues_.resize(padBindings_.size(), 0.0f);
    for (auto& pad : padButtons_) std::fill(std::begin(pad), std::end(pad), false);
    // Numbers outside the table are skipped, as for the keys above, so a snapshot cannot index
    // past the arrays.
    for (int held : s.padButtonsHeld)
        if (held >= 0 && held < kPadSlots * SDL_CONTROLLER_BUTTON_MAX)
            padButtons_[held / SDL_CONTROLLER_BUTTON_MAX][held % SDL_CONTROLLER_BUTTON_MAX] = true;
    mouse_ = s.mouse;
    mouseHeld_ = s.mouseHeld;
    keyboardSeen_ = s.keyboardSeen;
    keyboardSet_ = s.keyboardSet;
    Input::SetKeyLayout(s.keyLayout);
}

void InputSystem::ApplyPointer(int id, TouchPhase phase, Vector2 position) {
    // Has to be read before anything changes. With two fingers, the first to land sets
    // primaryDown_ and the last to lift sets primaryUp_; what the other does in between sets
    // neither.
    bool heldBefore = Input::GetPointer();
    events_.push_back({id, phase, position});
    if (id == kMousePointerId) {
        mouse_ = position;
        if (phase == TouchPhase::Began) mouseHeld_ = true;
        if (!Held(phase)) mouseHeld_ = false;
    } else {
        auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (it == touches_.end()) {
            // The event has already been added to events_, so listeners to that list still see it.
            if (!Held(phase)) return;  // the end of a touch never seen: nothing to end
            // A finger first heard of through a move is listed as Began too, as this is its first
            // appearance.
            touches_.push_back({id, position, {}, TouchPhase::Began});
        } else {
            // Several moves in a frame add up: from 10 to 14 to 20 gives 4 + 6 = 10, measured from
            // where the frame started.
            it->deltaPosition += position - it->position;
            it->position = position;
            // A move does not hide a Began from the same frame, but an end does: a tap within one
            // frame reads as ended in touches_, while events_ holds both steps.
            if (phase == TouchPhase::Began || !Held(phase)) it->phase = phase;
            else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        }
    }
    bool heldAfter = Input::GetPointer();
    if (phase == TouchPhase::Began && !heldBefore) primaryDown_ = true;
    if (!Held(phase) && heldBefore && !heldAfter) primaryUp_ = true;
}

void InputSystem::ApplyKey(SDL_Scancode key, bool down) {
    if (key < 0 || key >= SDL_NUM_SCANCODES) return;
    // A key reported down again while held, as keyboard repeat does, makes no new press.
    if (down && !keys_[key]) keysDown_[key] = true;
    if (!down && keys_[key]) keysUp_[key] = true;
    keys_[key] = down;
}

void InputSystem::GamepadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // The first free slot is reused, so a pad plugged back in takes the lowest free player number.
    // Only when no slot is free does the list grow.
    for (auto& slot : pads_) {
        if (!slot) {
            slot = pad;
            return;
        }
    }
    pads_.push_back(pad);
}

// Takes SDL's instance id, which stays with an opened pad, and not the device index that
// GamepadAdded receives.
void InputSystem::GamepadRemoved(int instanceId) {
    for (auto& slot : pads_) {
        if (slot && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(slot)) == instanceId) {
            SDL_GameControllerClose(slot);
            slot = nullptr;  // the other pad keeps its player number
        }
    }
}

SDL_GameController* InputSystem::gamepad(int index) const {
    return index >= 0 && index < static_cast<int>(pads_.size()) ? pads_[static_cast<size_t>(index)] : nullptr;
}

// Listed touches are found and changed in place, so touches_ does not grow while it is being
// walked. The keys and pointers released here get their normal release edges.
void InputSystem::ReleaseEverything() {
    // Going to the background loses the matching releases; end everything so nothing sticks.
    for (const Touch& t : touches_)
        if (Held(t.phase)) ApplyPointer(t.fingerId, TouchPhase::Canceled, t.position);
    if (mouseHeld_) ApplyPointer(kMousePointerId, TouchPhase::Canceled, mouse_);
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k)
        if (keys_[k]) ApplyKey(static_cast<SDL_Scancode>(k), false);
    // Only the injected state is dropped; the next PollPadButtons notices the difference and
    // reports the release.
    for (auto& pad : injectedPad_) std::fill(std::begin(pad), std::end(pad), false);
}

void InputSystem::OnApplicationPause(bool paused) {
    InputEvent e;
    e.kind = InputEvent::AppPause;
    e.flag = paused;
    // This one event stands for all the releases below, which go straight to ApplyPointer and
    // ApplyKey and are not heard one by one.
    Heard(e);
    if (paused) ReleaseEverything();
}

}  // namespace fs
