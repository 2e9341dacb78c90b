// Firearms on hand-built fighters: the drawn interval and the timed shot, the machine pistol's
// burst, a weapon lying free, an empty pool, bullets against body parts and the arena's edge; and
// the two contact components of the arena's hazards.
#include "weapon_fixture.hpp"

#include <functional>
#include <vector>

#include "game/state/pref_keys.hpp"
#include "game/weapons/bullet_pooling_manager.hpp"
#include "game/weapons/hazards.hpp"
#include "game/weapons/pistol_weapon_script.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/store/preferences.hpp"

namespace fs::test {
namespace {

// Runs guns, bullets and hazards frame by frame on rigs built in code, with no scene loaded. A
// test builds its objects between Begin and End, arms the hand or fires the pool, steps a number
// of frames, then reads flags, velocities and damage. Events are counted by static counters on the
// components, which outlive a single test, so the tests compare against a value taken beforehand.
// A frame is 0.02 s, and the frame counts below are chosen from that.
constexpr int kPlayerBullet = 21, kEnemyBullet = 22, kBulletStop = 23;

class FirearmTest : public WeaponTest {
protected:
    // Layers, collision pairs and the bullet template are set up here, ahead of any pool a test
    // builds.
    FirearmTest() {
        LayerMask::Register(kPlayerBullet, wn::PlayerBullet);
        LayerMask::Register(kEnemyBullet, wn::EnemyBullet);
        LayerMask::Register(kBulletStop, wn::BulletStop);
        // As settings.json has it: a side's bullets meet the other side's bodies and the arena's stop.
        for (int layer = 0; layer < 32; ++layer) {
            // Each side's bullets keep two layers to collide with. The bullet layers are ignored
            // too, so bullets pass through one another.
            if (layer != kEnemy && layer != kBulletStop) Physics2D::IgnoreLayerCollision(kPlayerBullet, layer);
            if (layer != kPlayer && layer != kBulletStop) Physics2D::IgnoreLayerCollision(kEnemyBullet, layer);
        }
        Templates::Register(wn::Bullet, [](Transform* parent) -> GameObject& {
            GameObject& go = GameObject::Create(wn::Bullet, parent);
            go.SetTag(names::HitZoneActive);
            go.AddComponent<AttackTypeTag>().typeAttack = TYPE_ATTACK::BULLET;
            Rigidbody2D& body = go.AddComponent<Rigidbody2D>();
            body.SetGravityScale(0);
            body.SetMass(0.02f);
            go.AddComponent<BoxCollider2D>(Vector2{0.4f, 0.1f});
            // At 20 units a second a bullet covers 0.4 units a frame, which is what the step
            // counts in the bullet tests rest on.
            go.AddComponent<BulletPistol>().moveSpeed = 20.0f;
            return go;
        });
    }

    // Call it between Begin and End, so that the size and the audio source are set before the pool
    // starts.
    BulletPoolingManager& MakePool(int size) {
        GameObject& go = GameObject::Create("BulletPoolingManager");
        BulletPoolingManager& pool = go.AddComponent<BulletPoolingManager>();
        pool.numberBullet = size;
        AudioSource& source = go.AddComponent<AudioSource>();
        source.clip = AudioClip::Named("shot");
        pool.ad = source;
        return pool;
    }

    // A stick with a gun's parts: the muzzle at its end, aiming along +x, the recoil point behind.
    PistolWeaponScript& MakeGun(const std::string& name, Vector2 at, bool mac10 = false) {
        StickWeaponScript& stick = MakeWeapon(name, at, 0.0f, {1.0f});
        GameObject& go = stick.gameObject();
        auto child = [&go](const char* n, Vector2 local) -> GameObject& {
            GameObject& c = GameObject::Create(n, &go.transform());
            c.transform().SetLocalPosition({local.x, local.y, 0});
            return c;
        };
        PistolWeaponScript& gun = go.AddComponent<PistolWeaponScript>();
        gun.MAC10 = mac10;
        gun.Stick = stick;
        // From posStart to posEnd is (0.9, 0) in the gun's own space, which gives the aim along
        // +x.
        gun.posStart = child("posStart", {1.1f, 0});
        gun.posEnd = child("posEnd", {2.0f, 0});
        gun.posDirectionAdForce = child("posDirectionAdForce", {-0.5f, 0.3f});
        gun.sprMuzz = child(wn::Muzzle, {1.2f, 0}).AddComponent<SpriteRenderer>();
        return gun;
    }

    // Plain pointers into the runtime's objects; the rig owns none of them.
    struct Rig {
        BulletPoolingManager* pool;
        PickUpWeapon* hand;
        PistolWeaponScript* gun;
    };
    // The player's kinematic hand, a gun lying far off, and a pool. Held at once unless `hold` is off.
    Rig MakeRig(int poolSize, bool mac10, bool hold = true) {
        Begin();
        Fighter f = MakeFighter("P", true, {0, 0});
        // The gun lies 20 units up, out of the hand's reach, so it is held only when Arm puts it
        // there. The braces also fix the order of creation: pool, hand, gun.
        Rig r{&MakePool(poolSize), &MakeHand(f, "Hand", {0, 0}, false, RigidbodyType2D::Kinematic), &MakeGun("Gun", {0, 20}, mac10)};
        End();
        if (hold) Arm(*r.hand, *r.gun->Stick);
        return r;
    }

    double Now() const { return Time::timeAsDouble; }
};

// Every frame until `frames` have run: when each shot began and when each bullet left.
struct ShotLog {
    // Times are read after the step in which a counter moved, so they are exact to one frame.
    std::vector<double> shots, bullets;
};

ShotLog Watch(FirearmTest& t, int frames, const std::function<void()>& step) {
    ShotLog log;
    // Counting starts from the totals at entry, so earlier shots stay out of the log. A step that
    // raises a counter by two would add two entries with the same time.
    long long shots = PistolWeaponScript::shots, launched = BulletPoolingManager::launched;
    for (int i = 0; i < frames; ++i) {
        step();
        for (; shots < PistolWeaponScript::shots; ++shots) log.shots.push_back(Time::timeAsDouble);
        for (; launched < BulletPoolingManager::launched; ++launched) log.bullets.push_back(Time::timeAsDouble);
    }
    (void)t;
    return log;
}

TEST_F(FirearmTest, TheFirstShotComesAtTheDrawnIntervalAndItsBulletNineTenthsOfASecondAndAFrameLater) {
    Rig r = MakeRig(5, false);
    const float interval = r.gun->fireInterval;
    EXPECT_GE(interval, 1.2f);
    EXPECT_LE(interval, 1.6f);
    const double heldAt = Now();
    const double dt = d.frameSeconds();
    // 140 frames are 2.8 s: the longest interval of 1.6 s and the 0.92 s to the bullet fit with
    // room to spare.
    const ShotLog log = Watch(*this, 140, [this] { Step(); });
    ASSERT_GE(log.shots.size(), 1u);
    ASSERT_GE(log.bullets.size(), 1u);
    // The timer counts from the frame of the grip, and the shot starts on the first frame past the interval.
    const double held = log.shots[0] - heldAt + dt;
    // With an interval of 1.3 s, for example, the shot must come after more than 1.3 s and at most
    // 1.32 s; the 1e-6 allows for rounding.
    EXPECT_GT(held, interval);
    EXPECT_LE(held, interval + dt + 1e-6);
    // 0.8 s, the end of that frame, then 0.1 s counted from the next frame: the bullet leaves 0.9 s
    // and one frame after the trigger.
    const double flight = log.bullets[0] - log.shots[0];
    EXPECT_NEAR(flight, 0.9 + dt, 1e-6);
    EXPECT_FLOAT_EQ(r.gun->fireInterval, interval) << "drawn once";
}

TEST_F(FirearmTest, AMachinePistolFiresThreeBulletsATenthOfASecondApart) {
    Rig r = MakeRig(6, true);
    r.gun->fireInterval = 1.6f;
    // 2.9 s leaves room for the trigger just after 1.6 s and for its burst, yet stops short of a
    // second interval at 3.2 s.
    const ShotLog log = Watch(*this, 145, [this] { Step(); });  // one trigger, and its whole burst
    ASSERT_EQ(log.shots.size(), 1u);
    ASSERT_EQ(log.bullets.size(), 3u);
    EXPECT_NEAR(log.bullets[1] - log.bullets[0], 0.1, 1e-6);
    EXPECT_NEAR(log.bullets[2] - log.bullets[1], 0.1, 1e-6);
    // The pool holds six, so it does not limit the burst, and nothing in this rig stops a bullet
    // once it flies.
    EXPECT_EQ(r.pool->InFlight(), 3);
}

TEST_F(FirearmTest, AGunLyingFreeNeverFiresAndItsTimerWaitsForTheNextHand) {
    Rig r = MakeRig(5, false, false);
    r.gun->fireInterval = 1.4f;
    // 5 s is more than three intervals of 1.4 s, so a timer that ran while the gun lay free would
    // show.
    Step(250);
    EXPECT_EQ(r.gun->fireTimer, 0.0f);
    const long long before = PistolWeaponScript::shots;
    Arm(*r.hand, *r.gun->Stick);
    Step(75);  // held 1.5 s
    EXPECT_EQ(PistolWeaponScript::shots - before, 1);
    Step(10);
    r.gun->Stick->Release();
    const float stopped = r.gun->fireTimer;
    Step(200);
    // Letting go stops the timer where it stands; 4 s more neither advance nor clear it.
    EXPECT_FLOAT_EQ(r.gun->fireTimer, stopped);
    EXPECT_EQ(PistolWeaponScript::shots - before, 1);
}

TEST_F(FirearmTest, AnEmptyPoolFiresNothingButTheShotStillKicksFlashesAndSounds) {
    Rig r = MakeRig(3, true);
    r.gun->fireInterval = 1.25f;
    // 2.8 s cover the interval of 1.25 s and the whole burst of three, which empties a pool of
    // three.
    Step(140);  // the first burst: every bullet of the pool is in the air
    ASSERT_EQ(r.pool->InFlight(), 3);
    // Taken once the pool is empty, so that any later launch would show as a difference.
    const long long launched = BulletPoolingManager::launched;
    BodyScript* hand = r.hand->GetComponent<BodyScript>();
    // Wait for the next trigger, then follow the sequence step by step.
    const long long shots = PistolWeaponScript::shots;
    while (PistolWeaponScript::shots == shots) Step();
    // Read in the very frame of the trigger, when the recoil has begun but the flash has not.
    EXPECT_TRUE(hand->forceLock()) << "the light recoil pushed the hand";
    EXPECT_FALSE(r.gun->sprMuzz->enabled());
    Step(40);  // 0.8 s: the strong recoil and the flash
    EXPECT_TRUE(hand->forceLock());
    EXPECT_TRUE(r.gun->sprMuzz->enabled());
    // The sound comes a frame after the flash, hence the single extra step.
    Step(1);
    EXPECT_TRUE(r.pool->ad->isPlaying()) << "the shot sounds";
    // Half a second outlasts the burst, whose bullets are a tenth of a second apart.
    Step(25);
    EXPECT_EQ(BulletPoolingManager::launched, launched) << "no bullet left to fire";
    EXPECT_FALSE(r.gun->sprMuzz->enabled()) << "the flash ends with the burst";
}

TEST_F(FirearmTest, ABulletEndsAtTheArenaEdgeAndIsReusedByTheNextShot) {
    Begin();
    BulletPoolingManager& pool = MakePool(2);
    GameObject& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({5, 0, 0});
    wall.SetLayer(kBulletStop);
    wall.SetTag(wn::Boundary);
    // As a trigger the wall reports the bullet without pushing it back.
    wall.AddComponent<BoxCollider2D>(Vector2{1, 10}).SetIsTrigger(true);
    End();
    pool.Fire({0, 0}, {1, 0}, true);
    GameObject* first = pool.bullets[0].get();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(pool.bulletScripts[0]->flying);
    EXPECT_EQ(first->layer(), kPlayerBullet);
    // The wall's near face is at x = 4.5 and 20 frames carry a bullet up to 8 units, so it must
    // have met the wall by now.
    Step(20);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(pool.bulletScripts[0]->flying);
    // Both bullets are free here, so taking slot 0 shows that the pool looks from the front. The
    // layer is set at each shot: the same object now flies for the enemy.
    pool.Fire({0, 1}, {0, -1}, false);
    EXPECT_TRUE(first->activeSelf()) << "the first of the pool again";
    EXPECT_EQ(first->layer(), kEnemyBullet);
    EXPECT_NEAR(first->transform().rotation(), -90.0f, 1e-3f);
}

// A hit is expected exactly when the shooter and the target are on different sides.
struct SideCase {
    const char* label;
    bool firedByPlayer;
    bool targetIsPlayer;
    bool hits;
};
// GoogleTest finds this overload by argument type and prints the label in place of the raw bytes
// of the struct.
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.label; }

class BulletSides : public FirearmTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(BulletSides, ABulletPassesThroughItsOwnSideAndIsSpentOnTheOther) {
    const SideCase& c = GetParam();
    Begin();
    BulletPoolingManager& pool = MakePool(1);
    Fighter f = MakeFighter("F", c.targetIsPlayer, {3, 0});
    MakePart(f, "Chest", {3, 0}, "Body");
    End();
    // Both sides' counts are added up, so a bullet spent on the wrong side would be noticed as
    // well.
    const long long spent = BulletPistol::spentOnPlayer + BulletPistol::spentOnEnemies;
    const long long toPlayer = BulletPistol::damageToPlayer;
    pool.Fire({0, 0}, {1, 0}, c.firedByPlayer);
    // 15 frames are up to 6 units of flight, twice the distance to the target, so a bullet that
    // passes through has had time to do it.
    Step(15);
    EXPECT_EQ(f.health->dame, c.hits ? 1 : 0);
    EXPECT_EQ(pool.bullets[0]->activeSelf(), !c.hits);
    EXPECT_EQ(BulletPistol::spentOnPlayer + BulletPistol::spentOnEnemies - spent, c.hits ? 1 : 0);
    EXPECT_EQ(BulletPistol::damageToPlayer - toPlayer, c.hits && c.targetIsPlayer ? 1 : 0);
}

// The four pairs of shooter and target. CaseName makes test names of the labels, since GoogleTest
// accepts no spaces in them.
INSTANTIATE_TEST_SUITE_P(Sides, BulletSides,
                         ::testing::Values(SideCase{"enemy bullet on the player", false, true, true},
                                           SideCase{"player bullet on an enemy", true, false, true},
                                           SideCase{"enemy bullet through an enemy", false, false, false},
                                           SideCase{"player bullet through the player", true, true, false}),
                         [](const auto& test) { return CaseName(test.param.label); });

struct StrikeCase {
    const char* label;
    TYPE_ATTACK type;
    bool spent;
};
void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.label; }

class HitZoneStrike : public FirearmTest, public ::testing::WithParamInterface<StrikeCase> {};

// The zone is built by hand instead of coming from the pool, so that the attack type is the one
// difference between the cases. Both do one point of damage; what differs is whether the zone is
// still active.
TEST_P(HitZoneStrike, ABulletIsSpentOnTheBodyPartItHitsWhileABladeStays) {
    const StrikeCase& c = GetParam();
    Begin();
    Fighter f = MakeFighter("E", false, {3, 0});
    MakePart(f, "Chest", {3, 0}, "Body");
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({1.5f, 0, 0});
    zone.SetTag(names::HitZoneActive);
    zone.AddComponent<AttackTypeTag>().typeAttack = c.type;
    Rigidbody2D& body = zone.AddComponent<Rigidbody2D>();
    zone.AddComponent<BoxCollider2D>(Vector2{0.4f, 0.2f});
    End();
    // 15 units a second for 10 frames is 3 units, enough to reach the chest from 1.5 away.
    body.SetVelocity({15, 0});
    Step(10);
    EXPECT_EQ(f.health->dame, 1);
    EXPECT_EQ(zone.activeSelf(), !c.spent);
}

INSTANTIATE_TEST_SUITE_P(Zones, HitZoneStrike,
                         ::testing::Values(StrikeCase{"bullet", TYPE_ATTACK::BULLET, true}, StrikeCase{"sword", TYPE_ATTACK::SWORD, false}),
                         [](const auto& test) { return CaseName(test.param.label); });

// ---- hazards ------------------------------------------------------------------------------------

class HazardTest : public FirearmTest {
protected:
    // A free round weight and a still post, both circles; `touching` puts them in contact.
    void MakePair(bool touching, const char* postTag = "Body") {
        Begin();
        GameObject& w = GameObject::Create("Weight");
        w.AddComponent<Rigidbody2D>().SetGravityScale(0);
        w.AddComponent<CircleCollider2D>(0.5f);
        push = &w.AddComponent<ContactPush>();
        push->nameTag = "Body";
        push->power = 0.0f;  // the real contact of the first step pushes with nothing
        post = &GameObject::Create("Post");
        post->SetTag(postTag);
        // At (0.6, 0.6) the centres are about 0.85 apart, less than the two radii of 0.5 together,
        // so the circles overlap. At (3, 3) they are about 4.2 apart.
        post->transform().SetPosition({touching ? 0.6f : 3.0f, touching ? 0.6f : 3.0f, 0});
        post->AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
        End();
    }
    // Both are null until MakePair has run; the runtime owns the objects.
    ContactPush* push = nullptr;
    GameObject* post = nullptr;
};

struct PushCase {
    const char* label;
    bool touching;
    const char* tag;
    bool pushes;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.label; }

class ContactPushing : public HazardTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ContactPushing, OnlyATouchOfTheChosenTagDrivesTheBodyTowardsTheOthersCentre) {
    const PushCase& c = GetParam();
    MakePair(c.touching, c.tag);
    // The contact as the physics would report it, with no other force in play.
    Collider2D& own = *push->GetComponent<Collider2D>();
    // The post gets its circle only now, and the next step lets the physics see the pair before
    // the contact is built by hand.
    Collider2D& other = post->AddComponent<CircleCollider2D>(0.5f);
    Step();
    const Collision2D contact(own, other);
    // Checks the setup itself: without this, a pair that failed to touch could pass for a push
    // rightly refused.
    ASSERT_EQ(contact.contactCount() > 0, c.touching);
    Rigidbody2D& body = *push->ownBody;
    // Clears whatever speed the overlap gave the body in the step before, so that the push alone
    // is measured.
    body.SetVelocity({});
    push->power = 2000.0f;
    // Keeps the solver from separating the circles and from reporting the contact again, which
    // would blur both the speed and the count.
    Physics2D::IgnoreCollision(own, other, true);
    const long long before = ContactPush::pushes;
    push->OnCollisionEnter2D(contact);
    // The handler's force becomes velocity in this step.
    Step();
    EXPECT_EQ(ContactPush::pushes - before, c.pushes ? 1 : 0);
    if (!c.pushes) {
        // With no push there is no direction to compare, so the case ends here.
        EXPECT_LT(body.velocity().magnitude(), 1e-4f);
        return;
    }
    // The push runs from the contact point to the post's centre, here up and to the right at 45
    // degrees.
    const Vector2 towards = (Vector2(post->transform().position()) - contact.GetContact(0).point).normalized();
    EXPECT_GT(Vector2::Dot(body.velocity().normalized(), towards), 0.999f);
    // A force acting for one frame gives F / m × dt, here 2000 × 0.02 = 40 divided by the mass.
    EXPECT_NEAR(body.velocity().magnitude(), 2000.0f / body.mass() * d.frameSeconds(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Contacts, ContactPushing,
                         ::testing::Values(PushCase{"touch of the tag", true, "Body", true}, PushCase{"touch of another tag", true, "Head", false},
                                           PushCase{"no contact point", false, "Body", false}),
                         [](const auto& test) { return CaseName(test.param.label); });

TEST_F(HazardTest, ACollisionSoundNeverPlaysOverItself) {
    // Set before the build, because the source's mute follows the preference when the component
    // starts.
    Preferences::SetInt(PrefKeys::Sound, 1);
    Begin();
    GameObject& block = GameObject::Create("Block");
    block.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Static);
    block.AddComponent<BoxCollider2D>(Vector2{4, 1});
    AudioSource& source = block.AddComponent<AudioSource>();
    source.clip = AudioClip::Named("crack");
    CollisionSound& sound = block.AddComponent<CollisionSound>();
    sound.ads = source;
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < 3; ++i) {
        GameObject& ball = GameObject::Create("Ball");
        // The bottoms of the balls start 0.3, 0.6 and 0.9 above the block's top. At 20 units a
        // second they land after about 0.015, 0.03 and 0.045 s, so the contacts come one after
        // another.
        ball.transform().SetPosition({-1.0f + static_cast<float>(i), 1.0f + 0.3f * static_cast<float>(i), 0});
        balls.push_back(&ball.AddComponent<Rigidbody2D>());
        balls.back()->SetGravityScale(0);
        ball.AddComponent<CircleCollider2D>(0.2f);
    }
    End();
    EXPECT_FALSE(source.mute);
    const long long before = CollisionSound::played;
    for (Rigidbody2D* b : balls) b->SetVelocity({0, -20});
    Step(8);  // three contacts within a tenth of a second, while the first sound is still on
    EXPECT_EQ(CollisionSound::played - before, 1);
    EXPECT_TRUE(source.isPlaying());
    // Waits out the clip; the two extra frames make up for the fraction lost in the cast.
    Step(static_cast<int>(source.clip->length() / d.frameSeconds()) + 2);
    EXPECT_FALSE(source.isPlaying());
    // The first ball is put back above the block with a fresh speed, since its first contact has
    // changed both.
    balls[0]->transform().SetPosition({-1, 1.5f, 0});
    balls[0]->SetVelocity({0, -20});
    Step(8);
    EXPECT_EQ(CollisionSound::played - before, 2) << "once quiet, the next contact sounds again";
}

TEST_F(HazardTest, WithTheSoundPreferenceOffShotsAndCollisionsAreMuted) {
    for (int sound : {0, 1}) {
        // The preference is written before each build, and each pass makes new objects, so that
        // both values are met at start.
        Preferences::SetInt(PrefKeys::Sound, sound);
        Begin();
        BulletPoolingManager& pool = MakePool(1);
        GameObject& block = GameObject::Create("Block");
        AudioSource& source = block.AddComponent<AudioSource>();
        block.AddComponent<CollisionSound>().ads = source;
        End();
        EXPECT_EQ(pool.ad->mute, sound != 1) << sound;
        EXPECT_EQ(source.mute, sound != 1) << sound;
        // Removes this pass's objects, with a step to carry it out, so that the next pass begins
        // without them.
        Destroy(pool.gameObject(), 0.0f);
        Destroy(block, 0.0f);
        Step();
    }
}

}  // namespace
}  // namespace fs::test
