#pragma once
// One floating text item: shows a caption for a second of game time, then returns to its pool.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/game_object.hpp"

namespace fs {

class Animator;
class Text;

class FloatingText final : public Component {
public:
    Ref<Text> txtTitle;
    Ref<Animator> anim;
    static constexpr std::size_t kTextRoom = 64;  // longer than any caption shown

    // Shows the caption (again, from the start, if it is up already).
    void ShowFloatingText(std::string_view text);
    // Makes room for a caption now (its pool does it when it fills), so that showing one later
    // allocates nothing.
    void ReserveText();
    const std::string& shownText() const;
    long long shownOrder = 0;  // when it was last shown, as a count of all captions shown

private:
    Routine HideLater();
};

}  // namespace fs
