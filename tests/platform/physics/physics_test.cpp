#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/physics.hpp"

namespace {

using fs::GameObject;
using fs::Vector2;

// Counts every contact hook it hears and remembers the last one.
struct Recorder : fs::Component {
    int enter = 0, stay = 0, exit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int breaks = 0;
    const fs::Collider2D* other = nullptr;
    const fs::Collider2D* own = nullptr;
    GameObject* otherObject = nullptr;
    fs::Rigidbody2D* otherBody = nullptr;
    int contacts = 0;
    Vector2 normal, point;

    void Note(const fs::Collision2D& c) {
        other = c.collider();
        own = c.otherCollider();
        otherObject = &c.gameObject();
        otherBody = c.rigidbody();
        contacts = c.contactCount();
        if (contacts > 0) {
            normal = c.GetContact(0).normal;
            point = c.GetContact(0).point;
        }
    }
    void OnCollisionEnter2D(const fs::Collision2D& c) override { ++enter, Note(c); }
    void OnCollisionStay2D(const fs::Collision2D& c) override { ++stay, Note(c); }
    void OnCollisionExit2D(const fs::Collision2D& c) override { ++exit, Note(c); }
    void OnTriggerEnter2D(fs::Collider2D& o) override { ++triggerEnter, other = &o; }
    void OnTriggerStay2D(fs::Collider2D& o) override { ++triggerStay, other = &o; }
    void OnTriggerExit2D(fs::Collider2D& o) override { ++triggerExit, other = &o; }
    void OnJointBreak2D() override { ++breaks; }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        auto clock = std::make_unique<fs::ManualClock>();
        clock_ = clock.get();
        runtime_ = std::make_unique<fs::Runtime>(std::move(clock), fs::RuntimeOptions{.seed = 1});
        physics_ = &runtime_->AddSystem<fs::PhysicsSystem>();
    }

    // One frame holding exactly one fixed step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock_->Advance(fs::Time::fixedDeltaTime);
            runtime_->Frame();
        }
    }

    static GameObject& Object(const char* name, Vector2 position, fs::Transform* parent = nullptr) {
        GameObject& o = GameObject::Create(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
    // A wide static floor whose top is at y = 0.
    static GameObject& Ground(int layer = 0) {
        GameObject& g = Object("Ground", {0, -0.5f});
        g.SetLayer(layer);
        g.AddComponent<fs::BoxCollider2D>(Vector2{40, 1});
        return g;
    }
    static GameObject& Crate(Vector2 position, int layer = 0) {
        GameObject& o = Object("Crate", position);
        o.SetLayer(layer);
        o.AddComponent<fs::Rigidbody2D>();
        o.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});
        return o;
    }

    fs::ManualClock* clock_ = nullptr;
    std::unique_ptr<fs::Runtime> runtime_;
    fs::PhysicsSystem* physics_ = nullptr;
};

// ---- bodies -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, FreeFallFollowsGravityTimesScale) {
    struct Case {
        float gravityScale;
    };
    const Case cases[] = {{1.0f}, {0.5f}, {-1.0f}, {2.0f}};
    const float g = 9.81f, dt = fs::Time::fixedDeltaTime;
    const int steps = 50;
    std::vector<fs::Rigidbody2D*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject& o = Object("Faller", {static_cast<float>(i) * 3.0f, 0});
        auto& rb = o.AddComponent<fs::Rigidbody2D>();
        rb.SetGravityScale(cases[i].gravityScale);
        o.AddComponent<fs::CircleCollider2D>(0.5f);
        bodies.push_back(&rb);
    }
    Step(steps);
    const float t = steps * dt;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].gravityScale);
        float a = -g * cases[i].gravityScale;
        float expected = 0.5f * a * t * t;
        // A step integrator lands within one step's worth of travel of the exact curve.
        EXPECT_NEAR(bodies[i]->position().y, expected, std::fabs(a) * dt * t);
        EXPECT_NEAR(bodies[i]->velocity().y, a * t, 1e-3f);
        EXPECT_FLOAT_EQ(bodies[i]->transform().position().y, bodies[i]->position().y);
        if (cases[i].gravityScale < 0) {
            EXPECT_GT(bodies[i]->position().y, 1.0f);
        }
    }
}

TEST_F(PhysicsTest, ForcesImpulsesMassAndInertia) {
    fs::Physics2D::SetGravity({0, 0});
    GameObject& o = Object("Body", {0, 0});
    auto& rb = o.AddComponent<fs::Rigidbody2D>();
    auto& box = o.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});
    box.SetOffset({0.5f, 0});  // centre of mass off the origin
    rb.SetMass(2.0f);
    rb.SetInertia(0.31f);
    EXPECT_FLOAT_EQ(rb.mass(), 2.0f);
    EXPECT_NEAR(rb.inertia(), 0.31f, 1e-5f);
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0.5f, 1e-5f);

    rb.AddForce({4, 0}, fs::ForceMode2D::Impulse);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
    rb.AddTorque(0.31f, fs::ForceMode2D::Impulse);
    EXPECT_NEAR(rb.angularVelocity(), fs::Mathf::Rad2Deg, 1e-2f);

    // A force acts over one step only: dv = F dt / m.
    rb.SetVelocity({0, 0});
    rb.SetAngularVelocity(0);
    rb.AddForce({0, 10});
    Step();
    EXPECT_NEAR(rb.velocity().y, 10.0f * fs::Time::fixedDeltaTime / 2.0f, 1e-4f);
    Step();
    EXPECT_NEAR(rb.velocity().y, 10.0f * fs::Time::fixedDeltaTime / 2.0f, 1e-4f);

    // Pushing above the centre of mass to the right turns the body clockwise.
    rb.AddForceAtPosition({5, 0}, rb.worldCenterOfMass() + Vector2{0, 1});
    Step();
    EXPECT_LT(rb.angularVelocity(), -1.0f);
}

TEST_F(PhysicsTest, MoveRotationReachesTheAngleAtTheNextStep) {
    fs::Physics2D::SetGravity({0, 0});
    GameObject& o = Object("Turner", {0, 0});
    auto& rb = o.AddComponent<fs::Rigidbody2D>();
    o.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});
    rb.MoveRotation(30.0f);
    EXPECT_NEAR(rb.rotation(), 0.0f, 1e-5f);  // not before the step
    Step();
    EXPECT_NEAR(rb.rotation(), 30.0f, 1e-3f);
    EXPECT_NEAR(o.transform().rotation(), 30.0f, 1e-3f);
    EXPECT_NEAR(rb.angularVelocity(), 0.0f, 1e-3f);  // the move leaves no spin behind
    Step(5);
    EXPECT_NEAR(rb.rotation(), 30.0f, 1e-3f);
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBodyTunnelling) {
    struct Case {
        fs::CollisionDetectionMode2D mode;
        bool passesThrough;
    };
    const Case cases[] = {{fs::CollisionDetectionMode2D::Discrete, true}, {fs::CollisionDetectionMode2D::Continuous, false}};
    fs::Physics2D::SetGravity({0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& plate = Object("Plate", {0, 0});
        plate.AddComponent<fs::Rigidbody2D>().SetMass(100);
        plate.AddComponent<fs::BoxCollider2D>(Vector2{0.1f, 4});
        GameObject& shot = Object("Shot", {-1.5f, 0});
        auto& rb = shot.AddComponent<fs::Rigidbody2D>();
        rb.SetCollisionDetectionMode(c.mode);
        shot.AddComponent<fs::CircleCollider2D>(0.1f);
        rb.SetVelocity({100, 0});
        Step(3);
        EXPECT_EQ(rb.position().x > 0.0f, c.passesThrough) << rb.position().x;
        fs::Destroy(plate);
        fs::Destroy(shot);
        Step();
    }
}

// A striking limb asks for continuous detection and gets it in the steps it moves fast enough to
// pass through something: a fast strike still stops at a thin limb of another body and at a thin
// wall, and a limb that only drifts is stepped as any other body.
TEST_F(PhysicsTest, AFastStrikeStopsAtALimbOrAWallAndOnlyFastStepsLookAhead) {
    struct Case {
        const char* name;
        bool wallIsStatic;  // a wall, or another fighter's limb
        float speed;
        fs::CollisionDetectionMode2D mode;
        bool looksAhead;    // continuous in that step
        bool passes;        // ends on the far side of it
    };
    constexpr auto kContinuous = fs::CollisionDetectionMode2D::Continuous;
    const Case cases[] = {
        {"a fast fist at a limb", false, 120, kContinuous, true, false},
        {"a fast fist at a wall", true, 120, kContinuous, true, false},
        {"a fist drifting towards a limb", false, 1, kContinuous, false, false},
        {"a fast fist that never asked, at a limb", false, 120, fs::CollisionDetectionMode2D::Discrete, false, true},
    };
    fs::Physics2D::SetGravity({0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& limb = Object("Limb", {0, 0});
        auto& limbBody = limb.AddComponent<fs::Rigidbody2D>();
        if (c.wallIsStatic) limbBody.SetBodyType(fs::RigidbodyType2D::Static);
        else limbBody.SetMass(5);
        limb.AddComponent<fs::BoxCollider2D>(Vector2{0.1f, 3}).SetEdgeRadius(0.05f);
        GameObject& fist = Object("Fist", {-1.0f, 0});
        auto& rb = fist.AddComponent<fs::Rigidbody2D>();
        rb.SetCollisionDetectionMode(c.mode);
        fist.AddComponent<fs::BoxCollider2D>(Vector2{0.1f, 0.4f}).SetEdgeRadius(0.1f);
        rb.SetVelocity({c.speed, 0});
        Step();
        EXPECT_EQ(rb.body()->IsBullet(), c.looksAhead);
        Step(4);
        // The limb may be knocked along: what counts is which side of it the fist is on.
        EXPECT_EQ(rb.position().x > limbBody.position().x, c.passes) << rb.position().x << " against " << limbBody.position().x;
        fs::Destroy(limb);
        fs::Destroy(fist);
        Step();
    }
}

// ---- colliders ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, ChildCollidersRideOnTheBodyAboveWithTheirPoseAndScale) {
    GameObject& parent = Object("Parent", {2, 3});
    parent.transform().SetLocalScale({2, 2, 1});
    auto& rb = parent.AddComponent<fs::Rigidbody2D>();
    rb.SetGravityScale(0);
    GameObject& child = Object("Child", {0, 0}, &parent.transform());
    child.transform().SetLocalPosition({1, 0});
    auto& box = child.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});

    EXPECT_EQ(box.attachedRigidbody(), &rb);
    fs::Bounds2D b = box.bounds();
    EXPECT_NEAR(b.center.x, 4.0f, 1e-4f);  // local x 1 under a parent scaled 2
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 2.0f, 0.05f);  // the polygon skin adds a hair
    EXPECT_TRUE(box.OverlapPoint({4.9f, 3.9f}));
    EXPECT_FALSE(box.OverlapPoint({2.5f, 3.0f}));

    // The body leaves: the collider stays in the world on a static body of its own.
    fs::Destroy(rb);
    Step();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    EXPECT_TRUE(box.OverlapPoint({4.0f, 3.0f}));
}

TEST_F(PhysicsTest, ColliderParentedUnderABodyJoinsItAndLeavesWithIt) {
    fs::Physics2D::SetGravity({0, 0});
    GameObject& part = Object("Part", {0, 0});
    auto& rb = part.AddComponent<fs::Rigidbody2D>();
    part.AddComponent<fs::CircleCollider2D>(0.25f);
    GameObject& attachment = Object("Attachment", {5, 5});
    auto& box = attachment.AddComponent<fs::BoxCollider2D>(Vector2{0.5f, 0.5f});
    EXPECT_EQ(box.attachedRigidbody(), nullptr);

    attachment.transform().SetParent(&part.transform(), false);
    attachment.transform().SetLocalPosition({1, 0});
    Step();
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    rb.SetVelocity({2, 0});
    Step(10);
    EXPECT_NEAR(box.bounds().center.x, rb.position().x + 1.0f, 1e-3f);

    attachment.transform().SetParent(nullptr);
    Step();
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    Vector2 left = box.bounds().center;
    Step(10);
    EXPECT_NEAR(box.bounds().center.x, left.x, 1e-5f);  // static again, while the part flies on
}

TEST_F(PhysicsTest, PolygonOutlinesAreSplitIntoConvexPiecesOrRefused) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        bool accepted;
        Vector2 inside, outside;
    };
    std::vector<Vector2> decagon;
    for (int i = 0; i < 10; ++i)
        decagon.push_back({std::cos(i * 0.6283185f), std::sin(i * 0.6283185f)});
    const Case cases[] = {
        {"Ell", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true, {0.5f, 1.5f}, {1.5f, 1.5f}},
        {"Decagon", decagon, true, {0.9f, 0}, {0, 1.2f}},
        {"Clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, {0.5f, 0.5f}, {1.5f, 0.5f}},
        {"Bowtie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false, {}, {}},
        {"Pair", {{0, 0}, {1, 1}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::LogCapture log;
        GameObject& o = Object(c.name, {0, 0});
        auto& poly = o.AddComponent<fs::PolygonCollider2D>();
        EXPECT_EQ(poly.SetPoints(c.points), c.accepted);
        EXPECT_EQ(log.count(fs::LogLevel::Error), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_TRUE(log.contains(c.name)) << log.text();
            EXPECT_EQ(poly.shapeCount(), 0);
            continue;
        }
        EXPECT_GE(poly.pieceCount(), 1);
        EXPECT_TRUE(poly.OverlapPoint(c.inside));
        EXPECT_FALSE(poly.OverlapPoint(c.outside));
    }
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithOneLineNamingTheObject) {
    GameObject& o = Object("Misfit", {0, 0});
    auto& rb = o.AddComponent<fs::Rigidbody2D>();
    auto& box = o.AddComponent<fs::BoxCollider2D>();
    auto& circle = o.AddComponent<fs::CircleCollider2D>();
    auto& hinge = o.AddComponent<fs::HingeJoint2D>();
    const std::function<void()> misuses[] = {
        [&] { rb.SetMass(-1); },
        [&] { rb.SetInertia(-0.5f); },
        [&] { box.SetSize({0, 1}); },
        [&] { circle.SetRadius(0); },
        [&] { hinge.SetLimits({50, -50}); },
        [&] { o.transform().SetLocalScale({0, 0, 1}); Step(); },  // scaled to nothing: shapes left out
    };
    for (size_t i = 0; i < std::size(misuses); ++i) {
        SCOPED_TRACE(i);
        fs::LogCapture log;
        misuses[i]();
        EXPECT_GE(log.count(fs::LogLevel::Error), 1);
        EXPECT_LE(log.count(fs::LogLevel::Error), 2);  // the box and the circle each say so when scaled away
        EXPECT_TRUE(log.contains("\"Misfit\"")) << log.text();
    }
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
}

// ---- joints -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, WeldJointWithFrequencyHoldsItsBodies) {
    // A beam welded rigidly to the world, and a second beam hanging off its end on a sprung weld.
    GameObject& a = Object("Beam", {1, 0});
    a.AddComponent<fs::Rigidbody2D>();
    a.AddComponent<fs::BoxCollider2D>(Vector2{2, 0.2f});
    auto& fixA = a.AddComponent<fs::FixedJoint2D>();
    fixA.SetAnchor({-1, 0});

    GameObject& b = Object("Tip", {3, 0});
    auto& rbB = b.AddComponent<fs::Rigidbody2D>();
    b.AddComponent<fs::BoxCollider2D>(Vector2{2, 0.2f});
    auto& fixB = b.AddComponent<fs::FixedJoint2D>();
    fixB.SetAnchor({-1, 0});
    fixB.SetConnectedBody(a.GetComponent<fs::Rigidbody2D>());
    fixB.SetFrequency(8);
    fixB.SetDampingRatio(1);
    EXPECT_NE(fixB.joint(), nullptr);

    Step(150);
    EXPECT_NEAR(a.transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.02f);
    // The spring sags a little under the tip's weight but holds it out.
    Vector2 tip = rbB.position();
    EXPECT_NEAR(tip.x, 3.0f, 0.1f);
    EXPECT_NEAR(tip.y, 0.0f, 0.3f);
    EXPECT_LT(std::fabs(rbB.rotation()), 15.0f);
    EXPECT_LT(rbB.velocity().magnitude(), 0.05f);  // settled, not oscillating

    // Reconnecting to the world keeps the tip where it is now.
    fixB.SetConnectedBody(nullptr);
    Step(30);
    EXPECT_NEAR(rbB.position().x, tip.x, 0.1f);
}

TEST_F(PhysicsTest, JointPulledPastItsBreakForceBreaksOnceAndSaysSo) {
    GameObject& o = Object("Weight", {0, 0});
    auto& rb = o.AddComponent<fs::Rigidbody2D>();
    o.AddComponent<fs::CircleCollider2D>(0.25f);
    auto& joint = o.AddComponent<fs::FixedJoint2D>();
    joint.SetBreakForce(50);
    auto& rec = o.AddComponent<Recorder>();
    GameObject& bystander = Object("Bystander", {5, 5});
    auto& other = bystander.AddComponent<Recorder>();

    Step(20);  // its weight (about 9.8) is well under the limit
    EXPECT_EQ(rec.breaks, 0);
    EXPECT_NEAR(joint.reactionForce().magnitude(), 9.81f, 0.5f);
    EXPECT_NEAR(rb.position().y, 0.0f, 1e-3f);

    for (int i = 0; i < 5; ++i) {
        rb.AddForce({0, -500});
        Step();
    }
    EXPECT_EQ(rec.breaks, 1);
    EXPECT_EQ(other.breaks, 0);
    EXPECT_EQ(o.GetComponent<fs::FixedJoint2D>(), nullptr);  // destroyed at the end of its frame
    Step(10);
    EXPECT_EQ(rec.breaks, 1);
    EXPECT_LT(rb.position().y, -0.5f);  // free now
}

TEST_F(PhysicsTest, JointsLeaveAndReturnWithTheirBodies) {
    GameObject& anchor = Object("Anchor", {0, 0});
    auto& anchorRb = anchor.AddComponent<fs::Rigidbody2D>(fs::RigidbodyType2D::Kinematic);
    GameObject& weight = Object("Weight", {1, 0});
    fs::LogCapture log;
    auto& joint = weight.AddComponent<fs::HingeJoint2D>();  // before its body: no complaint
    weight.AddComponent<fs::Rigidbody2D>();
    weight.AddComponent<fs::CircleCollider2D>(0.2f);
    joint.SetAnchor({-1, 0});  // the pin sits on the anchor body
    joint.SetConnectedBody(&anchorRb);
    Step();
    EXPECT_EQ(log.count(fs::LogLevel::Error), 0) << log.text();
    ASSERT_NE(joint.joint(), nullptr);

    anchor.SetActive(false);
    EXPECT_EQ(joint.joint(), nullptr);
    anchor.SetActive(true);
    Step();
    ASSERT_NE(joint.joint(), nullptr);
    // Swinging on the pin through the bottom, always one length from it.
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Step();
        lowest = std::min(lowest, weight.transform().position().y);
        ASSERT_NEAR(Vector2::Distance(weight.transform().position(), anchor.transform().position()), 1.0f, 0.02f);
    }
    EXPECT_LT(lowest, -0.95f);
}

TEST_F(PhysicsTest, HingeLimitsHoldAgainstGravity) {
    struct Case {
        float pivotSide;  // where the pin sits along the bar
        float restAngle;  // the limit gravity drives it to
    };
    const Case cases[] = {{-1.0f, -30.0f}, {1.0f, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restAngle);
        GameObject& bar = Object("Bar", {10.0f * c.pivotSide, 0});
        bar.AddComponent<fs::Rigidbody2D>();
        bar.AddComponent<fs::BoxCollider2D>(Vector2{2, 0.2f});
        auto& hinge = bar.AddComponent<fs::HingeJoint2D>();
        hinge.SetAnchor({c.pivotSide, 0});
        hinge.SetLimits({-30, 45});
        hinge.SetUseLimits(true);
        Step(120);
        EXPECT_NEAR(hinge.jointAngle(), c.restAngle, 1.5f);
        EXPECT_NEAR(bar.transform().rotation(), c.restAngle, 1.5f);
        // The pin stays put.
        Vector2 pin = bar.transform().TransformPoint({c.pivotSide, 0});
        EXPECT_NEAR(pin.x, 10.0f * c.pivotSide + c.pivotSide, 0.02f);
        EXPECT_NEAR(pin.y, 0.0f, 0.02f);
        fs::Destroy(bar);
        Step();
    }
}

// ---- contacts -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, RestingBoxGetsEnterThenStayEveryStepThenExitWhenLifted) {
    GameObject& ground = Ground();
    auto& groundRec = ground.AddComponent<Recorder>();
    GameObject& crate = Crate({0, 0.6f});
    auto& rec = crate.AddComponent<Recorder>();

    while (rec.enter == 0 && fs::Time::frameCount < 50) Step();
    ASSERT_EQ(rec.enter, 1);
    EXPECT_EQ(rec.stay, 0);
    EXPECT_EQ(rec.other, ground.GetComponent<fs::BoxCollider2D>());
    EXPECT_EQ(rec.own, crate.GetComponent<fs::BoxCollider2D>());
    EXPECT_EQ(rec.otherObject, &ground);
    EXPECT_EQ(rec.otherBody, nullptr);  // the ground has no Rigidbody2D
    EXPECT_EQ(groundRec.otherBody, crate.GetComponent<fs::Rigidbody2D>());
    EXPECT_GE(rec.contacts, 1);
    EXPECT_NEAR(rec.normal.y, 1.0f, 1e-3f);        // points from the ground up into the crate
    EXPECT_NEAR(groundRec.normal.y, -1.0f, 1e-3f);  // and the other way for the ground
    EXPECT_NEAR(rec.point.y, 0.0f, 0.02f);

    for (int i = 1; i <= 60; ++i) {  // long enough for the crate to fall asleep: Stay goes on
        Step();
        ASSERT_EQ(rec.stay, i);
        ASSERT_EQ(groundRec.stay, i);
    }
    EXPECT_FALSE(crate.GetComponent<fs::Rigidbody2D>()->IsAwake());
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

    crate.transform().SetPosition({0, 5});
    Step();
    EXPECT_EQ(rec.exit, 1);
    EXPECT_EQ(groundRec.exit, 1);
    Step(5);
    EXPECT_EQ(rec.enter, 1);
    EXPECT_EQ(rec.stay, 60);
    EXPECT_EQ(rec.exit, 1);
}

TEST_F(PhysicsTest, IgnoringEndsContactsAtOnceAndLiftingItRestoresThem) {
    struct Case {
        const char* name;
        std::function<void(GameObject& crate, GameObject& ground, bool ignore)> set;
    };
    const Case cases[] = {
        {"layer pair", [](GameObject&, GameObject&, bool ignore) { fs::Physics2D::IgnoreLayerCollision(8, 9, ignore); }},
        {"layer change",
         [](GameObject& crate, GameObject&, bool ignore) {
             fs::Physics2D::IgnoreLayerCollision(10, 9, true);
             crate.SetLayer(ignore ? 10 : 8);
         }},
        {"collider pair",
         [](GameObject& crate, GameObject& ground, bool ignore) {
             fs::Physics2D::IgnoreCollision(*crate.GetComponent<fs::Collider2D>(), *ground.GetComponent<fs::Collider2D>(), ignore);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ground = Ground(9);
        GameObject& crate = Crate({0, 0.55f}, 8);
        auto& rec = crate.AddComponent<Recorder>();
        auto& groundRec = ground.AddComponent<Recorder>();
        Step(40);
        ASSERT_EQ(rec.enter, 1);

        c.set(crate, ground, true);
        Step();
        EXPECT_EQ(rec.exit, 1);
        EXPECT_EQ(groundRec.exit, 1);
        Step(30);
        EXPECT_LT(crate.transform().position().y, -0.5f);  // fell through
        EXPECT_EQ(rec.enter, 1);

        crate.transform().SetPosition({0, 0.55f});
        crate.GetComponent<fs::Rigidbody2D>()->SetVelocity({0, 0});
        c.set(crate, ground, false);
        Step(40);
        EXPECT_EQ(rec.enter, 2);
        EXPECT_EQ(groundRec.enter, 2);
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

        fs::Destroy(ground);
        fs::Destroy(crate);
        Step();
        fs::Physics2D::IgnoreLayerCollision(8, 9, false);
    }
    EXPECT_TRUE(fs::Physics2D::GetIgnoreLayerCollision(9, 10));  // symmetric
    EXPECT_FALSE(fs::Physics2D::GetIgnoreLayerCollision(8, 9));
}

// Twenty layers, each meeting all but its neighbours: more kinds of layer than Box2D has bits, so
// some share one, and every pair still touches exactly as the matrix says, also after it changes.
TEST_F(PhysicsTest, MoreLayerKindsThanBitsStillFollowTheMatrixPairByPair) {
    constexpr int kLayers = 20;
    for (int l = 0; l < kLayers; ++l) fs::Physics2D::IgnoreLayerCollision(l, (l + 1) % kLayers, true);
    fs::Physics2D::SetGravity({0, 0});
    struct Case {
        int a, b;
    };
    // Neighbours and not, among the layers with bits of their own and those sharing one.
    const Case cases[] = {{0, 1}, {0, 2}, {3, 10}, {15, 16}, {16, 17}, {17, 19}, {18, 19}, {19, 0}, {2, 18}, {12, 17}};
    auto touching = [&](int a, int b) {
        GameObject& x = Object("X", {0, 0});
        x.SetLayer(a);
        x.AddComponent<fs::Rigidbody2D>();
        auto& cx = x.AddComponent<fs::CircleCollider2D>(0.5f);
        GameObject& y = Object("Y", {0.5f, 0});
        y.SetLayer(b);
        y.AddComponent<fs::Rigidbody2D>();
        auto& cy = y.AddComponent<fs::CircleCollider2D>(0.5f);
        Step();
        const bool touch = physics_->AreTouching(cx, cy);
        fs::Destroy(x);
        fs::Destroy(y);
        Step();
        return touch;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(touching(c.a, c.b), !fs::Physics2D::GetIgnoreLayerCollision(c.a, c.b));
    }
    // The matrix changes while bodies are in the world: kinds and bits are handed out again.
    fs::Physics2D::IgnoreLayerCollision(17, 19, true);
    fs::Physics2D::IgnoreLayerCollision(18, 19, false);
    EXPECT_FALSE(touching(17, 19));
    EXPECT_TRUE(touching(18, 19));
    EXPECT_TRUE(touching(2, 18));
}

TEST_F(PhysicsTest, BodiesOfOneNegativeGroupPassThroughEachOtherAndTheirLaterShapesToo) {
    // Two crates dropped onto a third: what lands depends only on the groups.
    struct Case {
        const char* name;
        int lowerGroup, upperGroup;
        bool upperRests;
    };
    const Case cases[] = {{"one group", -3, -3, false}, {"two groups", -3, -4, true}, {"no group", 0, 0, true},
                          {"a positive group is no group", 5, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& floor = Ground();
        GameObject& lower = Crate({0, 0.5f});
        lower.GetComponent<fs::Rigidbody2D>()->SetBodyType(fs::RigidbodyType2D::Static);
        lower.GetComponent<fs::Rigidbody2D>()->SetCollisionGroup(c.lowerGroup);
        GameObject& upper = Crate({0, 2.0f});
        upper.GetComponent<fs::Rigidbody2D>()->SetCollisionGroup(c.upperGroup);
        Step(60);
        EXPECT_EQ(upper.transform().position().y > 1.2f, c.upperRests) << upper.transform().position().y;
        fs::Destroy(floor);
        fs::Destroy(lower);
        fs::Destroy(upper);
        Step();
    }
    // A shape added to a grouped body after the fact (a pad on a limb) is in the group as well.
    for (int group : {-7, -8}) {
        SCOPED_TRACE(group);
        GameObject& base = Crate({0, 0.5f});
        base.GetComponent<fs::Rigidbody2D>()->SetBodyType(fs::RigidbodyType2D::Static);
        base.GetComponent<fs::Rigidbody2D>()->SetCollisionGroup(-7);
        GameObject& faller = Object("Faller", {3, 2.0f});
        faller.AddComponent<fs::Rigidbody2D>().SetCollisionGroup(group);
        Step();
        GameObject& pad = Object("Pad", {3, 2.0f}, &faller.transform());
        pad.AddComponent<fs::CircleCollider2D>(0.3f);
        faller.transform().SetPosition({0, 2.0f});
        Step(60);
        if (group == -7) EXPECT_LT(faller.transform().position().y, 0.0f) << "the pad fell through its own group's crate";
        else EXPECT_GT(faller.transform().position().y, 1.0f) << "the pad rests on another group's crate";
        fs::Destroy(base);
        fs::Destroy(faller);
        Step();
    }
}

TEST_F(PhysicsTest, TriggerStaysEveryStepAndExitsOnceHoweverTheVisitorLeaves) {
    struct Case {
        const char* name;
        std::function<void(GameObject& visitor)> leave;
        int lastStays;  // a destroy waits for the end of the frame, after that frame's step
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& v) { v.GetComponent<fs::Collider2D>()->SetEnabled(false); }, 0},
        {"object deactivated", [](GameObject& v) { v.SetActive(false); }, 0},
        {"object destroyed", [](GameObject& v) { fs::Destroy(v); }, 1},
        {"moved away", [](GameObject& v) { v.transform().SetPosition({50, 0}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = Object("Zone", {0, 0});
        zone.AddComponent<fs::BoxCollider2D>(Vector2{3, 3}).SetIsTrigger(true);
        auto& zoneRec = zone.AddComponent<Recorder>();
        GameObject& visitor = Object("Visitor", {0, 0});
        visitor.AddComponent<fs::Rigidbody2D>().SetGravityScale(0);
        auto* visitorCollider = &visitor.AddComponent<fs::CircleCollider2D>(0.5f);
        auto& visitorRec = visitor.AddComponent<Recorder>();

        Step();
        ASSERT_EQ(zoneRec.triggerEnter, 1);
        ASSERT_EQ(visitorRec.triggerEnter, 1);
        EXPECT_EQ(zoneRec.other, visitorCollider);
        EXPECT_EQ(visitorRec.other, zone.GetComponent<fs::Collider2D>());
        for (int i = 1; i <= 40; ++i) {
            Step();
            ASSERT_EQ(zoneRec.triggerStay, i);
            ASSERT_EQ(visitorRec.triggerStay, i);
        }
        EXPECT_EQ(zoneRec.enter + zoneRec.stay, 0);  // triggers never send collision hooks

        fs::Ref<GameObject> stillThere(visitor);
        c.leave(visitor);
        Step(3);
        EXPECT_EQ(zoneRec.triggerExit, 1);
        EXPECT_EQ(zoneRec.other, visitorCollider);
        EXPECT_EQ(zoneRec.triggerStay, 40 + c.lastStays);
        EXPECT_EQ(zoneRec.triggerEnter, 1);

        fs::Destroy(zone);
        if (stillThere) fs::Destroy(*stillThere);
        Step();
    }
}

TEST_F(PhysicsTest, MessagesReachTheColliderObjectItsBodyObjectAndTheOtherSide) {
    GameObject& ground = Ground();
    auto& groundRec = ground.AddComponent<Recorder>();
    GameObject& body = Object("Body", {0, 1.0f});
    auto& rb = body.AddComponent<fs::Rigidbody2D>();
    auto& bodyRec = body.AddComponent<Recorder>();
    GameObject& foot = Object("Foot", {0, 0}, &body.transform());
    foot.transform().SetLocalPosition({0, -0.5f});
    auto& footCollider = foot.AddComponent<fs::BoxCollider2D>(Vector2{0.5f, 0.5f});
    auto& footRec = foot.AddComponent<Recorder>();

    Step(40);
    EXPECT_EQ(footRec.enter, 1);
    EXPECT_EQ(bodyRec.enter, 1);
    EXPECT_EQ(groundRec.enter, 1);
    EXPECT_EQ(footRec.stay, bodyRec.stay);
    EXPECT_EQ(bodyRec.own, &footCollider);
    EXPECT_EQ(groundRec.other, &footCollider);
    EXPECT_EQ(groundRec.otherObject, &foot);  // the object of the collider that touched
    EXPECT_EQ(groundRec.otherBody, &rb);
    EXPECT_NEAR(foot.transform().position().y, 0.25f, 0.02f);
}

// Hooks that take things out of the world while contacts are being sent.
struct Wrecker : fs::Component {
    bool disableOwnCollider = false;
    GameObject* victim = nullptr;  // destroyed when it touches
    int enters = 0, exits = 0;
    void OnCollisionEnter2D(const fs::Collision2D& c) override {
        ++enters;
        if (disableOwnCollider) c.otherCollider()->SetEnabled(false);
        if (&c.gameObject() == victim) fs::Destroy(c.gameObject());
        (void)c.contactCount();  // contacts of a pair that just left read as none, never stale
    }
    void OnCollisionExit2D(const fs::Collision2D&) override { ++exits; }
};

TEST_F(PhysicsTest, HooksMayDisableAndDestroyWhileContactsAreSent) {
    GameObject& ground = Ground();
    auto& groundHook = ground.AddComponent<Wrecker>();
    GameObject& a = Crate({-2, 0.55f});
    auto& aHook = a.AddComponent<Wrecker>();
    aHook.disableOwnCollider = true;
    GameObject& b = Crate({2, 0.55f});
    groundHook.victim = &b;
    fs::Ref<GameObject> bRef(b);
    Step(40);
    EXPECT_EQ(groundHook.enters, 2);
    EXPECT_EQ(groundHook.exits, 2);  // a left by disabling, b by being destroyed
    EXPECT_EQ(aHook.exits, 1);
    EXPECT_FALSE(bRef);
    EXPECT_LT(a.transform().position().y, 0.0f);  // no collider now: it falls through
    EXPECT_EQ(physics_->touchingPairCount(), 0);
}

// ---- pose sync ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, TeleportingAParentMovesTheBodiesBelow) {
    fs::Physics2D::SetGravity({0, 0});
    GameObject& root = Object("Fighter", {0, 0});
    GameObject& armA = Object("ArmA", {1, 0}, &root.transform());
    auto& rbA = armA.AddComponent<fs::Rigidbody2D>();
    armA.AddComponent<fs::BoxCollider2D>(Vector2{0.5f, 0.5f});
    GameObject& armB = Object("ArmB", {0, 2}, &root.transform());
    auto& rbB = armB.AddComponent<fs::Rigidbody2D>();
    armB.AddComponent<fs::CircleCollider2D>(0.25f);
    Step();

    root.transform().SetPositionAndRotation({5, 0, 0}, 90);
    Step();
    EXPECT_NEAR(rbA.position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(rbA.position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(rbA.rotation(), 90.0f, 1e-3f);
    EXPECT_NEAR(rbB.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rbB.position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(armB.transform().position().x, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, HeldObjectWithItsOwnBodyUnderAMovingBodyEndsWhereItsBodyIs) {
    // A weapon parented under a hand, each with its own body, joined by a weld.
    fs::Physics2D::SetGravity({0, 0});
    GameObject& hand = Object("Hand", {0, 0});
    auto& handRb = hand.AddComponent<fs::Rigidbody2D>();
    hand.AddComponent<fs::CircleCollider2D>(0.2f);
    GameObject& weapon = Object("Weapon", {0, 0}, &hand.transform());
    weapon.transform().SetLocalPosition({1, 0});
    auto& weaponRb = weapon.AddComponent<fs::Rigidbody2D>();
    weapon.AddComponent<fs::BoxCollider2D>(Vector2{1.5f, 0.1f});
    weapon.AddComponent<fs::FixedJoint2D>().SetConnectedBody(&handRb);
    Step();

    handRb.SetVelocity({3, 1});
    handRb.SetAngularVelocity(45);
    Step(30);
    Vector2 weaponWorld = weapon.transform().position();
    EXPECT_NEAR(weaponWorld.x, weaponRb.position().x, 1e-4f);
    EXPECT_NEAR(weaponWorld.y, weaponRb.position().y, 1e-4f);
    EXPECT_NEAR(weapon.transform().rotation(), weaponRb.rotation(), 1e-3f);
    EXPECT_NEAR(hand.transform().position().x, handRb.position().x, 1e-4f);
    // Still one length from the hand along the hand's own axis.
    Vector2 local = hand.transform().InverseTransformPoint(weapon.transform().position());
    EXPECT_NEAR(local.x, 1.0f, 0.02f);
    EXPECT_NEAR(local.y, 0.0f, 0.02f);
    EXPECT_GT(handRb.position().x, 0.5f);  // the pair moved off together
}

// ---- queries ------------------------------------------------------------------------------------

// A search for walls and floors, on layers with few shapes, tests those shapes one by one; it must
// see what the broadphase would: a body moving onto the layer, a wall moved, switched off or made
// static, and the same answers once the layer holds too many to go one by one.
TEST_F(PhysicsTest, ARayForWallsSeesEveryChangeToWhatIsOnTheirLayer) {
    GameObject& wall = Object("Wall", {6, 0});
    wall.SetLayer(1);
    auto& wallBox = wall.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});
    Step();
    auto ray = [] { return fs::Physics2D::Raycast({0, 0}, {1, 0}, 100, 1u << 1); };
    EXPECT_EQ(ray().collider, &wallBox);
    EXPECT_NEAR(ray().distance, 5.5f, 0.02f);

    GameObject& crate = Crate({3, 0}, 1);
    crate.GetComponent<fs::Rigidbody2D>()->SetGravityScale(0);
    Step();
    EXPECT_EQ(ray().collider, crate.GetComponent<fs::Collider2D>()) << "a body moving on the walls' layer is in the way";
    crate.SetLayer(2);
    Step();
    EXPECT_EQ(ray().collider, &wallBox) << "and no more once it leaves the layer";

    wall.SetActive(false);
    Step();
    EXPECT_FALSE(ray()) << "a wall switched off";
    wall.SetActive(true);
    wall.transform().SetPosition({8, 0});
    Step();
    EXPECT_EQ(ray().collider, &wallBox);
    EXPECT_NEAR(ray().distance, 7.5f, 0.02f) << "a wall moved";

    crate.SetLayer(1);
    crate.GetComponent<fs::Rigidbody2D>()->SetBodyType(fs::RigidbodyType2D::Static);
    Step();
    EXPECT_EQ(ray().collider, crate.GetComponent<fs::Collider2D>()) << "a body made static";
    EXPECT_FALSE(fs::Physics2D::Raycast({0, 0}, {-1, 0}, 100, 1u << 1)) << "nothing behind";

    // Many moving shapes on the layer: the broadphase is searched, with the same answers.
    for (int i = 0; i < 20; ++i) Crate({-20.0f + 2.0f * static_cast<float>(i), 10}, 1).GetComponent<fs::Rigidbody2D>()->SetGravityScale(0);
    GameObject& near = Crate({1.5f, 0}, 1);
    near.GetComponent<fs::Rigidbody2D>()->SetGravityScale(0);
    Step();
    EXPECT_EQ(ray().collider, near.GetComponent<fs::Collider2D>());
    EXPECT_NEAR(ray().distance, 1.0f, 0.02f);
    near.SetActive(false);
    Step();
    EXPECT_EQ(ray().collider, crate.GetComponent<fs::Collider2D>());
}

TEST_F(PhysicsTest, QueriesFindTheNearestColliderOnTheAskedLayers) {
    GameObject& near = Object("Near", {3, 0});
    near.SetLayer(1);
    auto& nearBox = near.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});
    GameObject& far = Object("Far", {6, 0});
    far.SetLayer(2);
    auto& farBox = far.AddComponent<fs::BoxCollider2D>(Vector2{1, 1});

    struct Case {
        std::uint32_t mask;
        const fs::Collider2D* hit;
        float distance;
    };
    const Case cases[] = {{fs::Physics2D::kAllLayers, &nearBox, 2.5f}, {1u << 2, &farBox, 5.5f}, {1u << 3, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        fs::RaycastHit2D hit = fs::Physics2D::Raycast({0, 0}, {1, 0}, 100, c.mask);
        EXPECT_EQ(hit.collider, c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    }
    EXPECT_FALSE(fs::Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));  // too short
    EXPECT_EQ(fs::Physics2D::OverlapCircle({3.8f, 0}, 0.5f), &nearBox);
    EXPECT_EQ(fs::Physics2D::OverlapCircle({4.6f, 0}, 0.5f), nullptr);
    std::vector<fs::Collider2D*> found;
    EXPECT_EQ(fs::Physics2D::OverlapCircleAll({4.5f, 0}, 2.0f, found), 2);
    EXPECT_EQ(fs::Physics2D::OverlapPoint({6.2f, 0.3f}), &farBox);
}

}  // namespace

// ---- weights, circle overlaps and step listeners ---------------------------------------------------

TEST_F(PhysicsTest, ACircleWeightPlacesTheCentreOfMassAsATriggerCircleThereDoes) {
    // Two scaled bodies, a capsule each; one also carries a trigger circle at its end, the other the
    // same circle as a weight only. Their centres of mass agree, before and after a fall and a spin.
    auto make = [&](const char* name, float x, bool trigger) -> fs::Rigidbody2D& {
        GameObject& o = Object(name, {x, 4});
        o.transform().SetLocalScale({0.5f, 0.5f, 1});
        o.transform().SetRotation(30.0f);
        auto& rb = o.AddComponent<fs::Rigidbody2D>();
        o.AddComponent<fs::CapsuleCollider2D>(Vector2{0.4f, 2.0f}, fs::CapsuleDirection2D::Vertical);
        if (trigger) {
            GameObject& end = Object("End", {0, 0}, &o.transform());
            end.transform().SetLocalPosition({0, -1.0f});
            end.AddComponent<fs::CircleCollider2D>(1.4f).SetIsTrigger(true);
        } else {
            rb.AddCircleWeight({0, -1.0f}, 1.4f);
        }
        return rb;
    };
    fs::Rigidbody2D& withTrigger = make("Trigger", -5, true);
    fs::Rigidbody2D& weighted = make("Weight", 5, false);
    Step();
    EXPECT_LT(withTrigger.centerOfMass().y, -0.3f);  // the circle pulls it well towards the end
    EXPECT_NEAR(weighted.centerOfMass().x, withTrigger.centerOfMass().x, 1e-5f);
    EXPECT_NEAR(weighted.centerOfMass().y, withTrigger.centerOfMass().y, 1e-5f);
    EXPECT_FLOAT_EQ(weighted.mass(), withTrigger.mass());  // the mass stays the body's own
    for (auto* rb : {&withTrigger, &weighted}) rb->AddTorque(3.0f);
    Step(30);
    EXPECT_NEAR(weighted.rotation(), withTrigger.rotation(), 1e-3f);
    EXPECT_NEAR(weighted.position().y, withTrigger.position().y, 1e-3f);

    fs::LogCapture log;
    weighted.AddCircleWeight({0, 0}, 0.0f);
    EXPECT_EQ(log.count(fs::LogLevel::Error), 1);
}

TEST_F(PhysicsTest, ACircleOverlapsAColliderAsATriggerWouldFindIt) {
    GameObject& box = Object("Box", {0, 0});
    box.AddComponent<fs::Rigidbody2D>().SetGravityScale(0);
    auto& shape = box.AddComponent<fs::BoxCollider2D>(Vector2{2, 2});
    GameObject& off = Object("Off", {10, 0});
    auto& offShape = off.AddComponent<fs::CircleCollider2D>(0.5f);
    Step();
    struct Case {
        Vector2 centre;
        float radius;
        bool overlaps;
    };
    for (const Case& c : {Case{{0, 0}, 0.1f, true}, Case{{1.5f, 0}, 0.6f, true}, Case{{1.5f, 0}, 0.4f, false},
                          Case{{1.6f, 1.6f}, 0.9f, true}, Case{{1.6f, 1.6f}, 0.8f, false}, Case{{-3, 0}, 1.0f, false}})
        EXPECT_EQ(shape.OverlapsCircle(c.centre, c.radius), c.overlaps) << c.centre.x << "," << c.centre.y << " r " << c.radius;
    box.transform().SetPosition({0, 5});  // where the body is moved to is where it is tried
    Step();
    EXPECT_FALSE(shape.OverlapsCircle({0, 0}, 0.5f));
    EXPECT_TRUE(shape.OverlapsCircle({0, 5}, 0.5f));
    off.SetActive(false);  // out of the world: nothing to overlap
    EXPECT_FALSE(offShape.OverlapsCircle({10, 0}, 1.0f));
}

namespace step_listener {
int calls = 0;
int triggersSeen = 0;
Recorder* recorder = nullptr;
void Listen() {
    ++calls;
    triggersSeen = recorder ? recorder->triggerEnter + recorder->triggerStay : 0;
}
}  // namespace step_listener

TEST_F(PhysicsTest, AStepListenerRunsOnceAfterEveryStepWithItsMessagesOut) {
    Ground();
    GameObject& crate = Crate({0, 0.45f});
    step_listener::recorder = &crate.AddComponent<Recorder>();
    GameObject& sensor = Object("Sensor", {0, 0.5f});
    sensor.AddComponent<fs::BoxCollider2D>(Vector2{2, 2}).SetIsTrigger(true);
    step_listener::calls = 0;
    fs::Physics2D::AddStepListener(&step_listener::Listen);
    fs::Physics2D::AddStepListener(&step_listener::Listen);
    Step(3);
    EXPECT_EQ(step_listener::calls, 3);
    // After the third step the crate has heard the trigger at every step, the third included.
    EXPECT_EQ(step_listener::triggersSeen, 3);
    step_listener::recorder = nullptr;
}

// ---- colliders kept out of the world ------------------------------------------------------------

TEST_F(PhysicsTest, AColliderKeptOutOfTheWorldFollowsAndWeighsOnItsBodyButNothingMeetsIt) {
    // Two scaled bodies alike but for a disc off their centre: a trigger in the world on one, kept
    // out of it on the other. They weigh alike, and fall and turn alike.
    auto make = [&](const char* name, float x, bool out) -> GameObject& {
        GameObject& o = Object(name, {x, 4});
        o.transform().SetLocalScale({0.5f, 0.5f, 1});
        o.transform().SetRotation(30.0f);
        o.AddComponent<fs::Rigidbody2D>().SetMass(2.0f);
        o.AddComponent<fs::BoxCollider2D>(Vector2{0.4f, 2.0f});
        GameObject& disc = Object("Disc", {0, 0}, &o.transform());
        disc.transform().SetLocalPosition({0.5f, -1.0f});
        auto& c = disc.AddComponent<fs::CircleCollider2D>(1.2f);
        c.SetIsTrigger(true);
        c.SetKeptOutOfWorld(out);
        return o;
    };
    GameObject& inWorld = make("In", -5, false);
    GameObject& kept = make("Out", 5, true);
    auto& disc = *kept.transform().Find("Disc")->gameObject().GetComponent<fs::Collider2D>();
    auto& body = *kept.GetComponent<fs::Rigidbody2D>();
    auto& twin = *inWorld.GetComponent<fs::Rigidbody2D>();
    EXPECT_TRUE(disc.fixtures().empty());
    EXPECT_EQ(disc.shapeCount(), 1);
    EXPECT_FLOAT_EQ(body.mass(), 2.0f);
    EXPECT_NEAR(body.inertia(), twin.inertia(), 1e-5f);
    EXPECT_NEAR(body.centerOfMass().x, twin.centerOfMass().x, 1e-5f);
    EXPECT_NEAR(body.centerOfMass().y, twin.centerOfMass().y, 1e-5f);
    EXPECT_GT(body.centerOfMass().x, 0.05f);  // the disc pulls the centre its way
    for (auto* rb : {&twin, &body}) rb->AddTorque(2.0f);
    Step(20);
    EXPECT_NEAR(body.rotation(), twin.rotation(), 1e-3f);
    EXPECT_NEAR(body.position().y, twin.position().y, 1e-3f);

    // It stands where its body carries it: its box, a point, a circle and another collider find it
    // there; the world's own queries and contacts never do.
    const Vector2 centre{disc.transform().position()};
    EXPECT_NEAR(disc.bounds().center.x, centre.x, 1e-3f);
    EXPECT_NEAR(disc.bounds().extents.x, 0.6f, 1e-3f);
    EXPECT_TRUE(disc.OverlapPoint(centre + Vector2{0.55f, 0}));
    EXPECT_FALSE(disc.OverlapPoint(centre + Vector2{0.65f, 0}));
    EXPECT_TRUE(disc.OverlapsCircle(centre + Vector2{0, 0.8f}, 0.25f));
    EXPECT_FALSE(disc.OverlapsCircle(centre + Vector2{0, 0.8f}, 0.15f));
    EXPECT_EQ(fs::Physics2D::OverlapPoint(centre), nullptr);
    GameObject& visitor = Object("Visitor", centre + Vector2{0.9f, 0});
    visitor.AddComponent<fs::Rigidbody2D>().SetGravityScale(0);
    auto& visitorShape = visitor.AddComponent<fs::BoxCollider2D>(Vector2{0.8f, 0.8f});
    auto& rec = visitor.AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(disc.Overlaps(visitorShape));
    EXPECT_TRUE(visitorShape.Overlaps(disc));
    visitor.transform().SetPosition(centre + Vector2{1.1f, 0});
    Step();
    EXPECT_FALSE(disc.Overlaps(visitorShape));
    EXPECT_EQ(rec.triggerEnter + rec.triggerStay, 0);

    // Switched off, it has no shape and weighs nothing; back in the world, it is a trigger again.
    disc.SetEnabled(false);
    EXPECT_EQ(disc.shapeCount(), 0);
    EXPECT_LT(std::fabs(body.centerOfMass().x), 1e-5f);
    disc.SetEnabled(true);
    EXPECT_NEAR(body.centerOfMass().x, twin.centerOfMass().x, 1e-5f);
    visitor.transform().SetPosition(centre + Vector2{0.9f, 0});
    disc.SetKeptOutOfWorld(false);
    EXPECT_FALSE(disc.fixtures().empty());
    Step(2);
    EXPECT_EQ(rec.triggerEnter, 1);
}

TEST_F(PhysicsTest, AnOverlapReportedBeforeAStepIsToldAsATriggersTouchAfterIt) {
    GameObject& zoneObject = Object("Zone", {0, 0});
    auto& zone = zoneObject.AddComponent<fs::CircleCollider2D>(1.0f);
    zone.SetIsTrigger(true);
    zone.SetKeptOutOfWorld(true);
    auto& zoneRec = zoneObject.AddComponent<Recorder>();
    GameObject& visitor = Object("Visitor", {5, 0});
    visitor.AddComponent<fs::Rigidbody2D>().SetGravityScale(0);
    auto& visitorShape = visitor.AddComponent<fs::CircleCollider2D>(0.5f);
    auto& visitorRec = visitor.AddComponent<Recorder>();
    Step();

    fs::Physics2D::ReportOverlap(visitorShape, zone, true);
    EXPECT_EQ(zoneRec.triggerEnter + visitorRec.triggerEnter, 0) << "told after the step, not at once";
    Step();
    EXPECT_EQ(zoneRec.triggerEnter, 1);
    EXPECT_EQ(visitorRec.triggerEnter, 1);
    EXPECT_EQ(visitorRec.other, &zone);
    EXPECT_EQ(zoneRec.other, &visitorShape);
    EXPECT_TRUE(visitorShape.IsTouching(zone));
    Step(3);
    EXPECT_EQ(zoneRec.triggerStay, 3);
    EXPECT_EQ(visitorRec.triggerStay, 3);
    fs::Physics2D::ReportOverlap(visitorShape, zone, false);
    Step();
    EXPECT_EQ(zoneRec.triggerExit, 1);
    EXPECT_EQ(visitorRec.triggerExit, 1);
    EXPECT_EQ(visitorRec.triggerStay, 3);

    // A touch still on ends at once when either side is switched off.
    fs::Physics2D::ReportOverlap(visitorShape, zone, true);
    Step();
    ASSERT_EQ(visitorRec.triggerEnter, 2);
    zoneObject.SetActive(false);
    EXPECT_EQ(visitorRec.triggerExit, 2);
    Step();
    EXPECT_EQ(visitorRec.triggerStay, 3);
}
