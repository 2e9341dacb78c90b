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
};

}  // namespace fs
