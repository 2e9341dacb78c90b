#pragma once
// Background music and the countdown tick, as the fight scene meets them. The music component and
// its clips come with the settings and audio; without one the fight is silent and skips these calls.
#include "platform/audio/audio_source.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class MusicManager : public Component {
public:
    static inline Ref<MusicManager> Instance;
    Ref<AudioSource> admusicBG;
    virtual void PlayRandomBackground() = 0;
    virtual void StopBackground() = 0;
    virtual void PlayCountTick() = 0;
};

}  // namespace fs
