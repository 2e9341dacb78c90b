/*
 * Checks a fighter's health and movement components by building small fighters by hand, giving
 * them damage, pushes or stick input, and stepping a headless driver. The Health and Movement
 * fixtures place their parts between Begin and End, and the tests then read the components' public
 * fields directly. Death, revival and the push locks run over several frames, so what a test sees
 * depends on how much time it has stepped since the event. The frame-rate test and the joystick
 * test at the end make drivers of their own.
 */
#include "fighter_fixture.hpp"

#include <cmath>

#include "game/enemies/auto_spawn_enemies.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/camera/hit_text_pool.hpp"
#include "game/fighters/follow_point.hpp"
#include "game/fighters/health_bar.hpp"
#include "game/fighters/player_control.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs::test {
namespace {

class Health : public FighterTest {
protected:
    // An enemy (or the player) with two parts joined by a weld, an overlay pair and its follow point.
    void Build(bool player, int health) {
        Begin();
        // Tests pick a small health so the shares are easy to follow: with 10, one point of damage
        // is a tenth.
        f = MakeFighter(player ? "Hero" : "Foe", player, {0, 5}, 100, health);
        core = &MakePart(f, names::CorePart, {0, 5}, "Body");
        arm = &MakePart(f, "Arm", {1, 5}, "Body");
        // The weld sits on the arm and points at the core, so tests look it up through the arm.
        FixedJoint2D& weld = arm->gameObject().AddComponent<FixedJoint2D>();
        weld.SetConnectedBody(core->rg2d.get());
        // The follow point starts as a child of the root, not of the core. The player's death
        // moves it under the core and a revive brings it back, which later tests check by its
        // parent.
        GameObject& follow = GameObject::Create(player ? names::PlayerCore : names::EnemyCore, &f.root->transform());
        follow.AddComponent<FollowPoint>();
        for (int i = 0; i < 2; ++i) f.health->SPR_S_C[i] = GameObject::Create("Overlay", &f.root->transform()).AddComponent<SpriteRenderer>();
        End();
    }
    Fighter f{};
    BodyScript* core = nullptr;
    BodyScript* arm = nullptr;
};

// The overlay's alpha is the damage's share of the health on a 0 to 255 scale, with the fraction
// dropped: 1 of 10 gives 25.5, seen as 25.
TEST_F(Health, OverlayAlphaFollowsDamageAndStartsClear) {
    Build(false, 10);
    EXPECT_EQ(Color32(f.health->SPR_S_C[0]->color).a, 0);
    EXPECT_EQ(f.health->SPR_S_C[1]->sortingOrder, 3);
    // The hits add up to 1, 2 and then 4 points, so the alphas belong to the running total and not
    // to the single hit.
    for (auto [hit, alpha] : {std::pair{1, 25}, std::pair{1, 51}, std::pair{2, 102}}) {
        f.health->TakeDamage(hit);
        EXPECT_EQ(f.health->damageColor.a, alpha);
        EXPECT_EQ(Color32(f.health->SPR_S_C[1]->color).a, alpha);
    }
    EXPECT_FALSE(f.health->deathed);
    f.health->RestoreHealth();
    EXPECT_EQ(f.health->dame, 0);
    EXPECT_EQ(f.health->damageColor.a, 0);
}

// The percentage is what is left of the health and is not clamped: 12 damage on 10 health gives
// -20. Writing dame directly sets the total without going through TakeDamage.
TEST_F(Health, HealthPercentTruncatesAndGoesNegative) {
    Build(false, 10);
    for (auto [dame, percent] : {std::pair{3, 70}, std::pair{12, -20}, std::pair{0, 100}}) {
        f.health->dame = dame;
        EXPECT_EQ(f.health->HealthPercent(), percent);
    }
}

TEST_F(Health, AnEnemyDiesOnceAndFallsApartFrameByFrame) {
    Build(false, 10);
    f.health->TakeDamage(9);
    f.health->TakeDamage(2);
    // The total is now 11 of 10, which would scale to 280, so the alpha has to stop at 255 to fit
    // its channel.
    EXPECT_EQ(f.health->damageColor.a, 255);
    EXPECT_TRUE(f.health->deathed);
    EXPECT_FALSE(f.move->enabled());
    EXPECT_FALSE(GameState::lose);
    f.health->TakeDamage(1);  // more hits while it falls apart change the count, not the outcome
    EXPECT_EQ(f.health->dame, 12);

    FixedJoint2D* weld = arm->GetComponent<FixedJoint2D>();
    Step(3);  // detach, two effects, then the welds go
    EXPECT_FALSE(weld->enabled());
    EXPECT_TRUE(core->enabled());
    // Five frames after the killing hit the parts themselves are switched off. Two frames earlier
    // the weld was already gone while the core still ran, so the order is welds first, parts
    // after.
    Step(2);
    EXPECT_FALSE(core->enabled());
    EXPECT_TRUE(core->permanentBlock());
    EXPECT_TRUE(core->death());
    EXPECT_EQ(core->transform().parent(), nullptr);  // an enemy's parts leave its hierarchy
    // A Ref turns false when its object is destroyed, where a raw pointer would dangle. The part
    // needs its own Ref because it has left the hierarchy, so the root's end alone does not prove
    // that it went too.
    Ref<GameObject> root = f.root;
    Ref<GameObject> part = &core->gameObject();
    d.StepSeconds(4.1);
    EXPECT_FALSE(root);
    EXPECT_FALSE(part);
}

// Takes the place of the endless mode's manager and counts the requests without building an enemy,
// so the fight holds just the one that was killed.
struct CountingSpawner final : EndlessModeManager {
    int requests = 0;
    void SpawnNext(Vector3) override { ++requests; }
};

TEST_F(Health, AKillIsCountedOnceOrInTheEndlessSceneANewEnemyIsRequestedASecondLater) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless);
        GameObject& managers = GameObject::Create("Managers");
        EnemiesManager& enemies = managers.AddComponent<EnemiesManager>();
        CountingSpawner& spawner = managers.AddComponent<CountingSpawner>();
        EndlessModeManager::Instance_ = &spawner;
        Build(false, 2);
        // Set after Build, so the count starts at 5 whatever happened to it while the fighter was
        // made.
        enemies.remaining = 5;
        f.health->endlessMode = endless;
        f.health->TakeDamage(2);
        // The second blow lands on a fighter already dead. Counting it again would leave 3 enemies
        // instead of 4, or ask for two new ones.
        f.health->TakeDamage(2);
        EXPECT_EQ(enemies.remaining, endless ? 5 : 4);
        // 0.9 s and then 1.1 s after the kill bracket the one-second delay from both sides.
        d.StepSeconds(0.9);
        EXPECT_EQ(spawner.requests, 0);
        d.StepSeconds(0.2);
        EXPECT_EQ(spawner.requests, endless ? 1 : 0);
        Destroy(managers);
        // Lets the dead fighter's root and parts be removed before the next pass builds another
        // one.
        d.StepSeconds(4.5);
    }
}

TEST_F(Health, TheKillsCoinTextRisesWhereTheEnemyIsNotWhereItWasMade) {
    GameObject& managers = GameObject::Create("Managers");
    // With two remaining, this kill leaves one, so the text is checked on a kill that does not
    // bring the count to zero.
    managers.AddComponent<EnemiesManager>().remaining = 2;
    KillCoinTextPool& coins = managers.AddComponent<KillCoinTextPool>();
    Build(false, 1);
    core->transform().SetPosition({9, 2, 0});  // the root stays at (0, 5)
    d.StepFrames(1);
    f.health->TakeDamage(1);
    // The margin is far smaller than the distance from the core to the root at (0, 5), so a text
    // placed at the root would fail.
    EXPECT_NEAR(coins.lastPosition.x, 9.0f, 0.2f);
    EXPECT_NEAR(coins.lastPosition.y, 2.0f, 0.2f);
}

// The fill's full length is the bar's width less 0.06, scaled by the health left: 1 damage of 4
// leaves 0.75 of it.
TEST_F(Health, TheBarOverTheHeadEmptiesWithDamageAndGoesWithTheFighter) {
    Build(false, 4);
    Begin();
    HealthBar& bar = f.root->AddComponent<HealthBar>();
    bar.health = f.health;
    // The arm serves as the head here, and the bar is expected to sit higher than it.
    bar.head = &arm->gameObject();
    bar.back = &GameObject::Create("Back", &f.root->transform()).AddComponent<SpriteRenderer>();
    bar.fill = &GameObject::Create("Fill", &f.root->transform()).AddComponent<SpriteRenderer>();
    End();
    Step();
    EXPECT_FLOAT_EQ(bar.Fraction(), 1.0f);
    EXPECT_NEAR(bar.fill->size.x, bar.width - 0.06f, 1e-4f);
    EXPECT_GT(bar.back->transform().position().y, arm->transform().position().y);
    f.health->TakeDamage(1);
    Step();
    EXPECT_FLOAT_EQ(bar.Fraction(), 0.75f);
    EXPECT_NEAR(bar.fill->size.x, (bar.width - 0.06f) * 0.75f, 1e-4f);
    // This brings the damage to 4 of 4, the death of the fighter, and both sprites have to be
    // hidden by the next frame.
    f.health->TakeDamage(3);
    Step();
    EXPECT_FALSE(bar.back->enabled());
    EXPECT_FALSE(bar.fill->enabled());
}

TEST_F(Health, ThePlayersDeathLosesTheFightUnlessItWasWon) {
    Build(true, 4);
    f.health->TakeDamage(4);
    EXPECT_TRUE(GameState::lose);
    Step(6);
    EXPECT_EQ(core->transform().parent(), &f.root->transform());  // the player's parts stay for a revive
    EXPECT_TRUE(core->death());
    // The follow point rides on the core part now.
    EXPECT_EQ(f.root->transform().Find(names::CorePart)->Find(names::PlayerCore) != nullptr, true);

    // Puts the flags back to before the death and calls Die directly. With win already set, the
    // same death must leave lose false.
    GameState::lose = false;
    GameState::win = true;
    f.health->deathed = false;
    f.health->Die();
    EXPECT_FALSE(GameState::lose);
}

TEST_F(Health, ReviveHoldsThePlayerThenRestoresEverything) {
    Build(true, 4);
    f.health->revivePoint = {0, 8, 0};
    f.health->TakeDamage(4);
    // Eight frames are more than the five an enemy's parts took to switch off, so the revive
    // starts from a body that has come apart.
    Step(8);
    f.health->Revive();
    // Early in the hold the damage is already cleared and the welds are back, but the player is
    // still held at the revive point, with a raised inertia of 1 and collisions inside layer 16
    // ignored.
    d.StepSeconds(0.55);
    EXPECT_TRUE(f.health->inRevive);
    EXPECT_EQ(f.health->dame, 0);
    EXPECT_TRUE(arm->GetComponent<FixedJoint2D>()->enabled());
    EXPECT_NEAR(arm->rg2d->inertia(), 1.0f, 1e-5f);
    EXPECT_NEAR(f.root->transform().position().y, 8.0f, 1e-4f);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(16, 16));
    // 6.85 s after the revive the hold is over, and what it changed must be undone: inertia back
    // to 0.31, layer 16 colliding with itself, movement and damage allowed.
    d.StepSeconds(6.3);
    EXPECT_FALSE(f.health->inRevive);
    EXPECT_FALSE(f.health->deathed);
    EXPECT_TRUE(core->enabled());
    EXPECT_FALSE(core->blockdame());
    EXPECT_NEAR(arm->rg2d->inertia(), 0.31f, 1e-5f);
    EXPECT_TRUE(f.move->enabled());
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(16, 16));
    // Back home, the follow point rides over the centre part again.
    Transform* point = f.root->transform().Find(names::PlayerCore);
    EXPECT_EQ(point->parent(), &f.root->transform());
    EXPECT_NEAR(point->position().x, core->transform().position().x, 1e-3f);
    EXPECT_NEAR(point->position().y, core->transform().position().y, 1e-3f);
}

// ---- movement -----------------------------------------------------------------------------------

class Movement : public FighterTest {
protected:
    // The limb lies 3 units to the side with no weld to the core, so the two bodies move
    // independently.
    void Build(Vector2 at) {
        Begin();
        f = MakeFighter("F", true, at);
        body = &MakePart(f, "Core", at, "Body");
        limb = &MakePart(f, "Limb", at + Vector2{3, 0}, "Body");
        End();
    }
    Fighter f{};
    BodyScript* body = nullptr;
    BodyScript* limb = nullptr;
};

TEST_F(Movement, GravityFlipsAtTheCentreLineAndTheMainBodyGetsDouble) {
    Build({0, 0});
    // A height of exactly 0 counts as the lower half.
    EXPECT_FALSE(f.move->gravityInverted);
    EXPECT_FLOAT_EQ(body->rg2d->gravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(limb->rg2d->gravityScale(), 1.0f);
    body->rg2d->SetPosition({0, 1});
    Step();
    EXPECT_TRUE(f.move->gravityInverted);
    EXPECT_FLOAT_EQ(limb->rg2d->gravityScale(), -1.0f);
    body->rg2d->SetPosition({0, -1});
    Step();
    EXPECT_FALSE(f.move->gravityInverted);
    EXPECT_FLOAT_EQ(body->rg2d->gravityScale(), 1.0f);  // a crossing sets every body alike
}

// The stick's angle gives the turning rate in degrees per second: straight up is 90, left is 180.
// Fifty frames at 50 fps make one second, so the angle turned should equal the rate.
TEST_F(Movement, TheStickIsATurningRateAndSpeedRampsPerFrame) {
    Build({0, 5});
    body->rg2d->SetFreezeRotation(false);
    struct Turn {
        float h, v, degreesPerSecond;
    };
    for (Turn t : {Turn{1, 0, 0}, Turn{0, 1, 90}, Turn{-1, 0, 180}, Turn{0, -1, -90}, Turn{0, 0, 0}}) {
        f.move->SetAxes(0, 0);
        f.move->moveSpeed = 0;  // no acceleration: turning only
        Step();
        const float start = body->rg2d->rotation();
        f.move->SetAxes(t.h, t.v);
        Step(50);
        // The remainder folds the error into -180 to 180, so a turn that wraps past a full circle
        // still compares as the small difference it is.
        const float turned = std::remainder(body->rg2d->rotation() - start - t.degreesPerSecond, 360.0f);
        EXPECT_NEAR(turned, 0.0f, 4.0f) << t.h << "," << t.v << " turned to " << body->rg2d->rotation();
    }
    // The ramp is 0.1 per sixtieth of a second: this fixture's 50 fps frames take 0.12 each.
    f.move->SetAxes(0, 0);
    f.move->currentSpeed = 0;
    f.move->moveSpeed = 0.35f;
    // The limit is tested before a step is added, so the speed can pass it once: 0.24 is below
    // 0.35 and becomes 0.36, and there it stays.
    for (float expected : {0.12f, 0.24f, 0.36f, 0.36f}) {
        Step();
        EXPECT_NEAR(f.move->currentSpeed, expected, 1e-5f);
    }
}

TEST_F(Movement, AFighterLyingStillOnTheFloorSpringsUpAfterTwoSecondsAndMaySteer) {
    Physics2D::SetGravity({0, -2});
    GameObject& floor = GameObject::Create("Floor");
    // The box is 1 high, so its top lies at -8, just under the fighter.
    floor.transform().SetPosition({0, -8.5f, 0});
    floor.AddComponent<BoxCollider2D>(Vector2{40, 1});
    Build({0, -7.4f});  // below the centre line: the floor is where it falls
    f.move->gravity = 1.0f;
    // The fighter starts on its own side and crosses nothing, so the changed gravity is handed to
    // the bodies by this call.
    f.move->ApplyGravityForSide();
    f.move->controlLocked = true;  // held down, as touching bodies keep each other
    d.StepSeconds(1.5);
    EXPECT_LT(body->rg2d->velocity().magnitude(), 0.5f) << "lying still";
    EXPECT_TRUE(f.move->controlLocked);
    d.StepSeconds(0.7);
    EXPECT_FALSE(f.move->controlLocked);
    EXPECT_GT(body->rg2d->velocity().y, 2.0f) << "springing off the floor";
}

TEST_F(Movement, InTheUpperHalfItSpringsDownOffTheCeiling) {
    Physics2D::SetGravity({0, -2});
    GameObject& ceiling = GameObject::Create("Ceiling");
    ceiling.transform().SetPosition({0, 8.5f, 0});
    ceiling.AddComponent<BoxCollider2D>(Vector2{40, 1});
    Build({0, 7.4f});
    f.move->gravity = 1.0f;
    f.move->ApplyGravityForSide();
    // Without inverted gravity the fighter would drop away from the ceiling, and falling alone
    // could bring its speed below -2 and pass the last check.
    ASSERT_TRUE(f.move->gravityInverted);
    d.StepSeconds(2.2);
    EXPECT_LT(body->rg2d->velocity().y, -2.0f);
}

TEST(MovementFrameRate, TheStickSteersAlikeAtEveryFrameRatePhonesRunAt) {
    const std::vector<int> rates = {30, 60, 90, 120, 144};
    std::vector<float> speeds;
    for (int fps : rates) {
        SCOPED_TRACE(fps);
        HeadlessDriver d(fps);
        d.runtime().AddSystem<PhysicsSystem>();
        Physics2D::SetGravity({0, 0});
        GameState::ResetToInitialValues();
        d.runtime().BeginBuild();
        GameObject& root = GameObject::Create("F");
        MovementScript& move = root.AddComponent<MovementScript>();
        move.moveSpeed = 30.0f;
        GameObject& core = GameObject::Create("Core", &root.transform());
        core.transform().SetPosition({0, 5, 0});
        move.rigi2d = &core.AddComponent<Rigidbody2D>();
        core.AddComponent<CircleCollider2D>(0.5f);
        move.rigi2d->SetDrag(1.0f);
        d.runtime().EndBuild();
        d.StepFrames(1);
        move.SetAxes(1, 0);
        d.StepSeconds(0.5);
        speeds.push_back(move.rigi2d->velocity().x);
    }
    // Guards the comparison below: if steering did nothing, every speed would be 0 and they would
    // all agree.
    EXPECT_GT(speeds[1], 5.0f);
    for (size_t i = 0; i < rates.size(); ++i)
        EXPECT_NEAR(speeds[i], speeds[1], speeds[1] * 0.15f) << rates[i] << " fps against 60";
}

TEST_F(Movement, AHitPushLocksPushesAndSteeringUntilQuiet) {
    Build({0, 5});
    // A speed of 5 in a slanting direction. The push straight up keeps its part along the push, 4,
    // and drops the sideways 3.
    body->rg2d->SetVelocity({3, 4});
    f.move->ApplyHitPush({0, 2});
    EXPECT_FLOAT_EQ(body->rg2d->velocity().x, 0.0f);  // straight up keeps only the vertical speed
    EXPECT_FLOAT_EQ(body->rg2d->velocity().y, 4.0f);
    EXPECT_TRUE(f.move->pushLocked);
    EXPECT_TRUE(f.move->controlLocked);
    Step();
    const float afterFirst = body->rg2d->velocity().y;
    EXPECT_GT(afterFirst, 4.0f);
    // A second push within 0.2 s gives no force.
    f.move->ApplyHitPush({1, 0});
    EXPECT_EQ(f.move->pushCount, 1);
    Step();
    EXPECT_NEAR(body->rg2d->velocity().y, afterFirst, 1e-3f);
    d.StepSeconds(0.2);
    EXPECT_FALSE(f.move->pushLocked);
    // A push after the push lock counts: steering then waits for a whole quiet timeLockControl.
    f.move->ApplyHitPush({1, 0});
    EXPECT_EQ(f.move->pushCount, 2);
    // About 0.69 s after the first push steering is still locked, and by about 1.19 s it is free.
    // The second push changed the count, so the wait had to start over.
    d.StepSeconds(0.45);
    EXPECT_TRUE(f.move->controlLocked);  // the first wait saw a new push and waits again
    d.StepSeconds(0.5);
    EXPECT_FALSE(f.move->controlLocked);
    EXPECT_EQ(f.move->pushCount, 0);
}

TEST_F(Movement, AReboundWaitsHalfASecondAndResetRestoresTheFreeState) {
    Build({0, 5});
    f.move->ApplyReboundPush({1, 0});
    EXPECT_TRUE(f.move->addForceFixAI);
    EXPECT_FALSE(f.move->controlLocked);
    d.StepSeconds(0.52);
    EXPECT_FALSE(f.move->addForceFixAI);
    f.move->ApplyHitPush({1, 0});
    // Moved off its resting value of 1 so that the reset has something to restore.
    f.move->speedRo = 3;
    f.move->ResetMovement();
    EXPECT_FALSE(f.move->controlLocked);
    EXPECT_FALSE(f.move->pushLocked);
    EXPECT_EQ(f.move->pushCount, 0);
    EXPECT_FLOAT_EQ(f.move->speedRo, 1.0f);
}

// Each player gets a different axis, so a control reading the other's input would show up as a
// value where 0 is expected.
TEST_F(Movement, EachControlAnswersOnlyToItsOwnAxes) {
    Build({0, 5});
    d.runtime().AddSystem<InputSystem>();
    PlayerControl& one = f.root->AddComponent<PlayerControl>();
    one.movement = f.move;
    Begin();
    Fighter second = MakeFighter("Second", true, {10, 5});
    MakePart(second, "Core", {10, 5}, "Body");
    PlayerTwoControl& two = second.root->AddComponent<PlayerTwoControl>();
    two.movement = second.move;
    End();
    Input::SetAxisOverride("MoveX", 1);
    Input::SetAxisOverride("MoveY2", -0.5f);
    Step(2);
    EXPECT_FLOAT_EQ(f.move->h, 1);
    EXPECT_FLOAT_EQ(f.move->v, 0);
    EXPECT_FLOAT_EQ(second.move->h, 0);
    EXPECT_FLOAT_EQ(second.move->v, -0.5f);
    EXPECT_EQ(PlayerControl::Instance.get(), &one);
    EXPECT_EQ(one.PlayerHealthPercent(), 100);
    // The overrides are static and would otherwise go on steering in later tests of this process.
    Input::ClearAxisOverrides();
}

}  // namespace
}  // namespace fs::test

namespace fs::test {
namespace {

TEST(JoystickFollowTest, TheJoystickFollowsThePressedPointerEveryFrame) {
    HeadlessDriver d(50);
    Screen::SetFallbackSize(1920, 1080);
    d.runtime().AddSystem<InputSystem>();
    d.runtime().AddSystem<UiSystem>();
    d.runtime().BeginBuild();
    GameObject& canvas = ui::CreateCanvas("HUD", 0);
    GameObject& stick = ui::CreateElement(canvas.transform(), "JoystickMain", ui::kCenter, {}, {300, 300});
    ui::RectOf(stick).pivot = ui::kCenter;
    canvas.AddComponent<JoystickFollow>().JoystickMain = ui::RectOf(stick);
    d.runtime().EndBuild();
    d.StepFrames(1);
    const Vector2 rest = ui::RectOf(stick).screenCenter();
    for (Vector2 p : {Vector2{300, 200}, Vector2{1500, 900}}) {
        // Both passes use touch 1, first pressed and then moved, so this is one finger dragged
        // across the screen.
        Input::InjectTouch(1, p == Vector2{300, 200} ? TouchPhase::Began : TouchPhase::Moved, p);
        d.StepFrames(2);
        EXPECT_NEAR(ui::RectOf(stick).screenCenter().x, p.x, 0.5f);
        EXPECT_NEAR(ui::RectOf(stick).screenCenter().y, p.y, 0.5f);
    }
    Input::InjectTouch(1, TouchPhase::Ended, {1500, 900});
    d.StepFrames(2);
    EXPECT_NE(ui::RectOf(stick).screenCenter(), rest);  // it stays where it was let go
}

}  // namespace
}  // namespace fs::test
