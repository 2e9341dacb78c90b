/*
 * Replays the overlay's tween on every call, or does nothing without one.
 */
#include "game/camera/old_tv.hpp"

#include "platform/ui/alpha_tween.hpp"

namespace fs {

void OldTV::Play() {
    if (!twAl) return;
    twAl->SetEnabled(true);
    twAl->ResetToBeginning();
    twAl->PlayForward();
}

}  // namespace fs
