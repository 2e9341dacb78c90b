#pragma once
// The background music of a scene and the fight's countdown tick. Every scene that has music holds
// one; the latest one enabled is the Instance. Without one a scene is silent and callers skip it.
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class AudioClip;

class MusicManager : public Component {
public:
    static inline Ref<MusicManager> Instance;
    std::vector<const AudioClip*> clipsBG;  // the tracks a random one is drawn from
    Ref<AudioSource> admusicBG;
    Ref<AudioSource> adCountTime;

    // Stops the track, then loops one drawn uniformly from clipsBG (nothing when there are none).
    virtual void PlayRandomBackground();
    virtual void StopBackground();
    // The countdown tick, from its start.
    virtual void PlayCountTick();

    void OnEnable() override;
    void OnDestroy() override;
};

// Publishes the music's read-outs for scripted runs.
void RegisterMusicReadouts();

}  // namespace fs
