#include "game/camera/floating_text.hpp"

#include "platform/ui/animator.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

void FloatingText::ReserveText() {
    if (txtTitle && txtTitle->text.capacity() < kTextRoom) txtTitle->text.reserve(kTextRoom);
}

void FloatingText::ShowFloatingText(std::string_view text) {
    if (txtTitle) txtTitle->text.assign(text);  // into the room its pool made
    if (anim) anim->Rebind();
    static long long shows = 0;
    shownOrder = ++shows;
    StopAllRoutines();  // a caption shown again lasts its full second from now
    StartRoutine(HideLater());
}

const std::string& FloatingText::shownText() const {
    static const std::string none;
    return txtTitle ? txtTitle->text : none;
}

Routine FloatingText::HideLater() {
    co_await WaitForSeconds(1.0);
    gameObject().SetActive(false);
    if (anim) anim->Rebind();
}

}  // namespace fs
