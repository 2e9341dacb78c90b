/*
 * Turns collider settings into Box2D shapes and answers overlap questions about them. Each
 * BuildShapes hands circles and convex polygons to a ShapeBuilder, whose Add makes either a
 * fixture on the body or, when outOfWorld_ is set, a plain copy in offWorld_. Setters store their
 * value first and then rebuild the shapes, rejoin the world or patch the fixtures; without a host
 * or a PhysicsSystem the value just waits for a later build. The queries walk both stores. Polygon
 * outlines are cut into convex pieces ahead of any build, and BuildShapes reads only those pieces.
 */
#include "platform/physics/collider_2d.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/physics/physics_detail.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

using physics_detail::FromB2;
using physics_detail::ToB2;

// ---- shape builder ------------------------------------------------------------------------------

namespace physics_detail {

ShapeBuilder::ShapeBuilder(Collider2D& collider, b2Body& body, Vector2 position, float degrees, Vector2 scale)
    : collider_(collider), body_(body), position_(position), scale_(scale) {
    // The angle comes in degrees; its cosine and sine are worked out once for the builder rather
    // than for every corner.
    float r = degrees * Mathf::Deg2Rad;
    c_ = std::cos(r);
    s_ = std::sin(r);
}

void ShapeBuilder::AddCircle(Vector2 center, float radius, float densityScale) {
    // Written as a negated comparison so that a NaN radius is refused too. Only this one shape is
    // skipped; the collider's other shapes are still added.
    if (!(radius >= b2_linearSlop)) {
        Log::Error(collider_.kindName(), " on \"", collider_.name(), "\": radius ", radius,
                   " is too small for the physics; the shape is left out");
        return;
    }
    b2CircleShape shape;
    shape.m_p = ToB2(center);
    shape.m_radius = radius;
    Add(shape, densityScale);
}

void ShapeBuilder::AddPolygon(const Vector2* points, int count, float radius) {
    // Box2D asserts on slivers, so anything close to one is refused here with a readable line.
    float area = 0.0f;
    // Shoelace sum, which gives twice the signed area. A unit square centred on the origin adds
    // 0.5 per edge, 2 in all, and halving gives 1. The sign depends on the winding, which a
    // mirroring scale can flip, so it is dropped.
    for (int i = 0; i < count; ++i) {
        Vector2 a = points[i], b = points[(i + 1) % count];
        area += a.x * b.y - a.y * b.x;
    }
    area = std::fabs(area) * 0.5f;
    // The corner count must be checked before the copy below, as v has room for
    // b2_maxPolygonVertices and no more. The negated area test also refuses NaN. With Box2D's
    // default slop of 0.005 the smallest area let through is just above 0.0001.
    if (count < 3 || count > b2_maxPolygonVertices || !(area > 4.0f * b2_linearSlop * b2_linearSlop)) {
        Log::Error(collider_.kindName(), " on \"", collider_.name(), "\": a shape of ", count, " corners and area ", area,
                   " is too small for the physics; it is left out");
        return;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) v[i] = ToB2(points[i]);
    b2PolygonShape shape;
    shape.Set(v, count);
    // Added to the radius rather than assigned, because a Box2D polygon already carries a thin
    // skin of its own. Box2D treats the radius as a rounded border around the corners, which is
    // how an edge radius grows a box.
    shape.m_radius += radius;
    Add(shape, 1.0f);
}

// The single exit for every shape. The caller's shape is a local, so neither branch may keep a
// pointer to it: the first copies it by value, and CreateFixture clones it.
void ShapeBuilder::Add(const b2Shape& shape, float densityScale) {
    if (collider_.outOfWorld_) {
        OffWorldShape& kept = collider_.offWorldShapes().shapes.emplace_back();
        // Circles and polygons are the two kinds the builder makes. A third kind would be cast to
        // a polygon here, so it needs a branch of its own first.
        kept.round = shape.GetType() == b2Shape::e_circle;
        if (kept.round) kept.circle = static_cast<const b2CircleShape&>(shape);
        else kept.polygon = static_cast<const b2PolygonShape&>(shape);
        // Density is scaled just as for a fixture, so a shape kept apart can weigh the same as it
        // would in the world.
        kept.density = collider_.density_ * densityScale;
        return;
    }
    b2FixtureDef def;
    def.shape = &shape;
    def.density = collider_.density_ * densityScale;
    def.friction = collider_.material_.friction;
    def.restitution = collider_.material_.bounciness;
    def.isSensor = collider_.isTrigger_;
    // Leads from a fixture back to its collider. SetSharedMaterial compares this pointer to find
    // its own contacts, since one body can carry the fixtures of several colliders.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider_);
    // In Box2D two fixtures with the same non-zero group ignore the layer masks below: a positive
    // group always collides, a negative one never does. Without a rigidbody the group stays 0 and
    // the masks decide.
    if (const Rigidbody2D* rb = collider_.attachedRigidbody()) def.filter.groupIndex = static_cast<int16>(rb->collisionGroup());
    const LayerBits& bits = CurrentLayerBits();
    const int layer = collider_.gameObject().layer();
    def.filter.categoryBits = bits.category[layer];
    def.filter.maskBits = bits.mask[layer];
    collider_.fixtures_.push_back(body_.CreateFixture(&def));
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->ShapesChanged();
}

}  // namespace physics_detail

// ---- Collider2D ---------------------------------------------------------------------------------

// Room for the shapes of most colliders (a capsule has three) is made with the collider, so that
// one kept inactive while its scene loads (a pooled fighter) allocates nothing when it comes in.
Collider2D::Collider2D() { fixtures_.reserve(4); }
// Defined here and not in the header, where OffWorldShapes is only declared: deleting an
// incomplete type would not run its destructor. Deleting null, for a collider that never needed
// the store, does nothing.
Collider2D::~Collider2D() { delete offWorld_; }

// Creates the store on first use and keeps it until the collider dies, so switching in and out of
// the world does not allocate it again.
physics_detail::OffWorldShapes& Collider2D::offWorldShapes() {
    if (!offWorld_) {
        offWorld_ = new physics_detail::OffWorldShapes;
        offWorld_->shapes.reserve(4);
    }
    return *offWorld_;
}

bool Collider2D::HasOffWorldShapes() const { return offWorld_ && !offWorld_->shapes.empty(); }

int Collider2D::shapeCount() const {
    // Add puts a shape in one store or the other, so the two sizes are summed and no shape counts
    // twice.
    return static_cast<int>(fixtures_.size() + (offWorld_ ? offWorld_->shapes.size() : 0));
}

void Collider2D::SetKeptOutOfWorld(bool out) {
    if (out == outOfWorld_) return;
    // Must be set before Rejoin, because ShapeBuilder::Add reads the flag to choose where the new
    // shapes go.
    outOfWorld_ = out;
    if (out) offWorldShapes();  // the room for the shapes, made now rather than when they are built
    // As a change of kind: what touched in the world ends, and the shapes are made again.
    Rejoin();
}

void Collider2D::Rejoin() {
    PhysicsSystem* system = PhysicsSystem::Current();
    // With no host there is nothing to leave, and the changed setting is picked up when the
    // collider is next attached.
    if (!host_ || !system) return;
    system->DetachCollider(*this, true);
    // A disabled collider is only detached; OnEnable attaches it later.
    if (live_) system->AttachCollider(*this);
}

void Collider2D::OnEnable() {
    // Set even when no system is found below, as it records that the collider wants to be in the
    // world, not that it is there.
    live_ = true;
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) {
        Log::Error(kindName(), " on \"", name(), "\" has no physics to join: no PhysicsSystem was added to the runtime");
        return;
    }
    system->AttachCollider(*this);
}

void Collider2D::OnDisable() {
    live_ = false;
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->DetachCollider(*this, true);
}

void Collider2D::OnDestroy() {
    live_ = false;
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->ForgetCollider(*this);
}

void Collider2D::RebuildShapes() {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!host_ || !system) return;
    // The old fixtures go before new ones are built, or both sets would stand on the body at once.
    // Mass comes last because it depends on the finished shapes and their densities.
    system->DestroyFixtures(*this);
    system->BuildFixtures(*this);
    if (Rigidbody2D* rb = attachedRigidbody()) rb->ApplyMass();
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    RebuildShapes();
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // The pair changes kind: what touched ends as the old kind and begins again as the new one.
    Rejoin();
}

void Collider2D::SetDensity(float density) {
    // Zero is allowed; negative values and NaN are refused and the old density stays.
    if (!(density >= 0.0f)) {
        Log::Error(kindName(), " on \"", name(), "\": density ", density, " must not be negative");
        return;
    }
    density_ = density;
    // With no shapes yet the stored value is enough. Otherwise a rebuild is needed, since density
    // is handed over when a shape is made and the body's mass has to follow.
    if (fixtures_.empty() && !HasOffWorldShapes()) return;
    RebuildShapes();
}

void Collider2D::SetFriction(float friction) { SetSharedMaterial({friction, material_.bounciness}); }
void Collider2D::SetBounciness(float bounciness) { SetSharedMaterial({material_.friction, bounciness}); }

void Collider2D::SetSharedMaterial(PhysicsMaterial2D material) {
    material_ = material;
    // Patched in place rather than rebuilt, so the contacts survive. Shapes kept out of the world
    // hold no friction or bounciness and need no update.
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(material.friction);
        f->SetRestitution(material.bounciness);
    }
    // Contacts mix the two materials when they begin; those already touching mix again.
    if (fixtures_.empty()) return;
    // All of a collider's fixtures sit on one body, so the first one's contact list covers them
    // all. It also lists contacts of other colliders on that body, which the pointer test below
    // leaves alone.
    for (b2ContactEdge* e = fixtures_.front()->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (c->GetFixtureA()->GetUserData().pointer == reinterpret_cast<uintptr_t>(this) ||
            c->GetFixtureB()->GetUserData().pointer == reinterpret_cast<uintptr_t>(this)) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return host_ ? host_->rigidbody : nullptr; }

namespace {
// The box around every box added to it.
struct BoxUnion {
    b2AABB box;
    bool empty = true;
    void Add(const b2AABB& a) {
        // The first box is taken whole, because a fresh b2AABB holds no defined corners to combine
        // with.
        if (empty) box = a;
        else box.Combine(a);
        empty = false;
    }
};

// Whether a circle lies wholly outside the box: then it is clear of any shape the box holds.
bool CircleClearOf(const b2AABB& box, Vector2 centre, float radius) {
    // Distance from the centre to the box along each axis, 0 when within its span. For a box from
    // (0, 0) to (1, 1) and a circle at (2, 0.5) with radius 0.5, dx is 1 and dy is 0, and 1 > 0.25
    // means clear. A circle that just touches is not clear.
    const float dx = std::max({box.lowerBound.x - centre.x, 0.0f, centre.x - box.upperBound.x});
    const float dy = std::max({box.lowerBound.y - centre.y, 0.0f, centre.y - box.upperBound.y});
    return dx * dx + dy * dy > radius * radius;
}
}  // namespace

Bounds2D Collider2D::bounds() const {
    if (fixtures_.empty() && !HasOffWorldShapes()) return {Vector2(transform().position()), {}};
    BoxUnion box;
    for (b2Fixture* f : fixtures_) {
        b2AABB a;
        // Computed afresh from the shape and the body's present pose, unlike CullBox, which takes
        // the stored and looser box.
        f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), 0);
        box.Add(a);
    }
    if (HasOffWorldShapes())
        for (const physics_detail::OffWorldShape& s : offWorld_->shapes) box.Add(s.BoxAt(host_->body->GetTransform()));
    return {FromB2(box.box.GetCenter()), FromB2(box.box.GetExtents())};
}

bool Collider2D::CullBox(Vector2& min, Vector2& max) const {
    BoxUnion box;
    for (b2Fixture* f : fixtures_) box.Add(f->GetAABB(0));
    if (HasOffWorldShapes())
        for (const physics_detail::OffWorldShape& s : offWorld_->shapes) box.Add(s.BoxAt(host_->body->GetTransform()));
    // Adding no box at all is what tells a collider without shapes; min and max are then left
    // untouched.
    if (box.empty) return false;
    min = {box.box.lowerBound.x, box.box.lowerBound.y};
    max = {box.box.upperBound.x, box.box.upperBound.y};
    return true;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(ToB2(point))) return true;
    // These shapes have no fixture to ask, so each is tested directly against the host body's
    // transform.
    if (HasOffWorldShapes())
        for (const physics_detail::OffWorldShape& s : offWorld_->shapes)
            if (s.shape().TestPoint(host_->body->GetTransform(), ToB2(point))) return true;
    return false;
}

bool Collider2D::OverlapsCircle(Vector2 centre, float radius) const {
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    // The circle shape keeps its own centre at zero and the transform carries the position.
    at.Set(ToB2(centre), 0.0f);
    for (b2Fixture* f : fixtures_) {
        const b2Body* body = f->GetBody();
        // Must come before GetAABB: Box2D drops the stored boxes of a disabled body's fixtures, so
        // there would be none to read.
        if (!body->IsEnabled()) continue;
        // The box the shape swept in the last step holds it now: a circle clear of it is clear of the shape.
        if (CircleClearOf(f->GetAABB(0), centre, radius)) continue;
        if (b2TestOverlap(&circle, 0, f->GetShape(), 0, at, body->GetTransform())) return true;
    }
    if (HasOffWorldShapes() && host_->body->IsEnabled()) {
        const b2Transform& xf = host_->body->GetTransform();
        for (const physics_detail::OffWorldShape& s : offWorld_->shapes) {
            if (CircleClearOf(s.BoxAt(xf), centre, radius)) continue;
            if (b2TestOverlap(&circle, 0, &s.shape(), 0, at, xf)) return true;
        }
    }
    return false;
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    if (!host_ || !other.host_) return false;
    const b2Body* bodyA = host_->body;
    const b2Body* bodyB = other.host_->body;
    // Checked before any box is read, since the fixtures of a disabled body have no stored box.
    if (!bodyA->IsEnabled() || !bodyB->IsEnabled()) return false;
    const b2Transform& xfA = bodyA->GetTransform();
    const b2Transform& xfB = bodyB->GetTransform();
    // Each shape of this one, in the world or kept out of it, against each of the other's. A shape
    // in the world is culled by the box the world keeps for it, which holds it where it stands now.
    auto against = [&](const b2Shape& mine, const b2AABB& boxA) {
        auto meets = [&](const b2Shape& theirs, const b2AABB& boxB) {
            // The cheap box test runs first and spares most pairs the exact one.
            return b2TestOverlap(boxA, boxB) && b2TestOverlap(&mine, 0, &theirs, 0, xfA, xfB);
        };
        for (b2Fixture* f : other.fixtures_)
            if (meets(*f->GetShape(), f->GetAABB(0))) return true;
        if (other.HasOffWorldShapes())
            for (const physics_detail::OffWorldShape& s : other.offWorld_->shapes)
                if (meets(s.shape(), s.BoxAt(xfB))) return true;
        return false;
    };
    for (b2Fixture* f : fixtures_)
        if (against(*f->GetShape(), f->GetAABB(0))) return true;
    if (HasOffWorldShapes())
        for (const physics_detail::OffWorldShape& s : offWorld_->shapes)
            if (against(s.shape(), s.BoxAt(xfA))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Reads what the system recorded rather than testing the shapes as Overlaps does, so a move
    // since then does not show. False without a system.
    return system && system->AreTouching(*this, other);
}

// ---- the shapes ---------------------------------------------------------------------------------

void BoxCollider2D::SetSize(Vector2 size) {
    if (!(size.x > 0.0f && size.y > 0.0f)) {
        Log::Error("BoxCollider2D on \"", name(), "\": size (", size.x, ", ", size.y, ") must be above zero on both axes");
        return;
    }
    size_ = size;
    RebuildShapes();
}

void BoxCollider2D::SetEdgeRadius(float radius) {
    // Negative input becomes 0 without an error line, and so does NaN, because std::max returns
    // its first argument when the comparison fails.
    edgeRadius_ = std::max(0.0f, radius);
    RebuildShapes();
}

void BoxCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    Vector2 h = size_ * 0.5f;
    Vector2 o = offset();
    // Corners run counter-clockwise from the lower left before mapping. Size (2, 1) with offset
    // (1, 0) spans x from 0 to 2 and y from -0.5 to 0.5.
    Vector2 corners[4] = {out.Map({o.x - h.x, o.y - h.y}), out.Map({o.x + h.x, o.y - h.y}), out.Map({o.x + h.x, o.y + h.y}),
                          out.Map({o.x - h.x, o.y + h.y})};
    out.AddPolygon(corners, 4, edgeRadius_ * RoundScale(out.scale()));
}

void CircleCollider2D::SetRadius(float radius) {
    // Refuses zero, negative and NaN values; the previous radius and shape stay.
    if (!(radius > 0.0f)) {
        Log::Error("CircleCollider2D on \"", name(), "\": radius ", radius, " must be above zero");
        return;
    }
    radius_ = radius;
    RebuildShapes();
}

void CircleCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    out.AddCircle(out.Map(offset()), radius_ * RoundScale(out.scale()));
}

void CapsuleCollider2D::SetSize(Vector2 size) {
    if (!(size.x > 0.0f && size.y > 0.0f)) {
        Log::Error("CapsuleCollider2D on \"", name(), "\": size (", size.x, ", ", size.y, ") must be above zero on both axes");
        return;
    }
    size_ = size;
    RebuildShapes();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    direction_ = direction;
    RebuildShapes();
}

void CapsuleCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    // Scaled first, then shaped: a stretched capsule stays a capsule, as its scale suggests.
    Vector2 s = out.scale();
    // Absolute values keep a mirrored object's size positive, while the offset below keeps its
    // sign so that the capsule moves to the mirrored side. As scale is already applied here,
    // corners go through MapScaled and not Map.
    Vector2 size{std::fabs(size_.x * s.x), std::fabs(size_.y * s.y)};
    Vector2 o{offset().x * s.x, offset().y * s.y};
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? size.x : size.y;
    float along = vertical ? size.y : size.x;
    float r = across * 0.5f;
    // Half the length of the straight part. A vertical capsule of 0.5 by 1 gets r = 0.25 and half
    // = 0.25: a box 0.5 high with circles at +0.25 and -0.25, 1 high in all.
    float half = (along - across) * 0.5f;
    // No straight part is left, as when a vertical capsule is wider than it is tall: 1 by 0.5
    // gives half = -0.25. One circle with the larger side as its diameter, here radius 0.5, takes
    // its place.
    if (half <= b2_linearSlop) {
        out.AddCircle(out.MapScaled(o), std::max(across, along) * 0.5f);
        return;
    }
    Vector2 axis = vertical ? Vector2{0, half} : Vector2{half, 0};
    Vector2 side = vertical ? Vector2{r, 0} : Vector2{0, r};
    Vector2 corners[4] = {out.MapScaled(o - axis - side), out.MapScaled(o - axis + side), out.MapScaled(o + axis + side),
                          out.MapScaled(o + axis - side)};
    out.AddPolygon(corners, 4);
    // Half the density on the end circles: their inner halves overlap the box, and mass must not count twice.
    out.AddCircle(out.MapScaled(o + axis), r, 0.5f);
    // Two circles at half density weigh as much as one full circle, which is the mass of the two
    // outer half circles.
    out.AddCircle(out.MapScaled(o - axis), r, 0.5f);
}

// ---- polygon decomposition ----------------------------------------------------------------------

namespace {

// Twice the signed area of the triangle a, b, c: positive when the path turns left at b, zero when
// the three lie on a line. (0, 0), (1, 0), (0, 1) gives 1.
float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// True when each segment's ends lie strictly on opposite sides of the other. Segments that only
// touch, or lie along one line, give a zero somewhere and do not count.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Expects a counter-clockwise triangle, which the turn test in Decompose ensures. Points on an
// edge or corner count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Looks for a right turn at every corner of a counter-clockwise ring. The small negative tolerance
// lets straight runs and rounding through. Turns alone cannot reveal a ring that crosses itself,
// so Split refuses those beforehand.
bool IsConvex(const std::vector<Vector2>& pts, const std::vector<int>& poly) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(pts[static_cast<size_t>(poly[i])], pts[static_cast<size_t>(poly[(i + 1) % n])],
                  pts[static_cast<size_t>(poly[(i + 2) % n])]) < -1e-7f)
            return false;
    return true;
}

// Ear clipping of a counter-clockwise simple polygon, then greedy merging of neighbouring pieces
// while they stay convex and within Box2D's corner limit.
bool Decompose(const std::vector<Vector2>& pts, std::vector<std::vector<int>>& out) {
    std::vector<int> ring(pts.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> pieces;
    // Each round cuts off one triangle and removes its tip from the ring, so n corners end as n -
    // 2 triangles, the last being the ring itself.
    while (ring.size() > 3) {
        bool clipped = false;
        size_t n = ring.size();
        for (size_t i = 0; i < n && !clipped; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vector2 a = pts[static_cast<size_t>(ia)], b = pts[static_cast<size_t>(ib)], c = pts[static_cast<size_t>(ic)];
            // Straight and right-turning corners are no ears. The ring must be counter-clockwise
            // for this sign to hold.
            if (Cross(a, b, c) <= 1e-9f) continue;
            bool empty = true;
            // Corners are told apart by index, so a repeated point that coincides with a triangle
            // corner counts as inside and blocks that ear.
            for (int k : ring)
                if (k != ia && k != ib && k != ic && InTriangle(pts[static_cast<size_t>(k)], a, b, c)) empty = false;
            if (!empty) continue;
            pieces.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // A whole pass without an ear would repeat for ever, so give up and let Split report it.
        if (!clipped) return false;
    }
    pieces.push_back(ring);

    for (bool merged = true; merged;) {
        // A merge ends all the loops and the search starts over, since the joined piece may now
        // fit one passed over earlier. Every merge removes a piece, so this ends.
        merged = false;
        for (size_t p = 0; p < pieces.size() && !merged; ++p) {
            for (size_t q = p + 1; q < pieces.size() && !merged; ++q) {
                auto& P = pieces[p];
                auto& Q = pieces[q];
                // The two corners of the shared edge are in both pieces and count once: two
                // triangles make 3 + 3 - 2 = 4 corners.
                if (P.size() + Q.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices)) continue;
                for (size_t i = 0; i < P.size() && !merged; ++i) {
                    int a = P[i], b = P[(i + 1) % P.size()];
                    for (size_t j = 0; j < Q.size(); ++j) {
                        // Both pieces wind the same way, so a shared edge runs a to b in P and b
                        // to a in Q.
                        if (Q[j] != b || Q[(j + 1) % Q.size()] != a) continue;
                        // P from b round to a, then Q's corners strictly between a and b.
                        std::vector<int> m;
                        // For P = {3, 0, 1} and Q = {1, 2, 3} the shared edge has a = 1 and b = 3.
                        // P gives 3, 0, 1 and Q adds 2, making {3, 0, 1, 2}.
                        for (size_t k = 0; k < P.size(); ++k) m.push_back(P[(i + 1 + k) % P.size()]);
                        for (size_t k = 2; k < Q.size(); ++k) m.push_back(Q[(j + k) % Q.size()]);
                        if (IsConvex(pts, m)) {
                            P = std::move(m);
                            // q is greater than p, so P stays valid through the erase.
                            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
                            merged = true;
                        }
                        // Needed after a merge, as Q no longer refers to its old piece once that
                        // is erased. Without a merge the edge has had its try and the next one of
                        // P follows.
                        break;
                    }
                }
            }
        }
    }
    out = std::move(pieces);
    return true;
}

}  // namespace

bool PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    // The points are kept even when Split refuses them, so points() returns what was last given.
    points_ = std::move(points);
    return Split();
}

void PolygonCollider2D::Awake() {
    if (unsplit_) Split();
}

bool PolygonCollider2D::Split() {
    // Cleared first, so points set before Awake are not split a second time there.
    unsplit_ = false;
    pieces_.clear();
    auto fail = [&](const char* why) {
        Log::Error("PolygonCollider2D on \"", name(), "\": ", why, "; the collider has no shape");
        // pieces_ is already empty, so this rebuild takes away the shapes of the previous outline.
        RebuildShapes();
        return false;
    };
    size_t n = points_.size();
    if (n < 3) return fail("an outline needs at least 3 points");
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) area += points_[i].x * points_[(i + 1) % n].y - points_[i].y * points_[(i + 1) % n].x;
    if (std::fabs(area) * 0.5f < 1e-6f) return fail("the outline encloses no area");
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            // Neighbouring edges share a corner and are not compared. Starting j at i + 2 skips
            // most of them; this skips the first and last edges, which meet at point 0. A
            // four-corner outline leaves the pairs 0-2 and 1-3.
            if (i == 0 && j == n - 1) continue;
            if (SegmentsCross(points_[i], points_[(i + 1) % n], points_[j], points_[(j + 1) % n]))
                return fail("the outline crosses itself");
        }
    std::vector<Vector2> ccw = points_;
    // The convexity and ear tests need counter-clockwise order. Only the copy is turned round.
    if (area < 0.0f) std::reverse(ccw.begin(), ccw.end());
    std::vector<int> all(n);
    for (size_t i = 0; i < n; ++i) all[i] = static_cast<int>(i);
    std::vector<std::vector<int>> pieces;
    // A convex outline within the corner limit is used whole. A convex one with too many corners
    // is still cut up.
    if (IsConvex(ccw, all) && n <= static_cast<size_t>(b2_maxPolygonVertices)) pieces.push_back(all);
    else if (!Decompose(ccw, pieces)) return fail("the outline could not be split into convex pieces");
    for (const auto& piece : pieces) {
        std::vector<Vector2> p;
        // Pieces store coordinates, as the indices refer to ccw, which ends with this call.
        for (int k : piece) p.push_back(ccw[static_cast<size_t>(k)]);
        pieces_.push_back(std::move(p));
    }
    RebuildShapes();
    return true;
}

void PolygonCollider2D::BuildShapes(physics_detail::ShapeBuilder& out) const {
    // Big enough because Split lets no piece exceed this limit. The offset is added in local
    // space, so the object's scale and rotation apply to it as well.
    Vector2 mapped[b2_maxPolygonVertices];
    for (const auto& piece : pieces_) {
        int n = static_cast<int>(piece.size());
        for (int i = 0; i < n; ++i) mapped[i] = out.Map(piece[static_cast<size_t>(i)] + offset());
        out.AddPolygon(mapped, n);
    }
}

}  // namespace fs
