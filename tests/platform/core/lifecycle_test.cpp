/*
 * Builds small trees of recording components, steps frames by hand and compares the journal with
 * the exact list of calls expected. Calls made while objects are built or switched are checked
 * first, and the journal is often cleared so that the next list holds one frame alone. Where a
 * test has a journal, it is declared before the runtime: locals go in reverse order, so the
 * components can still write while the runtime takes them down. Builds, templates, delayed
 * destroys and throwing callbacks are driven the same way.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "recorder.hpp"
#include "test_runtime.hpp"
#include "tests/support/small_stack.hpp"

using namespace fs;
using namespace fs::test;

namespace {
// Picks out one component's lines in the order they were written. Callers include the colon, as in
// "n:", so that a longer label with the same first letter does not match.
std::vector<std::string> Lines(const Journal& j, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : j.lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// "gear": an object with a recorder of that name, as a fighter's Awake makes its equipment.
void RegisterGear(Journal& j) {
    // The factory keeps a reference to the journal, so "gear" may be instantiated only while that
    // journal lives.
    Templates::Register("gear", [&j](Transform* parent) -> GameObject& {
        auto& go = GameObject::Create("gear", parent);
        go.AddComponent<Recorder>(j, "gear");
        return go;
    });
}
}  // namespace

// Awake and OnEnable run inside AddComponent, so a's pair is complete before b is added. Start
// waits for the next frame, and from there the calls go phase by phase over both components, not
// component by component.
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

// The child's own flag stays true throughout; only its parent holds it back, and that alone is
// enough to delay Awake.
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
    // Off and on again before a frame has passed: this adds one OnDisable and a second OnEnable,
    // but no second Awake, and the single Start is still owed to the next frame.
    parent.SetActive(false);
    parent.SetActive(true);
    t.Step();
    EXPECT_EQ(j.Count("c:Awake"), 1);
    EXPECT_EQ(j.Count("c:OnEnable"), 2);
    EXPECT_EQ(j.Count("c:OnDisable"), 1);
    EXPECT_EQ(j.Count("c:Start"), 1);
}

// A pooled object woken while it waits: Awake now, its parts' and what their Awakes make included,
// and nothing but OnEnable when it comes in. Woken again, nobody wakes twice.
TEST(Lifecycle, AWokenInactiveObjectAwakesAtOnceAndOnlyEnablesWhenActivated) {
    Journal j;
    TestRuntime t;
    RegisterGear(j);
    // While a build is open no Awake runs, so the pooled tree can be put together and switched off
    // before its components hear anything.
    t.rt->BeginBuild();  // as a scene loading its pool
    auto& pooled = GameObject::Create("pooled");
    auto& root = pooled.AddComponent<Recorder>(j, "root");
    auto& part = GameObject::Create("part", &pooled.transform());
    part.AddComponent<Recorder>(j, "part").onAwake = [&] { Templates::Instantiate("gear", &part.transform()); };
    pooled.SetActive(false);
    // Wake does not wait for EndBuild. The part's Awake makes the gear under an inactive parent,
    // and the gear is woken in the same call, which gives the third line.
    t.rt->Wake(pooled);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"root:Awake", "part:Awake", "gear:Awake"}));
    t.rt->EndBuild();
    t.rt->Wake(pooled);
    t.Step();
    EXPECT_EQ(j.lines.size(), 3u) << "nothing more while it waits";

    j.Clear();
    pooled.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"root:OnEnable", "part:OnEnable", "gear:OnEnable"}));
    t.Step();
    EXPECT_EQ(j.Count("root:Start"), 1);
    // The journal was cleared after the wake, so a zero here means that activation did not run
    // Awake a second time.
    EXPECT_EQ(j.Count("gear:Awake"), 0);
    EXPECT_TRUE(root.isActiveAndEnabled());
}

// Activations nested in each other's callbacks, deeper than any before them: each walk keeps its
// own list while the ones below it take theirs.
TEST(Lifecycle, ActivationsNestedInCallbacksEachFinishTheirOwnWalk) {
    Journal j;
    TestRuntime t;
    constexpr int kDepth = 12;
    std::vector<GameObject*> chain;
    for (int i = 0; i < kDepth; ++i) {
        auto& go = GameObject::Create("n" + std::to_string(i));
        // Switched off before the recorder is added; otherwise Awake would run inside
        // AddComponent, before the hook that links the chain is set.
        go.SetActive(false);
        go.AddComponent<Recorder>(j, "n" + std::to_string(i));
        GameObject::Create("leaf", &go.transform()).AddComponent<Recorder>(j, "leaf" + std::to_string(i));
        chain.push_back(&go);
    }
    // Each one's Awake switches the next one on, before its own leaf has had its turn.
    for (int i = 0; i + 1 < kDepth; ++i) {
        GameObject* next = chain[static_cast<size_t>(i + 1)];
        // The pointer is captured by value because the loop variable is gone by the time Awake
        // runs.
        chain[static_cast<size_t>(i)]->GetComponent<Recorder>()->onAwake = [next] { next->SetActive(true); };
    }
    // Activating n0 runs its Awake, which activates n1, and so on to n11: twelve activations are
    // open at once, and n0's leaf is reached only after the other eleven have returned.
    chain.front()->SetActive(true);
    for (int i = 0; i < kDepth; ++i) {
        EXPECT_TRUE(chain[static_cast<size_t>(i)]->activeInHierarchy()) << i;
        // Exactly one catches both ways a shared list could go wrong: a leaf skipped and a leaf
        // visited twice.
        EXPECT_EQ(j.Count("leaf" + std::to_string(i) + ":OnEnable"), 1) << i;
    }
}

TEST(Lifecycle, ChildInactiveSelfStaysInactiveWhenParentReturns) {
    Journal j;
    TestRuntime t;
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child", &parent.transform());
    child.AddComponent<Recorder>(j, "c");
    // This gives the one OnDisable. The parent's switches that follow add nothing, since the child
    // is already inactive by its own flag.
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
    // Three frames pass without an Update, so the count goes from 1 in the first frame to 2 in the
    // last, not to 5.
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
    // The Start owed since creation is paid in the next frame, which also brings the first Update.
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
        // The hook runs in both frames; without this guard the second would spawn again and add
        // another n's Awake and OnEnable to the lists below.
        if (done) return;
        done = true;
        GameObject::Create("n").AddComponent<Recorder>(j, "n");
        pooled->SetActive(true);
        j.Add("spawned");
    };
    // Awake and OnEnable of both objects appear inside the spawner's Update, before "spawned", yet
    // neither object gets Start, Update or even LateUpdate in this frame.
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
    // Watches a component on the child, to show that destroying the victim takes everything below
    // it too.
    Ref<Recorder> childRecorder(child.GetComponent<Recorder>());
    t.Step();
    j.Clear();
    killer.onUpdate = [&] {
        // The hook runs again in the last frame, when the reference reads null and must not be
        // followed.
        if (victimRef) Destroy(*victimRef);
        j.Add(victimRef ? "still-there" : "gone");
    };
    // The tree goes in two passes: OnDisable for parent and child, then OnDestroy for both.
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

// Only scaled time counts towards the 0.5 s: 0.4 passes, then a whole second at scale 0 adds
// nothing, then 0.15 brings the sum to 0.55 and the object goes.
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
    // Clearing after the frame of the Destroy leaves one whole frame in which only b may be heard.
    j.Clear();
    t.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"b:Update", "b:LateUpdate"}));
}

// Its Awake never ran, so neither OnDisable nor OnDestroy is sent, but the object itself is still
// removed from the runtime.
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
        // The lookup succeeds only if Awake is held back until the factory has returned, as
        // "second" is created after this component is added.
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
    RegisterGear(j);
    t.rt->BeginBuild();
    auto& a = GameObject::Create("a").AddComponent<Recorder>(j, "a");
    // The gear is instantiated while EndBuild is already waking objects. It joins the end of that
    // pass, behind b, instead of being woken inside a's Awake.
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
    // Counted outside the lambda, so that it can be read after the journal and the runtime are
    // gone.
    int awake = 0;
    // 262144 bytes over 3000 fighters is about 87 bytes each, so a pass that went one call deeper
    // for every fighter would run out of stack.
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
        // All the fighters exist before the first one wakes; each Awake then adds a gear to the
        // pass, doubling it to 6000 objects while it runs.
        t.rt->EndBuild();
    });
    EXPECT_EQ(awake, kFighters);
}

TEST(Lifecycle, AThrowingUpdateIsReportedAndTheFrameGoesOn) {
    Journal j;
    TestRuntime t;
    // Created before "good", so it updates first: an exception that left the update loop would
    // cost "good" its Update.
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
    // With this frame length exactly one fixed step is expected in the frame, after Start and
    // before Update.
    t.frameSeconds = 0.02;
    t.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}
