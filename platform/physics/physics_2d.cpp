/*
 * Holds the physics settings and answers rays and overlap queries for game code. Settings live in
 * one shared object, whether or not a PhysicsSystem exists; gravity and layer changes are also
 * passed to the current system. The layer matrix is condensed into Box2D's 16-bit filter bits,
 * computed again only after a change marks them dirty. Queries narrow the candidates by boxes or
 * bits, then let Accepts decide on layer and trigger; without a system they find nothing.
 */
#include "platform/physics/physics_2d.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/physics_detail.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/physics_system.hpp"

namespace fs {

using physics_detail::FromB2;
using physics_detail::ToB2;

namespace physics_detail {
PhysicsSettings& Settings() {
    static PhysicsSettings settings;
    // Being static, this registers the shutdown handler on the first call only. The handler puts
    // back the defaults and so drops the registered listeners too.
    static const bool hooked = [] {
        Runtime::OnShutdown([] { settings = PhysicsSettings{}; });
        return true;
    }();
    (void)hooked;
    return settings;
}

// Box2D has 16 category bits for 32 layers, so layers that meet exactly the same layers share a
// bit. The counts matter only when the bits are dirty; otherwise the stored result is returned.
// Null counts weigh a class by its named layers.
const LayerBits& CurrentLayerBits(const int* collidersPerLayer) {
    PhysicsSettings& s = Settings();
    if (!s.bitsDirty) return s.bits;
    s.bitsDirty = false;
    // Classes of layers with the same row, in order of their first layer.
    struct Class {
        std::uint32_t row = 0;      // the layers its members meet
        std::uint32_t members = 0;  // the layers in it
        int weight = 0;  // colliders on its layers now, else its named layers
        std::uint16_t bit = 0;
    };
    Class classes[32];
    int count = 0;
    int classOf[32];
    for (int layer = 0; layer < LayerMask::kCount; ++layer) {
        const std::uint32_t row = ~s.ignoreLayers[layer];
        classOf[layer] = -1;
        // A layer that meets nothing needs no class: its category and mask both end up 0, so it
        // uses up none of the 16 bits.
        if (row == 0) continue;
        int c = 0;
        while (c < count && classes[c].row != row) ++c;
        if (c == count) classes[count++].row = row;
        classes[c].members |= 1u << layer;
        classes[c].weight += collidersPerLayer ? collidersPerLayer[layer] : LayerMask::LayerToName(layer).empty() ? 0 : 1;
        classOf[layer] = c;
    }
    // Own bits for the classes with the most colliders on them (before there are any, the most
    // named layers); the rest share the last one.
    int order[32];
    for (int c = 0; c < count; ++c) order[c] = c;
    for (int k = 1; k < count; ++k)  // stable, and in place: a matrix change allocates nothing
        for (int j = k; j > 0 && classes[order[j - 1]].weight < classes[order[j]].weight; --j) std::swap(order[j - 1], order[j]);
    // With 16 classes each has its own bit; with 20, the heaviest 15 do and the other 5 share one.
    const int own = count <= 16 ? count : 15;
    for (int k = 0; k < count; ++k) classes[order[k]].bit = k < own ? static_cast<std::uint16_t>(1u << k) : kSharedLayerBit;
    for (int layer = 0; layer < LayerMask::kCount; ++layer) {
        const int c = classOf[layer];
        s.bits.category[layer] = c < 0 ? 0 : classes[c].bit;
        // The matrix is kept symmetric and a class's members have equal rows, so one class meets
        // all of another's members or none. Only the shared bit is coarser: it can let through a
        // pair the matrix ignores, but does not block a pair that should meet.
        std::uint16_t mask = 0;
        if (c >= 0)
            for (int k = 0; k < count; ++k)
                if (classes[c].row & classes[k].members) mask |= classes[k].bit;
        s.bits.mask[layer] = mask;
    }
    return s.bits;
}
}  // namespace physics_detail

namespace {

bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < LayerMask::kCount) return true;
    Log::Error(what, ": layer ", layer, " is out of range 0..31");
    return false;
}

// Goes by the layer of the collider's object rather than the filter bits, so it is exact even for
// layers on the shared bit. The fixture's user data must hold its collider.
bool Accepts(b2Fixture* f, std::uint32_t mask) {
    const auto* c = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
    if (f->IsSensor() && !physics_detail::Settings().queriesHitTriggers) return false;
    return (mask >> c->gameObject().layer()) & 1u;
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

class ClosestRay final : public b2RayCastCallback {
public:
    explicit ClosestRay(std::uint32_t mask) : mask_(mask) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // To Box2D, -1 means ignore this fixture and go on with the ray unchanged.
        if (!Accepts(f, mask_)) return -1.0f;
        hit.collider = ColliderOf(f);
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        // Returning the fraction cuts the ray off at this hit, so a later report can only be as
        // near or nearer, and the last one stored is the closest.
        return fraction;
    }
    std::uint32_t mask() const { return mask_; }
    RaycastHit2D hit;

private:
    std::uint32_t mask_;
};

// Calls `found` for each collider whose shapes overlap `shape` at `xf`, once per collider, until it
// returns false.
template <typename F>
void OverlapShape(const b2Shape& shape, const b2Transform& xf, std::uint32_t mask, F&& found) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return;
    struct Query final : b2QueryCallback {
        const b2Shape* shape;
        b2Transform xf;
        std::uint32_t mask;
        F* found;
        Collider2D* last = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!Accepts(f, mask)) return true;
            Collider2D* c = ColliderOf(f);
            if (c == last) return true;
            if (!b2TestOverlap(shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
            // Set only after a real overlap, so a collider whose first fixture misses is still
            // tested through its others.
            last = c;
            // False from the callback ends the whole query.
            return (*found)(c);
        }
    } query;
    query.shape = &shape;
    query.xf = xf;
    query.mask = mask;
    query.found = &found;
    b2AABB box;
    // The broadphase compares boxes only, and enlarged ones, so this yields candidates and
    // b2TestOverlap above decides.
    shape.ComputeAABB(&box, xf, 0);
    system->world().QueryAABB(&query, box);
}

template <typename F>
void OverlapPointShape(Vector2 point, std::uint32_t mask, F&& found) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return;
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        std::uint32_t mask;
        F* found;
        Collider2D* last = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            // Edge and chain shapes have no inside, so TestPoint does not find them.
            if (!Accepts(f, mask) || !f->TestPoint(p)) return true;
            Collider2D* c = ColliderOf(f);
            if (c == last) return true;
            last = c;
            return (*found)(c);
        }
    } query;
    query.p = ToB2(point);
    query.mask = mask;
    query.found = &found;
    b2AABB box;
    box.lowerBound = query.p;
    box.upperBound = query.p;
    system->world().QueryAABB(&query, box);
}

}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

Vector2 Physics2D::gravity() { return physics_detail::Settings().gravity; }

void Physics2D::SetGravity(Vector2 gravity) {
    physics_detail::Settings().gravity = gravity;
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->world().SetGravity(ToB2(gravity));
}

void Physics2D::AddStepListener(void (*listener)()) {
    auto& listeners = physics_detail::Settings().stepListeners;
    // A listener already present is not added twice, and null is ignored.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void Physics2D::AddPreStepListener(void (*listener)()) {
    auto& listeners = physics_detail::Settings().preStepListeners;
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA, "IgnoreLayerCollision") || !ValidLayer(layerB, "IgnoreLayerCollision")) return;
    auto& m = physics_detail::Settings().ignoreLayers;
    bool was = (m[layerA] >> layerB) & 1u;
    // Without a real change, the bits stay valid and no contacts need filtering again.
    if (was == ignore) return;
    // Marked before RefilterLayers is called, so bits asked for from then on follow the new
    // matrix.
    physics_detail::Settings().bitsDirty = true;
    if (ignore) {
        // Both rows change together, which keeps the matrix symmetric as the class bits require.
        // Ignoring 3 against 5 sets bit 5 in row 3 and bit 3 in row 5.
        m[layerA] |= 1u << layerB;
        m[layerB] |= 1u << layerA;
    } else {
        m[layerA] &= ~(1u << layerB);
        m[layerB] &= ~(1u << layerA);
    }
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->RefilterLayers(layerA, layerB);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA, "GetIgnoreLayerCollision") || !ValidLayer(layerB, "GetIgnoreLayerCollision")) return false;
    return (physics_detail::Settings().ignoreLayers[layerA] >> layerB) & 1u;
}

std::uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
    // The matrix stores ignored layers, so it is inverted: a set bit means the two layers collide.
    // An invalid layer gives 0, the same as one that meets nothing.
    return ~physics_detail::Settings().ignoreLayers[layer];
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Ignored pairs are held by the system, not in the settings, so unlike layer rules they cannot
    // be set without one.
    if (!system) {
        Log::Error("IgnoreCollision between \"", a.name(), "\" and \"", b.name(), "\": no PhysicsSystem was added to the runtime");
        return;
    }
    if (&a == &b) return;
    system->SetIgnoredPair(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    PhysicsSystem* system = PhysicsSystem::Current();
    return system && system->IsIgnoredPair(a, b);
}

bool Physics2D::queriesHitTriggers() { return physics_detail::Settings().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { physics_detail::Settings().queriesHitTriggers = hit; }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
    PhysicsSystem* system = PhysicsSystem::Current();
    Vector2 d = direction.normalized();
    // A zero direction stays zero when normalized and counts as a miss.
    if (!system || d == Vector2{}) return {};
    // Box2D wants a finite segment; nothing in an arena is this far away.
    float length = std::min(distance, 1e5f);
    // Catches NaN as well as zero and negative distances. An infinite distance was already cut to
    // 1e5 above.
    if (!(length > 0.0f)) return {};
    ClosestRay ray(layerMask);
    // As b2World::RayCast, but a shape the mask or the trigger rule turns away is not tested at all: a
    // long ray across a brawl passes dozens of limbs that a search for walls and floors never wants.
    b2RayCastInput whole;
    whole.p1 = ToB2(origin);
    whole.p2 = ToB2(origin + d * length);
    whole.maxFraction = 1.0f;
    // A null result sends the ray through the broadphase further down.
    if (const std::vector<b2Fixture*>* shapes = system->FewShapesOn(layerMask)) {
        // Few shapes can answer: test each, keeping the nearest hit, as the broadphase would have
        // found it.
        b2RayCastInput input = whole;
        b2AABB segment;
        segment.lowerBound = b2Min(input.p1, input.p2);
        segment.upperBound = b2Max(input.p1, input.p2);
        for (b2Fixture* f : *shapes) {
            // A disabled body has no proxies in the broadphase, so the other path does not meet
            // it. This list has to skip it explicitly, before GetAABB asks for a proxy's box.
            if (!f->GetBody()->IsEnabled() || !Accepts(f, layerMask)) continue;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                // A cheap first test against the box of the full segment; it is not shrunk after a
                // hit, as maxFraction below does the shortening.
                if (!b2TestOverlap(segment, f->GetAABB(child))) continue;
                b2RayCastOutput output;
                if (!f->RayCast(&output, input, child)) continue;
                // Later shapes must now be hit at or before this point, which leaves the nearest
                // hit whatever the order of the list.
                input.maxFraction = output.fraction;
                ray.ReportFixture(f, (1.0f - output.fraction) * input.p1 + output.fraction * input.p2, output.normal, output.fraction);
            }
        }
        // Fractions refer to the full segment even after shortening: 0.25 of a length of 8 is a
        // distance of 2.
        if (ray.hit.collider) ray.hit.distance = ray.hit.fraction * length;
        return ray.hit;
    }
    // A shape's category bit is its layer's (or the bit layers past sixteen share), read off the shape
    // itself: a shape whose bit no layer of the mask has is turned away without looking further.
    std::uint16_t maskBits = 0;
    const physics_detail::LayerBits& bits = physics_detail::CurrentLayerBits();
    for (int layer = 0; layer < LayerMask::kCount; ++layer)
        if ((layerMask >> layer) & 1u) maskBits |= bits.category[layer];
    // b2BroadPhase::RayCast accepts any type with this callback and passes proxy ids, from which
    // the fixture and its child shape are looked up.
    struct Wrapper {
        const b2BroadPhase* broadPhase;
        ClosestRay* ray;
        std::uint16_t maskBits;
        float RayCastCallback(const b2RayCastInput& input, int proxyId) {
            const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* fixture = proxy->fixture;
            const std::uint16_t category = fixture->GetFilterData().categoryBits;
            // Category 0 belongs to layers that collide with nothing; a ray may still want them,
            // so they go on to Accepts. It also sorts out layers that only share a bit with the
            // mask. Returning maxFraction leaves the ray as long as it was.
            if ((category != 0 && (category & maskBits) == 0) || !Accepts(fixture, ray->mask())) return input.maxFraction;
            b2RayCastOutput output;
            if (!fixture->RayCast(&output, input, proxy->childIndex)) return input.maxFraction;
            const b2Vec2 point = (1.0f - output.fraction) * input.p1 + output.fraction * input.p2;
            return ray->ReportFixture(fixture, point, output.normal, output.fraction);
        }
    };
    const b2BroadPhase& broadPhase = system->world().GetContactManager().m_broadPhase;
    Wrapper wrapper{&broadPhase, &ray, maskBits};
    broadPhase.RayCast(&wrapper, whole);
    if (ray.hit.collider) ray.hit.distance = ray.hit.fraction * length;
    return ray.hit;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, std::uint32_t layerMask) {
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform xf;
    xf.Set(ToB2(point), 0.0f);
    Collider2D* result = nullptr;
    // Stops at the first collider found, in broadphase order, which need not be the nearest to the
    // centre.
    OverlapShape(circle, xf, layerMask, [&](Collider2D* c) {
        result = c;
        return false;
    });
    return result;
}

int Physics2D::OverlapCircleAll(Vector2 point, float radius, std::vector<Collider2D*>& out, std::uint32_t layerMask) {
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform xf;
    xf.Set(ToB2(point), 0.0f);
    size_t before = out.size();
    OverlapShape(circle, xf, layerMask, [&](Collider2D* c) {
        // OverlapShape drops repeats only when they come in a row; fixtures arriving as A, B, A
        // would report A twice. The search starts at the entries added by this call, so a collider
        // the caller already had in the list is added again and counted.
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), c) == out.end()) out.push_back(c);
        return true;
    });
    return static_cast<int>(out.size() - before);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    Collider2D* result = nullptr;
    // With several colliders under the point, the broadphase order picks the one returned.
    OverlapPointShape(point, layerMask, [&](Collider2D* c) {
        result = c;
        return false;
    });
    return result;
}

int Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, std::uint32_t layerMask) {
    size_t before = out.size();
    OverlapPointShape(point, layerMask, [&](Collider2D* c) {
        if (std::find(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), c) == out.end()) out.push_back(c);
        return true;
    });
    // Counts only what this call appended; earlier entries are kept.
    return static_cast<int>(out.size() - before);
}

}  // namespace fs
