// The weapons as content/data/weapons.json makes them, in the hands of the fixture's fighters and of
// the fighters content/data/fighters.json makes.
#include <cmath>
#include <stdexcept>

#include "content/fighters/fighters_content.hpp"
#include "content/weapons/weapons_content.hpp"
#include "weapon_fixture.hpp"

namespace fs::test {
namespace {

// Loads the real weapon data before the body of a test runs, so lengths and break forces here are
// those of weapons.json, and a change there can fail a test here. The templates are registered in
// the constructor because the bodies make weapons by the name of their kind.
class ContentWeapons : public WeaponTest {
protected:
    // A fatal assertion cannot be used in a constructor, since it has to return from its function.
    // The outcome is kept in loaded, and the load error is reported here with a plain expectation.
    ContentWeapons() {
        LayerMask::Register(19, "FighterReach");
        std::string error;
        loaded = LoadWeaponsData(FLAILSTICK_CONTENT_DIR "/data/weapons.json", error);
        EXPECT_TRUE(loaded) << error;
        RegisterWeaponTemplates();
    }
    // The base runs first, with its check that no layer pair is still held by an earlier test. A
    // fatal failure in SetUp makes googletest skip the body, so no test goes on with weapons that
    // were not loaded.
    void SetUp() override {
        WeaponTest::SetUp();
        ASSERT_TRUE(loaded);
    }
    // Covers both a null object and an object without the script. It throws instead of asserting,
    // because a fatal assertion needs a function that returns void and this one returns a
    // reference; googletest reports the exception as a failure of the test.
    static StickWeaponScript& Script(GameObject* go) {
        StickWeaponScript* w = go ? go->GetComponent<StickWeaponScript>() : nullptr;
        if (!w) throw std::runtime_error("no weapon was made");
        return *w;
    }
    bool loaded = false;
};

// ---- the nunchaku -------------------------------------------------------------------------------

struct NunchakuCase {
    const char* label;
    Vector2 at;  // where the first segment's grip lies, the hand being a disc of radius 0.5 at the origin
    float rotation;
    // Follows from the placing. From -0.3 turned by 180, the first segment covers x = -0.3 to -0.9
    // and meets the disc, while the second starts at -1.06. From -1.8 unturned, the first covers
    // -1.8 to -1.2 and the second -1.04 to -0.44, which reaches 0.06 into the disc, whose rim is
    // at -0.5. If the segment lengths change, these starts must change too.
    bool touchesSecond;
    bool wrenched;  // torn out of the hand by its second segment, rather than dropped
};

// Found by googletest through argument-dependent lookup, so it has to stay in the namespace of the
// case type. A failure then names the case by its label instead of dumping its bytes.
void PrintTo(const NunchakuCase& c, std::ostream* os) { *os << c.label; }

class Nunchaku : public ContentWeapons, public ::testing::WithParamInterface<NunchakuCase> {};

TEST_P(Nunchaku, BothSegmentsAreTakenTogetherAndLetGoTogether) {
    const NunchakuCase& c = GetParam();
    Begin();
    Fighter f = MakeFighter("P", true, {0, 0});
    PickUpWeapon& hand = MakeHand(f, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic);
    StickWeaponScript& first = Script(fs::MakeWeapon("nunchaku", "Nunchaku", c.at, c.rotation));
    End();
    ASSERT_TRUE(first.isNunchake);
    ASSERT_TRUE(first.stickChil);
    StickWeaponScript& second = *first.stickChil;
    ASSERT_EQ(second.gameObject().name(), "Segment2");
    ASSERT_NE(second.hitZone.get(), nullptr);

    ASSERT_TRUE(hand.picked);
    // The hand remembers the segment it touched, and that need not be the one hanging in it. When
    // the second segment is touched, heldWeapon is the second while the one parented to the hand
    // is still the first, so code that needs the weapon in the fist cannot go by heldWeapon alone.
    EXPECT_EQ(hand.heldWeapon.get(), c.touchesSecond ? &second : &first);
    // Whichever segment met the hand, the first is the one in it.
    EXPECT_EQ(first.transform().parent(), &hand.transform());
    EXPECT_TRUE(first.fixedJoint2D->enabled());
    EXPECT_EQ(first.fixedJoint2D->connectedBody(), hand.GetComponent<Rigidbody2D>());
    for (StickWeaponScript* s : {&first, &second}) {
        EXPECT_TRUE(s->used) << s->name();
        EXPECT_TRUE(s->ofPlayer) << s->name();
        EXPECT_EQ(s->gameObject().layer(), kPlayerWeapon) << s->name();
        EXPECT_TRUE(s->hitZone->CompareTag(names::HitZoneActive)) << s->name();
        EXPECT_EQ(s->hitZone->layer(), kPlayerHitZone) << s->name();
    }
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kPlayer, kPlayerWeapon));
    Step(10);
    EXPECT_TRUE(second.used);

    if (c.wrenched) {
        // The pull is put on the second segment but measured against the first one's break force,
        // as the joint to the hand belongs to the first. The step lets the force act; DropWeapon
        // below needs none, and its effects are checked at once.
        second.Wrench(first.breakForce * 2);
        Step();
    } else {
        hand.DropWeapon();
    }
    for (StickWeaponScript* s : {&first, &second}) {
        EXPECT_FALSE(s->used) << s->name();
        EXPECT_EQ(s->gameObject().layer(), 0) << s->name();
        EXPECT_TRUE(s->hitZone->CompareTag(names::HitZoneIdle)) << s->name();
        EXPECT_EQ(s->hitZone->layer(), kFreeHitZone) << s->name();
    }
    EXPECT_EQ(first.transform().parent(), nullptr);
    EXPECT_EQ(second.transform().parent(), &first.transform()) << "the chain stays whole";
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kPlayer, kPlayerWeapon), 0);
    EXPECT_EQ(StickWeaponScript::HoldersOfPair(kPlayerWeapon, kWeaponLimit), 0);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kPlayer, kPlayerWeapon));
    // The two pairs end differently with no holder left: the fixture ignores weapon against limit
    // from the start, so letting go must leave that on, while holder against weapon goes back to
    // colliding.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kPlayerWeapon, kWeaponLimit));
    Step(10);
    EXPECT_FALSE(second.used) << "the second segment follows the first, not its own old state";
}

// The segments are 0.6 long with 0.16 between them: the second runs from 0.76 to 1.36 past the grip.
INSTANTIATE_TEST_SUITE_P(Weapons, Nunchaku,
                         ::testing::Values(NunchakuCase{"taken by its first segment and dropped", {-0.3f, 0}, 180.0f, false, false},
                                           NunchakuCase{"taken by its second segment and dropped", {-1.8f, 0}, 0.0f, true, false},
                                           NunchakuCase{"wrenched out by its second segment", {-1.8f, 0}, 0.0f, true, true}),
                         [](const auto& param) { return CaseName(param.param.label); });

struct MadeCase {
    const char* label;
    bool duringPlay;
};

void PrintTo(const MadeCase& c, std::ostream* os) { *os << c.label; }

class NunchakuMade : public ContentWeapons, public ::testing::WithParamInterface<MadeCase> {};

TEST_P(NunchakuMade, HangsTogetherOnItsChainAndWearsItsKindsColours) {
    GameObject* made = nullptr;
    Begin();
    if (!GetParam().duringPlay) made = fs::MakeWeapon("nunchaku", "Nunchaku", {0, 0});
    End();
    if (GetParam().duringPlay) made = fs::MakeWeapon("nunchaku", "Nunchaku", {0, 0});
    Step();
    StickWeaponScript& first = Script(made);
    ASSERT_TRUE(first.stickChil);
    StickWeaponScript& second = *first.stickChil;
    const WeaponKind& kind = *FindWeaponKind("nunchaku");

    FixedJoint2D* chain = second.GetComponent<FixedJoint2D>();
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->enabled());
    EXPECT_EQ(chain->connectedBody(), first.rigidBody.get());
    EXPECT_FLOAT_EQ(chain->frequency(), kind.chainFrequency);
    EXPECT_FALSE(std::isfinite(chain->breakForce())) << "the chain is not the grip: it never snaps";
    for (StickWeaponScript* s : {&first, &second}) {
        ASSERT_FALSE(s->sprs.empty());
        for (const Ref<SpriteRenderer>& r : s->sprs) {
            const bool block = r->gameObject().CompareTag(names::Outline);
            EXPECT_EQ(Color32(r->color), Color32(block ? kind.colorBlock : kind.colorNormal)) << s->name();
        }
    }

    // A knock on the first segment: the second swings along behind it.
    first.rigidBody->AddForce({0, 20}, ForceMode2D::Impulse);
    Step(25);
    // The point where the second grip should hang, in the first segment's own frame so that its
    // turning is allowed for: with a body 0.6 long and a gap of 0.16 it lies 0.76 along. The chain
    // is a spring, so the second segment may lag, and 0.3 is the slack allowed.
    const Vector2 end = first.transform().TransformPoint({kind.body.to - kind.body.from + kind.chainGap, 0, 0});
    EXPECT_LT(Vector2::Distance(At(second), end), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Weapons, NunchakuMade,
                         ::testing::Values(MadeCase{"made with the scene", false}, MadeCase{"made during play", true}),
                         [](const auto& param) { return CaseName(param.param.label); });

// ---- two blades meeting ------------------------------------------------------------------------

TEST_F(ContentWeapons, SwordsMeetingEdgeToEdgeBothRecoil) {
    Begin();
    Fighter player = MakeFighter("P", true, {-2.4f, 0});
    Fighter enemy = MakeFighter("E", false, {2.4f, 0});
    // Turned by 45 and -45, the hands hold their swords at -45 and -135 in the world, as a sword
    // hangs at -90 in the hand: one points down and right, the other down and left, and they cross
    // as the hands approach.
    PickUpWeapon& playerHand = MakeHand(player, "HandP", {-2.4f, 0}, false, RigidbodyType2D::Kinematic, 45.0f);
    PickUpWeapon& enemyHand = MakeHand(enemy, "HandE", {2.4f, 0}, true, RigidbodyType2D::Kinematic, -45.0f);
    StickWeaponScript& a = Script(fs::MakeWeapon("sword", "SwordP", {-2.9f, 0}));
    StickWeaponScript& b = Script(fs::MakeWeapon("sword", "SwordE", {1.9f, 0}));
    End();
    ASSERT_TRUE(a.used && b.used);
    // The hands close in slowly, the blades crossed: the edges, standing proud of the blades, meet first.
    playerHand.GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
    enemyHand.GetComponent<Rigidbody2D>()->SetVelocity({-1, 0});
    const Collider2D& edgeA = *a.hitZone->GetComponent<Collider2D>();
    const Collider2D& edgeB = *b.hitZone->GetComponent<Collider2D>();
    int frames = 0;
    // The limit of 60 frames turns blades that do not meet into a failure below, not an endless
    // loop.
    while (!edgeA.IsTouching(edgeB) && frames < 60) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(edgeA.IsTouching(edgeB));
    // The loop stops on the first frame of contact; one more step gives both scripts time to act
    // on it.
    Step();
    EXPECT_TRUE(a.recoilCooldown);
    EXPECT_TRUE(b.recoilCooldown);
}

// ---- the turn in the hand -----------------------------------------------------------------------

struct TurnCase {
    const char* label;
    const char* kind;
    bool isLeft;
    float rotation;  // local, in the hand
    float signX, signY;  // of the local scale
    float fighterScale;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.label; }

class Turn : public ContentWeapons, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, AWeaponSitsInTheHandAsItsKindAndTheHandAsk) {
    const TurnCase& c = GetParam();
    Begin();
    Fighter f = MakeFighter("P", true, {0, 0});
    f.root->transform().SetLocalScale({c.fighterScale, c.fighterScale, 1});
    PickUpWeapon& hand = MakeHand(f, "Hand", {0, 0}, c.isLeft, RigidbodyType2D::Kinematic);
    // The start shrinks with the fighter: at scale 0.46 the grip lies at -0.23, the rim of the
    // shrunken hand, instead of at -0.5.
    StickWeaponScript& w = Script(fs::MakeWeapon(c.kind, c.kind, {-0.5f * c.fighterScale, 0}));
    End();
    ASSERT_TRUE(w.used);
    ASSERT_EQ(w.transform().parent(), &hand.transform());
    auto check = [&](const char* when) {
        const Vector3 s = w.transform().localScale();
        EXPECT_NEAR(Mathf::DeltaAngle(w.transform().localRotation(), c.rotation), 0.0f, 0.5f) << when;
        EXPECT_EQ(std::copysign(1.0f, s.x), c.signX) << when;
        EXPECT_EQ(std::copysign(1.0f, s.y), c.signY) << when;
        // Only the signs are the hand's: the weapon keeps its own size whatever the fighter's.
        const Vector3 world = w.transform().lossyScale();
        // In the case with scale 0.46 the local scale has to be about 2.17 in size, as 0.46 times
        // 2.17 is 1; that is why the local scale above is judged by its signs alone.
        EXPECT_NEAR(std::fabs(world.x), 1.0f, 1e-4f) << when;
        EXPECT_NEAR(std::fabs(world.y), 1.0f, 1e-4f) << when;
    };
    check("as it is taken");
    Step(20);
    check("held a while");
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, Turn,
    ::testing::Values(TurnCase{"a dagger in a left hand points straight on", "dagger", true, 0, 1, 1, 1},
                      TurnCase{"a dagger in a right hand turns about", "dagger", false, 180, 1, 1, 1},
                      TurnCase{"a baton in a left hand turns and flips both ways", "baton", true, 180, -1, -1, 1},
                      TurnCase{"a baton in a right hand turns and flips along", "baton", false, 180, -1, 1, 1},
                      TurnCase{"a sword hangs down from a right hand", "sword", false, -90, 1, 1, 1},
                      TurnCase{"a sword hangs down from a left hand", "sword", true, -90, 1, 1, 1},
                      TurnCase{"a baton keeps its size in a small fighter's hand", "baton", true, 180, -1, -1, 0.46f}),
    [](const auto& param) { return CaseName(param.param.label); });

// ---- a fighter of fighters.json -----------------------------------------------------------------

TEST_F(ContentWeapons, AFightersArmsGripAndItsMainHandTakesTheWeaponLaidOnIt) {
    std::string error;
    ASSERT_TRUE(LoadFightersData(FLAILSTICK_CONTENT_DIR "/data/fighters.json", error)) << error;
    RegisterFighterTemplates();
    Begin();
    GameObject* fighter = fs::MakeFighter(*FindFighterKind("hero"), "P", {0, 0});
    ASSERT_NE(fighter, nullptr);
    StickWeaponScript& w = Script(ArmFighter("P", "sword"));
    End();
    Transform* main = fighter->transform().Find(names::LimbMain);
    Transform* dual = fighter->transform().Find(names::LimbDual);
    ASSERT_TRUE(main && dual);
    PickUpWeapon* mainGrip = main->gameObject().GetComponent<PickUpWeapon>();
    PickUpWeapon* dualGrip = dual->gameObject().GetComponent<PickUpWeapon>();
    ASSERT_TRUE(mainGrip && dualGrip);
    EXPECT_FALSE(mainGrip->isLeft);
    EXPECT_TRUE(dualGrip->isLeft);
    for (PickUpWeapon* g : {mainGrip, dualGrip}) {
        ASSERT_NE(g->pointWeapon.get(), nullptr);
        EXPECT_EQ(g->pointWeapon->name(), wn::WeaponPoint);
        EXPECT_EQ(g->pointWeapon->transform().parent(), &g->transform());
        EXPECT_EQ(g->gameObject().GetComponent<BodyScript>()->grip.get(), g) << "the part knows its grip";
    }

    Step(5);
    EXPECT_TRUE(mainGrip->picked);
    EXPECT_EQ(mainGrip->heldWeapon.get(), &w);
    EXPECT_FALSE(dualGrip->picked);
    EXPECT_TRUE(w.used);
    EXPECT_TRUE(w.ofPlayer);
    EXPECT_EQ(w.gameObject().layer(), kPlayerWeapon);
    EXPECT_EQ(w.transform().parent(), main);
    EXPECT_NEAR(Vector2::Distance(w.transform().position(), mainGrip->pointWeapon->transform().position()), 0.0f, 0.3f)
        << "the weapon sits where the fist hangs";
}

TEST_F(ContentWeapons, AFistTakesAWeaponForTheArmItHangsFrom) {
    std::string error;
    ASSERT_TRUE(LoadFightersData(FLAILSTICK_CONTENT_DIR "/data/fighters.json", error)) << error;
    RegisterFighterTemplates();
    Begin();
    GameObject* fighter = fs::MakeFighter(*FindFighterKind("hero"), "P", {0, 0});
    ASSERT_NE(fighter, nullptr);
    // Made 40 units away, out of reach of both hands, so that nothing has taken it before it is
    // laid on the fist.
    StickWeaponScript& w = Script(fs::MakeWeapon("sword", "Sword", {40, 0}));
    End();
    Transform* forearm = fighter->transform().Find(names::LimbMainLower);
    ASSERT_NE(forearm, nullptr);
    PickUpWeapon* grip = fighter->transform().Find(names::LimbMain)->gameObject().GetComponent<PickUpWeapon>();
    ASSERT_NE(grip, nullptr);

    // Laid out from the fist, away from the body: it crosses the forearm and nothing else.
    const Vector3 fist = forearm->Find(names::TipPoint)->position();
    w.transform().SetPositionAndRotation({fist.x, fist.y, 0}, 0.0f);
    Step();
    const Collider2D& blade = *w.GetComponent<Collider2D>();
    // The contact belongs to the forearm's collider, yet the grip on the limb above must take the
    // weapon, and the weapon ends up parented to that limb and not to the forearm. If the grip
    // answered to its own collider alone, a fist could not pick anything up.
    EXPECT_TRUE(forearm->gameObject().GetComponent<Collider2D>()->IsTouching(blade));
    EXPECT_FALSE(grip->GetComponent<Collider2D>()->IsTouching(blade)) << "the arm itself never met it";
    EXPECT_TRUE(grip->picked);
    EXPECT_EQ(grip->heldWeapon.get(), &w);
    EXPECT_EQ(w.transform().parent(), &grip->transform());
}

}  // namespace
}  // namespace fs::test
