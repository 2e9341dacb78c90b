// Six ragdoll figures (15 bodies, 14 joints each) tumbling in a walled arena, stepped through the
// physics layer and, in the same run, as a bare Box2D world built the same way. The layer's cost
// over bare Box2D is pose sync, filtering, contact bookkeeping and hook dispatch.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/physics.hpp"

namespace {

using fs::Vector2;

constexpr int kFigures = 6;
constexpr int kSteps = 600;
// Left out of the allocation average only; the time and contact totals include these steps.
constexpr int kWarmup = 100;
// Kicks land on steps 0, 30, ... 570, which makes 20 rounds of kicks in a run.
constexpr int kKickEvery = 30;
constexpr float kDt = 0.02f;

struct Part {
    Vector2 pos;  // relative to the figure's origin
    bool circle;
    Vector2 size;  // box size, or radius in x
    // Index into kParts, or -1 for the part with no joint. A parent must come before its children
    // in the table, because both builders look it up among the bodies already made.
    int parent;
    // Chooses the joint: a hinge uses lower and upper, in degrees, and ignores frequency;
    // otherwise a sprung weld uses frequency and ignores the limits.
    bool hinge;
    Vector2 anchor;  // in the part's own space
    float lower, upper, frequency;
};

// Core, head, pelvis, two arms of three parts, two legs of three parts: 15 bodies, 14 joints.
const Part kParts[] = {
    {{0, 0.6f}, false, {0.4f, 0.8f}, -1, false, {}, 0, 0, 0},
    {{0, 1.25f}, true, {0.22f, 0}, 0, false, {0, -0.22f}, 0, 0, 8},
    {{0, 0.05f}, false, {0.35f, 0.3f}, 0, false, {0, 0.15f}, 0, 0, 10},
    {{-0.35f, 0.75f}, false, {0.14f, 0.45f}, 0, false, {0, 0.2f}, 0, 0, 6},
    {{0.35f, 0.75f}, false, {0.14f, 0.45f}, 0, false, {0, 0.2f}, 0, 0, 6},
    {{-0.35f, 0.3f}, false, {0.12f, 0.45f}, 3, true, {0, 0.2f}, -10, 43, 0},
    {{0.35f, 0.3f}, false, {0.12f, 0.45f}, 4, true, {0, 0.2f}, -43, 10, 0},
    {{-0.35f, 0.0f}, true, {0.08f, 0}, 5, false, {0, 0.08f}, 0, 0, 8},
    {{0.35f, 0.0f}, true, {0.08f, 0}, 6, false, {0, 0.08f}, 0, 0, 8},
    {{-0.1f, -0.35f}, false, {0.16f, 0.5f}, 2, false, {0, 0.22f}, 0, 0, 8},
    {{0.1f, -0.35f}, false, {0.16f, 0.5f}, 2, false, {0, 0.22f}, 0, 0, 8},
    {{-0.1f, -0.85f}, false, {0.14f, 0.5f}, 9, true, {0, 0.22f}, -43, 10, 0},
    {{0.1f, -0.85f}, false, {0.14f, 0.5f}, 10, true, {0, 0.22f}, -10, 43, 0},
    {{-0.15f, -1.15f}, false, {0.25f, 0.08f}, 11, false, {0.05f, 0.04f}, 0, 0, 12},
    {{0.15f, -1.15f}, false, {0.25f, 0.08f}, 12, false, {-0.05f, 0.04f}, 0, 0, 12},
};
constexpr int kParts_ = static_cast<int>(std::size(kParts));

struct Wall {
    Vector2 pos, size;
};
// Floor, ceiling and two sides. The inner faces lie at y = -5.5 and 5.5 and x = -12 and 12,
// leaving a space 24 wide and 11 high.
const Wall kWalls[] = {{{0, -6}, {26, 1}}, {{0, 6}, {26, 1}}, {{-12.5f, 0}, {1, 13}}, {{12.5f, 0}, {1, 13}}};

// Spaces the figures 3 apart and centred: f = 0 gives -7.5 and f = 5 gives 7.5.
float FigureX(int f) { return -7.5f + 3.0f * static_cast<float>(f); }

// The same kicks for both worlds, so both tumble alike.
struct Kicks {
    std::uint32_t state = 12345;
    float Next() {
        // Unsigned arithmetic wraps at 2^32, so the sequence depends on the seed alone.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Dividing by 2^24 gives [0, 1), which is stretched
        // to [-1, 1): a shifted value of 2^23 becomes 0.5 and then 0.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }
};

// Counts hits, as the game's body parts will: it makes the layer deliver real hooks.
struct HitCounter : fs::Component {
    int hits = 0;
    void OnCollisionEnter2D(const fs::Collision2D&) override { ++hits; }
};

struct Timing {
    double seconds = 0;
    // Filled by RunLayer only; it stays 0 for the bare world.
    double allocsPerStep = 0;
    double contacts = 0;  // summed over the steps: how busy the run was
};

// Builds the arena and figures out of components and times physics.Step alone. Geometry, joints,
// kicks and step length must stay in line with RunBare, or the ratio printed by main no longer
// compares like with like.
Timing RunLayer(std::uint32_t seed) {
    auto clock = std::make_unique<fs::ManualClock>();
    fs::Runtime runtime(std::move(clock), {.seed = 1});
    auto& physics = runtime.AddSystem<fs::PhysicsSystem>();
    for (const Wall& w : kWalls) {
        fs::GameObject& o = fs::GameObject::Create("Wall");
        o.transform().SetPosition(w.pos);
        o.AddComponent<fs::BoxCollider2D>(w.size);
    }
    std::vector<fs::Rigidbody2D*> cores;
    for (int f = 0; f < kFigures; ++f) {
        fs::GameObject& root = fs::GameObject::Create("Figure");
        // The root carries the figure's origin and the parts are placed relative to it, which
        // gives the same world positions that RunBare adds up by hand.
        root.transform().SetPosition({FigureX(f), 0});
        std::vector<fs::Rigidbody2D*> bodies;
        for (const Part& p : kParts) {
            fs::GameObject& o = fs::GameObject::Create("Part", &root.transform());
            o.transform().SetLocalPosition(p.pos);
            auto& rb = o.AddComponent<fs::Rigidbody2D>();
            rb.SetUseAutoMass(true);
            if (p.circle) o.AddComponent<fs::CircleCollider2D>(p.size.x);
            else o.AddComponent<fs::BoxCollider2D>(p.size);
            o.AddComponent<HitCounter>();
            if (p.parent >= 0) {
                if (p.hinge) {
                    auto& j = o.AddComponent<fs::HingeJoint2D>();
                    j.SetAnchor(p.anchor);
                    j.SetLimits({p.lower, p.upper});
                    j.SetUseLimits(true);
                    // The part's own body is pushed at the end of the loop, so the parent's index
                    // is already filled here.
                    j.SetConnectedBody(bodies[static_cast<size_t>(p.parent)]);
                } else {
                    auto& j = o.AddComponent<fs::FixedJoint2D>();
                    j.SetAnchor(p.anchor);
                    j.SetFrequency(p.frequency);
                    // Matches the damping ratio of 1 that RunBare passes to b2AngularStiffness.
                    j.SetDampingRatio(1);
                    j.SetConnectedBody(bodies[static_cast<size_t>(p.parent)]);
                }
            }
            bodies.push_back(&rb);
        }
        cores.push_back(bodies[0]);
    }

    Kicks kicks{seed};
    Timing t;
    std::uint64_t allocs = 0;
    for (int step = 0; step < kSteps; ++step) {
        if (step % kKickEvery == 0)
            for (fs::Rigidbody2D* core : cores) {
                // Braces evaluate left to right, so x is drawn before y, as in RunBare. The draws
                // give x in [-8, 8) and y in [-4, 12), so kicks lean upward.
                core->AddForce({kicks.Next() * 8.0f, kicks.Next() * 8.0f + 4.0f}, fs::ForceMode2D::Impulse);
                // The third draw for this core. Both worlds must take three per core in the same
                // order, or their sequences drift apart.
                core->AddTorque(kicks.Next() * 2.0f, fs::ForceMode2D::Impulse);
            }
        std::uint64_t a0 = fs::bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        physics.Step(kDt);
        auto t1 = std::chrono::steady_clock::now();
        t.contacts += physics.world().GetContactCount();
        // The first 100 steps may grow buffers, so they are not counted; the divisor below is the
        // 500 steps that remain.
        if (step >= kWarmup) allocs += fs::bench::AllocationCount() - a0;
        t.seconds += std::chrono::duration<double>(t1 - t0).count();
    }
    t.allocsPerStep = static_cast<double>(allocs) / (kSteps - kWarmup);
    benchmark::DoNotOptimize(cores[0]->position());
    return t;
}

// The baseline: the same scene made with direct Box2D calls, with no components and no collision
// hooks. It draws its kicks from the same seed in the same order as RunLayer.
Timing RunBare(std::uint32_t seed) {
    b2World world({0.0f, -9.81f});
    for (const Wall& w : kWalls) {
        b2BodyDef def;
        def.position.Set(w.pos.x, w.pos.y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, so a 26 by 1 wall is passed as 13 by 0.5.
        shape.SetAsBox(w.size.x * 0.5f, w.size.y * 0.5f);
        b->CreateFixture(&shape, 1.0f);
    }
    std::vector<b2Body*> cores;
    for (int f = 0; f < kFigures; ++f) {
        std::vector<b2Body*> bodies;
        for (const Part& p : kParts) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(FigureX(f) + p.pos.x, p.pos.y);
            def.angularDamping = 0.05f;
            b2Body* b = world.CreateBody(&def);
            b2FixtureDef fd;
            // Both shapes are declared outside the branch because fd.shape only points at one,
            // which has to live until CreateFixture clones it.
            b2PolygonShape box;
            b2CircleShape circle;
            if (p.circle) {
                circle.m_radius = p.size.x;
                fd.shape = &circle;
            } else {
                box.SetAsBox(p.size.x * 0.5f, p.size.y * 0.5f);
                fd.shape = &box;
            }
            fd.density = 1.0f;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            if (p.parent >= 0) {
                b2Body* parent = bodies[static_cast<size_t>(p.parent)];
                // Turns the anchor from the part's space into world space. For the head of figure
                // 0, at (-7.5, 1.25) with anchor (0, -0.22), that is (-7.5, 1.03).
                b2Vec2 anchor = b->GetWorldPoint({p.anchor.x, p.anchor.y});
                if (p.hinge) {
                    b2RevoluteJointDef jd;
                    // Initialize takes the local anchors and the reference angle from the current
                    // poses, so joints are made while the figure is still in its starting pose.
                    jd.Initialize(parent, b, anchor);
                    jd.enableLimit = true;
                    // The table holds degrees and Box2D wants radians: 43 becomes about 0.75.
                    jd.lowerAngle = p.lower * b2_pi / 180.0f;
                    jd.upperAngle = p.upper * b2_pi / 180.0f;
                    world.CreateJoint(&jd);
                } else {
                    b2WeldJointDef jd;
                    jd.Initialize(parent, b, anchor);
                    // Turns frequency and damping ratio into stiffness and damping using the
                    // inertia of both bodies, so their fixtures must be attached before this call.
                    b2AngularStiffness(jd.stiffness, jd.damping, p.frequency, 1.0f, parent, b);
                    world.CreateJoint(&jd);
                }
            }
            bodies.push_back(b);
        }
        cores.push_back(bodies[0]);
    }

    Kicks kicks{seed};
    Timing t;
    for (int step = 0; step < kSteps; ++step) {
        if (step % kKickEvery == 0)
            for (b2Body* core : cores) {
                // Separate declarators fix the order of the draws, x and then y.
                float x = kicks.Next() * 8.0f, y = kicks.Next() * 8.0f + 4.0f;
                core->ApplyLinearImpulseToCenter({x, y}, true);
                core->ApplyAngularImpulse(kicks.Next() * 2.0f, true);
            }
        auto t0 = std::chrono::steady_clock::now();
        world.Step(kDt, 8, 3);
        auto t1 = std::chrono::steady_clock::now();
        t.contacts += world.GetContactCount();
        t.seconds += std::chrono::duration<double>(t1 - t0).count();
    }
    benchmark::DoNotOptimize(cores[0]->GetPosition());
    return t;
}

}  // namespace

int main() {
    static_assert(kParts_ == 15, "a figure has 15 bodies");
    // The figures tumble chaotically, so one kick sequence can be busier in one world than in the
    // other: both worlds run the same sequences, interleaved, and the totals are compared.
    constexpr int kRounds = 10;
    // Seconds and contacts are summed over the rounds, while allocations keep the worst round, so
    // a single allocating run is not averaged away.
    Timing layer, bare;
    for (int r = 0; r < kRounds; ++r) {
        // Seeds run from 1000 to 1009, each used once in both worlds.
        std::uint32_t seed = 1000u + static_cast<std::uint32_t>(r);
        Timing l = RunLayer(seed);
        Timing b = RunBare(seed);
        layer.seconds += l.seconds;
        layer.contacts += l.contacts;
        layer.allocsPerStep = std::max(layer.allocsPerStep, l.allocsPerStep);
        bare.seconds += b.seconds;
        bare.contacts += b.contacts;
    }
    // 10 rounds of 600 steps make 6000 steps for each world.
    const double steps = static_cast<double>(kRounds) * kSteps;
    std::printf("layer: %.2f us/step, %.0f contacts/step\n", layer.seconds / steps * 1e6, layer.contacts / steps);
    std::printf("bare Box2D: %.2f us/step, %.0f contacts/step\n", bare.seconds / steps * 1e6, bare.contacts / steps);
    fs::bench::PrintFigure("physics_step_us", layer.seconds / steps * 1e6);
    // Both worlds ran the same number of steps, so total times can be divided directly: 1.2 s
    // against 1.0 s would print 1.2, a fifth more than bare Box2D. The contact counts above show
    // whether the two were equally busy.
    fs::bench::PrintFigure("physics_overhead_ratio", layer.seconds / bare.seconds);
    fs::bench::PrintFigure("physics_allocs_per_step", layer.allocsPerStep);
    return 0;
}
