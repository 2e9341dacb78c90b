#pragma once
// Moving between buttons without a pointer: the arrows or a pad's D-pad move the focus to the nearest
// button that way, Tab and Shift+Tab step through the buttons in reading order, Enter, Space or a pad's
// A press the focused one, and Escape, a phone's back button or a pad's B press the screen's back button.
//
// Only buttons a pointer could press take part: active, interactable, on screen and not covered by
// something drawn over them (a panel on top takes the focus to itself). The first key only shows the
// focus, on the screen's biggest button; from then on every screen that comes up has its biggest
// button focused. The focused button is framed and a little larger; both go when the pointer is used.
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"

namespace fs {

class RenderSystem;

// Buttons beneath an object carrying this take no focus (a fight's own controls, which the arrows and
// the pad steer a fighter through instead).
class SkipNavigation final : public Component {};

class UiNavigation {
public:
    // Reads this frame's keys and pad buttons and acts on them. Called by the UI after the pointers.
    void Update();
    // The focus frame, drawn above every canvas.
    void Draw(RenderSystem& r);

    Button* focused() const { return focused_.get(); }
    bool showingFocus() const { return showFocus_; }
    // Focuses a button (null clears the focus); the frame shows from now on.
    void Focus(Button* button);

    // The buttons that can take the focus now, topmost canvas last (valid until the next call).
    const std::vector<Button*>& Candidates();

private:
    void Move(Vector2 direction);
    void Step(int by);
    void Press();
    void Back();
    bool EnsureFocus(const std::vector<Button*>& candidates);
    static Button* DefaultOf(const std::vector<Button*>& candidates);

    Ref<Button> focused_;
    bool showFocus_ = false;
    bool keyboardMode_ = false;  // a key or a pad moved the focus since the pointer was last used
    // Kept between frames so that looking for buttons allocates nothing once warmed up.
    std::vector<Button*> candidates_;
    std::vector<Button*> found_;
};

}  // namespace fs
