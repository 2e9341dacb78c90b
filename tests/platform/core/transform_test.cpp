/*
 * Checks the transform hierarchy: how local poses combine into world poses, and what reparenting,
 * reordering and physics writes do to them. Each test starts its own runtime before creating
 * objects, builds a small tree and compares the poses read back with values worked out by hand.
 * Rotations are in degrees and positive ones turn counter-clockwise, so a turn of 90 takes +x to
 * +y.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/log.hpp"
#include "test_runtime.hpp"

using namespace fs;
using namespace fs::test;

namespace {
// Compares each axis on its own, with a tolerance for the rounding that sines and cosines of the
// turns bring in.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, WorldPoseComposesTranslationRotationAndScale) {
    TestRuntime t;
    auto& parent = GameObject::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(90);
    parent.transform().SetLocalScale({2, 2, 1});
    auto& child = GameObject::Create("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    child.transform().SetLocalRotation(10);
    // The parent doubles the child's (1, 0) to (2, 0), turns it to (0, 2) and adds its own (10,
    // 0). The rotations add up: 90 + 10 = 100.
    ExpectNear(child.transform().position(), {10, 2, 0});
    EXPECT_NEAR(child.transform().rotation(), 100, 1e-4f);
    ExpectNear(child.transform().lossyScale(), {2, 2, 1});
    ExpectNear(child.transform().InverseTransformPoint(child.transform().TransformPoint({3, -1, 0})), {3, -1, 0});

    // Setting a world pose has to undo the parent's move, turn and scale to find the local pose;
    // reading it back shows that the two directions agree.
    child.transform().SetPosition({0, 0, 0});
    ExpectNear(child.transform().position(), {0, 0, 0});
    child.transform().SetRotation(45);
    EXPECT_NEAR(child.transform().rotation(), 45, 1e-4f);
}

// A world pose once worked out is kept; every change above it must show at the next read.
TEST(Transform, AGrandchildsWorldPoseFollowsEveryChangeAboveIt) {
    TestRuntime t;
    auto& top = GameObject::Create("top");
    auto& mid = GameObject::Create("mid", &top.transform());
    auto& leaf = GameObject::Create("leaf", &mid.transform());
    auto& other = GameObject::Create("other");
    other.transform().SetLocalPosition({0, 5, 0});
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vector3 leafAt;
    };
    // The cases build on one another, so their order matters: each one starts from the tree the
    // previous one left. After the first three the top stands at (3, 0), turned 90 and doubled,
    // which puts the leaf two doubled units up, at (3, 4). In the last case the middle keeps its
    // local (0, 1.5) and its turn of -90 under the object at (0, 5), so the leaf lands at 5 + 1.5
    // - 1 = 5.5.
    const Case cases[] = {
        {"the top moved", [&] { top.transform().SetPosition({3, 0, 0}); }, {5, 0, 0}},
        {"the top turned", [&] { top.transform().SetLocalRotation(90); }, {3, 2, 0}},
        {"the top grown", [&] { top.transform().SetLocalScale({2, 2, 1}); }, {3, 4, 0}},
        {"the middle placed by the physics", [&] { mid.transform().SetWorldPoseFromPhysics({0, 0}, 0); }, {2, 0, 0}},
        // The middle now sits at (0, 1.5) turned -90 under the top: from (1, 1) turned 90 and
        // doubled, that is (-2, 1) unturned.
        {"the top placed by the physics", [&] { top.transform().SetWorldPoseFromPhysics({1, 1}, 90); }, {0, 1, 0}},
        {"the middle put under another", [&] { mid.transform().SetParent(&other.transform(), false); }, {0, 5.5f, 0}},
    };
    mid.transform().SetLocalPosition({1, 0, 0});
    leaf.transform().SetLocalPosition({1, 0, 0});
    // This read also makes the leaf work out and keep its world pose before the first change;
    // without it, the first case could not reveal a stale one.
    ExpectNear(leaf.transform().position(), {2, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        ExpectNear(leaf.transform().position(), c.leafAt);
    }
}

TEST(Transform, MirroredParentTurnsChildRotationTheOtherWay) {
    TestRuntime t;
    auto& parent = GameObject::Create("parent");
    // A negative x scale mirrors the child: its place goes from 1 to -1 and its turn of 30 shows
    // in the world as -30.
    parent.transform().SetLocalScale({-1, 1, 1});
    auto& child = GameObject::Create("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    child.transform().SetLocalRotation(30);
    ExpectNear(child.transform().position(), {-1, 0, 0});
    EXPECT_NEAR(child.transform().rotation(), -30, 1e-4f);
    // The mirror works the other way too: a world rotation of -50 has to be stored as a local 50.
    child.transform().SetRotation(-50);
    EXPECT_NEAR(child.transform().localRotation(), 50, 1e-4f);
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalPose) {
    TestRuntime t;
    auto& a = GameObject::Create("a");
    a.transform().SetLocalPosition({5, 5, 0});
    a.transform().SetLocalRotation(90);
    auto& b = GameObject::Create("b");
    b.transform().SetLocalPosition({6, 5, 0});

    // Keeping the world pose means a new local one. The object is one unit to the right of a
    // parent turned 90, which is (0, -1) along the parent's own axes, and its world rotation of 0
    // becomes 0 - 90 = -90.
    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {6, 5, 0});
    ExpectNear(b.transform().localPosition(), {0, -1, 0});
    EXPECT_NEAR(b.transform().localRotation(), -90, 1e-4f);

    auto& c = GameObject::Create("c");
    c.transform().SetLocalPosition({1, 0, 0});
    // Here the local pose is kept and the world one changes: (1, 0) turned 90 is (0, 1), added to
    // (5, 5).
    c.transform().SetParent(&a.transform(), false);
    ExpectNear(c.transform().localPosition(), {1, 0, 0});
    ExpectNear(c.transform().position(), {5, 6, 0});

    c.transform().SetParent(nullptr, true);
    ExpectNear(c.transform().position(), {5, 6, 0});
    EXPECT_EQ(c.transform().parent(), nullptr);
    // An object without a parent becomes a root of the active scene, placed last in its list.
    EXPECT_EQ(SceneManager::GetActiveScene().roots().back(), &c);
}

TEST(Transform, RefusesACycleAndFindsChildrenByPath) {
    TestRuntime t;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b", &a.transform());
    auto& c = GameObject::Create("c", &b.transform());
    {
        LogCapture log;
        // Hanging an object below its own grandchild would close a loop. The call is refused with
        // a single logged error, and the tree stays as it was, which the lookups below rely on.
        a.transform().SetParent(&c.transform());
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_EQ(a.transform().parent(), nullptr);
    }
    EXPECT_EQ(a.transform().Find("b"), &b.transform());
    EXPECT_EQ(a.transform().Find("b/c"), &c.transform());
    EXPECT_EQ(a.transform().Find("c"), nullptr) << "Find looks at direct children only";
    EXPECT_EQ(a.transform().Find("b/x"), nullptr);
    EXPECT_EQ(c.transform().root().gameObject().name(), "a");
    EXPECT_TRUE(c.transform().IsChildOf(a.transform()));
}

TEST(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    TestRuntime t;
    auto& off = GameObject::Create("off");
    off.SetActive(false);
    auto& x = GameObject::Create("x");
    // The object's own active setting is never touched here. Whether it is active in the hierarchy
    // follows from its parents, so detaching it is enough to bring it back.
    x.transform().SetParent(&off.transform());
    EXPECT_FALSE(x.activeInHierarchy());
    x.transform().SetParent(nullptr);
    EXPECT_TRUE(x.activeInHierarchy());
}

TEST(Transform, MovesAreFlaggedForTheSubtree) {
    TestRuntime t;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b", &a.transform());
    // TakeMoved reads the flag and clears it, so both objects are emptied first; a flag seen later
    // can then only come from the move below.
    a.transform().TakeMoved();
    b.transform().TakeMoved();
    a.transform().SetPosition({1, 0, 0});
    EXPECT_TRUE(b.transform().TakeMoved());
    EXPECT_FALSE(b.transform().TakeMoved());
    // A pose written by the physics changes the position but raises no flag, which keeps it
    // distinct from a move made through SetPosition.
    b.transform().SetWorldPoseFromPhysics({3, 3}, 20);
    EXPECT_FALSE(b.transform().TakeMoved());
    ExpectNear(b.transform().position(), {3, 3, 0});
}

TEST(Transform, SiblingOrder) {
    TestRuntime t;
    auto& p = GameObject::Create("p");
    auto& a = GameObject::Create("a", &p.transform());
    auto& b = GameObject::Create("b", &p.transform());
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
    // The children go from a, b to b, a here, and back to a, b when a is given index 0.
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(p.transform().GetChild(0), &b.transform());
    a.transform().SetSiblingIndex(0);
    EXPECT_EQ(p.transform().GetChild(0), &a.transform());
}
