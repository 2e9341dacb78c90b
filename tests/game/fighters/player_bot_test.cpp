#include <gtest/gtest.h>

#include <cmath>

#include "game/fighters/player_bot.hpp"

namespace fs {
namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

TEST(PlayerBotSteer, FarAwayItClosesInWithALittleLift) {
    PlayerBot::Policy p;
    Vector2 a = PlayerBot::Steer({0, 6}, {20, 6}, 0.0f, p);
    EXPECT_GT(a.x, 0.9f);
    EXPECT_GT(a.y, 0.0f);
    EXPECT_NEAR(Length(a), 1.0f, 1e-4f);
}

TEST(PlayerBotSteer, CloseByItSwirlsThenBacksOffAtTheEndOfARound) {
    PlayerBot::Policy p;
    // In the swirl the stick points well off the line to the target.
    Vector2 swirl = PlayerBot::Steer({0, 6}, {2, 6}, 0.1f, p);
    EXPECT_LT(std::fabs(swirl.x), 0.2f);
    // In the last backOff seconds of a round it heads away.
    Vector2 back = PlayerBot::Steer({0, 6}, {2, 6}, p.cycle - p.backOff * 0.5f, p);
    EXPECT_LT(back.x, -0.9f);
}

TEST(PlayerBotSteer, LowDownItClimbsButNotFarAboveATargetOnTheFloor) {
    PlayerBot::Policy p;
    // A target high up: the bot near the floor climbs while it closes in.
    Vector2 climb = PlayerBot::Steer({0, 0.5f}, {20, 6}, 0.0f, p);
    EXPECT_GT(climb.y, 0.4f);
    // A target lying on the floor: the bot may come down to aboveTarget over it without climbing.
    PlayerBot::Policy noClimb = p;
    noClimb.minHeight = 0.0f;
    const Vector2 me{0, 0.3f + p.aboveTarget + 0.2f};
    Vector2 low = PlayerBot::Steer(me, {10, 0.3f}, 0.0f, p);
    Vector2 plain = PlayerBot::Steer(me, {10, 0.3f}, 0.0f, noClimb);
    EXPECT_NEAR(low.x, plain.x, 1e-5f);
    EXPECT_NEAR(low.y, plain.y, 1e-5f);
    // From the same height, a target high up makes it climb harder than plain steering would.
    Vector2 up = PlayerBot::Steer(me, {10, 8}, 0.0f, p);
    EXPECT_GT(up.y, PlayerBot::Steer(me, {10, 8}, 0.0f, noClimb).y + 0.05f);
}

}  // namespace
}  // namespace fs
