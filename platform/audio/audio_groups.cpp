/*
 * Keeps one process-wide table of mute and volume settings by tag, plus a fallback entry for tags
 * without their own. Setters create or update an entry, then have the audio system re-apply
 * volumes to the channels in use. Mute and volume resolve separately, so a tag can own one and
 * inherit the other.
 */
#include "platform/audio/audio_groups.hpp"

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_system.hpp"
#include "platform/core/math.hpp"
#include "platform/core/runtime.hpp"

namespace fs {

namespace {
// An empty field means "not set", which differs from false or 1 and lets the lookup fall through
// to the rest entry.
struct Setting {
    std::optional<bool> muted;
    std::optional<float> volume;
};
struct Group {
    std::string tag;
    Setting setting;
};
struct Table {
    std::vector<Group> groups;  // a handful at most: looked up by a linear scan
    Setting rest{false, 1.0f};
};

Table& State() {
    static Table table;
    static const bool hooked = [] {
        Runtime::OnShutdown([] { table = Table{}; });
        return true;
    }();
    (void)hooked;
    return table;
}

// The returned reference points into the vector, so it must not be kept past the next call that
// adds a tag.
Setting& Own(std::string_view tag) {
    Table& t = State();
    for (Group& g : t.groups)
        if (g.tag == tag) return g.setting;
    t.groups.push_back({std::string(tag), {}});
    return t.groups.back().setting;
}

const Setting* Find(std::string_view tag) {
    for (const Group& g : State().groups)
        if (g.tag == tag) return &g.setting;
    return nullptr;
}

void Changed() {
    if (AudioSystem* sys = Runtime::System<AudioSystem>()) sys->RefreshVolumes();
}
}  // namespace

void AudioGroups::SetMuted(std::string_view tag, bool muted) {
    Own(tag).muted = muted;
    Changed();
}

void AudioGroups::SetVolume(std::string_view tag, float volume) {
    Own(tag).volume = Mathf::Clamp01(volume);
    Changed();
}

void AudioGroups::SetRestMuted(bool muted) {
    State().rest.muted = muted;
    Changed();
}

void AudioGroups::SetRestVolume(float volume) {
    State().rest.volume = Mathf::Clamp01(volume);
    Changed();
}

// With the rest muted and only a volume set for a tag, that tag is muted too; SetMuted(tag, false)
// keeps it audible.
bool AudioGroups::IsMuted(std::string_view tag) {
    const Setting* own = Find(tag);
    if (own && own->muted) return *own->muted;
    return State().rest.muted.value_or(false);
}

float AudioGroups::Gain(std::string_view tag) {
    if (IsMuted(tag)) return 0.0f;
    const Setting* own = Find(tag);
    if (own && own->volume) return *own->volume;
    return State().rest.volume.value_or(1.0f);
}

void AudioGroups::Reset() {
    State() = Table{};
    Changed();
}

}  // namespace fs
