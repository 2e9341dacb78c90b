// The melee weapons on small hand-built fighters: the grip and its snap, two blades clashing, the
// arena's edge, the damage block, the lunge, the shared layer pairs, and the cut of a held blade.
#include "weapon_fixture.hpp"

#include <cmath>
#include <vector>

namespace fs::test {
namespace {

// The frames, counted from the start of the log, in which a flag turned on.
struct RiseLog {
    bool last = false;
    std::vector<int> at;
    // Logs the frame in which the flag goes from off to on: samples off, on, on, off, on in frames
    // 1 to 5 leave 2 and 5. The differences between neighbours are then the times from one start
    // to the next. A flag that goes off and on again between two samples is not seen, so it has to
    // be sampled once a frame.
    void Sample(bool now, int frame) {
        if (now && !last) at.push_back(frame);
        last = now;
    }
};

// ---- the snap -----------------------------------------------------------------------------------

struct WrenchCase {
    const char* label;
    float force;  // the hand is held still, so the joint carries all of it
    bool snaps;
};

void PrintTo(const WrenchCase& c, std::ostream* os) { *os << c.label; }

class Wrenching : public WeaponTest, public ::testing::WithParamInterface<WrenchCase> {};

TEST_P(Wrenching, OnlyAPullPastTheBreakForceTearsTheWeaponOutOfTheHand) {
    const WrenchCase& c = GetParam();
    Begin();
    Fighter f = MakeFighter("P", true, {0, 0});
    PickUpWeapon& hand = MakeHand(f, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    End();
    Arm(hand, w);
    FixedJoint2D* original = w.fixedJoint2D.get();
    ASSERT_NE(original, nullptr);
    // The count is static and runs on from test to test, so the checks compare it with its value
    // here.
    const long long snapsBefore = StickWeaponScript::snaps;

    // The force acts in the next physics step, so the joint is looked at after that. With a break
    // force of 3000, the cases at 2900 and 3100 bracket the limit.
    w.Wrench(c.force);
    Step();
    if (!c.snaps) {
        // The pull was really carried by the joint, and it held.
        EXPECT_NEAR(original->reactionForce().magnitude(), c.force, c.force * 0.02f);
        Step(10);
        EXPECT_TRUE(w.used);
        EXPECT_EQ(w.fixedJoint2D.get(), original);
        EXPECT_EQ(w.transform().parent(), &hand.transform());
        EXPECT_EQ(w.gameObject().layer(), kPlayerWeapon);
        EXPECT_TRUE(hand.picked);
        EXPECT_FALSE(hand.releasePending);
        EXPECT_EQ(StickWeaponScript::snaps, snapsBefore);
        return;
    }
    EXPECT_FALSE(w.used);
    EXPECT_EQ(w.grip.get(), nullptr);
    EXPECT_EQ(w.transform().parent(), nullptr);
    EXPECT_EQ(w.gameObject().layer(), 0);
    // The same joint, back as the weapon came: off, joined to nothing, ready to snap again.
    FixedJoint2D* fresh = w.fixedJoint2D.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, original) << "a snap makes and destroys nothing";
    EXPECT_FALSE(fresh->enabled());
    EXPECT_FALSE(fresh->broken());
    EXPECT_EQ(fresh->connectedBody(), nullptr);
    EXPECT_FLOAT_EQ(fresh->breakForce(), 3000.0f);
    EXPECT_FLOAT_EQ(fresh->frequency(), 16.0f);

    const Vector2 away = At(w) - At(hand);
    Step();
    std::vector<FixedJoint2D*> joints;
    w.gameObject().GetComponents(joints);
    ASSERT_EQ(joints.size(), 1u) << "one joint, kept";
    EXPECT_EQ(joints[0], fresh);
    EXPECT_GT(Vector2::Dot(w.rigidBody->velocity(), away.normalized()), 10.0f) << "flung away from the hand";
    Step(10);
    EXPECT_EQ(StickWeaponScript::snaps, snapsBefore + 1) << "one snap, counted once";
}

INSTANTIATE_TEST_SUITE_P(Weapons, Wrenching,
                         ::testing::Values(WrenchCase{"a pull well below the break force", 1500, false},
                                           WrenchCase{"a pull just below it", 2900, false},
                                           WrenchCase{"a pull just past it", 3100, true},
                                           WrenchCase{"a pull far past it", 60000, true}),
                         [](const auto& param) { return CaseName(param.param.label); });

TEST_F(WeaponTest, AfterASnapTheHandStaysEmptyForTwoSecondsThenTakesTheWeaponAgain) {
    Begin();
    Fighter f = MakeFighter("P", true, {0, 0});
    PickUpWeapon& hand = MakeHand(f, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    End();
    Arm(hand, w);
    w.Wrench(w.breakForce * 2);
    Step();
    ASSERT_FALSE(w.used);
    Step();
    int sinceSnap = 1;

    // The weapon is laid back across the hand and left there, touching it.
    w.transform().SetPositionAndRotation({-0.5f, 0, 0}, 0.0f);
    w.rigidBody->SetVelocity({});
    w.rigidBody->SetAngularVelocity(0);
    const int twoSeconds = 2 * d.fps();
    // Stops two frames short of the end, as the exact frame in which the wait runs out is not
    // pinned down. At 60 frames a second, for example, the weapon is refused up to frame 118 and
    // has to be back by frame 121.
    while (sinceSnap < twoSeconds - 2) {
        Step();
        ++sinceSnap;
        ASSERT_FALSE(w.used) << "taken back " << sinceSnap << " frames after the snap";
        // picked stays on although the hand holds nothing: after a snap it marks the hand as not
        // ready, so it does not prove that a weapon is there.
        ASSERT_TRUE(hand.picked);
    }
    // The two are already in contact when the wait ends, so the weapon has to be taken from a
    // lasting contact; a hand that answered to new contacts alone would stay empty.
    EXPECT_TRUE(hand.GetComponent<Collider2D>()->IsTouching(*w.GetComponent<Collider2D>()));
    Step(3);
    EXPECT_TRUE(w.used);
    EXPECT_EQ(w.grip.get(), &hand);
    EXPECT_EQ(w.transform().parent(), &hand.transform());
}

// ---- the clash ----------------------------------------------------------------------------------

// Two hands with a weapon each, the blades crossed.
class WeaponClash : public WeaponTest {
protected:
    // Arms both fighters in one step and leaves the blades about to cross, the state the clash
    // tests start from. The weapons are made at (-10, 10) and (10, 10), clear of the hands, and
    // then laid across them: one covers x = -2 to 0, the other 1 to 3, so they are taken without
    // touching each other. It returns void so that ASSERT may be used.
    void Build() {
        Begin();
        player = MakeFighter("P", true, {-1.5f, 0});
        enemy = MakeFighter("E", false, {1.5f, 0});
        playerHand = &MakeHand(player, "HandP", {-1.5f, 0}, false, RigidbodyType2D::Dynamic, 45.0f);
        // Once held, a blade starts 0.8 below its hand's centre and runs 2 further along that
        // line. With the hand at (-1.5, 0) turned by 45, that is from about (-0.93, -0.57) to
        // (0.48, -1.98); the other is its mirror image, so the two cross near (0, -1.5).
        enemyHand = &MakeHand(enemy, "HandE", {1.5f, 0}, true, RigidbodyType2D::Dynamic, -45.0f);
        playerWeapon = &MakeWeapon("StickP", {-10, 10});
        enemyWeapon = &MakeWeapon("StickE", {10, 10});
        End();
        // Both are taken in one step: the blades meet in the next.
        playerWeapon->transform().SetPositionAndRotation({-2.0f, 0, 0}, 0.0f);
        enemyWeapon->transform().SetPositionAndRotation({1.0f, 0, 0}, 0.0f);
        Step();
        ASSERT_TRUE(playerWeapon->used);
        ASSERT_TRUE(enemyWeapon->used);
        ASSERT_FALSE(playerWeapon->GetComponent<Collider2D>()->IsTouching(*enemyWeapon->GetComponent<Collider2D>()));
    }
    // Puts both hands back where they began, at rest, so that the blades cross again.
    void Recross() {
        const float turn[2] = {45.0f, -45.0f};
        const PickUpWeapon* hands[2] = {playerHand, enemyHand};
        StickWeaponScript* weapons[2] = {playerWeapon, enemyWeapon};
        for (int i = 0; i < 2; ++i) {
            hands[i]->transform().SetPositionAndRotation({i == 0 ? -1.5f : 1.5f, 0, 0}, turn[i]);
            weapons[i]->transform().SetLocalPosition({0, -0.8f, 0});
            // At -90 in the hand the stick's own +x, its length, points straight away from the
            // hand through the weapon point.
            weapons[i]->transform().SetLocalRotation(-90.0f);
            for (Rigidbody2D* body : {hands[i]->GetComponent<Rigidbody2D>(), weapons[i]->rigidBody.get()}) {
                body->SetVelocity({});
                body->SetAngularVelocity(0);
            }
        }
    }
    // Steps n frames, the blades crossed anew every `every` frames, logging when each weapon's recoil starts.
    void Watch(int frames, int every) {
        // Frames count from 1, so that a log entry is the number of steps since Watch began. The
        // first crossing is the one Build left; with every = 5, the next ones are set up before
        // steps 5, 10 and so on.
        for (int i = 1; i <= frames; ++i) {
            if (i % every == 0) Recross();
            Step();
            playerRecoils.Sample(playerWeapon->recoilCooldown, i);
            enemyRecoils.Sample(enemyWeapon->recoilCooldown, i);
        }
    }
    // Filled in by Build; the pointers below are null until then, so a test calls Build before
    // anything else.
    Fighter player{}, enemy{};
    PickUpWeapon* playerHand = nullptr;
    PickUpWeapon* enemyHand = nullptr;
    StickWeaponScript* playerWeapon = nullptr;
    StickWeaponScript* enemyWeapon = nullptr;
    RiseLog playerRecoils, enemyRecoils;
};

TEST_F(WeaponClash, CrossedWeaponsPushEachOtherBackTowardsTheirHolders) {
    Build();
    Step(2);  // the clash, then the step in which its pushes act
    EXPECT_TRUE(playerWeapon->attacked);
    EXPECT_TRUE(enemyWeapon->attacked);
    EXPECT_LT(playerWeapon->rigidBody->velocity().x, -5.0f);
    EXPECT_GT(enemyWeapon->rigidBody->velocity().x, 5.0f);
}

struct ClashCase {
    const char* label;
    bool playerLungedFirst;
    float timeScale;
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.label; }

class ClashCooldown : public WeaponClash, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(ClashCooldown, EachWeaponRecoilsAtMostOncePerSecondOfRealTimeAndNotWithinASecondOfALunge) {
    const ClashCase& c = GetParam();
    Build();
    Time::timeScale = c.timeScale;
    if (c.playerLungedFirst) {
        // A lunge along the blade, towards the grip: it turns nothing, but it counts.
        const Vector2 grip = At(*playerWeapon);
        // The first argument comes to minus the blade's own right, a unit vector, and the push
        // acts at the grip. It turns attacked on, as a clash does.
        playerWeapon->PushAt(grip - (grip + playerWeapon->transform().right()), grip);
        ASSERT_TRUE(playerWeapon->attacked);
    }
    const int second = d.fps();
    const int every = 5;
    // Contacts come with physics steps only: in slow motion, one in several frames.
    const int stepFrames = static_cast<int>(std::ceil(Time::fixedDeltaTime / (d.frameSeconds() * c.timeScale) - 1e-3));
    // The lateness allowed on top of a second: the frames until the blades are crossed again, and
    // those until a physics step sees it. With a fixed step of 0.02 s and 60 frames a second, for
    // example, stepFrames is 1.2 rounded up to 2 at normal speed and 12 at a tenth of it; taking
    // off 1e-3 first keeps a rounding error from making that 13.
    const int slack = every + stepFrames;
    Watch(2 * second + second / 2, every);
    for (const RiseLog* log : {&playerRecoils, &enemyRecoils}) {
        const char* who = log == &playerRecoils ? "player" : "enemy";
        ASSERT_GE(log->at.size(), 2u) << who << ": the clash goes on, so the recoil comes back";
        for (size_t i = 1; i < log->at.size(); ++i) {
            EXPECT_GE(log->at[i] - log->at[i - 1], second) << who;
            EXPECT_LE(log->at[i] - log->at[i - 1], second + slack) << who << ": back as soon as the second is up";
        }
    }
    EXPECT_TRUE(playerWeapon->used && enemyWeapon->used) << "a recoil is no wrench: both stay in hand";
    // The enemy has not lunged, whichever case is run, so it recoils at the first physics step
    // that sees the crossing.
    EXPECT_LE(enemyRecoils.at[0], stepFrames);
    if (c.playerLungedFirst) {
        // The lunge came just before frame 1 of the log, so a first recoil earlier than this would
        // fall within the lunge's own second.
        EXPECT_GE(playerRecoils.at[0], second);
        EXPECT_LE(playerRecoils.at[0], second + slack);
    } else {
        EXPECT_LE(playerRecoils.at[0], stepFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, ClashCooldown,
                         ::testing::Values(ClashCase{"both ready", false, 1.0f},
                                           ClashCase{"the player has just lunged", true, 1.0f},
                                           ClashCase{"in slow motion", false, 0.1f},
                                           ClashCase{"in slow motion after a lunge", true, 0.1f}),
                         [](const auto& param) { return CaseName(param.param.label); });

// ---- the boundary -------------------------------------------------------------------------------

TEST_F(WeaponTest, AWeaponKnockingOnTheBoundaryReboundsItsHolderAtMostOncePerSecond) {
    Begin();
    Fighter f = MakeFighter("P", true, {0, 0});
    BodyScript& core = MakePart(f, "Core", {-6, 0}, "Body");  // the body the fighter is steered by
    ReboundCounter& counter = f.root->AddComponent<ReboundCounter>();
    PickUpWeapon& hand = MakeHand(f, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    GameObject& edge = GameObject::Create("Edge");
    edge.SetTag(wn::Boundary);
    edge.AddComponent<BoxCollider2D>(Vector2{4, 1});
    edge.transform().SetPosition({0, -20, 0});
    End();
    Arm(hand, w);  // the blade hangs from y = -0.8 to y = -2.8

    // The blade knocks on the edge every 0.4 s: in, and out again 0.2 s later.
    const int second = d.fps();
    // At 60 frames a second, for example, a knock comes every 24 frames. A rebound at frame 0
    // blocks the knocks at 24 and 48, the one at 72 gets through, and then the one at 144: three
    // rebounds in 180 frames, 72 apart, between the 60 and 84 allowed below.
    const int knock = second * 2 / 5;
    std::vector<int> rebounds;
    float firstPush = 0.0f;
    for (int i = 0; i < 3 * second; ++i) {
        // The edge is 1 high, so centred on -3.2 its top is at -2.7, and the tip of the blade at
        // -2.8 reaches 0.1 into it.
        if (i % knock == 0) edge.transform().SetPosition({0, -3.2f, 0});
        if (i % knock == knock / 2) edge.transform().SetPosition({0, -20, 0});
        const int before = counter.rebounds;
        Step();
        if (counter.rebounds > before) rebounds.push_back(i);
        if (rebounds.size() == 1 && i == rebounds[0] + 1) firstPush = core.rg2d->velocity().y;
    }
    ASSERT_GE(rebounds.size(), 3u);
    for (size_t i = 1; i < rebounds.size(); ++i) {
        EXPECT_GE(rebounds[i] - rebounds[i - 1], second);
        EXPECT_LE(rebounds[i] - rebounds[i - 1], second + knock) << "the first knock after the second rebounds";
    }
    EXPECT_GT(firstPush, 0.0f) << "the holder is pushed away from the edge";
}

// ---- the damage block ---------------------------------------------------------------------------

TEST_F(WeaponTest, TheDamageBlockLastsAQuarterSecondOfRealTimeAndGrowsWhileHitsKeepComing) {
    Begin();
    StickWeaponScript& w = MakeWeapon("Stick", {0, 0});
    End();
    Time::timeScale = 0.1f;  // the slow motion of a hit does not lengthen it

    // One hit: a quarter second.
    w.RegisterHit();
    EXPECT_TRUE(w.blockdame);
    // StepSeconds counts real seconds: at a time scale of 0.1 these 0.24 s are 0.024 s of game
    // time, and the block must still end just after them.
    d.StepSeconds(0.24);
    EXPECT_TRUE(w.blockdame);
    d.StepSeconds(0.02);
    EXPECT_FALSE(w.blockdame);

    // Hits 0.2 s apart hold it on well past its quarter second; it ends within two quarters of the last.
    w.RegisterHit();
    // The hits fall at 0, 0.2, 0.4, 0.6 and 0.8 s, and the looks at 0.25, 0.5, 0.75, 1 and 1.25 s.
    // The first four looks find a new hit; the fifth finds none and ends the block. The checks
    // after the loop fall at 1.04 s, still on, and at 1.32 s, off.
    for (int hit = 1; hit <= 4; ++hit) {
        d.StepSeconds(0.2);
        EXPECT_TRUE(w.blockdame) << "hit " << hit;
        w.RegisterHit();
    }
    d.StepSeconds(0.24);
    EXPECT_TRUE(w.blockdame) << "less than a quarter second after the last hit";
    d.StepSeconds(0.28);
    EXPECT_FALSE(w.blockdame);
    EXPECT_EQ(w.hitCount, 0) << "a new block counts afresh";
}

TEST_F(WeaponTest, TheDamageBlockEndsAtTheFirstQuietQuarterSecond) {
    // The block looks back every quarter second from the first hit and ends at the first look that
    // finds no new hit: a hit at 0.1 s keeps it on through the look at 0.25 s, off at the one at 0.5 s.
    Begin();
    StickWeaponScript& w = MakeWeapon("Stick", {0, 0});
    End();
    w.RegisterHit();
    d.StepSeconds(0.1);
    w.RegisterHit();
    d.StepSeconds(0.3);
    EXPECT_TRUE(w.blockdame) << "0.4 s after the first hit, 0.3 s after the last";
    d.StepSeconds(0.12);
    EXPECT_FALSE(w.blockdame);
}

// ---- the lunge ----------------------------------------------------------------------------------

enum class History { NeverHeld, DroppedByPlayer, HeldByEnemy, JustLunged };

struct LungeCase {
    const char* label;
    History history;
    const char* targetTag;
    bool lunges;
    bool zoneOutOfWorld = false;  // a fighter's zone as the rig makes it, kept out of the world
};

void PrintTo(const LungeCase& c, std::ostream* os) { *os << c.label; }

class Lunge : public WeaponTest, public ::testing::WithParamInterface<LungeCase> {};

TEST_P(Lunge, AWeaponLungesAtAPartOfTheSideItIsAgainst) {
    const LungeCase& c = GetParam();
    Begin();
    // The three fighters stand far from the weapon at (0, 10) and from one another, so that
    // nothing meets it before the test wants it to.
    Fighter player = MakeFighter("P", true, {-20, 0});
    PickUpWeapon& playerHand = MakeHand(player, "HandP", {-20, 0});
    Fighter enemy = MakeFighter("E", false, {20, 0});
    PickUpWeapon& enemyHand = MakeHand(enemy, "HandE", {20, 0}, false, RigidbodyType2D::Kinematic);
    Fighter target = MakeFighter("T", c.targetTag == std::string(names::PlayerPart), {0, 30});
    BodyScript& part = MakePart(target, "Body", {0, 30}, "Body");
    GameObject& zone = GameObject::Create("Zone", &part.transform());
    zone.SetTag(c.targetTag);
    zone.SetLayer(kFighterZone);
    CircleCollider2D& zoneShape = zone.AddComponent<CircleCollider2D>(0.6f);
    zoneShape.SetIsTrigger(true);
    // A collider kept out of the world gives the sensor no ordinary contact to go by, so these
    // cases check that the zone is found all the same, and that the sides still count.
    if (c.zoneOutOfWorld) {
        zoneShape.SetKeptOutOfWorld(true);
        zone.AddComponent<ReachableZone>();
    }
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10}, 0.0f, {.sensorRadius = 0.8f});
    End();

    // Puts the weapon back at its starting place, at rest, as a drop or a lunge has moved it. Its
    // history, which is what the cases differ by, is left alone.
    auto layDown = [&] {
        w.transform().SetPositionAndRotation({0, 10, 0}, 0.0f);
        w.rigidBody->SetVelocity({});
        w.rigidBody->SetAngularVelocity(0);
        Step();
    };
    switch (c.history) {
        case History::NeverHeld: break;
        case History::DroppedByPlayer:
            Arm(playerHand, w);
            playerHand.DropWeapon();
            ASSERT_FALSE(w.used);
            Step();
            layDown();
            break;
        case History::HeldByEnemy: Arm(enemyHand, w); break;
        case History::JustLunged:
            // A push by hand stands for an earlier lunge. Laying the weapon down afterwards stops
            // its motion, not the wait that keeps it from lunging again.
            w.PushAt({0, 1}, At(w));
            Step();
            layDown();
            break;
    }
    Step(5);
    // Whatever speed is left is taken away, so that the speed measured at the end comes from the
    // lunge alone.
    w.rigidBody->SetVelocity({});
    w.rigidBody->SetAngularVelocity(0);
    // In the case that has just lunged the flag is already on, so a spared target is judged by the
    // flag not changing, rather than by its being off.
    const bool attackedBefore = w.attacked;

    // The part comes beside the sensor, clear of the blade itself.
    Transform* sensor = w.transform().Find(wn::Sensor);
    ASSERT_NE(sensor, nullptr);
    const Vector2 side = w.transform().up();
    // The sensor's circle of 0.8 and the zone's of 0.6 reach 1.4 together, so at 1.2 they overlap
    // by 0.2. The part itself, a disc of radius 0.5, stays 0.6 clear of the stick, which extends
    // 0.1 to either side of its line.
    const Vector2 at = Vector2(sensor->position()) + side * 1.2f;
    part.transform().SetPosition({at.x, at.y, 0});
    Step();  // the sensor meets the part
    EXPECT_FALSE(part.GetComponent<Collider2D>()->IsTouching(*w.GetComponent<Collider2D>())) << "only the sensor met it";
    Step();  // the lunge acts
    const float towards = Vector2::Dot(w.rigidBody->velocity(), side);
    if (c.lunges) {
        EXPECT_TRUE(w.attacked);
        EXPECT_GT(towards, 1.0f);
    } else {
        EXPECT_EQ(w.attacked, attackedBefore);
        EXPECT_LT(std::fabs(towards), 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, Lunge,
    ::testing::Values(LungeCase{"a weapon the player dropped goes for an enemy", History::DroppedByPlayer, names::EnemyPart, true},
                      LungeCase{"a weapon the player dropped spares the player", History::DroppedByPlayer, names::PlayerPart, false},
                      LungeCase{"a weapon nobody held goes for the player", History::NeverHeld, names::PlayerPart, true},
                      LungeCase{"a weapon nobody held spares enemies", History::NeverHeld, names::EnemyPart, false},
                      LungeCase{"an enemy's weapon in hand goes for the player", History::HeldByEnemy, names::PlayerPart, true},
                      LungeCase{"a weapon still lunging does not lunge again", History::JustLunged, names::PlayerPart, false},
                      LungeCase{"an enemy's weapon goes for the player's zone out of the world", History::HeldByEnemy, names::PlayerPart,
                                true, true},
                      LungeCase{"a weapon nobody held spares an enemy's zone out of the world", History::NeverHeld, names::EnemyPart,
                                false, true}),
    [](const auto& param) { return CaseName(param.param.label); });

// ---- the grip -----------------------------------------------------------------------------------

TEST_F(WeaponTest, AHeldWeaponIsNotTakenOverByAnotherHandTouchingIt) {
    Begin();
    Fighter player = MakeFighter("P", true, {0, 0});
    PickUpWeapon& playerHand = MakeHand(player, "HandP", {0, 0}, false, RigidbodyType2D::Kinematic);
    Fighter enemy = MakeFighter("E", false, {10, 0});
    PickUpWeapon& enemyHand = MakeHand(enemy, "HandE", {10, 0}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    End();
    Arm(playerHand, w);  // the blade hangs from y = -0.8 to y = -2.8
    // The hand's rim comes to x = 0.05 and the blade's side is at 0.1, so they overlap by 0.05, at
    // a point 1.2 below the grip.
    enemyHand.transform().SetPosition({0.55f, -2.0f, 0});
    Step();
    EXPECT_TRUE(enemyHand.GetComponent<Collider2D>()->IsTouching(*w.GetComponent<Collider2D>()));
    Step(10);
    EXPECT_FALSE(enemyHand.picked);
    EXPECT_EQ(enemyHand.heldWeapon.get(), nullptr);
    EXPECT_EQ(w.grip.get(), &playerHand);
    EXPECT_EQ(w.transform().parent(), &playerHand.transform());
    EXPECT_TRUE(w.ofPlayer);
}

TEST_F(WeaponTest, AFighterDroppingDeadFlingsItsWeaponAndItsHandTakesNoOther) {
    Begin();
    Fighter f = MakeFighter("P", true, {0, 0}, 100, 3);
    PickUpWeapon& hand = MakeHand(f, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    StickWeaponScript& other = MakeWeapon("Other", {10, 10});
    End();
    Arm(hand, w);
    const Vector2 away = (At(w) - At(hand)).normalized();

    f.health->TakeDamage(3);
    ASSERT_TRUE(f.health->deathed);
    int frames = 0;
    // Death is flagged at once, but the weapon may leave the hand some frames later, as the body
    // comes apart. The cap of 20 makes a weapon that stays in the hand a failure.
    while (w.used && frames < 20) {
        Step();
        ++frames;
    }
    ASSERT_FALSE(w.used) << "the dead fighter lets go as it falls apart";
    EXPECT_EQ(w.transform().parent(), nullptr);
    Step();
    EXPECT_GT(Vector2::Dot(w.rigidBody->velocity(), away), 10.0f);

    // Long past the two seconds an empty hand waits, a dead one still takes nothing.
    d.StepSeconds(2.5);
    // picked is off again, so the wait after a snap is not what keeps the hand from taking the
    // other weapon below.
    EXPECT_FALSE(hand.picked);
    other.transform().SetPositionAndRotation({-0.5f, 0, 0}, 0.0f);
    Step(10);
    EXPECT_TRUE(hand.GetComponent<Collider2D>()->IsTouching(*other.GetComponent<Collider2D>()));
    EXPECT_FALSE(hand.picked);
    EXPECT_FALSE(other.used);
}

// ---- the layer pairs ----------------------------------------------------------------------------

TEST_F(WeaponTest, ALayerPairSharedByArmedEnemiesComesBackOnlyWhenTheLastLetsGo) {
    Begin();
    // Both enemies are on the same body layer, and their weapons share one weapon layer. The
    // ignore switch belongs to the layer pair, not to a fighter, so the holders have to be
    // counted.
    Fighter e1 = MakeFighter("E1", false, {-10, 0});
    PickUpWeapon& h1 = MakeHand(e1, "Hand1", {-10, 0}, false, RigidbodyType2D::Kinematic);
    Fighter e2 = MakeFighter("E2", false, {10, 0});
    PickUpWeapon& h2 = MakeHand(e2, "Hand2", {10, 0}, false, RigidbodyType2D::Kinematic);
    Fighter p = MakeFighter("P", true, {0, 20});
    PickUpWeapon& hp = MakeHand(p, "HandP", {0, 20}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& w1 = MakeWeapon("W1", {-10, 10});
    StickWeaponScript& w2 = MakeWeapon("W2", {10, 10});
    StickWeaponScript& wp = MakeWeapon("WP", {0, 30});
    End();
    auto ownWeaponOff = [] { return Physics2D::GetIgnoreLayerCollision(kEnemy, kEnemyWeapon); };
    auto limitOff = [] { return Physics2D::GetIgnoreLayerCollision(kEnemyWeapon, kWeaponLimit); };
    // The two pairs start differently: holder against weapon collides, weapon against limit is
    // ignored by the fixture. Letting go has to bring back the earlier state of a pair, not simply
    // switch collisions on.
    ASSERT_FALSE(ownWeaponOff());
    ASSERT_TRUE(limitOff());

    Arm(h1, w1);
    Arm(h2, w2);
    Arm(hp, wp);
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kEnemy, kEnemyWeapon), 2);
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kEnemyWeapon, kEnemy), 2) << "either order names the pair";
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kPlayer, kPlayerWeapon), 1);
    EXPECT_TRUE(ownWeaponOff());

    h1.DropWeapon();
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kEnemy, kEnemyWeapon), 1);
    EXPECT_TRUE(ownWeaponOff()) << "the second enemy still holds its weapon off its own body";
    EXPECT_TRUE(limitOff());
    Step(5);
    EXPECT_TRUE(ownWeaponOff());

    h2.DropWeapon();
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kEnemy, kEnemyWeapon), 0);
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kEnemyWeapon, kWeaponLimit), 0);
    EXPECT_FALSE(ownWeaponOff());
    EXPECT_TRUE(limitOff()) << "back to what settings.json made it";
    // The player's hold is its own.
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kPlayer, kPlayerWeapon), 1);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kPlayer, kPlayerWeapon));
}

// ---- the cut (a held weapon's body on a body part) ------------------------------------------------

struct CutCase {
    const char* label;
    bool holderPlayer;  // the side whose hand holds the weapon
    bool held;
    bool victimPlayer;
    const char* victimTag;
    bool victimOwnLayer;  // a fighter on a body layer of its own: no layer rule keeps it off the weapon
    // The damage the victim should have taken; 0 also means that neither the weapon nor the part
    // goes into its damage block.
    int damage;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.label; }

class Cut : public WeaponTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(Cut, AHeldWeaponCutsOnlyTheOtherSide) {
    const CutCase& c = GetParam();
    constexpr int kOwnLayer = 21;
    LayerMask::Register(kOwnLayer, "Sparring");
    Begin();
    Fighter holder = MakeFighter("H", c.holderPlayer, {0, 0});
    PickUpWeapon& hand = MakeHand(holder, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    Fighter victim = MakeFighter("V", c.victimPlayer, {20, 0});
    // On its usual layer a fighter of the holder's side passes through the held weapon, so the
    // blade would not touch an ally at all, and the rule that spares it by side would go untested.
    if (c.victimOwnLayer) victim.profile->fix_nameOfLayer = "Sparring";
    BodyScript& part = MakePart(victim, "Part", {20, 0}, c.victimTag);
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    End();
    if (c.held) {
        Arm(hand, w);  // the blade hangs from y = -0.8 to y = -2.8
    } else {
        // The same place and turn as a weapon hanging from the hand, so that being held is what
        // makes the difference.
        w.transform().SetPositionAndRotation({0, -0.8f, 0}, -90.0f);
        Step();
    }
    part.transform().SetPosition({0.55f, -2.0f, 0});
    Step();
    // Fatal, since the cases that expect no damage would pass just as well with a blade that
    // missed.
    ASSERT_TRUE(part.GetComponent<Collider2D>()->IsTouching(*w.GetComponent<Collider2D>())) << "the blade met the part";
    EXPECT_EQ(victim.health->dame, c.damage);
    EXPECT_EQ(w.blockdame, c.damage > 0);
    EXPECT_EQ(part.blockdame(), c.damage > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, Cut,
    ::testing::Values(CutCase{"an enemy's weapon cuts the player", false, true, true, "Body", false, 1},
                      CutCase{"the player's weapon cuts an enemy", true, true, false, "Body", false, 1},
                      CutCase{"a blade's edge takes one from a head", false, true, true, names::Head, false, 1},
                      CutCase{"an enemy's weapon spares another enemy", false, true, false, "Body", true, 0},
                      CutCase{"the player's weapon spares the player's side", true, true, true, "Body", true, 0},
                      CutCase{"a weapon lying free cuts nobody", false, false, true, "Body", false, 0}),
    [](const auto& param) { return CaseName(param.param.label); });

TEST_F(WeaponTest, AWeaponThatHasJustCutWaitsAQuarterSecondBeforeItCutsAgain) {
    Begin();
    Fighter holder = MakeFighter("H", false, {0, 0});
    PickUpWeapon& hand = MakeHand(holder, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    // The victims are three fighters with health of their own, so a touch that does no damage can
    // be laid to the weapon's block and not to a block on a part it struck before.
    Fighter first = MakeFighter("V1", true, {20, 0});
    BodyScript& a = MakePart(first, "A", {20, 0}, "Body");
    Fighter second = MakeFighter("V2", true, {-20, 0});
    BodyScript& b = MakePart(second, "B", {-20, 0}, "Body");
    Fighter third = MakeFighter("V3", true, {-20, 20});
    BodyScript& c = MakePart(third, "C", {-20, 20}, "Body");
    StickWeaponScript& w = MakeWeapon("Stick", {0, 10});
    End();
    Arm(hand, w);  // the blade hangs from y = -0.8 to y = -2.8
    a.transform().SetPosition({0.55f, -2.0f, 0});
    Step();
    ASSERT_EQ(first.health->dame, 1);
    ASSERT_TRUE(w.blockdame);
    // Another fighter meets the blade at once: the weapon is blocked, whoever it meets.
    Step(2);
    b.transform().SetPosition({-0.55f, -1.8f, 0});
    Step();
    ASSERT_TRUE(b.GetComponent<Collider2D>()->IsTouching(*w.GetComponent<Collider2D>()));
    EXPECT_EQ(second.health->dame, 0);
    // Once the block is over, a third one is cut.
    d.StepSeconds(0.3);
    // 0.3 s is past the look that comes a quarter second after the cut. The touch on the second
    // fighter must not have counted as a hit, or that look would have kept the block on until the
    // next one.
    ASSERT_FALSE(w.blockdame);
    c.transform().SetPosition({-0.55f, -2.6f, 0});
    Step();
    EXPECT_EQ(third.health->dame, 1);
}

}  // namespace
}  // namespace fs::test
