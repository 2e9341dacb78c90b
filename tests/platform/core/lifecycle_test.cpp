#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "recorder.hpp"
#include "test_runtime.hpp"
#include "tests/support/small_stack.hpp"

using namespace fs;
using namespace fs::test;

namespace {
std::vector<std::string> Lines(const Journal& j, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : j.lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}
}  // namespace

TEST(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdateInCreationOrder) {
    Journal j;
    TestRuntime t;
    auto& go = GameObject::Create("a");
    go.AddComponent<Recorder>(j, "a");
    go.AddComponent<Recorder>(j, "b");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    j.Clear();
    t.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
    j.Clear();
    t.Step();
    EXPECT_EQ(j.Count("a:Start"), 0);
    EXPECT_EQ(j.Count("a:Update"), 1);
}

TEST(Lifecycle, InactiveObjectWaitsForActivationAndAwakesOnce) {
    Journal j;
    TestRuntime t;
    auto& parent = GameObject::Create("parent");
    parent.SetActive(false);
    auto& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Recorder>(j, "c");
    t.Step(2);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    t.Step();
    EXPECT_EQ(j.Count("c:Awake"), 1);
    EXPECT_EQ(j.Count("c:OnEnable"), 2);
    EXPECT_EQ(j.Count("c:OnDisable"), 1);
    EXPECT_EQ(j.Count("c:Start"), 1);
}

TEST(Lifecycle, ChildInactiveSelfStaysInactiveWhenParentReturns) {
    Journal j;
    TestRuntime t;
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Recorder>(j, "c");
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(j.Count("c:OnDisable"), 1);
    EXPECT_EQ(j.Count("c:OnEnable"), 1);
}

TEST(Lifecycle, DisabledComponentSkipsUpdateAndKeepsItsStart) {
    Journal j;
    TestRuntime t;
    auto& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(j, "a");
    t.Step();
    r.SetEnabled(false);
    t.Step(3);
    EXPECT_EQ(j.Count("a:Update"), 1);
    EXPECT_EQ(j.Count("a:OnDisable"), 1);
    r.SetEnabled(true);
    t.Step();
    EXPECT_EQ(j.Count("a:Update"), 2);
    EXPECT_EQ(j.Count("a:Start"), 1);
    EXPECT_EQ(j.Count("a:Awake"), 1);
}

TEST(Lifecycle, DisabledBeforeFirstFrameStartsOnlyWhenEnabled) {
    Journal j;
    TestRuntime t;
    auto& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>(j, "a");
    r.SetEnabled(false);
    t.Step(2);
    EXPECT_EQ(j.Count("a:Start"), 0);
    r.SetEnabled(true);
    t.Step();
    EXPECT_EQ(j.Count("a:Start"), 1);
    EXPECT_EQ(j.Count("a:Update"), 1);
}

TEST(Lifecycle, CreatedDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    Journal j;
    TestRuntime t;
    auto& spawner = GameObject::Create("spawner").AddComponent<Recorder>(j, "s");
    GameObject* pooled = &GameObject::Create("pooled");
    pooled->SetActive(false);
    pooled->AddComponent<Recorder>(j, "p");
    bool done = false;
    j.Clear();
    spawner.onUpdate = [&] {
        if (done) return;
        done = true;
        GameObject::Create("n").AddComponent<Recorder>(j, "n");
        pooled->SetActive(true);
        j.Add("spawned");
    };
    t.Step();
    auto frame1 = j.lines;
    EXPECT_EQ(frame1, (std::vector<std::string>{"s:Start", "s:Update", "n:Awake", "n:OnEnable", "p:Awake", "p:OnEnable",
                                                "spawned", "s:LateUpdate"}));
    j.Clear();
    t.Step();
    EXPECT_EQ(Lines(j, "n:"), (std::vector<std::string>{"n:Start", "n:Update", "n:LateUpdate"}));
    EXPECT_EQ(Lines(j, "p:"), (std::vector<std::string>{"p:Start", "p:Update", "p:LateUpdate"}));
}

TEST(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
    Journal j;
    TestRuntime t;
    auto& killer = GameObject::Create("killer").AddComponent<Recorder>(j, "k");
    auto& victim = GameObject::Create("victim");
    auto& child = GameObject::Create("child", &victim.transform());
    victim.AddComponent<Recorder>(j, "v");
    child.AddComponent<Recorder>(j, "c");
    Ref<GameObject> victimRef(victim);
    Ref<Recorder> childRecorder(child.GetComponent<Recorder>());
    t.Step();
    j.Clear();
    killer.onUpdate = [&] {
        if (victimRef) Destroy(*victimRef);
        j.Add(victimRef ? "still-there" : "gone");
    };
    t.Step();
    // Later components still update in the frame of the Destroy; the tree goes after LateUpdate.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"k:Update", "still-there", "v:Update", "c:Update", "k:LateUpdate",
                                                 "v:LateUpdate", "c:LateUpdate", "v:OnDisable", "c:OnDisable",
                                                 "v:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(t.rt->objectCount(), 1);
    j.Clear();
    t.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"k:Update", "gone", "k:LateUpdate"}));
}

TEST(Lifecycle, DelayedDestroyCountsScaledTime) {
    TestRuntime t;
    auto& go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    t.StepSeconds(0.4);
    EXPECT_TRUE(ref);
    Time::timeScale = 0.0f;
    t.StepSeconds(1.0);
    EXPECT_TRUE(ref) << "a frozen game keeps its delayed destroys waiting";
    Time::timeScale = 1.0f;
    t.StepSeconds(0.15);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyComponentKeepsTheObject) {
    Journal j;
    TestRuntime t;
    auto& go = GameObject::Create("a");
    auto& a = go.AddComponent<Recorder>(j, "a");
    go.AddComponent<Recorder>(j, "b");
    t.Step();
    Destroy(a);
    t.Step();
    EXPECT_EQ(go.components().size(), 1u);
    EXPECT_EQ(j.Count("a:OnDestroy"), 1);
    j.Clear();
    t.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"b:Update", "b:LateUpdate"}));
}

TEST(Lifecycle, NeverActivatedObjectGetsNoDestroyMessages) {
    Journal j;
    TestRuntime t;
    auto& go = GameObject::Create("a");
    go.SetActive(false);
    go.AddComponent<Recorder>(j, "a");
    Destroy(go);
    t.Step();
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(t.rt->objectCount(), 0);
}

TEST(Lifecycle, BuildDefersAwakeUntilTheWholeTemplateExists) {
    Journal j;
    TestRuntime t;
    Templates::Register("pair", [&](Transform* parent) -> GameObject& {
        auto& root = GameObject::Create("root", parent);
        auto& first = root.AddComponent<Recorder>(j, "first");
        first.onAwake = [&] { j.Add(root.transform().Find("second") ? "sees-second" : "blind"); };
        auto& second = GameObject::Create("second", &root.transform());
        second.AddComponent<Recorder>(j, "second");
        j.Add("built");
        return root;
    });
    GameObject* made = Templates::Instantiate("pair");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"built", "first:Awake", "sees-second", "first:OnEnable", "second:Awake",
                                                 "second:OnEnable"}));
    LogCapture log;
    EXPECT_EQ(Templates::Instantiate("nope"), nullptr);
    EXPECT_TRUE(log.contains("nope"));
}

TEST(Lifecycle, ATemplateInstantiatedInAwakeJoinsThePassInCreationOrder) {
    Journal j;
    TestRuntime t;
    Templates::Register("gear", [&](Transform* parent) -> GameObject& {
        auto& go = GameObject::Create("gear", parent);
        go.AddComponent<Recorder>(j, "gear");
        return go;
    });
    t.rt->BeginBuild();
    auto& a = GameObject::Create("a").AddComponent<Recorder>(j, "a");
    a.onAwake = [&] {
        Templates::Instantiate("gear");
        j.Add("made");
    };
    GameObject::Create("b").AddComponent<Recorder>(j, "b");
    t.rt->EndBuild();
    // a's Awake finishes before its OnEnable; the gear, made last, comes last.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Awake", "made", "a:OnEnable", "b:Awake", "b:OnEnable", "gear:Awake",
                                                 "gear:OnEnable"}));
}

TEST(Lifecycle, BuildingAHugeSceneNeedsNoMoreStackThanASmallOne) {
    // Each fighter gears up in Awake, as the real ones do; a few thousand of them on a 256 KB stack.
    constexpr int kFighters = 3000;
    int awake = 0;
    RunOnSmallStack(256 * 1024, [&] {
        Journal j;
        TestRuntime t;
        Templates::Register("gear", [&](Transform* parent) -> GameObject& {
            auto& go = GameObject::Create("gear", parent);
            go.AddComponent<Recorder>(j, "gear").onAwake = [&] { ++awake; };
            return go;
        });
        Templates::Register("fighter", [&](Transform* parent) -> GameObject& {
            auto& go = GameObject::Create("fighter", parent);
            go.AddComponent<Recorder>(j, "fighter").onAwake = [&go] { Templates::Instantiate("gear", &go.transform()); };
            return go;
        });
        t.rt->BeginBuild();
        for (int i = 0; i < kFighters; ++i) Templates::Instantiate("fighter");
        t.rt->EndBuild();
    });
    EXPECT_EQ(awake, kFighters);
}

TEST(Lifecycle, AThrowingUpdateIsReportedAndTheFrameGoesOn) {
    Journal j;
    TestRuntime t;
    auto& bad = GameObject::Create("bad").AddComponent<Recorder>(j, "bad");
    GameObject::Create("good").AddComponent<Recorder>(j, "good");
    bad.onUpdate = [] { throw std::runtime_error("boom"); };
    LogCapture log;
    t.Step();
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_TRUE(j.Has("good:Update"));
}

TEST(Lifecycle, FixedUpdateRunsBeforeUpdate) {
    Journal j;
    TestRuntime t;
    GameObject::Create("a").AddComponent<Recorder>(j, "a").logFixed = true;
    t.frameSeconds = 0.02;
    t.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}
