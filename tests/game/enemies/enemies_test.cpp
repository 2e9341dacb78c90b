// The computer fighters' steering and the enemies manager's count, rewards and win.
#include <gtest/gtest.h>

#include "game/enemies/auto_spawn_enemies.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/enemies/enemy_movement.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/fighters/player_control.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include <cmath>
#include <set>

#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/run/headless_driver.hpp"

using namespace fs;

TEST(EnemyMovement, TheMirroredApproachFlipsTheSmallerComponent) {
    struct Case {
        Vector3 in, out;
    };
    // The component with the smaller size changes sign and the larger one is kept: (0.6, 0.8)
    // becomes (-0.6, 0.8). On a tie y is the one flipped, so (0.7, 0.7) becomes (0.7, -0.7). The
    // last row shows a true change of sign, with -0.3 turning into 0.3.
    for (const Case& c : {Case{{0.6f, 0.8f, 0}, {-0.6f, 0.8f, 0}}, Case{{0.8f, 0.6f, 0}, {0.8f, -0.6f, 0}},
                          Case{{0.7f, 0.7f, 0}, {0.7f, -0.7f, 0}}, Case{{-0.3f, 0.9f, 0}, {0.3f, 0.9f, 0}}}) {
        Vector3 m = EnemyMovement::Mirror(c.in);
        EXPECT_FLOAT_EQ(m.x, c.out.x);
        EXPECT_FLOAT_EQ(m.y, c.out.y);
    }
}

TEST(EnemyMovement, AnEvasionFleesThenCirclesThenCoolsDownInRealTime) {
    HeadlessDriver d;
    EnemyMovement& ai = GameObject::Create("enemy").AddComponent<EnemyMovement>();
    d.StepFrames(1);
    Time::timeScale = 0.0f;  // a frozen game does not stretch the manoeuvre
    // The checks follow one timeline from this call. Fleeing still runs at 0.4 s and has given way
    // to circling at 0.6 s. The manoeuvre is over by 1.6 s, and the cool-down ends between 5.4 and
    // 5.6 s.
    ai.StartEvasion();
    EXPECT_TRUE(ai.evading);
    EXPECT_TRUE(ai.reversePhase);
    d.StepSeconds(0.4);
    EXPECT_TRUE(ai.reversePhase);
    d.StepSeconds(0.2);
    EXPECT_FALSE(ai.reversePhase);
    EXPECT_TRUE(ai.mirrorPhase);
    d.StepSeconds(1.0);
    EXPECT_FALSE(ai.evading);
    // The busy flag outlasts the manoeuvre, and it is what turns away a new start while evading is
    // already false.
    EXPECT_TRUE(ai.evasionBusy);
    ai.StartEvasion();  // during the cool-down: nothing starts
    EXPECT_FALSE(ai.evading);
    d.StepSeconds(3.8);  // 5.4 s after the start
    EXPECT_TRUE(ai.evasionBusy);
    d.StepSeconds(0.2);
    EXPECT_FALSE(ai.evasionBusy);
    ai.StartEvasion();
    EXPECT_TRUE(ai.evading);
}

namespace {
// A small fight: count active enemies, one inactive extra and the manager that counts them. The
// constructor runs one frame, so remaining is ready when a test first reads it.
struct Fight {
    HeadlessDriver d;
    std::vector<GameObject*> enemies;
    EnemiesManager* manager = nullptr;
    explicit Fight(int count) {
        Tags::Register("Enemy");
        // The game state and the coins are static and survive from one Fight to the next. Without
        // this reset an earlier win or loss would decide the next test.
        GameState::ResetToInitialValues();
        CoinManager::coins = 0;
        d.runtime().BeginBuild();
        for (int i = 0; i < count; ++i) {
            GameObject& e = GameObject::Create("enemy" + std::to_string(i));
            e.SetTag("Enemy");
            enemies.push_back(&e);
        }
        // It carries the same tag as the others, so a count by tag alone would give 4 for Fight(3)
        // where the tests expect 3.
        GameObject& inactive = GameObject::Create("benched");
        inactive.SetTag("Enemy");
        inactive.SetActive(false);  // not counted
        manager = &GameObject::Create("EnemiesManager").AddComponent<EnemiesManager>();
        d.runtime().EndBuild();
        d.StepFrames(1);
    }
};
}  // namespace

TEST(EnemiesManager, TheRewardRisesByTenAtMostOnceEveryThreeSeconds) {
    struct Case {
        double gap;
        std::vector<int> rewards;
    };
    // At 4 s apart each kill finds the three seconds over, so the reward climbs 10, 20, 30. At 1 s
    // apart the kills fall at 0, 1 and 2 s, all inside the first wait, and each pays 10.
    for (const Case& c : {Case{4.0, {10, 20, 30}}, Case{1.0, {10, 10, 10}}}) {
        Fight f(3);
        ASSERT_EQ(f.manager->remaining, 3);
        std::vector<int> paid;
        for (int i = 0; i < 3; ++i) {
            int before = CoinManager::coins;
            f.manager->OnEnemyKilled({});
            // Taking the difference gives the reward of this kill alone; in the first case the
            // running totals are 10, 30 and 60.
            paid.push_back(CoinManager::coins - before);
            f.d.StepSeconds(c.gap);
        }
        EXPECT_EQ(paid, c.rewards) << "kills " << c.gap << " s apart";
        EXPECT_TRUE(GameState::win);
        EXPECT_LE(f.manager->remaining, 0);
    }
}

TEST(EnemiesManager, ALostFightPaysTheKillButDeclaresNoWinAndEndlessDoesNothing) {
    {
        Fight f(1);
        GameState::lose = true;
        f.manager->OnEnemyKilled({});
        EXPECT_FALSE(GameState::win);
        EXPECT_EQ(CoinManager::coins, 10);
    }
    {
        Fight f(1);
        // In endless mode the manager leaves everything alone: no coins, no win, and the count
        // stays at 1.
        f.manager->endlessMode = true;
        f.manager->OnEnemyKilled({});
        EXPECT_FALSE(GameState::win);
        EXPECT_EQ(CoinManager::coins, 0);
        EXPECT_EQ(f.manager->remaining, 1);
    }
    {
        // Six kills against four enemies, each more than three seconds after the last. The reward
        // reaches 30 on the third and has to stay there, even once the count is used up.
        Fight f(4);
        for (int i = 0; i < 6; ++i) {
            f.manager->OnEnemyKilled({});
            f.d.StepSeconds(3.5);
        }
        EXPECT_EQ(f.manager->killReward, 30) << "never above 30";
    }
}

namespace {
// Records what the manager asks of the smooth spawner.
class RecordingSpawner final : public AutoSpawnEnemies {
public:
    int asked = 0;
    Vector3 askedFrom{};
    // Takes the spawner's shared place, so the manager's requests arrive here. Nothing is spawned,
    // which keeps these tests about the manager alone.
    void Awake() override { Instance_ = this; }
    void SpawnNext(Vector3 player) override {
        ++asked;
        askedFrom = player;
    }
};
}  // namespace

TEST(EnemiesManager, WithReinforcementsTheLastSceneKillAndEveryLaterOneAskForTheNext) {
    Fight f(2);
    f.manager->SpawnSmooth = true;
    RecordingSpawner& spawner = GameObject::Create("spawner").AddComponent<RecordingSpawner>();
    // One of the two scene enemies is still alive after this kill, so no reinforcement is due yet.
    f.manager->OnEnemyKilled({});
    EXPECT_EQ(spawner.asked, 0);
    f.manager->OnEnemyKilled({});
    EXPECT_EQ(spawner.asked, 1);
    // This kill goes beyond the two the scene began with, so it stands for a fallen reinforcement
    // and must ask for the next one.
    f.manager->OnEnemyKilled({});
    EXPECT_EQ(spawner.asked, 2);
    EXPECT_FALSE(GameState::win) << "the spawner declares the win when its pool is used up";
}

TEST(EnemiesManager, TheNextReinforcementIsPlacedAgainstThePlayersCentrePartNotItsRoot) {
    Fight f(1);
    f.manager->SpawnSmooth = true;
    f.d.runtime().BeginBuild();
    RecordingSpawner& spawner = GameObject::Create("spawner").AddComponent<RecordingSpawner>();
    GameObject& player = GameObject::Create("Player");  // the root stays at the origin
    PlayerControl& control = player.AddComponent<PlayerControl>();
    MovementScript& move = player.AddComponent<MovementScript>();
    GameObject& core = GameObject::Create("CorePart", &player.transform());
    // The root stays at (0, 0), so an answer of (8, 3) can only come from this part.
    core.transform().SetPosition({8, 3, 0});
    move.rigi2d = &core.AddComponent<Rigidbody2D>();
    control.movement = &move;
    f.d.runtime().EndBuild();
    f.d.StepFrames(1);
    // Checks the registration first, so a wrong position below points to the choice of part and
    // not to a missing player.
    ASSERT_EQ(PlayerControl::Instance.get(), &control);
    f.manager->OnEnemyKilled({});
    ASSERT_EQ(spawner.asked, 1);
    EXPECT_FLOAT_EQ(spawner.askedFrom.x, 8.0f);
    EXPECT_FLOAT_EQ(spawner.askedFrom.y, 3.0f);
}

TEST(EnemyMovement, BoxersMakeForThePlayersCentrePartAndTheOthersForThePointOverIt) {
    for (const bool boxer : {false, true}) {
        SCOPED_TRACE(boxer ? "boxer" : "street");
        HeadlessDriver d;
        Tags::Register("Player");
        d.runtime().BeginBuild();
        GUIManager& gui = GameObject::Create("GUIManager").AddComponent<GUIManager>();
        gui.modeBoxer = boxer;
        gui.SetEnabled(false);
        GameObject& player = GameObject::Create("Player");  // the root stays at the origin
        player.SetTag("Player");
        player.AddComponent<HealthScript>();
        GameObject& centre = GameObject::Create("CorePart", &player.transform());
        centre.transform().SetPosition({6, 1, 0});
        GameObject& over = GameObject::Create("PlayerCore", &player.transform());
        over.transform().SetPosition({6, 3, 0});
        GameObject& enemy = GameObject::Create("enemy");
        EnemyMovement& ai = enemy.AddComponent<EnemyMovement>();
        GameObject::Create("EnemyCore", &enemy.transform()).transform().SetPosition({-2, 1, 0});
        d.runtime().EndBuild();
        d.StepFrames(2);
        EXPECT_EQ(ai.target.get(), boxer ? &centre : &over);
        // From the enemy's core at (-2, 1) the centre part at (6, 1) is 8 away on the level. The
        // point over it at (6, 3) is 8 across and 2 up, which gives the root of 64 + 4 = 68, about
        // 8.25.
        EXPECT_NEAR(ai.distance, boxer ? 8.0f : std::sqrt(68.0f), 1e-4f);
    }
}

// ---- the mode spawners --------------------------------------------------------------------------

namespace {
// Stand-ins for enemy templates: a root with its EnemyCore, named after the kind.
void RegisterGrunts() {
    Tags::Register("Enemy");
    // Templates outlive a single test, so a kind is registered only when it is not there yet.
    for (const char* kind : {"Test.Grunt", "Test.Brute"})
        if (!Templates::Has(kind))
            Templates::Register(kind, [kind](Transform* parent) -> GameObject& {
                GameObject& root = GameObject::Create(kind, parent);
                root.SetTag("Enemy");
                // The spawner's pool lists refer to this child, and the helpers climb to its
                // parent to reach the enemy's root.
                GameObject::Create("EnemyCore", &root.transform());
                return root;
            });
}

template <typename Spawner>
Spawner& MakeSpawner(HeadlessDriver& d, int maxEnemy, std::vector<Vector2> points, std::vector<std::string> kinds = {"Test.Grunt"}) {
    RegisterGrunts();
    d.runtime().BeginBuild();
    GameObject& go = GameObject::Create("Spawner");
    // The kinds, the pool size and the points must all be set before EndBuild, because the pool
    // already stands when this function returns: a test checks its size straight away, without
    // running a frame.
    Spawner& s = go.AddComponent<Spawner>();
    s.enemies = std::move(kinds);
    s.maxEnemy = maxEnemy;
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject& p = GameObject::Create("P" + std::to_string(i), &go.transform());
        p.transform().SetPosition({points[i].x, points[i].y, 0});
        s.posSpawn.emplace_back(p);
    }
    d.runtime().EndBuild();
    return s;
}

// Counts the enemies that have been brought in. The list holds the cores, while the switch that
// matters is on the root above each one.
int Active(const PoolSpawner& s) {
    int n = 0;
    for (const Ref<GameObject>& core : s.transEnemy)
        if (core && core->transform().parent()->gameObject().activeSelf()) ++n;
    return n;
}
}  // namespace

TEST(Spawners, TheFarthestPointWinsAndTheEarlierOfTwoEquallyFarOnes) {
    HeadlessDriver d;
    // From the origin the distances are 3, 8 and 8, so the earlier -8 at index 1 wins. From x = -1
    // they are 4, 7 and 9, and the point at index 2 takes over.
    AutoSpawnEnemies& s = MakeSpawner<AutoSpawnEnemies>(d, 1, {{3, 0}, {-8, 0}, {8, 0}});
    EXPECT_FLOAT_EQ(s.FarthestSpawnPoint({0, 0, 0}).x, -8.0f);
    EXPECT_EQ(s.spawnIndex, 1);
    EXPECT_FLOAT_EQ(s.FarthestSpawnPoint({-1, 0, 0}).x, 8.0f);
    EXPECT_EQ(s.spawnIndex, 2);
}

TEST(Spawners, ASmoothPoolComesInOneByOneAfterTheLockAndTheKillAfterItsLastWins) {
    // Two enemies in the scene, three in the pool: kills 2, 3 and 4 each bring one in; kill 5 wins.
    Fight f(2);
    f.manager->SpawnSmooth = true;
    AutoSpawnEnemies& s = MakeSpawner<AutoSpawnEnemies>(f.d, 3, {{-10, 2}, {10, 2}});
    ASSERT_EQ(s.transEnemy.size(), 3u);
    EXPECT_EQ(Active(s), 0) << "the pool waits, inactive";
    EXPECT_EQ(f.manager->remaining, 2) << "pooled enemies are not the scene's";
    f.d.StepSeconds(0.5);
    s.SpawnNext({8, 2, 0});
    EXPECT_EQ(s.count, 0) << "a request inside the first second is dropped";
    // With the 0.5 s before it this makes 1.1 s, past the one-second lock, so the requests from
    // here on count.
    f.d.StepSeconds(0.6);
    f.manager->OnEnemyKilled({});
    EXPECT_EQ(s.count, 0);
    for (int kill = 2; kill <= 4; ++kill) {
        f.manager->OnEnemyKilled({});
        EXPECT_EQ(s.count, kill - 1) << "kill " << kill;
        EXPECT_FALSE(GameState::win) << "kill " << kill;
    }
    EXPECT_EQ(Active(s), 3);
    EXPECT_FLOAT_EQ(s.transEnemy[0]->transform().parent()->position().x, -10.0f) << "in far from the player";
    // The fifth kill asks a pool whose three enemies are all in. The spawner declares the win
    // instead, and count stays at 3.
    f.manager->OnEnemyKilled({});
    EXPECT_TRUE(GameState::win);
    EXPECT_EQ(s.count, 3);
}

TEST(Spawners, ALostFightIsNotWonByTheLastKill) {
    Fight f(1);
    f.manager->SpawnSmooth = true;
    // A pool of none is used up from the start, so the only kill would win at once if the fight
    // were not lost.
    AutoSpawnEnemies& s = MakeSpawner<AutoSpawnEnemies>(f.d, 0, {{0, 0}});
    // Waits out the first-second lock. A request dropped by the lock would also leave win false,
    // and the test would pass without testing the loss.
    f.d.StepSeconds(1.1);
    GameState::lose = true;
    f.manager->OnEnemyKilled({});
    EXPECT_FALSE(GameState::win);
    (void)s;
}

TEST(Spawners, EachPooledEnemyDrawsItsKindAndTheEndlessPoolComesRoundAgain) {
    HeadlessDriver d;
    // A fixed seed makes the drawn kinds the same on each run, so the check for both kinds at the
    // end cannot fail by chance.
    Random::InitState(7);
    EndlessModeManager& s = MakeSpawner<EndlessModeManager>(d, 5, {{-5, 0}, {5, 0}}, {"Test.Grunt", "Test.Brute"});
    d.StepFrames(1);
    ASSERT_EQ(s.transEnemy.size(), 5u);
    // Over many pools both kinds turn up, and a pool of one kind only is allowed.
    std::set<std::string> kinds;
    // Both kind names are ten characters long, so the cut keeps the kind and drops anything that
    // follows it in the object's name.
    for (const Ref<GameObject>& core : s.transEnemy) kinds.insert(core->transform().parent()->gameObject().name().substr(0, 10));
    d.StepSeconds(1.1);
    // Pools of five cover requests 1 to 5, 6 to 10 and 11 to 15, so twelve requests need three
    // pools. The list keeps the earlier ones and ends with 15 entries, of which 12 were sent in.
    for (int i = 0; i < 12; ++i) s.SpawnNext({0, 0, 0});
    EXPECT_EQ(s.count, 12) << "a used-up pool is followed by a fresh one";
    EXPECT_EQ(s.transEnemy.size(), 15u);
    EXPECT_EQ(s.poolsBuilt, 3);
    for (const Ref<GameObject>& core : s.transEnemy) kinds.insert(core->transform().parent()->gameObject().name().substr(0, 10));
    EXPECT_EQ(kinds.size(), 2u);
}
