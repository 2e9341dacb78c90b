#include "game/fighters/strike_reach.hpp"

#include <algorithm>
#include <cmath>

#include "game/fighters/body_script.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/physics_2d.hpp"

namespace fs {

namespace {

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// By tag index: a striking part only ever goes through the zones of the side it aims at.
std::vector<std::vector<ReachableZone*>>& ZonesByTag() {
    static std::vector<std::vector<ReachableZone*>> zones;
    return zones;
}

std::vector<StrikeReach*>& Reaches() {
    static std::vector<StrikeReach*> reaches;
    return reaches;
}

}  // namespace

const std::vector<ReachableZone*>& ReachableZone::WithTag(int tagIndex) {
    auto& byTag = ZonesByTag();
    if (tagIndex < 0) tagIndex = 0;
    if (static_cast<size_t>(tagIndex) >= byTag.size()) byTag.resize(static_cast<size_t>(tagIndex) + 1);
    return byTag[static_cast<size_t>(tagIndex)];
}

void ReachableZone::OnEnable() {
    if (!zone_) zone_ = GetComponent<Collider2D>();
    listedTag_ = gameObject().tagIndex();
    WithTag(listedTag_);  // makes room for the tag
    ZonesByTag()[static_cast<size_t>(listedTag_)].push_back(this);
}

void ReachableZone::OnDisable() {
    if (listedTag_ >= 0) RemoveFrom(ZonesByTag()[static_cast<size_t>(listedTag_)], this);
    listedTag_ = -1;
}

void StrikeReach::OnEnable() {
    Physics2D::AddStepListener(&StrikeReach::AfterEveryStep);
    Reaches().push_back(this);
}

void StrikeReach::OnDisable() {
    RemoveFrom(Reaches(), this);
    touched_.clear();
}

void StrikeReach::AfterEveryStep() {
    auto& reaches = Reaches();
    for (size_t i = 0; i < reaches.size(); ++i) reaches[i]->AfterStep();
}

void StrikeReach::AfterStep() {
    BodyScript* p = part.get();
    if (!p) return;
    for (const Ref<Collider2D>& zone : touched_)
        if (zone && zone->isActiveAndEnabled() && p->ReadyToStrike()) p->FeelTarget(*zone);
    touched_.clear();
    // A part blocked for good (its fighter fell) strikes no more until a revive clears the block.
    if (!p->StrikesByItself() || p->permanentBlock()) return;
    if (targetTag_ < 0) targetTag_ = Tags::IndexOf(p->autoTargetTag);
    if (targetTag_ < 0) return;
    const Pose pose = transform().worldPose();
    const Vector2 centre{pose.position.x, pose.position.y};
    const float r = radius * RoundScale(pose.scale);
    const int layer = gameObject().layer();
    for (ReachableZone* z : ReachableZone::WithTag(targetTag_)) {
        const GameObject& target = z->gameObject();
        if (target.tagIndex() != targetTag_ || Physics2D::GetIgnoreLayerCollision(layer, target.layer())) continue;
        Collider2D* zone = z->zone();
        if (zone && zone->enabled() && zone->OverlapsCircle(centre, r)) touched_.emplace_back(zone);
    }
}

}  // namespace fs
