#pragma once
// A text panel whose appear animation restarts every time it shows a new text (the ready countdown,
// the result banner).
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class Animator;
class Text;

class AnimatedTitle final : public Component {
public:
    Ref<Text> txtNumber;
    Ref<Animator> anim;

    void Show(const std::string& text);
    void Start() override;

private:
    // A panel first activated in order to show a text (the countdown's "3") keeps it: its start only
    // hides a text nobody asked for yet.
    bool shown_ = false;
};

}  // namespace fs
