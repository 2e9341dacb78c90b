#pragma once
// One floating text item: shows a caption for a second of game time, then returns to its pool.
#include <string_view>

#include "platform/core/game_object.hpp"

namespace fs {

class Animator;
class Text;

class FloatingText final : public Component {
public:
    Ref<Text> txtTitle;
    Ref<Animator> anim;

    void ShowFloatingText(std::string_view text);

private:
    Routine HideLater();
};

}  // namespace fs
