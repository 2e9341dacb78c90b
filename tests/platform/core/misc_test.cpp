/*
 * Tests the seeded random numbers, references that turn null with their target, and the end of the
 * runtime. The generator is global state, so each part of its test seeds it first.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "test_runtime.hpp"

using namespace fs;
using namespace fs::test;

TEST(Random, IntRangesExcludeTheMaxFloatRangesIncludeItAndRepeatBySeed) {
    Random::InitState(42);
    std::set<int> seen;
    bool hitMin = false, hitMax = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float u = Random::value();
        // Each end covers about 1e-4 of the range, so 20000 draws give around two hits; the fixed
        // seed keeps the outcome the same on each run.
        hitMin |= u < 1e-4f;
        hitMax |= u > 1.0f - 1e-4f;
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(hitMin && hitMax);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);

    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
}

TEST(Refs, ReadNullAfterTheTargetGoesAndCompareByTarget) {
    TestRuntime t;
    auto& a = GameObject::Create("a");
    Ref<GameObject> r1(a), r2 = r1;
    Ref<Object> asObject = r1;
    EXPECT_TRUE(r1 == r2);
    EXPECT_TRUE(r1 == &a);
    Destroy(a);
    EXPECT_TRUE(r1) << "alive until the end of the frame";
    t.Step();
    EXPECT_FALSE(r1);
    EXPECT_FALSE(r2);
    EXPECT_FALSE(asObject);
    EXPECT_TRUE(r1 == nullptr);
    Ref<GameObject> moved = std::move(r2);
    EXPECT_FALSE(moved);
}

TEST(Runtime, ShutdownHooksRunAndObjectsAreDestroyed) {
    int resets = 0;
    // Registered before any runtime exists; the hook runs once, when that runtime ends.
    Runtime::OnShutdown([&] { ++resets; });
    Ref<GameObject> survivor;
    {
        TestRuntime t;
        survivor = &GameObject::Create("a");
        // This protects an object from scene loads, not from the end of the runtime.
        DontDestroyOnLoad(*survivor);
    }
    EXPECT_FALSE(survivor);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(Runtime::Exists());
}
