/*
 * Show sets the label's text, reactivates it and rebinds the animator; Start hides the label
 * unless a Show came first.
 */
#include "game/screens/animated_title.hpp"

#include "platform/ui/animator.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

void AnimatedTitle::Show(const std::string& text) {
    shown_ = true;
    if (txtNumber) {
        txtNumber->SetText(text);
        txtNumber->gameObject().SetActive(true);
    }
    if (anim) anim->Rebind();
}

void AnimatedTitle::Start() {
    if (txtNumber && !shown_) txtNumber->gameObject().SetActive(false);
}

}  // namespace fs
