// The game's fight frame on a real level scene (arena, HUD, UI, camera, the bot on the player):
// Box2D's own step time inside the frame and what the rest of the frame costs, with six fighters and
// with sixteen; the level with the most enemies played headless against real time, with the heap
// allocations per frame once the fight is under way. Then one player and five opponents brawling in
// a bare box for 60 s with every fighter holding a weapon (swung, clashing, snapping off and taken
// up again), and again with two firearms firing.
// Times are CPU time of the frame thread. FS_TRACE_ALLOCS=N prints the call stacks of the first N
// allocations after each warm-up, to find what allocates.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <box2d/box2d.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "content/content.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/scenario_io.hpp"
#include "platform/store/preferences.hpp"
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
#include "platform/core/scene.hpp"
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
    int weaponsHeld = 0;  // at the end of the brawl
};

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
    runtime.AddSystem<fs::PhysicsSystem>();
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
    // Built by hand rather than loaded: the scene and the physics get their scene-loaded turn all the same.
    runtime.PrepareScene();
    fs::PhysicsSystem::Current()->OnSceneLoaded(fs::SceneManager::GetActiveScene());

    Result r;
    std::uint64_t allocs = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        manual.Advance(kDt);
        const std::uint64_t a0 = fs::bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        runtime.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        if (frame + 1 == kWarmup && std::getenv("FS_TRACE_ALLOCS")) fs::bench::TraceAllocations(std::atoi(std::getenv("FS_TRACE_ALLOCS")));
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
    return r;
}

// ---- a real level ---------------------------------------------------------------------------------

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The level scene with the most enemies (those placed, then those the spawner may send in).
std::string LevelWithMostEnemies() {
    std::ifstream in(std::string(FLAILSTICK_SOURCE_DIR) + "/content/data/modes.json");
    const nlohmann::json modes = nlohmann::json::parse(in);
    std::string best;
    int most = -1;
    for (const auto& mode : modes.at("modes")) {
        int index = 0;
        for (const auto& level : mode.at("levels")) {
            ++index;
            int enemies = static_cast<int>(level.value("enemies", nlohmann::json::array()).size());
            if (level.value("SpawnSmooth", false)) enemies += level.value("maxEnemy", 0);
            if (enemies > most) most = enemies, best = mode.at("key").get<std::string>() + "_" + std::to_string(index);
        }
    }
    return best;
}

struct LevelRun {
    std::unique_ptr<fs::GameSession> session;
    std::string dataDir;
    ~LevelRun() {
        if (session) session->Quit();
        session.reset();
        fs::Input::ClearAxisOverrides();
        fs::DeviceTime::ClearOverride();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
};

// A fresh headless session in `scene` with the bot on the player, FIGHT pressed and the countdown over.
void StartLevel(LevelRun& run, const std::string& scene) {
    std::string pattern = (std::filesystem::temp_directory_path() / "flailstick-bench-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) run.dataDir = made;
    fs::LaunchOptions o;
    o.headless = true;
    o.dataDir = run.dataDir;
    o.contentDir = std::string(FLAILSTICK_SOURCE_DIR) + "/content";
    o.seed = 1;
    o.scene = scene;
    o.bot = true;
    std::string error;
    int code = 0;
    run.session = fs::GameSession::Start(o, fs::GameContent(), error, code, [] {
        fs::DeviceTime::Override(*fs::DeviceTime::ParseIso("2027-01-01T12:00:00"));
        fs::Preferences::SetInt(fs::PrefKeys::NeverShowTips, 1);
    });
    if (!run.session) {
        std::fprintf(stderr, "%s: %s\n", scene.c_str(), error.c_str());
        std::exit(1);
    }
    run.session->runtime().ApplyPendingSceneLoad();
    fs::GameSession& session = *run.session;
    // FIGHT, pressed a moment after it is up, uncovered and taking clicks.
    int offered = -1;
    for (int f = 0; f < 600; ++f) {
        fs::GameObject* button = fs::GameObject::Find("clickStart");
        std::optional<fs::Vector2> at;
        if (button && button->activeInHierarchy() && fs::scenario_io::Interactable(*button).value_or(false))
            at = fs::scenario_io::ScreenPointOf(*button);
        fs::GameObject* hit = at ? fs::scenario_io::HitTest(*at) : nullptr;
        const bool up = hit && (hit == button || hit->transform().IsChildOf(button->transform()) || button->transform().IsChildOf(hit->transform()));
        if (up && offered < 0) offered = f;
        if (up && f - offered >= 30) {
            fs::scenario_io::PointerDown(0, *at);
            session.Frame();
            fs::scenario_io::PointerUp(0, *at);
            session.Frame();
            break;
        }
        session.Frame();
    }
    for (int f = 0; f < 900 && fs::GameState::pause; ++f) session.Frame();
    if (fs::GameState::pause) {
        std::fprintf(stderr, "%s: the fight never began\n", scene.c_str());
        std::exit(1);
    }
}

// Enemies of the level's kinds added until `fighters` stand in the arena.
std::vector<fs::Ref<fs::HealthScript>> FillArena(int fighters) {
    std::vector<fs::HealthScript*> found = fs::GameObject::FindObjectsOfType<fs::HealthScript>();
    std::vector<fs::FighterPlacement> extra;
    const char* kinds[] = {"brawler", "kicker", "swift", "heavy"};
    for (int i = static_cast<int>(found.size()); i < fighters; ++i)
        extra.push_back({"Extra" + std::to_string(i), kinds[i % 4], {-14.0f + 2.0f * static_cast<float>(i), 4.0f + static_cast<float>(i % 3)}});
    fs::Runtime& runtime = fs::Runtime::Current();
    runtime.BeginBuild();
    fs::PlaceFighters(extra, {0, 3});
    runtime.EndBuild();
    std::vector<fs::Ref<fs::HealthScript>> all;
    for (fs::HealthScript* h : fs::GameObject::FindObjectsOfType<fs::HealthScript>()) all.emplace_back(h);
    return all;
}

struct LevelFigures {
    double frameSeconds = 0;   // CPU time of a whole frame
    double stepSeconds = 0;    // of it, inside Box2D's world steps
    double stepsPerFrame = 0;
    double allocsPerFrame = 0;
    double contacts = 0;       // Box2D contacts after a step, touching or not
    double touching = 0;
    double realTimeFactor = 0; // game seconds per wall-clock second
    double gameSecondsPerFrame = 0;
};

// Frames of the fight on the level; with `fighters`, that many stand in the arena and nobody falls.
// With `timeSteps`, Box2D's own share is timed too (two clock calls a step, which the game does not make).
LevelFigures MeasureLevel(const std::string& scene, int fighters, int warmup, int frames, bool timeSteps) {
    LevelRun run;
    StartLevel(run, scene);
    std::vector<fs::Ref<fs::HealthScript>> keep;
    if (fighters > 0) keep = FillArena(fighters);
    fs::PhysicsSystem& physics = *fs::PhysicsSystem::Current();
    physics.measureWorldSteps = timeSteps;
    LevelFigures r;
    std::uint64_t allocs = 0;
    double steps0 = 0, stepSeconds0 = 0, wall = 0, game0 = 0;
    long long contacts = 0, touching = 0;
    for (int frame = 0; frame < warmup + frames; ++frame) {
        if (frame == warmup) {
            steps0 = static_cast<double>(physics.worldSteps());
            stepSeconds0 = physics.worldStepSeconds();
            game0 = fs::Time::timeAsDouble;
        }
        for (auto& h : keep)
            if (h) h->dame = 0;
        const std::uint64_t a0 = fs::bench::AllocationCount();
        const double c0 = ThreadSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        run.session->Frame();
        const auto w1 = std::chrono::steady_clock::now();
        const double c1 = ThreadSeconds();
        if (frame + 1 == warmup && std::getenv("FS_TRACE_ALLOCS")) fs::bench::TraceAllocations(std::atoi(std::getenv("FS_TRACE_ALLOCS")));
        if (frame < warmup) continue;
        allocs += fs::bench::AllocationCount() - a0;
        r.frameSeconds += c1 - c0;
        wall += std::chrono::duration<double>(w1 - w0).count();
        contacts += physics.world().GetContactCount();
        for (const b2Contact* c = physics.world().GetContactList(); c; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
    }
    r.stepsPerFrame = (static_cast<double>(physics.worldSteps()) - steps0) / frames;
    r.stepSeconds = (physics.worldStepSeconds() - stepSeconds0) / frames;
    r.frameSeconds /= frames;
    r.allocsPerFrame = static_cast<double>(allocs) / frames;
    r.contacts = static_cast<double>(contacts) / frames;
    r.touching = static_cast<double>(touching) / frames;
    r.realTimeFactor = wall > 0 ? (fs::Time::timeAsDouble - game0) / wall : 0;
    r.gameSecondsPerFrame = (fs::Time::timeAsDouble - game0) / frames;
    return r;
}

void ReportFight(benchmark::State& state, const char* prefix, const LevelFigures& r) {
    const double remainder = r.frameSeconds - r.stepSeconds;
    state.counters["frame_us"] = r.frameSeconds * 1e6;
    state.counters["box2d_step_us"] = r.stepSeconds * 1e6;
    auto figure = [&](const char* name, double value) {
        fs::bench::PrintFigure((std::string(prefix) + name).c_str(), value);
    };
    figure("frame_us", r.frameSeconds * 1e6);
    figure("box2d_step_us", r.stepSeconds * 1e6);
    figure("remainder_us", remainder * 1e6);
    // The part of the frame that is not Box2D.
    figure("engine_share", r.frameSeconds > 0 ? remainder / r.frameSeconds : 0);
    figure("steps_per_frame", r.stepsPerFrame);
    figure("contacts", r.contacts);
    figure("touching_contacts", r.touching);
    figure("allocations_per_frame", r.allocsPerFrame);
}

// The brawl on the level with the most enemies, filled to six fighters and then to sixteen; 20 s of
// the fight after 20 s to settle.
void BM_LevelFight(benchmark::State& state) {
    const int fighters = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const LevelFigures r = MeasureLevel(LevelWithMostEnemies(), fighters, 1200, 1200, true);
        ReportFight(state, fighters == 6 ? "fight_" : "fight16_", r);
    }
}
BENCHMARK(BM_LevelFight)->Arg(6)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

// The level with the most enemies as it is played, the bot on the player, headless: how many times
// faster than real time its fight runs, and its heap allocations per frame after the first seconds.
void BM_HeadlessLevel(benchmark::State& state) {
    for (auto _ : state) {
        const std::string scene = LevelWithMostEnemies();
        const LevelFigures r = MeasureLevel(scene, 0, 600, 1800, false);
        state.counters["realtime_factor"] = r.realTimeFactor;
        std::printf("headless_level: %s\n", scene.c_str());
        fs::bench::PrintFigure("headless_realtime_factor", r.realTimeFactor);
        // The same against the CPU time the frames took: what a machine with a core to spare gets.
        fs::bench::PrintFigure("headless_realtime_factor_cpu", r.frameSeconds > 0 ? r.gameSecondsPerFrame / r.frameSeconds : 0);
        fs::bench::PrintFigure("headless_allocations_per_frame", r.allocsPerFrame);
    }
}
BENCHMARK(BM_HeadlessLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the brawl in a box ---------------------------------------------------------------------------

void BM_ArmedFightFrame(benchmark::State& state) {
    for (auto _ : state) {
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
