#include <gtest/gtest.h>

#include <cmath>

#include "game/fighters/player_bot.hpp"

namespace fs {
namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// In the middle of the arena, the floor far below, the target level with it.
PlayerBot::Situation Open(Vector2 me, Vector2 target) {
    PlayerBot::Situation s;
    s.me = me;
    s.target = target;
    s.hasTarget = true;
    s.surface = -8.0f;
    return s;
}

TEST(PlayerBotSteer, FarAwayItClosesInWithALittleLiftOffItsSurface) {
    PlayerBot::Policy p;
    Vector2 a = PlayerBot::Steer(Open({0, 0}, {20, 0}), 0.0f, p);
    EXPECT_GT(a.x, 0.9f);
    EXPECT_GT(a.y, 0.0f);
    EXPECT_NEAR(Length(a), 1.0f, 1e-4f);
    // Falling to the ceiling, "off its surface" is downwards.
    PlayerBot::Situation up = Open({0, 0}, {20, 0});
    up.fallsUp = true;
    up.surface = 8.0f;
    EXPECT_LT(PlayerBot::Steer(up, 0.0f, p).y, 0.0f);
}

TEST(PlayerBotSteer, CloseByItSwingsThenBacksOffAndWhenHurtItBacksAway) {
    PlayerBot::Policy p;
    // In the swing the stick points well off the line to the target, though still towards it.
    Vector2 swing = PlayerBot::Steer(Open({0, 0}, {2, 0}), 0.1f, p);
    EXPECT_LT(swing.x, 0.6f);
    EXPECT_GT(swing.x, 0.0f);
    // In the last backOff seconds of a round it heads away.
    Vector2 back = PlayerBot::Steer(Open({0, 0}, {2, 0}), p.cycle - p.backOff * 0.5f, p);
    EXPECT_LT(back.x, -0.9f);
    // Just hit: away, whatever the round.
    PlayerBot::Situation hurt = Open({0, 0}, {2, 0});
    hurt.hurt = true;
    EXPECT_LT(PlayerBot::Steer(hurt, 0.1f, p).x, -0.9f);
}

TEST(PlayerBotSteer, NearItsSurfaceItClimbsOffButNotAboveATargetLyingThere) {
    PlayerBot::Policy p;
    // On the floor, the target high up: it climbs while it closes in.
    Vector2 climb = PlayerBot::Steer(Open({0, -7.5f}, {20, 0}), 0.0f, p);
    EXPECT_GT(climb.y, 0.4f);
    // The target lying on the floor: it may come down to aboveTarget over it without climbing.
    PlayerBot::Policy noClimb = p;
    noClimb.keepOff = 0.0f;
    const Vector2 me{0, -8.0f + 0.3f + p.aboveTarget + 0.2f};
    Vector2 low = PlayerBot::Steer(Open(me, {10, -7.7f}), 0.0f, p);
    Vector2 plain = PlayerBot::Steer(Open(me, {10, -7.7f}), 0.0f, noClimb);
    EXPECT_NEAR(low.x, plain.x, 1e-5f);
    EXPECT_NEAR(low.y, plain.y, 1e-5f);
}

TEST(PlayerBotSteer, EmptyHandedItFetchesAWeaponLyingNearFirst) {
    PlayerBot::Policy p;
    PlayerBot::Situation s = Open({0, -6}, {10, 0});
    s.weaponNear = true;
    s.weapon = {-3, -7.7f};
    Vector2 a = PlayerBot::Steer(s, 0.1f, p);
    EXPECT_LT(a.x, -0.8f) << "towards the weapon, away from the enemy";
    EXPECT_LT(a.y, 0.0f) << "down to it, though it lies on the floor";
}

}  // namespace
}  // namespace fs
