#include "game/fighters/strike_reach.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/fighters/body_script.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"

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

std::vector<ZoneToucher*>& Touchers() {
    static std::vector<ZoneToucher*> touchers;
    return touchers;
}

// The zones out of the world where they stand before a step, worked out once for every toucher and
// listed by layer, so that a toucher reads only the lists of the layers it meets.
struct ZoneBox {
    Collider2D* zone = nullptr;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A fighter's zones are switched on together, so they stand next to one another in a list: the box
// around each run of this many lets a search pass a whole fighter far away at once.
constexpr size_t kRun = 8;

void UniteRuns(const std::vector<ZoneBox>& boxes, std::vector<ZoneBox>& runs) {
    runs.clear();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const ZoneBox& b = boxes[i];
        if (i % kRun == 0) {
            runs.push_back(b);
            continue;
        }
        ZoneBox& r = runs.back();
        r.minX = std::min(r.minX, b.minX);
        r.minY = std::min(r.minY, b.minY);
        r.maxX = std::max(r.maxX, b.maxX);
        r.maxY = std::max(r.maxY, b.maxY);
    }
}

struct ZoneBoxList {
    std::vector<ZoneBox> byLayer[32];
    std::vector<ZoneBox> runsByLayer[32];  // around each kRun of byLayer's
    std::uint32_t filled = 0;              // bit l: byLayer[l] holds some
};

ZoneBoxList& ZoneBoxes() {
    static ZoneBoxList boxes = [] {
        ZoneBoxList made;
        for (auto& list : made.byLayer) list.reserve(64);
        for (auto& list : made.runsByLayer) list.reserve(64 / kRun);
        return made;
    }();
    return boxes;
}

// The boxes only cull: two shapes closer than a rounding of their boxes still go to the exact test,
// which counts shapes a hair apart as touching.
constexpr float kCullMargin = 0.01f;

bool Apart(const ZoneBox& a, const ZoneBox& b) {
    return a.maxX + kCullMargin < b.minX || b.maxX + kCullMargin < a.minX || a.maxY + kCullMargin < b.minY ||
           b.maxY + kCullMargin < a.minY;
}

// The zones of each tag where the last step left them, worked out once for all the reaches.
struct ReachTargets {
    std::vector<ZoneBox> boxes;
    std::vector<int> layers;  // boxes[i]'s
    std::vector<ZoneBox> runs;  // around each kRun of boxes
};

std::vector<ReachTargets>& ReachTargetsByTag() {
    static std::vector<ReachTargets> byTag;
    return byTag;
}

bool FarFromCircle(const ZoneBox& b, Vector2 centre, float radius) {
    const float dx = std::max({b.minX - centre.x, 0.0f, centre.x - b.maxX});
    const float dy = std::max({b.minY - centre.y, 0.0f, centre.y - b.maxY});
    const float reach = radius + kCullMargin;
    return dx * dx + dy * dy > reach * reach;
}

ZoneBox BoxOf(Collider2D* c) {
    Vector2 min, max;
    if (!c->CullBox(min, max)) min = max = Vector2(c->transform().position());
    return {c, min.x, min.y, max.x, max.y};
}

template <class T>
bool Holds(const std::vector<Ref<T>>& list, const T* item) {
    for (const Ref<T>& r : list)
        if (r.get() == item) return true;
    return false;
}

// Whether the world would let two colliders on layers that meet touch: not on one body, not in one
// group kept apart, not told to ignore one another.
bool MayMeet(const Collider2D& a, const Collider2D& b) {
    const Rigidbody2D* ra = a.attachedRigidbody();
    const Rigidbody2D* rb = b.attachedRigidbody();
    if (ra && ra == rb) return false;
    if (ra && rb && ra->collisionGroup() < 0 && ra->collisionGroup() == rb->collisionGroup()) return false;
    return !Physics2D::GetIgnoreCollision(a, b);
}

}  // namespace

const std::vector<ReachableZone*>& ReachableZone::WithTag(int tagIndex) {
    auto& byTag = ZonesByTag();
    if (tagIndex < 0) tagIndex = 0;
    if (static_cast<size_t>(tagIndex) >= byTag.size()) byTag.resize(static_cast<size_t>(tagIndex) + 1);
    return byTag[static_cast<size_t>(tagIndex)];
}

Collider2D* ReachableZone::zone() const { return zone_.get(); }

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

void ZoneToucher::Awake() {
    // Room for a crowd: a weapon's sensor amid a scrum meets the zones of both sides.
    found_.reserve(32);
    touching_.reserve(32);
}

void ZoneToucher::OnEnable() {
    if (!collider_) collider_ = GetComponent<Collider2D>();
    Physics2D::AddPreStepListener(&ZoneToucher::BeforeEveryStep);
    Touchers().push_back(this);
}

void ZoneToucher::OnDisable() {
    RemoveFrom(Touchers(), this);
    Part();
}

void ZoneToucher::BeforeEveryStep() {
    ZoneBoxList& boxes = ZoneBoxes();
    for (std::uint32_t f = boxes.filled; f != 0; f &= f - 1) boxes.byLayer[std::countr_zero(f)].clear();
    boxes.filled = 0;
    for (const std::vector<ReachableZone*>& zones : ZonesByTag())
        for (ReachableZone* z : zones) {
            Collider2D* zone = z->zone();
            if (!zone || !zone->keptOutOfWorld() || !zone->isActiveAndEnabled() || zone->shapeCount() == 0) continue;
            const int layer = zone->gameObject().layer();
            boxes.byLayer[layer].push_back(BoxOf(zone));
            boxes.filled |= 1u << layer;
        }
    for (std::uint32_t f = boxes.filled; f != 0; f &= f - 1) {
        const int layer = std::countr_zero(f);
        UniteRuns(boxes.byLayer[layer], boxes.runsByLayer[layer]);
    }
    auto& touchers = Touchers();
    for (size_t i = 0; i < touchers.size(); ++i) touchers[i]->Feel();
}

void ZoneToucher::Part() {
    if (Collider2D* mine = collider_.get())
        for (const Ref<Collider2D>& zone : touching_)
            if (zone) Physics2D::ReportOverlap(*mine, *zone, false);
    touching_.clear();
}

void ZoneToucher::Feel() {
    Collider2D* mine = collider_.get();
    if (!mine || !mine->isActiveAndEnabled() || mine->shapeCount() == 0) {
        Part();
        return;
    }
    found_.clear();
    const ZoneBoxList& boxes = ZoneBoxes();
    const ZoneBox box = BoxOf(mine);
    for (std::uint32_t meets = Physics2D::GetLayerCollisionMask(mine->gameObject().layer()) & boxes.filled; meets != 0; meets &= meets - 1) {
        const int layer = std::countr_zero(meets);
        const std::vector<ZoneBox>& zones = boxes.byLayer[layer];
        const std::vector<ZoneBox>& runs = boxes.runsByLayer[layer];
        for (size_t run = 0; run < runs.size(); ++run) {
            if (Apart(box, runs[run])) continue;
            for (size_t i = run * kRun, end = std::min(zones.size(), i + kRun); i < end; ++i) {
                const ZoneBox& z = zones[i];
                if (z.zone == mine || Apart(box, z)) continue;
                if (MayMeet(*mine, *z.zone) && mine->Overlaps(*z.zone)) found_.emplace_back(z.zone);
            }
        }
    }
    for (const Ref<Collider2D>& zone : touching_)
        if (zone && !Holds(found_, zone.get())) Physics2D::ReportOverlap(*mine, *zone, false);
    for (const Ref<Collider2D>& zone : found_)
        if (!Holds(touching_, zone.get())) Physics2D::ReportOverlap(*mine, *zone, true);
    touching_.swap(found_);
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
    if (reaches.empty()) return;
    const auto& zones = ZonesByTag();
    auto& targets = ReachTargetsByTag();
    if (targets.size() < zones.size()) {
        targets.resize(zones.size());
        for (ReachTargets& t : targets) {
            t.boxes.reserve(64);
            t.layers.reserve(64);
            t.runs.reserve(64 / kRun);
        }
    }
    for (size_t tag = 0; tag < zones.size(); ++tag) {
        ReachTargets& t = targets[tag];
        t.boxes.clear();
        t.layers.clear();
        for (ReachableZone* z : zones[tag]) {
            const GameObject& target = z->gameObject();
            Collider2D* zone = z->zone();
            if (target.tagIndex() != static_cast<int>(tag) || !zone || !zone->enabled()) continue;
            t.boxes.push_back(BoxOf(zone));
            t.layers.push_back(target.layer());
        }
        UniteRuns(t.boxes, t.runs);
    }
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
    const std::uint32_t meets = Physics2D::GetLayerCollisionMask(gameObject().layer());
    const auto& byTag = ReachTargetsByTag();
    if (static_cast<size_t>(targetTag_) >= byTag.size()) return;
    const ReachTargets& t = byTag[static_cast<size_t>(targetTag_)];
    for (size_t run = 0; run < t.runs.size(); ++run) {
        if (FarFromCircle(t.runs[run], centre, r)) continue;
        for (size_t i = run * kRun, end = std::min(t.boxes.size(), i + kRun); i < end; ++i) {
            if (!((meets >> t.layers[i]) & 1u) || FarFromCircle(t.boxes[i], centre, r)) continue;
            Collider2D* zone = t.boxes[i].zone;
            // A strike earlier in this pass may have switched the zone off since the table was made.
            if (zone->enabled() && zone->OverlapsCircle(centre, r)) touched_.emplace_back(zone);
        }
    }
}

}  // namespace fs
