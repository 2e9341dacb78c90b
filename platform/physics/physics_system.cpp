/*
 * Runs one Box2D world for the engine's objects. A step carries object poses and requested moves
 * into the bodies, advances the world, writes the new poses back and then tells components about
 * their contacts. A BodyHost ties one b2Body to one object and to the colliders riding on it, and
 * fixtures lead back to their collider through user data. Box2D's callbacks merely count touching
 * shapes per collider pair; the messages go out from Dispatch after the world has stepped, when
 * hooks may change bodies. Colliders change hosts as rigidbodies come, go or are reparented, and
 * their fixtures are then rebuilt in the new body's space.
 */
#include "platform/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>

#include "platform/core/log.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/collision_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/physics_detail.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

using physics_detail::BodyHost;
using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {

// CPU time of the calling thread: what the step itself costs, whatever else the machine runs.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The user data is read as a Collider2D without a check, so a fixture in this world has to carry
// its collider from the moment it can meet another.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Counterclockwise for positive degrees: (1, 0) by 90 gives (0, 1). Callers pass the negated body
// rotation to turn a world offset into the body's space.
Vector2 RotateBy(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A hook that throws is reported and the step goes on, as the runtime does for its own hooks.
template <typename F>
void Guarded(const char* what, Component& c, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(what, " of \"", c.name(), "\" threw: ", e.what());
    } catch (...) {
        Log::Error(what, " of \"", c.name(), "\" threw an unknown exception");
    }
}

// The nearest enabled Rigidbody2D at or above `object`, skipping `leaving` (a body on its way out).
Rigidbody2D* FindBodyAbove(GameObject& object, const Rigidbody2D* leaving) {
    // The walk starts at the object itself, so the nearest body wins: a collider under a child
    // body belongs to the child, not to the body further up.
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& owned : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(owned.get());
            if (rb && rb != leaving && rb->isActiveAndEnabled() && !t->gameObject().destroyed()) return rb;
        }
    }
    // Null means the collider goes onto a static host made for its own object.
    return nullptr;
}

}  // namespace

namespace physics_detail {

// Collider pairs in contact, in the order they first touched. Box2D reports each touching fixture
// pair; a collider of several shapes touches another while any of its shapes does.
class ContactTracker {
public:
    // The values are used as indexes into the hook tables below, so their order has to match the
    // arrays there.
    enum class Kind { Enter, Stay, Exit };

    // Probing wraps with `size - 1`, so the slot count must be a power of two; 2048 is one, and
    // doubling keeps it one.
    ContactTracker() {
        pairs_.reserve(1024);
        slots_.assign(2048, kEmpty);
    }

    // Called once per touching shape pair. A collider of two boxes landing on a floor gives two
    // calls: the first makes the pair with `touching` 1, the second raises it to 2, and the pair
    // parts when two calls of End have brought it back to 0.
    void Begin(Collider2D& x, Collider2D& y, bool trigger) {
        Collider2D* a = &x;
        Collider2D* b = &y;
        if (b->instanceId() < a->instanceId()) std::swap(a, b);
        int index = Find(a->instanceId(), b->instanceId());
        // A pair whose count fell to 0 earlier in the same step is still listed until Dispatch.
        // Touching again revives it with `entered` kept, so it gets a Stay rather than an Exit and
        // a second Enter.
        if (index >= 0) {
            ++pairs_[static_cast<size_t>(index)].touching;
            return;
        }
        Pair p;
        p.a = a;
        p.b = b;
        p.idA = a->instanceId();
        p.idB = b->instanceId();
        p.touching = 1;
        p.trigger = trigger;
        // Appending may move the array, so a loop that sends messages must hold indexes, not
        // references, across a hook.
        pairs_.push_back(p);
        Insert(static_cast<int>(pairs_.size() - 1));
    }

    // Lowers the count and sends nothing; Dispatch finds the 0 later. An unknown pair is ignored,
    // which happens when ExitAll has killed it and the destruction of the fixtures then reports
    // the same contact's end.
    void End(Collider2D& x, Collider2D& y) {
        std::uint64_t ia = x.instanceId(), ib = y.instanceId();
        if (ib < ia) std::swap(ia, ib);
        int index = Find(ia, ib);
        if (index >= 0 && pairs_[static_cast<size_t>(index)].touching > 0) --pairs_[static_cast<size_t>(index)].touching;
    }

    // After a step: Enter for new pairs, Stay for those still touching, Exit for those that parted.
    void Dispatch() {
        // While this is above 0 a loop somewhere holds indexes into `pairs_`, so dead pairs stay
        // in place.
        ++depth_;
        // The count is taken before the first hook runs: pairs that hooks add lie past `n` and
        // wait for the next Dispatch.
        const size_t n = pairs_.size();
        for (size_t i = 0; i < n; ++i) {
            if (pairs_[i].dead) continue;
            if (pairs_[i].touching > 0 && LayersApart(pairs_[i])) {
                // An earlier message of this round moved one of them to a layer that does not meet
                // the other's: they part now, as the filter change promises, not after another step.
                bool entered = pairs_[i].entered;
                // Killed before the message goes out, so that a hook removing one of the colliders
                // finds the pair dead and does not send a second Exit.
                Kill(i);
                if (entered) Send(i, Kind::Exit);
                continue;
            }
            if (pairs_[i].touching > 0) {
                bool entered = pairs_[i].entered;
                // Set before the message: if the Enter hook removes a collider, ExitAll sends an
                // Exit only to pairs marked as entered.
                pairs_[i].entered = true;
                Send(i, entered ? Kind::Stay : Kind::Enter);
            } else {
                // A pair that met and parted within one step still reports both ends.
                if (!pairs_[i].entered) Send(i, Kind::Enter);
                // The Enter hook may have removed one of the colliders and killed the pair with
                // it; killing it again would count it twice in `dead_`.
                if (pairs_[i].dead) continue;
                Kill(i);
                Send(i, Kind::Exit);
            }
        }
        --depth_;
        // Compacting renumbers the pairs, so it waits for the outermost round to finish.
        if (depth_ == 0 && dead_ > 0) Compact();
    }

    // `c` leaves the world: its pairs end now, while both sides can still be told.
    void ExitAll(Collider2D& c) {
        ++depth_;
        // The size is read again on each turn, so pairs added by Exit hooks are looked at too. The
        // reference `p` is not used after Send, since a hook may have moved the array. Dead
        // entries are left for the next Dispatch to compact.
        for (size_t i = 0; i < pairs_.size(); ++i) {
            Pair& p = pairs_[i];
            if (p.dead || (p.a != &c && p.b != &c)) continue;
            bool entered = p.entered;
            Kill(i);
            if (entered) Send(i, Kind::Exit);
        }
        --depth_;
    }

    // A pair counts from its Enter message on. One that Box2D has found but Dispatch has not
    // reached yet reads as false, and so does one whose shapes have parted but whose Exit is still
    // to come.
    bool Touching(const Collider2D& x, const Collider2D& y) const {
        std::uint64_t ia = x.instanceId(), ib = y.instanceId();
        if (ib < ia) std::swap(ia, ib);
        int index = Find(ia, ib);
        return index >= 0 && pairs_[static_cast<size_t>(index)].touching > 0 && pairs_[static_cast<size_t>(index)].entered;
    }

    // Counts collider pairs, not shape pairs, and includes those whose Enter has not gone out yet.
    int touchingCount() const {
        int n = 0;
        for (const Pair& p : pairs_) n += (!p.dead && p.touching > 0) ? 1 : 0;
        return n;
    }

private:
    struct Pair {
        Collider2D* a = nullptr;  // the lower instance id
        Collider2D* b = nullptr;
        // Copies of the ids, so that lookups and rehashing work without reading the colliders.
        std::uint64_t idA = 0, idB = 0;
        int touching = 0;  // shape pairs touching
        bool entered = false;
        // Settled by the first shape pair that touched; later shape pairs of the same colliders do
        // not change it.
        bool trigger = false;
        // Out of the lookup table but still holding its index until Compact, which keeps running
        // loops valid.
        bool dead = false;
    };
    static constexpr std::int32_t kEmpty = -1;
    // A removed slot does not end a search as an empty one does. Both marks are negative, so `>=
    // 0` means that a slot holds a pair.
    static constexpr std::int32_t kRemoved = -2;

    // The two ids are mixed differently, so swapping them gives another hash: callers must pass
    // the lower id first.
    static size_t Hash(std::uint64_t a, std::uint64_t b) {
        std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
        // The slot mask keeps just the low bits, so the high ones are folded into them.
        h ^= h >> 29;
        return static_cast<size_t>(h);
    }

    // Ends because Insert keeps at least half of the slots empty, counting removed slots as used;
    // a probe must therefore run into an empty one.
    int Find(std::uint64_t a, std::uint64_t b) const {
        size_t mask = slots_.size() - 1;
        for (size_t s = Hash(a, b) & mask;; s = (s + 1) & mask) {
            std::int32_t v = slots_[s];
            if (v == kEmpty) return -1;
            if (v >= 0) {
                const Pair& p = pairs_[static_cast<size_t>(v)];
                if (p.idA == a && p.idB == b) return v;
            }
        }
    }

    void Insert(int index) {
        if ((used_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
        Place(index);
    }

    void Place(int index) {
        const Pair& p = pairs_[static_cast<size_t>(index)];
        size_t mask = slots_.size() - 1;
        size_t s = Hash(p.idA, p.idB) & mask;
        while (slots_[s] >= 0) s = (s + 1) & mask;
        // A removed slot is already counted in `used_`, so reusing one leaves the count as it is.
        if (slots_[s] == kEmpty) ++used_;
        slots_[s] = index;
    }

    // Also called with the present size, to drop the removed marks and take in new indexes after
    // Compact. The size must be a power of two.
    void Rehash(size_t size) {
        slots_.assign(size, kEmpty);
        used_ = 0;
        for (size_t i = 0; i < pairs_.size(); ++i)
            if (!pairs_[i].dead) Place(static_cast<int>(i));
    }

    // Takes the pair out of the lookup at once, so that a new touch of the same colliders starts a
    // fresh entry with an Enter of its own, while the old entry stays readable for the Exit
    // message.
    void Kill(size_t index) {
        Pair& p = pairs_[index];
        p.dead = true;
        ++dead_;
        size_t mask = slots_.size() - 1;
        for (size_t s = Hash(p.idA, p.idB) & mask;; s = (s + 1) & mask) {
            if (slots_[s] == static_cast<std::int32_t>(index)) {
                // Marked removed, not empty: a pair that was pushed past this slot by a collision
                // must still be found behind it.
                slots_[s] = kRemoved;
                return;
            }
            if (slots_[s] == kEmpty) return;
        }
    }

    // Survivors keep their order, and with it the order of messages. Their indexes change, so the
    // slots have to be rebuilt; no loop over the pairs may be running.
    void Compact() {
        size_t w = 0;
        for (size_t i = 0; i < pairs_.size(); ++i)
            if (!pairs_[i].dead) pairs_[w++] = pairs_[i];
        pairs_.resize(w);
        dead_ = 0;
        Rehash(slots_.size());
    }

    // Reads the layers as they are now, not as they were at first touch. For layers 3 and 5 it
    // tests bit 5 of entry 3.
    static bool LayersApart(const Pair& p) {
        const int la = p.a->gameObject().layer(), lb = p.b->gameObject().layer();
        return (Settings().ignoreLayers[la] & (1u << lb)) != 0;
    }

    // Both colliders hear of it, each naming the other; the lower instance id goes first.
    void Send(size_t index, Kind kind) {
        for (int side = 0; side < 2; ++side) {
            // Fetched anew for each side, because the first side's hook may have added pairs and
            // moved the array.
            const Pair& p = pairs_[index];
            // If the first side's hook ended the pair, the second side gets no Enter or Stay for
            // it. An Exit still reaches both sides, as the pair is already dead when it is sent.
            if (p.dead && kind != Kind::Exit) return;
            Collider2D& self = side == 0 ? *p.a : *p.b;
            Collider2D& other = side == 0 ? *p.b : *p.a;
            Deliver(self, other, kind, p.trigger);
        }
    }

    // The collider's own object hears first, then the object carrying its body. A hitbox on a
    // child of a body thus informs both itself and the body's object.
    static void Deliver(Collider2D& self, Collider2D& other, Kind kind, bool trigger) {
        GameObject* own = &self.gameObject();
        Rigidbody2D* rb = self.attachedRigidbody();
        GameObject* bodyObject = rb ? &rb->gameObject() : nullptr;
        // When the body sits on the collider's own object, the second delivery would repeat the
        // first.
        if (bodyObject == own) bodyObject = nullptr;
        if (trigger) {
            DeliverTo(own, kind, other);
            DeliverTo(bodyObject, kind, other);
        } else {
            // Built once per side, with `self` first, so that the receiver sees the contact from
            // its own end.
            Collision2D collision(self, other);
            DeliverTo(own, kind, collision);
            DeliverTo(bodyObject, kind, collision);
        }
    }

    // The three hooks of one kind of contact, in Kind order, with their names for error lines.
    template <typename Arg>
    struct HookSet {
        // The same index in the three arrays describes one hook: what to call, what to name it in
        // an error line, and the flag telling whether a component overrides it.
        void (Component::*hook[3])(Arg&);
        const char* name[3];
        ComponentHook overridden[3];
    };
    static constexpr HookSet<Collider2D> kTriggerHooks{
        {&Component::OnTriggerEnter2D, &Component::OnTriggerStay2D, &Component::OnTriggerExit2D},
        {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"},
        {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit}};
    static constexpr HookSet<const Collision2D> kCollisionHooks{
        {&Component::OnCollisionEnter2D, &Component::OnCollisionStay2D, &Component::OnCollisionExit2D},
        {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
        {kHookCollisionEnter, kHookCollisionStay, kHookCollisionExit}};

    static void DeliverTo(GameObject* object, Kind kind, Collider2D& other) { DeliverTo(object, kind, other, kTriggerHooks); }
    static void DeliverTo(GameObject* object, Kind kind, const Collision2D& collision) {
        DeliverTo(object, kind, collision, kCollisionHooks);
    }

    // Components that have not awoken or do not override the hook are passed over without a call.
    // The loop goes by index and reads the size again, so a component added by a hook does not
    // upset it.
    template <typename Arg>
    static void DeliverTo(GameObject* object, Kind kind, Arg& arg, const HookSet<Arg>& hooks) {
        if (!object || object->destroyed()) return;
        const int i = static_cast<int>(kind);
        const auto& comps = object->components();
        for (size_t k = 0; k < comps.size(); ++k) {
            Component& c = *comps[k];
            if (!c.awoken() || !c.overrides(hooks.overridden[i])) continue;
            Guarded(hooks.name[i], c, [&] { (c.*hooks.hook[i])(arg); });
            // A hook may destroy its own object; the remaining components then hear nothing more
            // of this message.
            if (object->destroyed()) return;
        }
    }

    // In order of first touch, which is the order Dispatch sends in.
    std::vector<Pair> pairs_;
    std::vector<std::int32_t> slots_;  // open addressing into pairs_
    size_t used_ = 0;                  // slots not empty (taken or removed)
    // Entries waiting for Compact.
    int dead_ = 0;
    // How many Dispatch and ExitAll calls are running inside one another through hooks.
    int depth_ = 0;
};

// Box2D's callbacks, all routed to the system.
class WorldCallbacks final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    explicit WorldCallbacks(PhysicsSystem& system) : system_(system) {}

    // Runs inside the world step, where Box2D forbids creating or destroying bodies, so it just
    // records the touch and leaves the hooks to Dispatch.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        system_.contacts_->Begin(*ColliderOf(fa), *ColliderOf(fb), fa->IsSensor() || fb->IsSensor());
    }
    // Comes outside a step too, when a touching fixture is destroyed. That is how rebuilding a
    // collider's shapes takes its old contacts off the count.
    void EndContact(b2Contact* contact) override {
        system_.contacts_->End(*ColliderOf(contact->GetFixtureA()), *ColliderOf(contact->GetFixtureB()));
    }

    // Box2D's own rules do the work: one negative group never meets itself, and the layers' bits
    // must meet both ways. Only layers on the shared bit, and colliders told to ignore one another,
    // are looked up further.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const b2Filter& a = fa->GetFilterData();
        const b2Filter& b = fb->GetFilterData();
        if (a.groupIndex < 0 && a.groupIndex == b.groupIndex) return false;
        if ((a.maskBits & b.categoryBits) == 0 || (b.maskBits & a.categoryBits) == 0) return false;
        // Several layer classes may share this bit, so the masks cannot tell them apart. Suppose
        // layers 20 and 21 share it and layer 3 meets 20 but not 21: the bits let both pairs
        // through, and the matrix lookup below turns 3 and 21 away.
        const bool shared = ((a.categoryBits | b.categoryBits) & physics_detail::kSharedLayerBit) != 0;
        // The quick way out: with bits of their own and no ignored pairs, the colliders need not
        // be read at all.
        if (!shared && system_.ignoredPairs_.empty()) return true;
        const Collider2D* ca = ColliderOf(fa);
        const Collider2D* cb = ColliderOf(fb);
        if (shared) {
            const int la = ca->gameObject().layer(), lb = cb->gameObject().layer();
            if (physics_detail::Settings().ignoreLayers[la] & (1u << lb)) return false;
        }
        return !system_.IsIgnoredPair(*ca, *cb);
    }

    // Box2D calls this for a joint that is destroyed along with one of its bodies. Joints with no
    // user data have no component to tell.
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) system_.OnJointLost(*j);
    }
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsSystem& system_;
};

}  // namespace physics_detail

// ---- the system ---------------------------------------------------------------------------------

void Physics2D::ReportOverlap(Collider2D& a, Collider2D& b, bool overlapping) {
    PhysicsSystem* system = PhysicsSystem::Current();
    // Without a system there is no tracker to tell, and a collider cannot overlap itself. Reports
    // go into the same count as Box2D's contacts, so a repeated `true` needs as many `false`
    // reports before the pair parts.
    if (!system || &a == &b) return;
    if (overlapping) system->contacts_->Begin(a, b, true);
    else system->contacts_->End(a, b);
}

PhysicsSystem::PhysicsSystem() {
    if (current_) Log::Error("a second PhysicsSystem was added; the first one is replaced");
    current_ = this;
    world_ = std::make_unique<b2World>(ToB2(Physics2D::gravity()));
    // Reaches the tracker through the system at the time of each call, so OnSceneBuilding can
    // replace the tracker without making new callbacks.
    callbacks_ = std::make_unique<physics_detail::WorldCallbacks>(*this);
    contacts_ = std::make_unique<physics_detail::ContactTracker>();
    world_->SetContactListener(callbacks_.get());
    world_->SetContactFilter(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    b2BodyDef ground;
    // A default definition gives a static body at the origin; it gets no shapes here.
    ground_ = world_->CreateBody(&ground);
    // The lists are given room up front so that ordinary growth during play does not allocate.
    hosts_.reserve(256);
    for (LayerShapes& l : layerShapes_) l.shapes.reserve(64);
    freeHosts_.reserve(256);
    joints_.reserve(256);
    pendingJoints_.reserve(64);
    breaking_.reserve(64);
    moved_.reserve(64);
    scratchColliders_.reserve(64);
    rehome_.reserve(16);
    KeepSpareHosts();
}

// Loading a scene may have used up spare hosts; the stock is filled again so that bodies made
// during play can take one without allocating.
void PhysicsSystem::OnSceneLoaded(Scene&) { KeepSpareHosts(); }

void PhysicsSystem::KeepSpareHosts() {
    // The lists a body gathers its colliders in, a few levels deep, with room for a whole fighter.
    while (adoptLists_.size() < 4) {
        adoptLists_.push_back(std::make_unique<std::vector<Collider2D*>>());
        adoptLists_.back()->reserve(64);
    }
    constexpr size_t kSpare = 64;
    if (freeHosts_.size() >= kSpare) return;
    // An upper bound, as at most `kSpare` hosts are added. With 100 in the pool and 10 free, the
    // lists get room for 164 and 54 hosts are made. `freeHosts_` needs the full room because all
    // hosts may be free at once.
    const size_t total = hostPool_.size() + kSpare;
    hostPool_.reserve(total);
    freeHosts_.reserve(total);
    hosts_.reserve(total);
    while (freeHosts_.size() < kSpare) {
        hostPool_.push_back(std::make_unique<BodyHost>());
        hostPool_.back()->colliders.reserve(8);
        freeHosts_.push_back(hostPool_.back().get());
    }
}

void PhysicsSystem::OnSceneBuilding(Scene&) {
    // The world is replaced only while nothing lives in it and no step is running. A single host,
    // joint or waiting joint keeps the old one, since they hold pointers into it.
    if (!hosts_.empty() || !joints_.empty() || !pendingJoints_.empty() || ground_->GetFixtureList() || stepping_) return;
    // A fresh world starts the scene with Box2D's internal lists and tree empty, whatever ran
    // before; restarting the host order below does the same for ties in the sort.
    world_.reset();
    world_ = std::make_unique<b2World>(ToB2(Physics2D::gravity()));
    world_->SetContactListener(callbacks_.get());
    world_->SetContactFilter(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    contacts_ = std::make_unique<physics_detail::ContactTracker>();
    b2BodyDef ground;
    // The old ground body went with the old world, so the pointer has to be set again.
    ground_ = world_->CreateBody(&ground);
    ignoredPairs_.clear();
    nextHostOrder_ = 0;
}

PhysicsSystem::~PhysicsSystem() {
    // Components normally leave before the systems go; any still here must not touch a dead world.
    for (BodyHost* host : hosts_) {
        if (host->rigidbody) host->rigidbody->host_ = nullptr;
        for (Collider2D* c : host->colliders) {
            c->host_ = nullptr;
            c->fixtures_.clear();
            if (c->offWorld_) c->offWorld_->shapes.clear();
        }
    }
    // The world frees its joints when it goes, so the components must let go of them first.
    for (Joint2D* j : joints_) j->joint_ = nullptr;
    for (Joint2D* j : pendingJoints_) j->pending_ = false;
    // Unhooked first, so that nothing the world does while going away calls back into a system
    // that is being destroyed.
    world_->SetDestructionListener(nullptr);
    world_->SetContactListener(nullptr);
    world_.reset();
    // A second system may have taken over as the current one and must stay so.
    if (current_ == this) current_ = nullptr;
}

int PhysicsSystem::touchingPairCount() const { return contacts_->touchingCount(); }
bool PhysicsSystem::AreTouching(const Collider2D& a, const Collider2D& b) const { return contacts_->Touching(a, b); }

void PhysicsSystem::Step(float dt) {
    // Later stages divide by `dt`, so a zero or negative step does nothing at all.
    if (dt <= 0.0f) return;
    lastDt_ = dt;
    SyncIn(dt);
    // By index with the size read again on each turn, because a listener may add another one.
    for (size_t i = 0; i < physics_detail::Settings().preStepListeners.size(); ++i) physics_detail::Settings().preStepListeners[i]();
    stepping_ = true;
    if (measureWorldSteps) {
        const double before = ThreadSeconds();
        world_->Step(dt, velocityIterations, positionIterations);
        worldStepSeconds_ += ThreadSeconds() - before;
    } else {
        world_->Step(dt, velocityIterations, positionIterations);
    }
    ++worldSteps_;
    stepping_ = false;
    for (Rigidbody2D* rb : moved_) {
        if (b2Body* b = rb->body()) {
            // Undo the velocity that carried the move, keeping what the solver added to it.
            b->SetLinearVelocity(ToB2(rb->savedVelocity_ + (FromB2(b->GetLinearVelocity()) - rb->appliedVelocity_)));
            b->SetAngularVelocity(rb->savedAngularVelocity_ + (b->GetAngularVelocity() - rb->appliedAngularVelocity_));
        }
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }
    // Emptied before the hooks run, so the list is clear for moves asked for during this step's
    // messages.
    moved_.clear();
    // Poses are written before any joint breaks or message goes out, so hooks see the objects
    // where the step left them.
    SyncOut();
    BreakJoints(dt);
    contacts_->Dispatch();
    for (size_t i = 0; i < physics_detail::Settings().stepListeners.size(); ++i) physics_detail::Settings().stepListeners[i]();
}

// The order matters: teleports come before kinematic moves, which measure the way from the body's
// position, and continuous detection comes last because it judges by the velocities those moves
// set.
void PhysicsSystem::SyncIn(float dt) {
    CreatePendingJoints();
    OrderHostsParentsFirst();
    TeleportMovedObjects();
    ApplyKinematicMoves(dt);
    ChooseContinuousBodies(dt);
}

// Joints waiting for their bodies are made once both are there; those that can no longer be made
// leave the queue.
void PhysicsSystem::CreatePendingJoints() {
    if (pendingJoints_.empty()) return;
    size_t w = 0;
    for (size_t i = 0; i < pendingJoints_.size(); ++i) {
        Joint2D* j = pendingJoints_[i];
        // TryCreate runs before the other flags are read. A joint that once had a connected body
        // and has lost it leaves the queue, as does one that is broken or no longer live.
        bool keep = j->pending_ && !j->TryCreate() && j->live_ && !j->broken_ && !(j->hadConnected_ && !j->connected_);
        if (keep && !j->reportedNoBody_ && !j->attachedRigidbody()) {
            // Only now: a Rigidbody2D added just after its joint is no mistake.
            Log::Error(j->kindName(), " on \"", j->name(), "\" needs a Rigidbody2D on its object; the joint does nothing");
            // Logged once per joint, not at each step it waits.
            j->reportedNoBody_ = true;
        }
        if (keep) pendingJoints_[w++] = j;
        else j->pending_ = false;
    }
    pendingJoints_.resize(w);
}

// Also notes whether a body sits higher up, which SyncOut needs for sleeping bodies.
void PhysicsSystem::OrderHostsParentsFirst() {
    // Depth below the root, so that poses are written parents first.
    for (BodyHost* host : hosts_) {
        int depth = 0;
        bool above = false;
        for (Transform* t = host->object->transform().parent(); t; t = t->parent()) {
            ++depth;
            above = above || t->bodyAttached();
        }
        host->depth = depth;
        host->bodyAbove = above;
    }
    // An insertion sort, as the list is nearly in order from the step before: it needs few moves
    // then and no memory. Hosts of equal depth go by creation order, so the result is repeatable.
    for (size_t i = 1; i < hosts_.size(); ++i) {
        BodyHost* h = hosts_[i];
        size_t k = i;
        while (k > 0 && (hosts_[k - 1]->depth > h->depth || (hosts_[k - 1]->depth == h->depth && hosts_[k - 1]->order > h->order))) {
            hosts_[k] = hosts_[k - 1];
            --k;
        }
        hosts_[k] = h;
    }
}

void PhysicsSystem::TeleportMovedObjects() {
    // Game code moved these objects (or an object above them) since the last step: teleport.
    for (BodyHost* host : hosts_) {
        bool moved = host->object->transform().TakeMoved();
        if (moved) {
            Pose p = host->object->transform().worldPose();
            host->body->SetTransform(ToB2(p.position), p.rotation * Mathf::Deg2Rad);
            if (host->body->GetType() != b2_staticBody) host->body->SetAwake(true);
        }
        bool reshaped = false;
        GameObject* last = nullptr;
        bool lastMoved = false;
        for (size_t i = 0; i < host->colliders.size(); ++i) {
            Collider2D* c = host->colliders[i];
            GameObject* o = &c->gameObject();
            // Colliders of one object sit next to each other in the list, so its moved flag is
            // taken once and the answer serves the rest.
            if (o != last) {
                last = o;
                // The host object's flag was taken above, so `moved` stands for it. For a child,
                // TakeMoved comes before `|| moved` so that its flag is taken even when the host
                // moved as well.
                lastMoved = o == host->object ? moved : (o->transform().TakeMoved() || moved);
            }
            if (!lastMoved) continue;
            // Reparented away from its body, or under one while on a static body: it changes body.
            if (o == host->object ? (!host->rigidbody && FindBodyAbove(*o, nullptr))
                                  : !o->transform().IsChildOf(host->object->transform())) {
                // Put off until the loops are done, since changing hosts alters both lists being
                // walked.
                rehome_.push_back(c);
                continue;
            }
            Pose hp = host->object->transform().worldPose();
            Pose cp = o->transform().worldPose();
            // The offset in the body's space. With the host at (10, 0) turned by 90 degrees and
            // the child at (10, 2), the world offset (0, 2) becomes (2, 0).
            Vector2 rel = o == host->object ? Vector2{} : RotateBy(Vector2(cp.position) - Vector2(hp.position), -hp.rotation);
            float rot = o == host->object ? 0.0f : cp.rotation - hp.rotation;
            // The tolerance is 1e-5 up to a magnitude of 1 and grows with the value beyond that:
            // 0.001 at 100. It absorbs the rounding of world poses, so a child merely carried
            // along by its body keeps its fixtures and contacts.
            auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); };
            if (near(rel.x, c->builtPosition_.x) && near(rel.y, c->builtPosition_.y) && near(rot, c->builtRotation_) &&
                near(cp.scale.x, c->builtScale_.x) && near(cp.scale.y, c->builtScale_.y))
                continue;
            DestroyFixtures(*c);
            BuildFixtures(*c);
            reshaped = true;
        }
        // Once per host, after the last rebuilt collider, as the mass depends on the whole set of
        // shapes.
        if (reshaped && host->rigidbody) host->rigidbody->ApplyMass();
    }
    for (Collider2D* c : rehome_) {
        // No Exit is sent: destroying the fixtures takes the pairs' counts to 0, and if the new
        // ones touch the same colliders in this step, the pairs go on with a Stay.
        DetachCollider(*c, false);
        AttachCollider(*c);
    }
    rehome_.clear();
}

void PhysicsSystem::ApplyKinematicMoves(float dt) {
    // Kinematic-style moves: the velocity that reaches the target in this step.
    for (Rigidbody2D* rb : moved_) {
        b2Body* b = rb->body();
        if (!b) continue;
        rb->savedVelocity_ = FromB2(b->GetLinearVelocity());
        rb->savedAngularVelocity_ = b->GetAngularVelocity();
        // Where no move was asked for, the applied velocity equals the saved one, so the sum after
        // the step comes out as just what the solver left.
        rb->appliedVelocity_ = rb->savedVelocity_;
        rb->appliedAngularVelocity_ = rb->savedAngularVelocity_;
        // From 2 to 3 with a `dt` of 0.02 takes a velocity of 50.
        if (rb->hasMovePosition_) rb->appliedVelocity_ = (rb->movePosition_ - FromB2(b->GetPosition())) / dt;
        // `moveRotation_` is compared with GetAngle, so it is in radians.
        if (rb->hasMoveRotation_) rb->appliedAngularVelocity_ = (rb->moveRotation_ - b->GetAngle()) / dt;
        Vector2 v = rb->appliedVelocity_;
        float w = rb->appliedAngularVelocity_;
        if (b->GetType() == b2_dynamicBody) {
            // Box2D adds gravity and then damps before it moves the body; start from what ends on target.
            if (rb->hasMovePosition_)
                v = v * (1.0f + dt * b->GetLinearDamping()) - Physics2D::gravity() * (dt * b->GetGravityScale());
            if (rb->hasMoveRotation_) w *= 1.0f + dt * b->GetAngularDamping();
        }
        b->SetLinearVelocity(ToB2(v));
        b->SetAngularVelocity(w);
        // A sleeping body would ignore the velocity and stay where it is.
        b->SetAwake(true);
    }
}

// Keeps one list of fixtures per layer mask, for callers that would rather test them one by one
// than search the world. Null means these layers hold too many moving shapes. The lists hold raw
// fixture pointers, so they are good only until the shapes change.
const std::vector<b2Fixture*>* PhysicsSystem::FewShapesOn(std::uint32_t layerMask) {
    if (shapesChanged_) {
        // Changes just raise this flag; the lists are dropped here at the next request, however
        // many changes came in between.
        shapesChanged_ = false;
        for (LayerShapes& l : layerShapes_) l.kept = false;
    }
    LayerShapes* slot = nullptr;
    for (LayerShapes& l : layerShapes_) {
        if (l.kept && l.mask == layerMask) return l.few ? &l.shapes : nullptr;
        // Ends on a slot not in use if there is one, otherwise on the first, whose list is then
        // overwritten.
        if (!slot || !l.kept) slot = &l;
    }
    // Walls and floors do not move; what moves on these layers must be few for one-by-one to win.
    constexpr size_t kMostMoving = 16;
    slot->mask = layerMask;
    slot->kept = true;
    slot->few = true;
    slot->shapes.clear();
    size_t moving = 0;
    for (b2Body* b = world_->GetBodyList(); b && slot->few; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (!((layerMask >> ColliderOf(f)->gameObject().layer()) & 1u)) continue;
            // Counts shapes, not bodies: the 16th moving shape is still taken and the 17th gives
            // up. The list is then incomplete, but `few` being false keeps it from being handed
            // out, and the refusal itself is remembered for this mask.
            if (b->GetType() != b2_staticBody && ++moving > kMostMoving) {
                slot->few = false;
                break;
            }
            slot->shapes.push_back(f);
        }
    // Every slot keeps room for as many as the longest list: the masks asked change as a fight goes
    // on, and a list made anew mid-fight must not allocate.
    for (LayerShapes& l : layerShapes_) l.shapes.reserve(slot->shapes.capacity());
    return slot->few ? &slot->shapes : nullptr;
}

// Continuous detection costs a time-of-impact search against every neighbour, so a body that asks
// for it gets it only in the steps where it could pass through something: when its fastest point
// travels more than half its thinnest shape's width in the step. Against static bodies Box2D
// always looks ahead anyway.
void PhysicsSystem::ChooseContinuousBodies(float dt) {
    for (BodyHost* host : hosts_) {
        Rigidbody2D* rb = host->rigidbody;
        if (!rb || rb->detection_ != CollisionDetectionMode2D::Continuous) continue;
        b2Body* b = host->body;
        if (b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
        if (!host->measured) MeasureShapes(*host);
        // An upper bound: straight travel plus that of the farthest point turning about the centre
        // of mass. At 10 units per second and a `dt` of 0.02 it is 0.2, so a body 0.3 thick (limit
        // 0.15) becomes a bullet and one 0.5 thick (limit 0.25) does not.
        const float travel = (b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity()) * host->reach) * dt;
        const bool fast = travel > 0.5f * host->thinnest;
        if (b->IsBullet() != fast) b->SetBullet(fast);
    }
}

// Measures by boxes along the body's own axes, so a thin bar set at a slant in its body counts as
// wider than it is. A box from (-1, -0.5) to (3, 0.5) with the centre of mass at the origin gives
// a width of 1 and a reach of about 3.04.
void PhysicsSystem::MeasureShapes(BodyHost& host) {
    b2Transform identity;
    identity.SetIdentity();
    const b2Vec2 centre = host.body->GetLocalCenter();
    float thinnest = 0.0f, reach = 0.0f;
    bool any = false;
    for (b2Fixture* f = host.body->GetFixtureList(); f; f = f->GetNext()) {
        // Sensors let things pass anyway, so they do not make a body count as thin.
        if (f->IsSensor()) continue;
        const b2Shape* shape = f->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, identity, child);
            const b2Vec2 size = box.upperBound - box.lowerBound;
            const float width = std::min(size.x, size.y);
            thinnest = any ? std::min(thinnest, width) : width;
            any = true;
            const float dx = std::max(std::fabs(box.lowerBound.x - centre.x), std::fabs(box.upperBound.x - centre.x));
            const float dy = std::max(std::fabs(box.lowerBound.y - centre.y), std::fabs(box.upperBound.y - centre.y));
            reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
        }
    }
    host.thinnest = thinnest;
    host.reach = reach;
    host.measured = true;
}

void PhysicsSystem::SyncOut() {
    for (BodyHost* host : hosts_) {
        if (!host->rigidbody || host->rigidbody->type_ == RigidbodyType2D::Static) continue;
        const b2Body* b = host->body;
        // A sleeping body has not moved, but if a body above it has, its object was dragged along
        // with the parent and must be put back where the body stands.
        if (!b->IsEnabled() || (!b->IsAwake() && !host->bodyAbove)) continue;
        // Relies on parents coming first in `hosts_`: a parent written after its child would carry
        // the child off its pose.
        host->object->transform().SetWorldPoseFromPhysics(FromB2(b->GetPosition()), b->GetAngle() * Mathf::Rad2Deg);
    }
}

void PhysicsSystem::BreakJoints(float dt) {
    breaking_.clear();
    // Box2D keeps impulses; multiplied by 1 / dt they become the step's forces and torques.
    float inv = 1.0f / dt;
    for (Joint2D* j : joints_) {
        // An infinite limit means the joint cannot break that way.
        bool forceLimited = std::isfinite(j->breakForce_), torqueLimited = std::isfinite(j->breakTorque_);
        if (!forceLimited && !torqueLimited) continue;
        if ((forceLimited && j->joint_->GetReactionForce(inv).Length() > j->breakForce_) ||
            (torqueLimited && std::fabs(j->joint_->GetReactionTorque(inv)) > j->breakTorque_))
            breaking_.push_back(j);
    }
    // Collected first so that `joints_` is not walked while joints break. Breaking one may take
    // another out of the world, hence the second look at `joint_`.
    for (size_t i = 0; i < breaking_.size(); ++i)
        if (breaking_[i]->joint_) breaking_[i]->Break();
}

// ---- hosts --------------------------------------------------------------------------------------

BodyHost* PhysicsSystem::CreateHost(GameObject& object, Rigidbody2D* rb) {
    BodyHost* host;
    if (!freeHosts_.empty()) {
        host = freeHosts_.back();
        freeHosts_.pop_back();
    } else {
        hostPool_.push_back(std::make_unique<BodyHost>());
        host = hostPool_.back().get();
        // Room for the colliders of a part or a weapon, whichever body the host serves next.
        host->colliders.reserve(8);
    }
    Pose pose = object.transform().worldPose();
    b2BodyDef def;
    def.position = ToB2(pose.position);
    def.angle = pose.rotation * Mathf::Deg2Rad;
    // Lets code that has just the b2Body get back to its host.
    def.userData.pointer = reinterpret_cast<uintptr_t>(host);
    if (rb) {
        def.type = rb->type_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : rb->type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
        def.linearVelocity = ToB2(rb->velocity_);
        def.angularVelocity = rb->angularVelocity_;
        def.linearDamping = rb->drag_;
        def.angularDamping = rb->angularDrag_;
        def.gravityScale = rb->gravityScale_;
        def.fixedRotation = rb->freezeRotation_;
        def.bullet = rb->detection_ == CollisionDetectionMode2D::Continuous;
        def.enabled = rb->simulated_;
        def.awake = rb->awake_;
    }
    host->body = world_->CreateBody(&def);
    host->object = &object;
    host->rigidbody = rb;
    host->colliders.clear();
    // Grows with each host, reused or new, so hosts of equal depth sort by when they were put into
    // service.
    host->order = nextHostOrder_++;
    host->depth = 0;
    object.transform().SetBodyAttached(true);
    object.transform().TakeMoved();  // the body starts where the object is
    hosts_.push_back(host);
    if (rb) {
        // Must be set before the adoption: AttachCollider leaves a collider alone while its body
        // has no host.
        rb->host_ = host;
        AdoptColliders(*host);
        // After the adoption, so that the mass is worked out from the shapes the body now has.
        rb->ApplyMass();
        // Joints that were waiting for this body.
        for (Joint2D* j : pendingJoints_)
            if (j->pending_ && !j->joint_) j->TryCreate();
    }
    return host;
}

// The colliders have to be off the host already: the list is just cleared, and a collider still on
// it would keep pointing to the host.
void PhysicsSystem::DestroyHost(BodyHost* host) {
    GameObject* object = host->object;
    // The kept shape lists may hold fixtures that are freed with the body.
    ShapesChanged();
    world_->DestroyBody(host->body);  // joints on it say goodbye and wait for a new body
    host->body = nullptr;
    host->colliders.clear();
    if (host->rigidbody) host->rigidbody->host_ = nullptr;
    host->rigidbody = nullptr;
    hosts_.erase(std::find(hosts_.begin(), hosts_.end(), host));
    freeHosts_.push_back(host);
    bool stillAttached = false;
    // Another host may stand on the same object: RehomeColliders can make a static one there while
    // the leaving body's host still exists.
    for (BodyHost* h : hosts_) stillAttached = stillAttached || h->object == object;
    object->transform().SetBodyAttached(stillAttached);
}

void PhysicsSystem::AdoptColliders(BodyHost& host) {
    // A list of its own per nesting depth (hooks below may adopt again), kept for the next body: a
    // pooled object switched on during a fight must not allocate.
    if (adoptLists_.size() <= adoptDepth_) adoptLists_.push_back(std::make_unique<std::vector<Collider2D*>>());
    // The lists are held by pointer, so this reference stays good when a nested call adds another
    // list.
    std::vector<Collider2D*>& found = *adoptLists_[adoptDepth_++];
    found.clear();
    host.object->GetComponentsInChildren(found);
    for (Collider2D* c : found) {
        if (!c->live_ || c->host_ == &host) continue;
        // A nearer body between the collider and this host keeps its collider.
        if (FindBodyAbove(c->gameObject(), nullptr) != host.rigidbody) continue;
        // The collider comes from a static host or from a body further up; no Exit goes out, so
        // contacts that last carry on.
        if (c->host_) DetachCollider(*c, false);
        AttachCollider(*c);
    }
    --adoptDepth_;
}

// Moves the colliders off a host whose rigidbody is leaving, to the next body above or to a static
// host on their own object.
void PhysicsSystem::RehomeColliders(BodyHost& host) {
    if (adoptLists_.size() <= adoptDepth_) adoptLists_.push_back(std::make_unique<std::vector<Collider2D*>>());
    std::vector<Collider2D*>& riders = *adoptLists_[adoptDepth_++];
    // A copy, because DetachCollider takes colliders out of the host's own list.
    riders.assign(host.colliders.begin(), host.colliders.end());
    struct Leave {
        size_t& depth;
        // Gives the list back on the way out, even when something in the loop throws.
        ~Leave() { --depth; }
    } leave{adoptDepth_};
    Rigidbody2D* leaving = host.rigidbody;
    for (Collider2D* c : riders) {
        // An Exit hook run for an earlier collider may have moved or removed this one.
        if (c->host_ != &host) continue;
        GameObject& o = c->gameObject();
        if (!o.activeInHierarchy() || o.destroyed()) {
            DetachCollider(*c, true);  // on its way out anyway: it parts from everything now
            continue;
        }
        DetachCollider(*c, false);
        // AttachCollider cannot serve here: its search skips no body and could pick the leaving
        // one again.
        Rigidbody2D* next = FindBodyAbove(o, leaving);
        if (next && !next->host_) continue;  // that body is about to arrive and will adopt it
        BodyHost* to = nullptr;
        if (next) to = next->host_;
        else {
            for (BodyHost* h : hosts_)
                if (!h->rigidbody && h->object == &o) to = h;
            if (!to) to = CreateHost(o, nullptr);
        }
        c->host_ = to;
        auto pos = std::find_if(to->colliders.rbegin(), to->colliders.rend(),
                                [&](Collider2D* x) { return &x->gameObject() == &o; });
        to->colliders.insert(pos.base(), c);
        BuildFixtures(*c);
        if (to->rigidbody) to->rigidbody->ApplyMass();
    }
}

// ---- colliders ----------------------------------------------------------------------------------

void PhysicsSystem::AttachCollider(Collider2D& c) {
    if (c.host_) return;
    GameObject& o = c.gameObject();
    Rigidbody2D* rb = FindBodyAbove(o, nullptr);
    BodyHost* host = nullptr;
    if (rb) {
        if (!rb->host_) return;  // its body is not made yet; it adopts the collider when it is
        host = rb->host_;
    } else {
        for (BodyHost* h : hosts_)
            if (!h->rigidbody && h->object == &o) host = h;
        // The static body goes on the collider's own object, not on an ancestor, so that moving
        // the object moves the body.
        if (!host) host = CreateHost(o, nullptr);
    }
    c.host_ = host;
    // Keep the colliders of one object together: the pre-step check reads each object's flag once.
    auto pos = std::find_if(host->colliders.rbegin(), host->colliders.rend(),
                            [&](Collider2D* x) { return &x->gameObject() == &o; });
    // `base()` points just past the last collider of the same object: into [A1, A2, B1] another
    // one of A goes before B1. With none of that object yet, it points to the front.
    host->colliders.insert(pos.base(), &c);
    BuildFixtures(c);
    if (host->rigidbody) host->rigidbody->ApplyMass();
}

void PhysicsSystem::DetachCollider(Collider2D& c, bool sendExits) {
    if (!c.host_) return;
    // Sent while the collider is still attached, so that hooks can ask for its body.
    if (sendExits) contacts_->ExitAll(c);
    BodyHost* host = c.host_;
    if (!host) return;  // an exit hook already took it out
    DestroyFixtures(c);
    host->colliders.erase(std::find(host->colliders.begin(), host->colliders.end(), &c));
    c.host_ = nullptr;
    // A static host exists just for its colliders and goes with the last one. A rigidbody's host
    // stays and has its mass worked out anew.
    if (!host->rigidbody && host->colliders.empty()) DestroyHost(host);
    else if (host->rigidbody) host->rigidbody->ApplyMass();
}

// Needs `host_` set and the old fixtures gone, and leaves the mass to the caller, who may be
// building several colliders.
void PhysicsSystem::BuildFixtures(Collider2D& c) {
    BodyHost& host = *c.host_;
    GameObject& o = c.gameObject();
    Pose cp = o.transform().worldPose();
    Vector2 rel;
    float rot = 0.0f;
    if (&o != host.object) {
        Pose hp = host.object->transform().worldPose();
        rel = RotateBy(Vector2(cp.position) - Vector2(hp.position), -hp.rotation);
        rot = cp.rotation - hp.rotation;
    }
    // What the shapes were built for; TeleportMovedObjects compares against it to decide whether
    // they must be built again.
    c.builtPosition_ = rel;
    c.builtRotation_ = rot;
    c.builtScale_ = {cp.scale.x, cp.scale.y};
    host.measured = false;
    physics_detail::ShapeBuilder builder(c, *host.body, rel, rot, c.builtScale_);
    c.BuildShapes(builder);
}

void PhysicsSystem::DestroyFixtures(Collider2D& c) {
    ShapesChanged();
    if (!c.host_) return;
    // Box2D ends the fixture's contacts here, which comes back through EndContact and lowers the
    // pairs' counts.
    for (b2Fixture* f : c.fixtures_) c.host_->body->DestroyFixture(f);
    c.fixtures_.clear();
    if (c.offWorld_) c.offWorld_->shapes.clear();
    c.host_->measured = false;
}

void PhysicsSystem::RefilterCollider(Collider2D& c) {
    if (c.fixtures_.empty()) return;
    // The shape lists are chosen by layer, so a collider that changed layers makes them stale.
    ShapesChanged();
    const physics_detail::LayerBits& bits = physics_detail::CurrentLayerBits();
    const int layer = c.gameObject().layer();
    for (b2Fixture* f : c.fixtures_) {
        // Starts from the present filter, so that its group index is kept.
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = bits.category[layer];
        filter.maskBits = bits.mask[layer];
        f->SetFilterData(filter);  // flags its contacts to be filtered again
    }
    // Bodies resting on what they may no longer touch must wake up to fall.
    b2Body* body = c.host_->body;
    // Sleeping bodies do not have their contacts updated, so the new filter would go unnoticed
    // until something else woke them.
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        if (ColliderOf(e->contact->GetFixtureA()) == &c || ColliderOf(e->contact->GetFixtureB()) == &c) e->other->SetAwake(true);
}

void PhysicsSystem::RefilterLayers(int layerA, int layerB) {
    // A change of the matrix may regroup other layers too: those whose bits moved are refiltered.
    const physics_detail::LayerBits before = physics_detail::Settings().bits;
    // How many colliders each layer has in the world, which decides who keeps a bit when there are
    // more classes than bits.
    int colliders[32] = {};
    for (BodyHost* host : hosts_)
        for (Collider2D* c : host->colliders) ++colliders[c->gameObject().layer()];
    const physics_detail::LayerBits& after = physics_detail::CurrentLayerBits(colliders);
    // The two layers are refiltered whether their bits moved or not: if both are on the shared
    // bit, the matrix decides between them and can change while the bits stay the same.
    std::uint32_t changed = (1u << layerA) | (1u << layerB);
    for (int l = 0; l < 32; ++l)
        if (before.category[l] != after.category[l] || before.mask[l] != after.mask[l]) changed |= 1u << l;
    for (BodyHost* host : hosts_)
        for (Collider2D* c : host->colliders)
            if (changed & (1u << c->gameObject().layer())) RefilterCollider(*c);
}

void PhysicsSystem::OnLayerChanged(GameObject& object) {
    for (const auto& owned : object.components())
        if (auto* c = dynamic_cast<Collider2D*>(owned.get())) RefilterCollider(*c);
}

// For a collider that leaves for good. The ignored pairs hold raw pointers to it and must go as
// well.
void PhysicsSystem::ForgetCollider(Collider2D& c) {
    DetachCollider(c, true);
    // The collider's own count saves searching the whole list when it ignores nobody.
    if (c.ignoredPairs_ == 0) return;
    std::erase_if(ignoredPairs_, [&](const IgnoredPair& p) {
        if (p.a != &c && p.b != &c) return false;
        // Picks the other collider of the pair, whose count goes down with it.
        --(p.a == &c ? p.b : p.a)->ignoredPairs_;
        return true;
    });
    c.ignoredPairs_ = 0;
}

namespace {
// The lower id first, so (7, 3) and (3, 7) give the same key.
std::pair<std::uint64_t, std::uint64_t> PairKey(const Collider2D& a, const Collider2D& b) {
    std::uint64_t x = a.instanceId(), y = b.instanceId();
    return x < y ? std::pair{x, y} : std::pair{y, x};
}
}  // namespace

// The list stays sorted by key so that lookups can search by halves. Each collider also counts its
// pairs, and the counts must change together with the list, since IsIgnoredPair trusts them.
void PhysicsSystem::SetIgnoredPair(Collider2D& a, Collider2D& b, bool ignore) {
    auto k = PairKey(a, b);
    auto it = std::lower_bound(ignoredPairs_.begin(), ignoredPairs_.end(), k, [](const IgnoredPair& p, const auto& key) { return p.key < key; });
    bool present = it != ignoredPairs_.end() && it->key == k;
    // Asking for what already holds changes nothing, so repeated calls do not distort the counts.
    if (ignore == present) return;
    if (ignore) ignoredPairs_.insert(it, IgnoredPair{k, &a, &b});
    else ignoredPairs_.erase(it);
    a.ignoredPairs_ += ignore ? 1 : -1;
    b.ignoredPairs_ += ignore ? 1 : -1;
    // Contacts these two already have are filtered again at the next step, and sleeping bodies
    // wake for it.
    RefilterCollider(a);
    RefilterCollider(b);
}

bool PhysicsSystem::IsIgnoredPair(const Collider2D& a, const Collider2D& b) const {
    // Both colliders count a shared pair, so a zero on either side settles it without a search.
    if (a.ignoredPairs_ == 0 || b.ignoredPairs_ == 0) return false;
    auto k = PairKey(a, b);
    auto it = std::lower_bound(ignoredPairs_.begin(), ignoredPairs_.end(), k, [](const IgnoredPair& p, const auto& key) { return p.key < key; });
    return it != ignoredPairs_.end() && it->key == k;
}

// ---- joints -------------------------------------------------------------------------------------

void PhysicsSystem::QueueJoint(Joint2D& j) {
    // Made at once if its bodies are there; otherwise it waits for CreateHost or the start of a
    // step to try again.
    if (j.joint_ || j.TryCreate()) return;
    // One entry per joint, since ForgetJoint erases just one.
    if (j.pending_) return;
    j.pending_ = true;
    pendingJoints_.push_back(&j);
}

// Both lists hold raw pointers, so a joint component must pass through here before it goes.
void PhysicsSystem::ForgetJoint(Joint2D& j) {
    if (auto it = std::find(joints_.begin(), joints_.end(), &j); it != joints_.end()) joints_.erase(it);
    if (j.pending_) {
        pendingJoints_.erase(std::find(pendingJoints_.begin(), pendingJoints_.end(), &j));
        j.pending_ = false;
    }
}

// `joints_` lists joints that have a Box2D joint; BreakJoints uses `joint_` without a check and
// relies on that.
void PhysicsSystem::OnJointCreated(Joint2D& j) { joints_.push_back(&j); }

// Box2D is freeing the joint with its body, so the pointer is dropped, not destroyed. A joint that
// is live and not broken goes back into the queue, to be made again if its body returns.
void PhysicsSystem::OnJointLost(Joint2D& j) {
    j.joint_ = nullptr;
    if (auto it = std::find(joints_.begin(), joints_.end(), &j); it != joints_.end()) joints_.erase(it);
    if (j.live_ && !j.broken_ && !j.pending_) {
        j.pending_ = true;
        pendingJoints_.push_back(&j);
    }
}

}  // namespace fs
