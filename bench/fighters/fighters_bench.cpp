// One player and five opponents brawling for 60 s of game time: whole frames of the game (physics,
// contact rules, pushes, effects, texts) against bare Box2D stepping a copy of the same bodies and
// joints. Also counts heap allocations per frame once the fight is under way. The same brawl again
// with every fighter holding a weapon (swung, clashing, snapping off and taken up again).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "content/fighters/fighters_content.hpp"
#include "content/weapons/firearms_content.hpp"
#include "content/weapons/weapons_content.hpp"
#include "game/weapons/bullet_pooling_manager.hpp"
#include "game/weapons/pistol_weapon_script.hpp"
#include "game/weapons/weapon_names.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/state/strings.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/physics.hpp"
#include "platform/run/project_settings.hpp"

namespace {

constexpr float kDt = 0.02f;
constexpr int kFrames = 3000;  // 60 s at one fixed step per frame
// The first seconds grow the engine's pools and buffers to the fight's size (routine frames, text
// buffers, the root list that pooled effects join); allocations are counted after that.
constexpr int kWarmup = 1000;

// Steers each fighter at its nearest foe; opponents go for the player. Health never runs out, so
// the brawl lasts the whole minute.
struct BenchSteer : fs::Component {
    fs::Ref<fs::MovementScript> move;
    std::vector<fs::Ref<fs::MovementScript>> foes;
    void Update() override {
        if (!move || !move->rigi2d) return;
        const fs::Vector2 here = move->rigi2d->position();
        fs::Vector2 best{};
        float bestDistance = 1e9f;
        for (const auto& foe : foes) {
            if (!foe || !foe->rigi2d) continue;
            const fs::Vector2 d = foe->rigi2d->position() - here;
            if (d.magnitude() < bestDistance) bestDistance = d.magnitude(), best = d;
        }
        const fs::Vector2 dir = best.normalized();
        move->SetAxes(dir.x, dir.y);
        if (auto* h = GetComponent<fs::HealthScript>()) h->dame = 0;
    }
};

struct Result {
    double frameSeconds = 0;
    double allocsPerFrame = 0;
    double warmupAllocs = 0;
    std::unique_ptr<b2World> copy;
    std::vector<b2Body*> cores;
    int weaponsHeld = 0;  // at the end of the brawl
};

// The game's layer matrix, as a plain contact filter: each copied fixture carries its layer.
struct LayerFilter final : b2ContactFilter {
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const int16 group = a->GetFilterData().groupIndex;
        if (group < 0 && group == b->GetFilterData().groupIndex) return false;
        const auto la = static_cast<int>(a->GetUserData().pointer), lb = static_cast<int>(b->GetUserData().pointer);
        return (fs::Physics2D::GetLayerCollisionMask(la) & (1u << lb)) != 0;
    }
};
LayerFilter g_layerFilter;

// A bare copy of the world: the same bodies, shapes and joints, and the same collision rules (each
// fighter's own pieces never touch; the layer matrix), so that it steps the same fight.
std::unique_ptr<b2World> CopyWorld(b2World& world, const std::vector<fs::GameObject*>& fighters, std::vector<b2Body*>& cores) {
    auto copy = std::make_unique<b2World>(world.GetGravity());
    copy->SetContactFilter(&g_layerFilter);
    std::unordered_map<b2Body*, b2Body*> map;
    std::unordered_map<b2Body*, int> group;
    for (size_t f = 0; f < fighters.size(); ++f) {
        std::vector<fs::Rigidbody2D*> bodies;
        fighters[f]->GetComponentsInChildren(bodies, true);
        for (auto* rb : bodies)
            if (rb->body()) group[rb->body()] = -static_cast<int>(f + 1);
    }
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.gravityScale = b->GetGravityScale();
        def.bullet = b->IsBullet();
        b2Body* c = copy->CreateBody(&def);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            if (auto* collider = reinterpret_cast<fs::Collider2D*>(f->GetUserData().pointer))
                fd.userData.pointer = static_cast<uintptr_t>(collider->gameObject().layer());
            if (auto it = group.find(b); it != group.end()) fd.filter.groupIndex = static_cast<int16>(it->second);
            c->CreateFixture(&fd);
        }
        b2MassData mass;
        b->GetMassData(&mass);
        c->SetMassData(&mass);
        map[b] = c;
    }
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        b2Body* a = map[j->GetBodyA()];
        b2Body* b = map[j->GetBodyB()];
        if (j->GetType() == e_weldJoint) {
            auto* w = static_cast<b2WeldJoint*>(j);
            b2WeldJointDef jd;
            jd.bodyA = a, jd.bodyB = b;
            jd.localAnchorA = w->GetLocalAnchorA(), jd.localAnchorB = w->GetLocalAnchorB();
            jd.referenceAngle = w->GetReferenceAngle();
            jd.stiffness = w->GetStiffness(), jd.damping = w->GetDamping();
            copy->CreateJoint(&jd);
        } else if (j->GetType() == e_revoluteJoint) {
            auto* r = static_cast<b2RevoluteJoint*>(j);
            b2RevoluteJointDef jd;
            jd.bodyA = a, jd.bodyB = b;
            jd.localAnchorA = r->GetLocalAnchorA(), jd.localAnchorB = r->GetLocalAnchorB();
            jd.referenceAngle = r->GetReferenceAngle();
            jd.enableLimit = r->IsLimitEnabled();
            jd.lowerAngle = r->GetLowerLimit(), jd.upperAngle = r->GetUpperLimit();
            copy->CreateJoint(&jd);
        }
    }
    for (size_t f = 0; f < fighters.size(); ++f) {
        auto* move = fighters[f]->GetComponent<fs::MovementScript>();
        cores.push_back(move && move->rigi2d && move->rigi2d->body() ? map[move->rigi2d->body()] : nullptr);
    }
    return copy;
}

// Every fighter's weapon, in turn through the kinds, so that each kind swings in the brawl.
// With `firearms`, the player takes the pistol and the first opponent the machine pistol; the
// others keep the melee kinds.
void ArmEveryone(const std::vector<fs::GameObject*>& fighters, bool firearms) {
    const auto& kinds = fs::WeaponKinds();
    for (size_t i = 0; i < fighters.size() && !kinds.empty(); ++i) {
        std::string kind = kinds[i % kinds.size()].name;
        if (firearms && i < 2) kind = i == 0 ? "pistol" : "mac10";
        fs::ArmFighter(fighters[i]->name(), kind);
    }
}

Result RunFight(bool armed, bool firearms = false) {
    auto clock = std::make_unique<fs::ManualClock>();
    fs::ManualClock& manual = *clock;
    fs::Runtime runtime(std::move(clock), {.seed = 1});
    auto& physics = runtime.AddSystem<fs::PhysicsSystem>();
    const std::string content = std::string(FLAILSTICK_SOURCE_DIR) + "/content/data/";
    fs::ProjectSettings settings;
    std::string error;
    if (!fs::LoadProjectSettings(content + "settings.json", settings, error) ||
        !fs::LoadFightersData(content + "fighters.json", error) || !fs::LoadWeaponsData(content + "weapons.json", error) ||
        !fs::Strings::Load(content + "strings.json", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    fs::Physics2D::SetGravity({settings.gravityX, settings.gravityY});
    for (auto [a, b] : settings.ignoredLayerPairs) fs::Physics2D::IgnoreLayerCollision(a, b, true);
    fs::RegisterFighterTemplates();
    fs::RegisterEffectTemplates();
    fs::RegisterWeaponTemplates();

    runtime.BeginBuild();
    // A closed box like the arena: floor at y = 0, 30 wide, 16 high.
    for (auto [pos, size] : {std::pair{fs::Vector2{0, -1}, fs::Vector2{34, 2}}, {fs::Vector2{0, 17}, fs::Vector2{34, 2}},
                             {fs::Vector2{-16, 8}, fs::Vector2{2, 20}}, {fs::Vector2{16, 8}, fs::Vector2{2, 20}}}) {
        fs::GameObject& wall = fs::GameObject::Create("Wall");
        wall.transform().SetPosition(pos);
        wall.AddComponent<fs::BoxCollider2D>(size);
        if (firearms) {
            // The arena's stop for bullets, as the fight scene gives every boundary.
            fs::GameObject& stop = fs::GameObject::Create("BulletStop", &wall.transform());
            stop.SetTag(fs::weapon_names::Boundary);
            stop.SetLayer(fs::LayerMask::NameToLayer(fs::weapon_names::BulletStop));
            stop.AddComponent<fs::BoxCollider2D>(size).SetIsTrigger(true);
        }
    }
    fs::BuildFightEffects();
    if (firearms) fs::BuildBulletPool();
    const fs::FighterKind* hero = fs::FindFighterKind("hero");
    const fs::FighterKind* foe = fs::FindFighterKind("dummy");
    std::vector<fs::GameObject*> fighters;
    fighters.push_back(fs::MakeFighter(*hero, "Player", {0, 8}));
    for (int i = 0; i < 5; ++i) fighters.push_back(fs::MakeFighter(*foe, "Foe" + std::to_string(i), {-12.0f + 5.5f * i, 4.0f + 2.0f * (i % 2)}));
    for (size_t i = 0; i < fighters.size(); ++i) {
        BenchSteer& steer = fighters[i]->AddComponent<BenchSteer>();
        steer.move = fighters[i]->GetComponent<fs::MovementScript>();
        for (size_t j = 0; j < fighters.size(); ++j)
            if (j != i && (i == 0 || j == 0)) steer.foes.emplace_back(fighters[j]->GetComponent<fs::MovementScript>());
    }
    if (armed) ArmEveryone(fighters, firearms);
    runtime.EndBuild();

    Result r;
    std::uint64_t allocs = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        manual.Advance(kDt);
        const std::uint64_t a0 = fs::bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        runtime.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        if (frame < kWarmup) r.warmupAllocs += static_cast<double>(fs::bench::AllocationCount() - a0);
        if (frame >= kWarmup) {
            allocs += fs::bench::AllocationCount() - a0;
            r.frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        }
    }
    r.frameSeconds /= (kFrames - kWarmup);
    r.allocsPerFrame = static_cast<double>(allocs) / (kFrames - kWarmup);
    if (armed)
        for (auto* w : fs::GameObject::FindObjectsOfType<fs::StickWeaponScript>()) r.weaponsHeld += w->used && !w->isNunchakeChil ? 1 : 0;
    // The bare copy is for the unarmed brawl only (it cannot copy a body that never turns, as a bullet is).
    if (!firearms) r.copy = CopyWorld(physics.world(), fighters, r.cores);
    return r;
}

// The bare copy, its cores steered alike each step (towards the first one, as the opponents are).
double RunBare(b2World& world, const std::vector<b2Body*>& cores) {
    double seconds = 0;
    for (int frame = 0; frame < kFrames - kWarmup; ++frame) {
        for (size_t i = 0; i < cores.size(); ++i) {
            b2Body* target = i == 0 ? cores[1] : cores[0];
            if (!cores[i] || !target) continue;
            b2Vec2 d = target->GetPosition() - cores[i]->GetPosition();
            d.Normalize();
            b2Vec2 v = cores[i]->GetLinearVelocity();
            if (std::abs(v.x) < 7) v.x += d.x;
            if (std::abs(v.y) < 7) v.y += d.y;
            cores[i]->SetLinearVelocity(v);
        }
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(kDt, 8, 3);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return seconds / (kFrames - kWarmup);
}

void BM_FightFrame(benchmark::State& state) {
    for (auto _ : state) {
        Result r = RunFight(false);
        const double bare = RunBare(*r.copy, r.cores);
        state.counters["frame_us"] = r.frameSeconds * 1e6;
        state.counters["bare_step_us"] = bare * 1e6;
        state.counters["allocs_per_frame"] = r.allocsPerFrame;
        fs::bench::PrintFigure("fight_frame_us", r.frameSeconds * 1e6);
        fs::bench::PrintFigure("fight_overhead_ratio", bare > 0 ? r.frameSeconds / bare : 0);
        fs::bench::PrintFigure("fight_allocations_per_frame", r.allocsPerFrame);
        fs::bench::PrintFigure("fight_warmup_allocations", r.warmupAllocs);
    }
}
BENCHMARK(BM_FightFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ArmedFightFrame(benchmark::State& state) {
    for (auto _ : state) {
        // No bare-Box2D ratio here: the copy knows nothing of the layer rules that keep a weapon off
        // its own holder, so it would be stepping a different fight.
        Result r = RunFight(true);
        state.counters["frame_us"] = r.frameSeconds * 1e6;
        state.counters["allocs_per_frame"] = r.allocsPerFrame;
        fs::bench::PrintFigure("armed_fight_frame_us", r.frameSeconds * 1e6);
        fs::bench::PrintFigure("armed_fight_allocations_per_frame", r.allocsPerFrame);
        fs::bench::PrintFigure("armed_fight_weapons_held_at_end", r.weaponsHeld);
        fs::bench::PrintFigure("armed_fight_snaps_per_minute", static_cast<double>(fs::StickWeaponScript::snaps));
    }
}
BENCHMARK(BM_ArmedFightFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirearmsFightFrame(benchmark::State& state) {
    for (auto _ : state) {
        // Two firearms firing through the brawl: the shots, their bullets from the pool, the hits.
        const long long shots = fs::PistolWeaponScript::shots, launched = fs::BulletPoolingManager::launched;
        const long long snaps = fs::StickWeaponScript::snaps;
        Result r = RunFight(true, true);
        state.counters["frame_us"] = r.frameSeconds * 1e6;
        state.counters["allocs_per_frame"] = r.allocsPerFrame;
        fs::bench::PrintFigure("firearms_fight_frame_us", r.frameSeconds * 1e6);
        fs::bench::PrintFigure("firearms_fight_allocations_per_frame", r.allocsPerFrame);
        fs::bench::PrintFigure("firearms_fight_shots", static_cast<double>(fs::PistolWeaponScript::shots - shots));
        fs::bench::PrintFigure("firearms_fight_bullets", static_cast<double>(fs::BulletPoolingManager::launched - launched));
        fs::bench::PrintFigure("firearms_fight_snaps", static_cast<double>(fs::StickWeaponScript::snaps - snaps));
        fs::bench::PrintFigure("firearms_fight_weapons_held_at_end", r.weaponsHeld);
    }
}
BENCHMARK(BM_FirearmsFightFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
