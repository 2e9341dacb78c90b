#pragma once
// Moving between controls without a pointer: the arrows or a pad's D-pad move the focus to the nearest
// control that way, Tab and Shift+Tab step through them in reading order, Enter, Space or a pad's A
// press the focused button, Left and Right move a focused slider a step, and Escape, a phone's back
// button or a pad's B press the screen's back button.
//
// Only controls a pointer could use take part: active, interactable, on screen and not covered by
// something drawn over them (a panel on top takes the focus to itself). The first key only shows the
// focus, on the screen's main button; from then on every screen that comes up has its main button
// focused. The focused control is framed (a button also grows a little); the frame goes when the
// pointer is used.
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/ui/button.hpp"

namespace fs {

class RenderSystem;
class Slider;

// Controls beneath an object carrying this take no focus (a fight's own controls, which the arrows and
// the pad steer a fighter through instead).
class SkipNavigation final : public Component {};

class UiNavigation {
public:
    // Reads this frame's keys and pad buttons and acts on them. Called by the UI after the pointers.
    void Update();
    // The focus frame, drawn above every canvas.
    void Draw(RenderSystem& r);

    // A Button or a Slider; null when nothing has the focus.
    Component* focused() const { return focused_.get(); }
    bool showingFocus() const { return showFocus_; }
    // Focuses a control (null clears the focus); the frame shows from now on.
    void Focus(Component* control);

    // The controls that can take the focus now, topmost canvas last (valid until the next call).
    const std::vector<Component*>& Candidates();

private:
    void Move(Vector2 direction);
    void Step(int by);
    void Press();
    void Back();
    bool EnsureFocus(const std::vector<Component*>& candidates);
    Component* DefaultOf(const std::vector<Component*>& candidates) const;

    Ref<Component> focused_;
    bool showFocus_ = false;
    bool keyboardMode_ = false;  // a key or a pad moved the focus since the pointer was last used
    // Kept between frames so that looking for controls allocates nothing once warmed up.
    std::vector<Component*> candidates_;
    std::vector<Button*> buttons_;
    std::vector<Slider*> sliders_;
};

}  // namespace fs
