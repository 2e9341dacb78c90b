/*
 * Checks how body parts deal damage, push, block, strike on their own and get set up, using small
 * hand-built fighters. A test builds its objects between Begin and End, then moves parts into
 * touch by setting positions and advances the physics with Step, or lets time pass with
 * StepSeconds. Results are read from the fighter's damage count, from its movement state and from
 * the parts' own flags. Parts start well apart so that nothing touches before the test wants it
 * to, and flags that a part reads during set-up have to be written before End.
 */
#include "fighter_fixture.hpp"

#include <cctype>
#include <cmath>

#include "game/fighters/fix_leg_contact.hpp"
#include "game/fighters/strike_reach.hpp"
#include "game/state/gui_manager.hpp"
#include "platform/core/random.hpp"

namespace fs::test {
namespace {

// An empty tag means that the part does not have that role: a fist has only the attack tag and a
// plain body part only the name tag.
struct Side {
    bool player;
    const char* nameTag;
    const char* nameTagAttack;
};

// One meeting of two parts, with the damage each fighter should have taken afterwards. A and B are
// just the two parties, and either may be the player's.
struct ContactCase {
    const char* label;
    Side a, b;
    bool booster;
    int damageA, damageB;
    bool blocks;  // both parts ignore contacts afterwards
};

class ContactRules : public FighterTest, public ::testing::WithParamInterface<ContactCase> {};

// The parts are made 6 apart and B is then put 0.9 from A, close enough for their discs to
// overlap, so the single step sees exactly one new contact.
TEST_P(ContactRules, DamageAndBlocksFollowTheRules) {
    const ContactCase& c = GetParam();
    Begin();
    Fighter fa = MakeFighter("A", c.a.player, {0, 0});
    Fighter fb = MakeFighter("B", c.b.player, {6, 0});
    BodyScript& a = MakePart(fa, "PartA", {0, 0}, c.a.nameTag, c.a.nameTagAttack);
    BodyScript& b = MakePart(fb, "PartB", {6, 0}, c.b.nameTag, c.b.nameTagAttack);
    End();
    // Written for every case, false included, so that no case depends on what an earlier one left
    // in this shared flag.
    GameState::boosterStengh = c.booster;
    b.transform().SetPosition({0.9f, 0, 0});
    Step();
    EXPECT_EQ(fa.health->dame, c.damageA) << c.label;
    EXPECT_EQ(fb.health->dame, c.damageB) << c.label;
    EXPECT_EQ(a.blockdame(), c.blocks) << c.label;
    EXPECT_EQ(b.blockdame(), c.blocks) << c.label;
}

constexpr Side kPlayerFist{true, "", "Attack"};
constexpr Side kEnemyFist{false, "", "Attack"};

// A strike costs 1, doubled on a head to 2, and doubled again to 4 when the booster is on and the
// enemy is the one hit. In the body-on-head row it is the body's owner who loses 1, and the head's
// owner loses nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ContactRules,
    ::testing::Values(ContactCase{"player fist on enemy body", kPlayerFist, {false, "Body", ""}, false, 0, 1, true},
                      ContactCase{"player fist on enemy head: double", kPlayerFist, {false, "Head", ""}, false, 0, 2, true},
                      ContactCase{"strength booster doubles the enemy's loss", kPlayerFist, {false, "Head", ""}, true, 0, 4, true},
                      ContactCase{"the player's head loses 2 whatever the booster", kEnemyFist, {true, "Head", ""}, true, 0, 2, true},
                      ContactCase{"fists clash: nobody is hurt", kPlayerFist, kEnemyFist, false, 0, 0, true},
                      ContactCase{"a Leg-tagged part takes no strike", kEnemyFist, {true, "Leg", ""}, false, 0, 0, false},
                      ContactCase{"head butt hurts both heads", {true, "Head", ""}, {false, "Head", ""}, false, 2, 2, true},
                      ContactCase{"touching the other side's head hurts", {true, "Body", ""}, {false, "Head", ""}, false, 1, 0, true},
                      ContactCase{"bodies of both sides touching: pushes only", {true, "Body", ""}, {false, "Body", ""}, false, 0, 0, true},
                      ContactCase{"one side's bodies rebound, no block", {false, "Body", ""}, {false, "Body", ""}, false, 0, 0, false}),
    [](const ::testing::TestParamInfo<ContactCase>& param) {
        // GoogleTest allows no spaces or punctuation in these names, so only letters and digits
        // are kept: "fists clash: nobody is hurt" becomes "fistsclashnobodyishurt". Labels must
        // still differ once stripped, because test names have to be unique.
        std::string name;
        for (const char* c = param.param.label; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(FighterTest, ClashPushesBothFightersAndReboundDoesNotLockControl) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    Fighter fb = MakeFighter("B", false, {6, 0});
    // C waits far from the clash, so that it comes to the second half with no lock on its
    // controls.
    Fighter fc = MakeFighter("C", false, {-6, 30});
    MakePart(fa, "PartA", {0, 0}, "", "Attack");
    BodyScript& b = MakePart(fb, "PartB", {6, 0}, "", "Attack");
    BodyScript& c = MakePart(fc, "PartC", {-6, 30}, "Body");
    End();
    b.transform().SetPosition({0.9f, 0, 0});
    Step(2);  // the contact, then the step in which the pushes act
    EXPECT_TRUE(fa.move->controlLocked);
    EXPECT_TRUE(fb.move->controlLocked);
    // A stands on the left and B on the right, so these signs mean that the two are driven apart.
    EXPECT_LT(fa.move->rigi2d->velocity().x, 0.0f);
    EXPECT_GT(fb.move->rigi2d->velocity().x, 0.0f);

    // Two enemies bump: a rebound push, which neither blocks nor locks steering.
    Step(20);
    // What speed remains from the clash is removed, so that the bump is the only thing left to act
    // on the two parts.
    for (BodyScript* p : {&b, &c}) p->rg2d->SetVelocity({});
    b.transform().SetPosition({20, 0, 0});
    c.transform().SetPosition({20.9f, 0, 0});
    Step();
    // Either fighter may be the one that carries the rebound, so one of the two flags is enough.
    EXPECT_TRUE(fb.move->addForceFixAI || fc.move->addForceFixAI);
    // C alone is asked, since B took part in the clash before and its lock would say nothing about
    // the rebound.
    EXPECT_FALSE(fc.move->controlLocked);
}

// A fighter's root stays where it was made; the fighter is wherever its centre part has gone. The
// pushes that send a fighter "away" go from that centre.
TEST_F(FighterTest, BodiesTouchingPushEachFighterAwayFromItsCentreNotItsRoot) {
    Begin();
    // A's root was left far to the right of where A now is; B is to A's right.
    Fighter fa = MakeFighter("A", true, {20, 0});
    Fighter fb = MakeFighter("B", false, {-20, 0});
    MakePart(fa, "CoreA", {10, 0}, "Body");
    MakePart(fb, "CoreB", {16, 0}, "Body");
    End();
    // The cores now lie at 10 and 10.9 while the roots are still at 20 and -20. Measured from the
    // roots, A would be on the right of B and both pushes would come out with the opposite sign,
    // which the two checks below would catch.
    fb.move->rigi2d->transform().SetPosition({10.9f, 0, 0});
    Step(2);
    EXPECT_LT(fa.move->rigi2d->velocity().x, 0.0f) << "A is pushed left, away from B";
    EXPECT_GT(fb.move->rigi2d->velocity().x, 0.0f) << "B is pushed right, away from A";
}

TEST_F(FighterTest, AtDeathPartsFlyOutwardsFromTheFightersCentre) {
    Begin();
    Fighter f = MakeFighter("A", false, {0, 0});
    MakePart(f, "Core", {10, 0}, "Body");
    BodyScript& top = MakePart(f, "Top", {10, 1.2f}, "Body");
    End();
    // Contact between the two parts is switched off so that the speed read below comes from the
    // death push and not from the solver pressing them apart.
    Physics2D::IgnoreCollision(*f.move->rigi2d->GetComponent<Collider2D>(), *top.GetComponent<Collider2D>());
    top.SetDeath();
    Step();
    const Vector2 v = top.rg2d->velocity();
    EXPECT_GT(v.y, 0.0f);
    // From the centre at (10, 0) the way to Top is (0, 1.2), straight up. From the root at (0, 0)
    // it would be (10, 1.2), almost sideways, and far beyond the tenth allowed here.
    EXPECT_LT(std::fabs(v.x), 0.1f * v.y) << "straight up from the centre below it, not off towards the root";
}

TEST_F(FighterTest, AContactBlocksThePartForAQuarterSecondOfRealTime) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    Fighter fb = MakeFighter("B", false, {6, 0});
    BodyScript& fist = MakePart(fa, "Fist", {0, 0}, "", "Attack");
    BodyScript& body = MakePart(fb, "Body", {6, 0}, "Body");
    End();
    // At a tenth of the speed, a quarter second of scaled time would take 2.5 s of real time, so a
    // block counted in scaled time would still be on at the check after about 0.3 s.
    Time::timeScale = 0.1f;  // slow motion does not lengthen the block
    body.BlockBriefly();
    EXPECT_TRUE(body.blockdame());
    d.StepSeconds(0.2);
    EXPECT_TRUE(body.blockdame());
    // A contact while blocked is ignored by the blocked part.
    fist.BlockPermanently();
    body.transform().SetPosition({0.9f, 0, 0});
    Step();
    EXPECT_EQ(fb.health->dame, 0);
    // Brings the time since BlockBriefly to a little over 0.3 s, past the quarter second.
    d.StepSeconds(0.1);
    EXPECT_FALSE(body.blockdame());
    // A permanent block is not lifted by the timer.
    body.BlockPermanently();
    // Twice the length of a brief block, which would have ended by now.
    d.StepSeconds(0.5);
    EXPECT_TRUE(body.blockdame());
    // Resetting the part lifts even a permanent block.
    body.ResetPart();
    EXPECT_FALSE(body.blockdame());
    EXPECT_FALSE(body.death());
}

TEST_F(FighterTest, AHitLockedPartIsPushedButNotHurtAndLockLastsOneFrame) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    Fighter fb = MakeFighter("B", false, {6, 0});
    MakePart(fa, "Fist", {0, 0}, "", "Attack");
    BodyScript& body = MakePart(fb, "Body", {6, 0}, "Body");
    End();
    // Set just before the touch, so the contact falls within the one frame for which the lock
    // lasts.
    body.HitLockOneFrame();
    EXPECT_TRUE(body.hitLock());
    body.transform().SetPosition({0.9f, 0, 0});
    Step();
    EXPECT_EQ(fb.health->dame, 0);
    // The locked controls show that the push arrived although no damage was counted.
    EXPECT_TRUE(fb.move->controlLocked);
    EXPECT_FALSE(body.hitLock());  // cleared at the end of that frame
    // A contact met under the hit lock does not start the quarter-second block either, so the part
    // can be hurt again as soon as the lock is gone.
    EXPECT_FALSE(body.blockdame());
}

TEST_F(FighterTest, WeaponHitZoneDamagesWithoutBoosterAndOnlyBulletsAreSpent) {
    Begin();
    Fighter fb = MakeFighter("B", false, {0, 0});
    BodyScript& head = MakePart(fb, "Head", {0, 0}, "Head");
    // The body is 10 above the head, so each weapon can reach only the part on its own level.
    BodyScript& body = MakePart(fb, "Body", {0, 10}, "Body");
    // Builds a weapon's striking area. The tag marks it as active and AttackTypeTag tells which
    // weapon it is. The body is kinematic, so neither gravity nor the contact moves it from where
    // the test puts it.
    auto zone = [](const char* name, Vector2 at, TYPE_ATTACK type) -> GameObject& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition({at.x, at.y, 0});
        go.SetTag(names::HitZoneActive);
        go.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        go.AddComponent<CircleCollider2D>(0.5f);
        go.AddComponent<AttackTypeTag>().typeAttack = type;
        return go;
    };
    GameObject& sword = zone("Sword", {-6, 0}, TYPE_ATTACK::SWORD);
    GameObject& bullet = zone("Bullet", {-6, 10}, TYPE_ATTACK::BULLET);
    End();
    // Turned on to show that weapons ignore it: with the booster counted, the sword's hit on the
    // head would cost 4.
    GameState::boosterStengh = true;
    sword.transform().SetPosition({-0.9f, 0, 0});
    Step();
    EXPECT_EQ(fb.health->dame, 2);  // the head doubles, the booster does not
    EXPECT_TRUE(sword.activeSelf());
    bullet.transform().SetPosition({-0.9f, 10, 0});
    Step();
    // The bullet's hit on the body adds 1 to the 2 from the sword.
    EXPECT_EQ(fb.health->dame, 3);
    // A bullet is switched off by its hit, while the sword above stays active and can strike
    // again.
    EXPECT_FALSE(bullet.activeSelf());
    (void)head;
    (void)body;
}

TEST_F(FighterTest, AutomaticStrikeFollowsItsChanceAndWaitsASecond) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    fa.profile->autoAttack = true;
    // A one-in-two chance, so that both a strike and a refusal turn up often in the loop below.
    fa.profile->ratioAttack = 50;
    Fighter fb = MakeFighter("B", false, {20, 0});
    BodyScript& fist = MakeFist(fa);
    BodyScript& target = MakePart(fb, "Body", {20, 0}, "Body");
    GameObject& zoneObject = GameObject::Create("Zone", &target.transform());
    zoneObject.SetTag(names::EnemyPart);
    CircleCollider2D& zone = zoneObject.AddComponent<CircleCollider2D>(0.6f);
    zone.SetIsTrigger(true);
    End();
    ASSERT_NE(fist.forcePoint(), nullptr);
    Rigidbody2D& body = *fist.rg2d;

    // Tells the fist about the zone by calling the trigger method directly, so the two can stay 20
    // apart and never really touch. The fist is stopped first, so any speed after the step means
    // that it struck.
    auto attempt = [&] {
        body.SetVelocity({});
        body.SetAngularVelocity(0);
        fist.OnTriggerStay2D(zone);
        Step();
        return body.velocity().magnitude() > 1e-4f;
    };
    int strikes = 0;
    const int attempts = 120;
    for (int i = 0; i < attempts; ++i) {
        strikes += attempt() ? 1 : 0;
        // The wait starts whether or not the chance allowed a strike. If only strikes started it,
        // a refused try could be repeated at once and the chance would mean little.
        EXPECT_TRUE(fist.autoCooldown());
        EXPECT_FALSE(attempt()) << "a second try within the second does nothing";
        d.StepSeconds(1.0);
        EXPECT_FALSE(fist.autoCooldown());
    }
    // About 60 strikes are expected and 37 to 83 are accepted. The standard deviation is about
    // 5.5, so the limits lie more than four of them away and chance alone will hardly ever fail
    // the test.
    EXPECT_GT(strikes, attempts * 3 / 10);
    EXPECT_LT(strikes, attempts * 7 / 10);

    // The chance is looked up at each attempt, so it can be changed in mid-test. At 100 and at 0
    // the result is certain and a single try is enough.
    fist.attackChance = 100;
    EXPECT_TRUE(attempt());
    d.StepSeconds(1.0);
    fist.attackChance = 0;
    EXPECT_FALSE(attempt());
}

// The reach: a circle at the fist, felt after each step against the other side's zones. What it
// touched at one step's end strikes after the next step, as a trigger's touch would; a zone of its
// own side, or one switched off, is never struck, and a striking part that cools down feels nothing.
TEST_F(FighterTest, TheReachStrikesAZoneOfTheOtherSideAStepAfterTouchingIt) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    fa.profile->autoAttack = true;
    Fighter fb = MakeFighter("B", false, {20, 0});
    BodyScript& fist = MakeFist(fa);
    GameObject& reachPoint = GameObject::Create("Reach", &fist.transform());
    reachPoint.transform().SetLocalPosition({0, -0.5f, 0});
    StrikeReach& reach = reachPoint.AddComponent<StrikeReach>();
    // The reach does not strike by itself: it reports what it touches to this part, whose side and
    // cooldown then decide.
    reach.part = fist;
    reach.radius = 1.0f;
    auto zoneOn = [&](BodyScript& part, const char* tag) -> GameObject& {
        GameObject& z = GameObject::Create("Zone", &part.transform());
        z.SetTag(tag);
        z.AddComponent<CircleCollider2D>(0.6f).SetIsTrigger(true);
        z.AddComponent<ReachableZone>();
        return z;
    };
    BodyScript& target = MakePart(fb, "Body", {20, 0}, "Body");
    GameObject& targetZone = zoneOn(target, names::EnemyPart);
    // Its zone is 1.2 from the reach point, well within 1 + 0.6, so only its belonging to the same
    // side can keep it from being struck.
    BodyScript& mate = MakePart(fa, "Mate", {-1.2f, -0.5f}, "Body");
    zoneOn(mate, names::PlayerPart);  // its own side's, within the reach from the start
    End();
    Rigidbody2D& body = *fist.rg2d;
    // Stops all three parts before a step, so that drift cannot carry them out of reach and a
    // speed seen later comes from the strike.
    auto still = [&] {
        for (Rigidbody2D* rb : {&body, target.rg2d.get(), mate.rg2d.get()}) {
            rb->SetVelocity({});
            rb->SetAngularVelocity(0);
        }
    };
    Step(3);
    EXPECT_FALSE(fist.autoCooldown()) << "its own side's zone is no target";

    target.transform().SetPosition({1.5f, -0.5f, 0});  // within 1 + 0.6 of the reach point
    still();
    Step();
    EXPECT_FALSE(fist.autoCooldown()) << "touched at this step's end, told after the next";
    still();
    Step();
    EXPECT_TRUE(fist.autoCooldown());
    // The strike was decided after the previous step, so its push shows in the speed only once
    // another step has run. The parts are not stopped in between, as that could wipe it out.
    Step();
    EXPECT_GT(body.velocity().x, 0.0f) << "the strike pushes the fist at the zone";

    d.StepSeconds(1.0);
    ASSERT_FALSE(fist.autoCooldown());
    // Everything has fallen about meanwhile: put the fist and the target back, then try three steps.
    auto tryAt = [&](Vector3 at) {
        fist.transform().SetPosition({0, 0, 0});
        target.transform().SetPosition(at);
        // Touching takes one step and striking the next, which leaves one to spare. The loop ends
        // at the first strike.
        for (int i = 0; i < 3 && !fist.autoCooldown(); ++i) {
            still();
            Step();
        }
        return fist.autoCooldown();
    };
    targetZone.SetActive(false);
    // The two tries that must fail come first, since a strike would start the cooldown and tryAt
    // would then return true without testing anything.
    EXPECT_FALSE(tryAt({1.5f, -0.5f, 0})) << "a zone switched off is no target";
    targetZone.SetActive(true);
    EXPECT_FALSE(tryAt({6, -0.5f, 0})) << "out of reach";
    EXPECT_TRUE(tryAt({1.5f, -0.5f, 0})) << "switched on again, within reach";
}

// A zone kept out of the world: the striking part's own shape finds it before each step, the strike
// comes after the step it touches in, as a trigger's would, and the zone's part hears the striking
// part every step they stay together (what a gripping leg is pushed by).
struct TriggerEar : Component {
    // Counts the calls and remembers the collider heard last, so a test can tell a first touch
    // from a continued one and see who caused it.
    int enter = 0, stay = 0;
    Collider2D* other = nullptr;
    void OnTriggerEnter2D(Collider2D& o) override { ++enter, other = &o; }
    void OnTriggerStay2D(Collider2D& o) override { ++stay, other = &o; }
};

TEST_F(FighterTest, AStrikingPartStrikesAZoneKeptOutOfTheWorldTheStepItTouchesIt) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    fa.profile->autoAttack = true;
    Fighter fb = MakeFighter("B", false, {20, 0});
    BodyScript& fist = MakeFist(fa);
    // This is what makes the fist look for zones with its own shape. The physics world cannot
    // report this zone, because it is kept out of it.
    fist.gameObject().AddComponent<ZoneToucher>();
    BodyScript& target = MakePart(fb, "Body", {20, 0}, "Body");
    // The ear sits on the part and not on the zone object, so it also proves that a touch of the
    // zone is passed up to the part that carries it.
    TriggerEar& ear = target.gameObject().AddComponent<TriggerEar>();
    GameObject& zoneObject = GameObject::Create("Zone", &target.transform());
    zoneObject.SetTag(names::EnemyPart);
    CircleCollider2D& zone = zoneObject.AddComponent<CircleCollider2D>(0.6f);
    zone.SetIsTrigger(true);
    zone.SetKeptOutOfWorld(true);
    zoneObject.AddComponent<ReachableZone>();
    End();
    Rigidbody2D& body = *fist.rg2d;
    auto still = [&] {
        for (Rigidbody2D* rb : {&body, target.rg2d.get()}) {
            rb->SetVelocity({});
            rb->SetAngularVelocity(0);
        }
    };
    Step(3);
    EXPECT_FALSE(fist.autoCooldown());
    // Having no fixtures shows that the zone really is absent from the physics world, so the
    // strike below cannot come from an ordinary trigger event.
    EXPECT_TRUE(zone.fixtures().empty());

    // The solid discs stay a hair apart; the zone reaches over the fist.
    target.transform().SetPosition({1.05f, 0, 0});
    fist.transform().SetPosition({0, 0, 0});
    still();
    Step();
    // One step is enough here, whereas a StrikeReach needs a second one before its touch is told.
    EXPECT_TRUE(fist.autoCooldown()) << "touched in this step, struck after it";
    EXPECT_EQ(ear.enter, 1);
    EXPECT_EQ(ear.other, fist.GetComponent<Collider2D>());
    still();
    Step();
    EXPECT_GT(body.velocity().x, 0.0f) << "the strike pushes the fist at the zone";
    // The first step was the enter and the second is the first stay, so a step counts as one or
    // the other and not as both.
    EXPECT_EQ(ear.stay, 1);

    d.StepSeconds(1.0);
    ASSERT_FALSE(fist.autoCooldown());
    zoneObject.SetActive(false);
    target.transform().SetPosition({1.05f, 0, 0});
    fist.transform().SetPosition({0, 0, 0});
    still();
    // Two steps leave room for a touch and a late strike, so a zone that was merely slow to be
    // found would also show up.
    Step(2);
    EXPECT_FALSE(fist.autoCooldown()) << "a zone switched off is no target";
}

// ---- set-up -------------------------------------------------------------------------------------

struct NamedPart {
    // The name finds the part, and the values are what set-up must have given it. Attachment and
    // partner are null together, for a part that carries no attachment.
    const char* name;
    float frequency;
    float ratioHit, ratioDame, ratioDameBoxer;
    const char* attachment;
    const char* partner;
};

class SetUp : public FighterTest {
protected:
    // Builds one fighter with every part name that set-up treats specially. The parts get no
    // tuning here, so the values the tests read afterwards come from the set-up code itself.
    void SetUpFighter(bool boxer) {
        Templates::Register(names::LimbMarker, [](Transform* parent) -> GameObject& {
            return GameObject::Create(names::LimbMarker, parent);
        });
        // Each lambda copies t, because the loop's own variable is gone by the time a template is
        // created.
        for (const char* t : {names::AttachmentA, names::AttachmentB, names::LimbAttachment, names::CoreAttachment})
            Templates::Register(t, [t](Transform* parent) -> GameObject& {
                GameObject& go = GameObject::Create(t, parent);
                go.AddComponent<CircleCollider2D>(0.1f);
                return go;
            });
        Begin();
        GameObject& gui = GameObject::Create("GUIManager");
        GUIManager& g = gui.AddComponent<GUIManager>();
        // Parts take the mode from this flag during set-up, so it is written before End. The
        // manager itself is disabled, as only the flag is needed.
        g.modeBoxer = boxer;
        g.SetEnabled(false);
        f = MakeFighter("F", true, {0, 0}, 100);
        float x = 0;
        // The core comes first because the joints made for the later parts connect to the
        // fighter's centre body, which has to exist by then.
        for (const char* n : {names::CorePart, names::BoxerCore, names::CoreLinked, names::StiffJointPart, names::LimbMain,
                              names::LimbMainLower, names::LimbDual, names::LimbDualLower, names::LimbA,
                              names::LimbAPartner, names::LimbB, names::LimbBPartner}) {
            // Parts with "Lower" or "Partner" in their name are the striking ends and get the
            // attack tag. The rest get the body tag.
            const bool striker = std::string(n).find("Lower") != std::string::npos ||
                                 std::string(n).find("Partner") != std::string::npos;
            BodyScript& p = MakePart(f, n, {x, 0}, striker ? "" : "Body", striker ? "Attack" : "");
            x += 3;
            GameObject& tip = GameObject::Create(names::TipPoint, &p.transform());
            tip.transform().SetLocalPosition({0, -0.5f, 0});
            // The core gets no joint, as it is the body that the others are fixed to.
            if (std::string(n) != names::CorePart) {
                FixedJoint2D& j = p.gameObject().AddComponent<FixedJoint2D>();
                // No row of the table expects 1, so a joint that set-up failed to tune is sure to
                // be noticed.
                j.SetFrequency(1);
                j.SetConnectedBody(f.move->rigi2d.get());
            }
        }
        End();
    }
    // The name must belong to a part made by SetUpFighter: the result of the search is used
    // without a check.
    BodyScript& Part(const char* name) { return *f.root->transform().Find(name)->gameObject().GetComponent<BodyScript>(); }
    Fighter f{};
};

TEST_F(SetUp, NameTableTunesJointsRatiosAndAttachments) {
    SetUpFighter(false);
    const NamedPart table[] = {
        {names::LimbAPartner, 9, 0.6f, 7, 6, nullptr, nullptr},
        {names::LimbBPartner, 9, 0.6f, 7, 6, nullptr, nullptr},
        {names::LimbA, 4, 0.6f, 7, 6, names::AttachmentA, names::LimbAPartner},
        {names::LimbB, 4, 0.6f, 7, 6, names::AttachmentB, names::LimbBPartner},
        {names::LimbDual, 8, 0.6f, 7, 6, names::LimbAttachment, names::LimbDualLower},
        {names::BoxerCore, 9, 0.6f, 7, 6, nullptr, nullptr},
        {names::CoreLinked, 9, 0.6f, 7, 6, names::CoreAttachment, names::BoxerCore},
        {names::StiffJointPart, 18, 0.6f, 7, 6, nullptr, nullptr},
        {names::LimbMain, 8, 0.6f, 7, 6, names::LimbAttachment, names::LimbMainLower},
        {names::LimbMainLower, 6, 0.2f, 4, 4, nullptr, nullptr},
        {names::LimbDualLower, 6, 0.2f, 4, 4, nullptr, nullptr},
    };
    // The trace puts the part's name into each failure message, without which the rows could not
    // be told apart.
    for (const NamedPart& row : table) {
        BodyScript& p = Part(row.name);
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(p.joint);
        EXPECT_FLOAT_EQ(p.joint->frequency(), row.frequency);
        EXPECT_FLOAT_EQ(p.joint->dampingRatio(), 1.0f);
        EXPECT_FLOAT_EQ(p.ratioAddForceHit, row.ratioHit);
        EXPECT_FLOAT_EQ(p.ratioAddForceDame, row.ratioDame);
        EXPECT_FLOAT_EQ(p.autoForceRatio, 0.26f);
        // In a normal scene a part takes over the whole power of 100 that the fighter was made
        // with.
        EXPECT_FLOAT_EQ(p.partPower, 100.0f);
        EXPECT_NEAR(p.rg2d->inertia(), 0.31f, 1e-5f);
        EXPECT_EQ(p.gameObject().layer(), 8);
        if (row.attachment) {
            ASSERT_TRUE(p.attachment);
            EXPECT_EQ(p.attachment->name(), row.attachment);
            // The attachment must hang from the part itself, so that it moves along with it.
            EXPECT_EQ(p.attachment->transform().parent(), &p.transform());
            EXPECT_EQ(p.partnerName, row.partner);
            EXPECT_EQ(p.attachment->layer(), 8);
        } else {
            EXPECT_FALSE(p.attachment);
        }
    }
    // This part was made without a name tag and gets one from set-up. Its object tag names the
    // player's attack, since the fighter is on the player's side.
    EXPECT_EQ(Part(names::LimbAPartner).nameTag, names::PartnerTag);
    EXPECT_FALSE(Part(names::LimbAPartner).isBodyPart);
    EXPECT_TRUE(Part(names::LimbAPartner).CompareTag(names::PlayerAttack));
    EXPECT_TRUE(Part(names::BoxerCore).CompareTag("Body"));
    EXPECT_EQ(Part(names::BoxerCore).opponentAttackTag, names::EnemyAttack);
    EXPECT_EQ(Part(names::LimbMainLower).autoTargetTag, names::EnemyPart);
    ASSERT_NE(Part(names::LimbMainLower).forcePoint(), nullptr);

    // The hinged parts: limits, anchor and the upper limb they hang from.
    for (auto [lower, upper, lo, hi] : {std::tuple{names::LimbMainLower, names::LimbMain, -10.0f, 43.0f},
                                        std::tuple{names::LimbDualLower, names::LimbDual, -43.0f, 10.0f}}) {
        HingeJoint2D* hinge = Part(lower).GetComponent<HingeJoint2D>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_TRUE(hinge->useLimits());
        EXPECT_FLOAT_EQ(hinge->limits().min, lo);
        EXPECT_FLOAT_EQ(hinge->limits().max, hi);
        EXPECT_FLOAT_EQ(hinge->anchor().y, 0.9678017f);
        // The joined limbs overlap at the hinge, and collisions between them would work against
        // it.
        EXPECT_FALSE(hinge->enableCollision());
        EXPECT_EQ(hinge->connectedBody(), Part(upper).rg2d.get());
    }

    // The untangling component rides on LimbMain with its markers.
    FixLegContact* fix = Part(names::LimbMain).GetComponent<FixLegContact>();
    ASSERT_NE(fix, nullptr);
    EXPECT_TRUE(fix->checking);
    EXPECT_EQ(fix->swapDual.get(), &Part(names::LimbDual));
    EXPECT_EQ(fix->swapMain_2.get(), &Part(names::LimbMainLower));
    EXPECT_EQ(fix->swapDual_2.get(), &Part(names::LimbDualLower));
    ASSERT_TRUE(fix->markerMain);
    EXPECT_EQ(fix->markerDual->name(), names::LimbMarkerDual);
    // The marker on the main side stands where the other limb's tip is, which records how the two
    // ends lay at the start.
    EXPECT_NEAR(fix->markerMain->transform().position().x, fix->pointDual->transform().position().x, 1e-4f);

    // Rest colours: the profile's colour, the head one sorting step higher.
    EXPECT_EQ(Part(names::BoxerCore).spr[0]->color, Color::white());
    EXPECT_EQ(Part(names::BoxerCore).sortBase, 0);
}

TEST_F(SetUp, BoxerScenesHalvePowerAndChangeRatios) {
    SetUpFighter(true);
    for (const char* n : {names::BoxerCore, names::LimbA, names::LimbMainLower, names::LimbDualLower}) {
        SCOPED_TRACE(n);
        BodyScript& p = Part(n);
        EXPECT_FLOAT_EQ(p.partPower, 50.0f);
        EXPECT_FLOAT_EQ(p.autoForceRatio, 0.3f);
        // The hinged lower limbs keep 4 and 0.2 in both modes. For the others the boxer scene
        // lowers only the damage push, from 7 to 6.
        const bool hinged = std::string(n).find("Lower") != std::string::npos;
        EXPECT_FLOAT_EQ(p.ratioAddForceDame, hinged ? 4.0f : 6.0f);
        EXPECT_FLOAT_EQ(p.ratioAddForceHit, hinged ? 0.2f : 0.6f);
    }
    // Boxer scenes do without the untangling component.
    EXPECT_EQ(Part(names::LimbMain).GetComponent<FixLegContact>(), nullptr);
    // The fighter's own push is raised by 200 at its start; the parts copied it before.
    EXPECT_FLOAT_EQ(f.move->power, 300.0f);
}

TEST_F(FighterTest, APartWithBothTagsIsABodyPartAndLegsKeepTheirObjectTag) {
    Begin();
    Fighter fa = MakeFighter("A", false, {0, 0});
    BodyScript& both = MakePart(fa, "Both", {0, 0}, "Body", "Attack");
    BodyScript& leg = MakePart(fa, "Arm", {3, 0}, names::Hand);
    // Set before End because set-up reads it: the name tag then turns into Leg, while the object
    // keeps the Hand tag it was made with.
    leg.isLeg = true;
    BodyScript& head = MakePart(fa, "Skull", {6, 0}, names::Head);
    End();
    // When a part has both tags the body tag wins, and with it the object's tag.
    EXPECT_TRUE(both.isBodyPart);
    EXPECT_TRUE(both.CompareTag("Body"));
    // This fighter is an enemy, so the attacks it has to watch for are the player's.
    EXPECT_EQ(both.opponentAttackTag, names::PlayerAttack);
    EXPECT_EQ(leg.nameTag, names::Leg);
    EXPECT_TRUE(leg.CompareTag(names::Hand));
    EXPECT_TRUE(leg.isHand);
    // A head is drawn one sorting step above the other parts, whose base is 0.
    EXPECT_EQ(head.sortBase, 1);
}

TEST_F(FighterTest, FlashGoesThroughBothColoursInRealTime) {
    Begin();
    Fighter fa = MakeFighter("A", true, {0, 0});
    BodyScript& p = MakePart(fa, "P", {0, 0}, "Body");
    GameObject& ink = GameObject::Create("Ink", &p.transform());
    ink.SetTag(names::Outline);
    SpriteRenderer& inkPaint = ink.AddComponent<SpriteRenderer>();
    inkPaint.color = Color::black();
    End();
    SpriteRenderer& skin = *p.spr[0];
    // With scaled time at a standstill, the flash can only move on if it counts real time.
    Time::timeScale = 0.0f;
    p.Flash();
    EXPECT_EQ(skin.color, Color::red());
    EXPECT_EQ(skin.sortingOrder, 1);
    // The first colour lasts 0.1 / 1.5, about 0.067 s. The extra 0.02 s makes sure that the change
    // has happened whatever frame it falls on.
    d.StepSeconds(0.1 / 1.5 + 0.02);
    EXPECT_EQ(skin.color, Color::yellow());
    d.StepSeconds(0.1);
    EXPECT_EQ(skin.color, Color::white());
    EXPECT_EQ(skin.sortingOrder, 0);
    // A child tagged as outline keeps its colour through the flash, because only the skin is
    // recoloured.
    EXPECT_EQ(inkPaint.color, Color::black());
}

TEST_F(FighterTest, LimbEndsCloserThanSeparationArePushedAtMostTwiceASecond) {
    Templates::Register(names::LimbMarker, [](Transform* parent) -> GameObject& { return GameObject::Create(names::LimbMarker, parent); });
    // The limit is strict: ends 0.89 apart are pushed and ends exactly 0.9 apart are not. With one
    // end at x = 0 the distance is the very same float as the limit, so rounding cannot blur the
    // second case.
    for (float gap : {0.89f, 0.9f}) {
        SCOPED_TRACE(gap);
        Begin();
        Fighter f = MakeFighter("F", true, {0, 40});
        BodyScript& main = MakePart(f, names::LimbMain, {0, 40}, "Body");
        BodyScript& dual = MakePart(f, names::LimbDual, {gap, 40}, "Body");
        GameObject& pm = GameObject::Create(names::TipPoint, &main.transform());
        GameObject& pd = GameObject::Create(names::TipPoint, &dual.transform());
        // At these distances the discs overlap, and the physics would press them apart before the
        // component had measured the gap.
        main.GetComponent<Collider2D>()->SetEnabled(false);
        dual.GetComponent<Collider2D>()->SetEnabled(false);
        // Made by hand on an object of its own, so its references have to be filled in before
        // Install uses them.
        FixLegContact& fix = GameObject::Create("Fix").AddComponent<FixLegContact>();
        fix.swapMain = main;
        fix.swapDual = dual;
        fix.pointMain = pm;
        fix.pointDual = pd;
        fix.Install();
        d.runtime().EndBuild();
        // The markers remember where the other end was; pull the ends together to that spot again.
        Step();
        // The cooldown starts only with a push, so it tells whether one was given.
        const bool pushed = fix.cooldown;
        EXPECT_EQ(pushed, gap < 0.9f);
        if (pushed) {
            // 0.3 s is less than the half second between pushes, so the wait must still be
            // running.
            d.StepSeconds(0.3);
            EXPECT_TRUE(fix.cooldown);
        }
        // The next gap builds a fighter at the same place, so this one and its component are
        // removed first, and the step lets the removal take effect.
        Destroy(*f.root);
        Destroy(fix.gameObject());
        Step();
    }
}

}  // namespace
}  // namespace fs::test
