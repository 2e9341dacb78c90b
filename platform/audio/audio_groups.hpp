#pragma once
// Volume and mute shared by many sources at once, on top of each source's own. A source belongs to
// the group named by its object's tag; a tag given no setting of its own follows the rest group
// (every other tag). A change reaches the sounds already playing at once, and every source honours
// it whenever it plays, wherever it lives (a later scene, an object kept across loads, one
// activated later). Everything is audible at full volume again when a runtime ends.
#include <string_view>

namespace fs {

class AudioGroups {
public:
    static void SetMuted(std::string_view tag, bool muted);
    static void SetVolume(std::string_view tag, float volume);  // 0..1
    static void SetRestMuted(bool muted);
    static void SetRestVolume(float volume);

    static bool IsMuted(std::string_view tag);
    // The factor a source of that tag plays at: 0 while its group is muted, else the group's volume.
    static float Gain(std::string_view tag);

    static void Reset();
};

}  // namespace fs
