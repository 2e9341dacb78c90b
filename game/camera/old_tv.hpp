#pragma once
// A short fade of a screen overlay, played when the fight camera starts its first glide.
#include "platform/core/game_object.hpp"

namespace fs {

class AlphaTween;

class OldTV final : public Component {
public:
    Ref<AlphaTween> twAl;
    // Enables the tween, puts it back to its beginning and plays it forward.
    void Play();
};

}  // namespace fs
