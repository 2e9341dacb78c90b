// The boosters in a fight: health once a fight, strength for the rest of it (the player's strikes,
// not a weapon's hit zone), kill over the enemies of the latest pause, the owned counts that never
// go below zero, and the no-booster mission. Real level scenes on the manual clock.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include "../fighters/fighter_fixture.hpp"
#include "content/content.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/fighters/player_control.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/progression/booster_manager.hpp"
#include "game/progression/mission_manager.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/screens/mission_start_button.hpp"
#include "game/screens/pause_game_script.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs::test {
namespace {

// The whole game headless, entered straight into a level's fight.
struct Level : HeadlessGame {
    // A session that fails to start shows up here with its error text; ASSERT cannot be used in a
    // constructor, so the test body still runs after the failure.
    Level() : HeadlessGame(GameContent(), FLAILSTICK_CONTENT_DIR) { EXPECT_TRUE(session()) << error(); }

    // Owned counts health, strength, kill; the fight is running when this returns.
    void Fight(int level, std::initializer_list<int> counts, int coins = 500) {
        // Preferences are written before the scene loads further down, because the level's
        // boosters are expected to come up with these counts.
        Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
        Preferences::SetInt(PrefKeys::NeverShowTips, 1);
        Preferences::SetInt(PrefKeys::Coins, coins);
        int i = 0;
        // The position in the list picks the key: {0, 2, 0} gives two strength boosters. A shorter
        // list would leave the remaining keys as they were.
        for (int n : counts) Preferences::SetInt(BoosterPrefKey(i++), n);
        Preferences::Save();
        // The coin total is static and outlives a Level, so it is read again from what was just
        // saved; without this a fight could start on the total of an earlier test.
        CoinManager::LoadCoins();
        SelectionState::modeKey = PrefKeys::DefaultModeKey;
        SelectionState::levelText = std::to_string(level);
        SelectionState::levelCleared = false;
        Load(PrefKeys::LevelScene(PrefKeys::DefaultModeKey, level));
        Frames(2);
        GameObject::FindObjectOfType<MissionStartButton>(true)->clickStart();
        Seconds(4.6);  // the opening zoom and the countdown
        EXPECT_FALSE(GameState::pause);
    }
    // The frame after the press lets the pause settle before a test hurts the player or uses a
    // booster.
    void Pause() {
        GamePlayScreen::Instance->clickPause();
        Frames(1);
    }
    // These accessors dereference what they find without a check, so they are only for use after
    // Fight has loaded the level.
    BoosterManager& Boosters() { return *BoosterManager::Instance; }
    BoosterScript& ButtonOf(int booster) { return *Boosters().ButtonOf(booster); }
    bool PauseShown() { return PauseGameScript::Instance->gameObject().activeSelf(); }
    HealthScript& Player() { return *PlayerControl::Instance->healthScript; }
    HealthScript& Fighter(const char* name) { return *GameObject::Find(name)->GetComponent<HealthScript>(); }
};

// Both have to hold: a button whose component is switched off counts as not pressable, and so does
// one that is enabled but not interactable.
bool Pressable(BoosterScript& b) { return b.btn->enabled() && b.btn->IsInteractable(); }

}  // namespace

// Owning 2 leaves one, and the button stays pressable; owning 1 leaves zero, and it does not. The
// run with 2 is the one that isolates the once-a-fight rule, since its second use is refused with
// a booster still in stock.
TEST(HealthBooster, RefillsThePlayerOnceAFightAndEmptiesItsButton) {
    for (int owned : {2, 1}) {
        Level g;
        g.Fight(1, {owned, 0, 0});
        EXPECT_FALSE(BoosterManager::UsedSkill);
        g.Pause();
        // dame counts damage taken, not health left: it is 4 here, 0 after the refill and 3 after
        // the later hit that the booster must not heal.
        g.Player().TakeDamage(4);
        g.ButtonOf(kBoosterHealth).btn->onClick.Invoke();  // as a press on the pause screen
        EXPECT_EQ(g.Player().dame, 0) << owned;
        EXPECT_FALSE(g.PauseShown()) << "a use resumes the fight";
        EXPECT_GT(Time::timeScale, 0.0f);
        EXPECT_TRUE(GameState::useHealth);
        EXPECT_TRUE(BoosterManager::UsedSkill);
        EXPECT_EQ(g.ButtonOf(kBoosterHealth).count, owned - 1);
        EXPECT_EQ(g.ButtonOf(kBoosterHealth).txtInfo->text, std::to_string(owned - 1));
        EXPECT_EQ(Preferences::GetInt(PrefKeys::BoosterHealth), owned - 1);
        EXPECT_EQ(Pressable(g.ButtonOf(kBoosterHealth)), owned > 1) << owned;

        // A second one in the same fight does nothing, and so does not resume either.
        g.Frames(5);
        g.Pause();
        g.Player().TakeDamage(3);
        // This goes to the manager directly, so the refusal has to come from UseBooster itself and
        // not merely from a button that cannot be pressed.
        g.Boosters().UseBooster(kBoosterHealth);
        EXPECT_EQ(g.Player().dame, 3);
        EXPECT_EQ(g.Boosters().values[kBoosterHealth], owned - 1);
        EXPECT_EQ(Preferences::GetInt(PrefKeys::BoosterHealth), owned - 1);
        EXPECT_TRUE(g.PauseShown());
    }
}

// The count goes from 2 to 1 on the first use and stays at 1 on the second. The two seconds in
// between show that the effect does not run out on a timer, and the pause screen staying up is the
// sign that the second use was refused.
TEST(StrengthBooster, LastsTheFightOnceAndASecondPressKeepsTheCount) {
    Level g;
    g.Fight(1, {0, 2, 0});
    g.Pause();
    g.Boosters().UseBooster(kBoosterStrength);
    EXPECT_TRUE(GameState::boosterStengh);
    EXPECT_FALSE(g.PauseShown());
    g.Seconds(2);
    g.Pause();
    g.Boosters().UseBooster(kBoosterStrength);
    EXPECT_TRUE(GameState::boosterStengh) << "still on: it lasts the rest of the fight";
    EXPECT_EQ(g.ButtonOf(kBoosterStrength).count, 1);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::BoosterStrength), 1);
    EXPECT_TRUE(g.PauseShown());
}

// Strikes after the strength booster: what a part takes through its own hit handling is doubled on
// the enemies' side only; a held weapon's hit zone deals its damage directly, undoubled.
struct StrikeCase {
    const char* what;
    // The side being struck; the striker is always built on the opposite side.
    bool targetPlayer;
    const char* targetTag;
    bool hitZone;  // a sword's hit zone strikes; otherwise a fist of the other side
    int damage;
};

// GoogleTest finds this overload by argument type and prints the row's description in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.what; }

class StrengthStrikes : public FighterTest, public ::testing::WithParamInterface<StrikeCase> {};

// Without the booster a body hit costs 1 and a head hit 2. With it, a fist on an enemy costs 2 and
// 4, while the player still loses 1 and the sword zone still deals 1 and 2.
TEST_P(StrengthStrikes, DoubleOnlyWhatTheEnemiesTakeFromStrikes) {
    const StrikeCase& c = GetParam();
    Begin();
    // The fighters stand 6 units apart, so nothing touches until the test moves something on
    // purpose.
    Fighter striker = MakeFighter("Striker", !c.targetPlayer, {0, 0});
    Fighter target = MakeFighter("Target", c.targetPlayer, {6, 0});
    // Rows with a hit zone get no fist, which leaves the zone as the only source of damage in
    // them.
    if (!c.hitZone) MakePart(striker, "Fist", {0, 0}, "", "Attack");
    BodyScript& part = MakePart(target, "Part", {6, 0}, c.targetTag);
    GameObject& zone = GameObject::Create("SwordZone");
    // The zone exists in each row but waits 20 units up, out of reach; only the hit zone rows
    // bring it down.
    zone.transform().SetPosition({0, 20, 0});
    zone.SetTag(names::HitZoneActive);
    zone.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    zone.AddComponent<CircleCollider2D>(0.5f);
    zone.AddComponent<AttackTypeTag>().typeAttack = TYPE_ATTACK::SWORD;
    BoosterManager& boosters = GameObject::Create("BoosterManager").AddComponent<BoosterManager>();
    End();
    // One strength booster is put in by hand. The ASSERT after its use matters: if the use were
    // refused, the rows would measure ordinary damage.
    boosters.values = {0, 1, 0};
    boosters.UseBooster(kBoosterStrength);
    ASSERT_TRUE(GameState::boosterStengh);
    // Contact begins only now, with the booster already on. Either way the centres end up 0.9
    // apart: the zone at 5.1 against the part at 6, or the part at 0.9 against the fist at 0.
    if (c.hitZone) zone.transform().SetPosition({5.1f, 0, 0});
    else part.transform().SetPosition({0.9f, 0, 0});
    Step();
    EXPECT_EQ(target.health->dame, c.damage) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, StrengthStrikes,
                         ::testing::Values(StrikeCase{"fist on an enemy's body", false, "Body", false, 2},
                                           StrikeCase{"fist on an enemy's head", false, "Head", false, 4},
                                           StrikeCase{"fist on the player's body", true, "Body", false, 1},
                                           StrikeCase{"sword zone on an enemy's body", false, "Body", true, 1},
                                           StrikeCase{"sword zone on an enemy's head", false, "Head", true, 2}),
                         [](const ::testing::TestParamInfo<StrikeCase>& p) {
                             // Test names may not contain spaces or apostrophes, so only letters
                             // and digits are kept: "fist on an enemy's body" becomes
                             // fistonanenemysbody. Descriptions must stay distinct after this,
                             // since names in a suite have to be unique.
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             for (const char* ch = p.param.what; *ch; ++ch)
                                 if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
                             return name;
                         });

// Three enemies and two boosters: the first use fells two and takes the coins from 500 to 520, the
// second fells the last one, pays 10 more and wins the fight.
TEST(KillBooster, FellsTheEnemiesOfTheLatestPauseHalfASecondLaterAndPaysEachKill) {
    Level g;
    g.Fight(7, {0, 0, 2}, 500);
    EnemiesManager& enemies = *EnemiesManager::Instance;
    ASSERT_EQ(enemies.remaining, 3);
    // One enemy is off the field when the fight is paused: it is not in the pause's snapshot.
    GameObject& away = *GameObject::Find("Enemy3");
    away.SetActive(false);
    g.Pause();
    g.Boosters().UseBooster(kBoosterKill);
    EXPECT_FALSE(g.PauseShown());
    EXPECT_EQ(Preferences::GetInt(PrefKeys::BoosterKill), 1);
    // The third enemy is back before the kills land, so its survival shows that the targets were
    // fixed at the pause and not when the half second ended.
    away.SetActive(true);
    // The two waits bracket the delay: nobody is down at 0.45 s, and both are down at 0.55 s.
    g.Seconds(0.45);
    EXPECT_FALSE(g.Fighter("Enemy1").deathed) << "half a second of real time first";
    g.Seconds(0.1);
    EXPECT_TRUE(g.Fighter("Enemy1").deathed);
    EXPECT_TRUE(g.Fighter("Enemy2").deathed);
    EXPECT_FALSE(away.GetComponent<HealthScript>()->deathed);
    EXPECT_EQ(enemies.remaining, 1);
    EXPECT_EQ(CoinManager::coins, 520) << "10 for each kill: the reward rises once per 3 s";
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), 520);
    EXPECT_FALSE(GameState::win);

    // Used again while some remain: this pause's snapshot holds the one that was away.
    g.Seconds(0.5);
    g.Pause();
    g.Boosters().UseBooster(kBoosterKill);
    g.Seconds(0.6);
    EXPECT_TRUE(away.GetComponent<HealthScript>()->deathed);
    EXPECT_EQ(enemies.remaining, 0);
    EXPECT_EQ(CoinManager::coins, 530);
    EXPECT_TRUE(GameState::win);
    EXPECT_EQ(g.ButtonOf(kBoosterKill).count, 0);
    EXPECT_FALSE(Pressable(g.ButtonOf(kBoosterKill)));
}

// The second pause comes 0.3 s into the delay and lasts a full second, so the half second is long
// over in real time. Two frames after resuming are enough for the kills, which shows that the wait
// is not started again.
TEST(KillBooster, APauseInTheHalfSecondHoldsTheKillsUntilTheFightRuns) {
    Level g;
    g.Fight(3, {0, 0, 1});
    g.Pause();
    g.Boosters().UseBooster(kBoosterKill);
    g.Seconds(0.3);
    g.Pause();
    g.Seconds(1.0);
    EXPECT_FALSE(g.Fighter("Enemy1").deathed) << "nobody falls behind the pause screen";
    GUIManager::Instance->click_UnPause();
    g.Frames(2);
    EXPECT_TRUE(g.Fighter("Enemy1").deathed);
    EXPECT_TRUE(g.Fighter("Enemy2").deathed);
    EXPECT_TRUE(GameState::win);
}

// A saved -3 is shown and held as 0, yet the preference must still read -3 at the end, because a
// refused use writes nothing back.
TEST(Boosters, CountsNeverGoBelowZeroAndAnEmptyBoosterIsCoveredAndDisabled) {
    for (int saved : {0, -3}) {
        Level g;
        g.Fight(1, {saved, saved, saved});
        for (int b = 0; b < kBoosterCount; ++b) {
            EXPECT_EQ(g.Boosters().values[static_cast<size_t>(b)], 0) << saved;
            EXPECT_EQ(g.ButtonOf(b).txtInfo->text, "0");
            EXPECT_FALSE(g.ButtonOf(b).usable);
            EXPECT_FALSE(Pressable(g.ButtonOf(b)));
            EXPECT_TRUE(PauseGameScript::Instance->blockItem[static_cast<size_t>(b)]->activeSelf()) << b;
        }
        g.Pause();
        // The ids just outside the range, -1 and kBoosterCount, have to be ignored in the same way
        // as a booster that has run out.
        for (int b : {kBoosterHealth, kBoosterStrength, kBoosterKill, -1, kBoosterCount}) g.Boosters().UseBooster(b);
        g.Seconds(1);
        for (int b = 0; b < kBoosterCount; ++b) {
            EXPECT_EQ(g.Boosters().values[static_cast<size_t>(b)], 0);
            EXPECT_EQ(Preferences::GetInt(BoosterPrefKey(b)), saved) << "nothing spent, nothing written";
        }
        EXPECT_TRUE(g.PauseShown());
        EXPECT_FALSE(BoosterManager::UsedSkill);
        EXPECT_FALSE(GameState::boosterStengh);
        EXPECT_FALSE(g.Fighter("Enemy1").deathed);
    }
}

TEST(Boosters, AnyUseFailsTheNoBoosterMissionAndTheNextFightStartsClear) {
    Level g;
    BoosterManager::UsedSkill = true;  // left over from an earlier fight
    g.Fight(1, {1, 1, 1});
    EXPECT_FALSE(BoosterManager::UsedSkill);
    EXPECT_FALSE(PauseGameScript::Instance->blockItem[kBoosterKill]->activeSelf());
    g.Pause();
    g.Boosters().UseBooster(kBoosterStrength);  // no effect on the outcome
    // The win is set by hand and the end of the fight called directly, so the mission results are
    // settled without any fighting.
    GameState::win = true;
    GUIManager::Instance->EndWon();
    g.Frames(1);
    EXPECT_TRUE(MissionManager::Instance->result1);
    EXPECT_FALSE(MissionManager::Instance->result2);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Mission("Street", "1", PrefKeys::MissionNoBoosterSuffix)), 0);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Mission("Street", "1", PrefKeys::MissionKillAllSuffix)), 1);

    // The same game enters a second fight, with the strength flag and UsedSkill still set from the
    // first; entering the fight has to clear these statics.
    g.Fight(1, {1, 0, 1});
    EXPECT_FALSE(BoosterManager::UsedSkill);
    EXPECT_FALSE(GameState::boosterStengh);
    EXPECT_FALSE(GameState::useHealth);
}

}  // namespace fs::test
