#pragma once
// A pressable element. It clicks when a press and its release both land on it; while pressed it
// darkens and shrinks a little, and when not interactable it greys out and ignores presses.
#include "platform/core/game_object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/event_system.hpp"

namespace fs {

class Button final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Event<> onClick;
    Color normalTint = Color::white();
    Color pressedTint{0.8f, 0.8f, 0.84f, 1.0f};
    Color disabledTint{0.55f, 0.55f, 0.6f, 0.6f};
    float pressedScale = 0.94f;
    float fadeDuration = 0.08f;  // seconds of real time for the look to change
    // The screen's way back (Escape, a phone's back button and a pad's B press it).
    bool backButton = false;
    // Where the keyboard and pad focus starts when the button's screen comes up: the highest first,
    // then the biggest button (0 for most buttons).
    int focusPriority = 0;
    float focusedScale = 1.06f;

    // Interactable itself and not inside a non-interactable group.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // Snaps the look to the current state (the look otherwise eases there over fadeDuration).
    void ApplyLookNow();
    // A press from the keyboard or a pad: clicks when the button could be clicked with the pointer.
    void Press();
    // Keyboard and pad focus (UiNavigation sets it): the button stands out a little.
    void SetFocused(bool focused) { focused_ = focused; }
    bool isFocused() const { return focused_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void Start() override { ApplyLookNow(); }
    void OnDisable() override;
    void Update() override;

private:
    Color TargetTint(bool interactable) const;
    float TargetScale(bool interactable) const;
    bool pressed_ = false;
    bool focused_ = false;
};

}  // namespace fs
