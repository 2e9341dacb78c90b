#include "game/screens/animated_title.hpp"

#include "platform/ui/animator.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

void AnimatedTitle::Show(const std::string& text) {
    if (txtNumber) {
        txtNumber->SetText(text);
        txtNumber->gameObject().SetActive(true);
    }
    if (anim) anim->Rebind();
}

void AnimatedTitle::Start() {
    if (txtNumber) txtNumber->gameObject().SetActive(false);
}

}  // namespace fs
