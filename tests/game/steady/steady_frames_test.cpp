// A level played as it is played, headless with the bot on the player: once the fight is under
// way its frames make no heap allocation, whatever happens in them (hits, pushes, effects, hit
// texts, weapons swung, shots fired), and neither do the deaths and the win that follow.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/fighters/health_script.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/screens/mission_start_button.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/time.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/store/preferences.hpp"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// Every allocation of the test program is counted.
namespace {
void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The forms that do not throw (the standard library's temporary buffers use them) are counted and
// freed alike, so that no allocation meets a release of another kind.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace fs::test {
namespace {

struct LevelCase {
    const char* mode;
    int level;
    const char* what;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.mode << " " << c.level << " (" << c.what << ")"; }

// The level loaded with the bot on the player, FIGHT pressed and the countdown over.
void StartFight(HeadlessGame& game, const LevelCase& c) {
    ASSERT_TRUE(game.session()) << game.error();
    Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
    Preferences::SetInt(PrefKeys::NeverShowTips, 1);
    Preferences::Save();
    CoinManager::LoadCoins();
    SelectionState::modeKey = c.mode;
    SelectionState::levelText = std::to_string(c.level);
    SelectionState::levelCleared = false;
    game.Load(PrefKeys::LevelScene(c.mode, c.level));
    game.session()->SetBot(true);
    game.Frames(2);
    MissionStartButton* start = GameObject::FindObjectOfType<MissionStartButton>(true);
    ASSERT_NE(start, nullptr);
    start->clickStart();
    game.Seconds(4.6);  // the opening zoom and the countdown
    ASSERT_FALSE(GameState::pause);
}

class SteadyFrames : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SteadyFrames, ALevelFoughtByTheBotAllocatesNothingOnceUnderWay) {
    const LevelCase& c = GetParam();
    HeadlessGame game(GameContent(), FLAILSTICK_CONTENT_DIR);
    ASSERT_NO_FATAL_FAILURE(StartFight(game, c));

    // Nobody falls, so the fight stays the same fight: a death, a reinforcement walking in and the
    // end of the level are events of their own, not frames of a fight under way.
    std::vector<HealthScript*> fighters = GameObject::FindObjectsOfType<HealthScript>();
    ASSERT_GE(fighters.size(), 2u);
    for (HealthScript* h : fighters) h->health = 1000000;
    auto frames = [&](int n, std::vector<long long>* perFrame) {
        for (int i = 0; i < n; ++i) {
            for (HealthScript* h : fighters) h->dame = 0;
            const long long before = g_allocations.load();
            game.Frames(1);
            if (perFrame) perFrame->push_back(g_allocations.load() - before);
        }
    };
    frames(1200, nullptr);  // twenty seconds to grow the pools to the fight's size
    std::vector<long long> counted;
    counted.reserve(1200);
    frames(1200, &counted);
    long long total = 0;
    int first = -1;
    for (size_t i = 0; i < counted.size(); ++i) {
        total += counted[i];
        if (counted[i] > 0 && first < 0) first = static_cast<int>(i);
    }
    EXPECT_EQ(total, 0) << "over 20 s of the fight; the first at frame " << first;
    EXPECT_FALSE(GameState::win || GameState::lose) << "the fight was still on";
}

// The same level fought to its end: after the first second, nothing the fight goes through
// allocates, neither the enemies falling apart and their parts leaving, their kill coins and
// texts, nor the win and its banner. The end screen, which records the level's results, is a
// screen of its own.
class FallingFrames : public ::testing::TestWithParam<LevelCase> {};

TEST_P(FallingFrames, ALevelWonByTheBotAllocatesNothingAsItsEnemiesFall) {
    const LevelCase& c = GetParam();
    HeadlessGame game(GameContent(), FLAILSTICK_CONTENT_DIR);
    // A player who has earned coins before: the very first coin of all makes its saved entry.
    Preferences::SetInt(PrefKeys::Coins, 0);
    ASSERT_NO_FATAL_FAILURE(StartFight(game, c));
    ASSERT_TRUE(EnemiesManager::Instance);
    const int standing = EnemiesManager::Instance->remaining;
    // The player stands whatever it takes, so that the level ends in the win, its enemies fallen.
    GameObject* player = GameObject::FindWithTag("Player");
    HealthScript* playerHealth = player ? player->GetComponent<HealthScript>() : nullptr;
    ASSERT_NE(playerHealth, nullptr);
    playerHealth->health = 1000000;
    game.Frames(60);  // the first second of the fight
    long long total = 0;
    double first = -1.0;
    for (int frame = 0; frame < 3 * 60 * 60; ++frame) {  // three minutes at most
        const long long before = g_allocations.load();
        game.Frames(1);
        const long long made = g_allocations.load() - before;
        if (GameState::pause) break;  // the end screen is up
        if (made > 0 && first < 0) first = Time::timeAsDouble;
        total += made;
    }
    ASSERT_TRUE(GameState::win) << "the bot won the level";
    EXPECT_GT(standing - EnemiesManager::Instance->remaining, 0) << "enemies fell";
    EXPECT_EQ(GameObject::FindObjectsOfType<HealthScript>().size(), 1u) << "the fallen had left the arena";
    EXPECT_EQ(total, 0) << "the first at " << first << " s of game time";
}

INSTANTIATE_TEST_SUITE_P(Levels, FallingFrames,
                         ::testing::Values(LevelCase{"Street", 7, "three enemies, a weapon, missions"},
                                           LevelCase{"Street", 11, "the most enemies, reinforcements walking in"},
                                           LevelCase{"Harbor", 1, "a pistol, a stick and a sword to take up"},
                                           LevelCase{"Boxing", 1, "a bout"}),
                         [](const ::testing::TestParamInfo<LevelCase>& level) {
                             return std::string(level.param.mode) + std::to_string(level.param.level);
                         });

INSTANTIATE_TEST_SUITE_P(Levels, SteadyFrames,
                         ::testing::Values(LevelCase{"Street", 11, "the most enemies"},
                                           LevelCase{"Harbor", 1, "a pistol, a stick and a sword to take up"},
                                           LevelCase{"Boxing", 1, "a bout"}),
                         [](const ::testing::TestParamInfo<LevelCase>& level) {
                             return std::string(level.param.mode) + std::to_string(level.param.level);
                         });

}  // namespace
}  // namespace fs::test
