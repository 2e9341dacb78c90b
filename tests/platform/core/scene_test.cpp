/*
 * Covers scene loads, lookups by path, tag and type, and the errors for unknown names. LoadScene
 * only notes a request; the swap comes with the next Step, so the tests look on both sides of that
 * step. The lookup tests need no registered scene and work in the one the runtime starts with.
 */
#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/tags.hpp"
#include "recorder.hpp"
#include "test_runtime.hpp"

using namespace fs;
using namespace fs::test;

namespace {
struct Scenes {
    // Declared before the runtime so that it is destroyed after it, as the recorders made by the
    // scenes hold a reference to it.
    Journal j;
    TestRuntime t;
    Scenes() {
        // The order of registration gives the build index: "Menu" is 0 and "Fight" is 1.
        SceneManager::Register("Menu", [this](Scene&) {
            GameObject::Create("menuRoot").AddComponent<Recorder>(j, "menu");
        });
        SceneManager::Register("Fight", [this](Scene&) {
            auto& arena = GameObject::Create("arena");
            GameObject::Create("wall", &arena.transform()).AddComponent<Recorder>(j, "wall");
        });
    }
};
}  // namespace

TEST(Scenes, LoadTakesEffectAtTheStartOfTheNextFrame) {
    Scenes s;
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    EXPECT_TRUE(SceneManager::LoadScene("Menu"));
    // Until the step the starting scene is still active, and it has no build index.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), -1);
    EXPECT_TRUE(SceneManager::loadPending());
    s.t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    EXPECT_TRUE(s.j.Has("menu:Start"));

    EXPECT_TRUE(SceneManager::LoadScene(1));
    s.t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Fight");
    EXPECT_EQ(s.j.Count("menu:OnDestroy"), 1);
    EXPECT_NE(GameObject::Find("arena/wall"), nullptr);
    EXPECT_EQ(GameObject::Find("menuRoot"), nullptr);
}

TEST(Scenes, UnknownScenesAreRefusedWithAnError) {
    Scenes s;
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // Only indices 0 and 1 are registered, so 7 is refused as the unknown name is, with one error
    // each and no load left pending.
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_FALSE(SceneManager::loadPending());
    EXPECT_EQ(SceneManager::GetSceneNameByIndex(7), "");
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Fight"), 1);
}

TEST(Scenes, RefsGoNullAndPersistentObjectsSurviveALoad) {
    Scenes s;
    SceneManager::LoadScene("Fight");
    s.t.Step();
    Ref<GameObject> wall(GameObject::Find("arena/wall"));
    auto& keeper = GameObject::Create("keeper");
    auto& keeperChild = GameObject::Create("keeperChild", &keeper.transform());
    DontDestroyOnLoad(keeperChild);  // keeps its whole root
    Ref<GameObject> keeperRef(keeper);
    ASSERT_TRUE(wall);
    SceneManager::LoadScene("Menu");
    s.t.Step();
    EXPECT_FALSE(wall);
    EXPECT_TRUE(keeperRef);
    // Keeping the child moved its root as well: both now belong to the persistent scene, and their
    // path still resolves.
    EXPECT_EQ(&keeper.scene(), &s.t.rt->persistentScene());
    EXPECT_EQ(&keeperChild.scene(), &s.t.rt->persistentScene());
    EXPECT_EQ(GameObject::Find("keeper/keeperChild"), &keeperChild);
}

// Tag lookups are kept between changes; every change a walk of the scenes could see must show.
TEST(Scenes, TagLookupsFollowEveryChangeInWalkOrder) {
    TestRuntime t;
    Tags::Register("Enemy");
    // Joins the names in the order returned, so each check covers the order as well as the
    // members.
    auto names = [] {
        std::string out;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Enemy")) out += (out.empty() ? "" : " ") + g->name();
        return out;
    };
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    auto& holder = GameObject::Create("holder");
    ASSERT_TRUE(a.SetTag("Enemy"));
    ASSERT_TRUE(b.SetTag("Enemy"));
    EXPECT_EQ(names(), "a b");
    auto& c = GameObject::Create("c", &holder.transform());
    ASSERT_TRUE(c.SetTag("Enemy"));
    EXPECT_EQ(names(), "a b c") << "made and tagged";
    // The new child goes to the end of holder's children, behind c, while b stays ahead as an
    // earlier root.
    a.transform().SetParent(&holder.transform());
    EXPECT_EQ(names(), "b c a") << "re-parented";
    a.transform().SetSiblingIndex(0);
    EXPECT_EQ(names(), "b a c") << "re-ordered";
    holder.SetActive(false);
    EXPECT_EQ(names(), "b") << "switched off with its parent";
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), &b);
    holder.SetActive(true);
    ASSERT_TRUE(b.SetTag("Untagged"));
    EXPECT_EQ(names(), "a c") << "re-tagged";
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), &a);
    Destroy(a);
    EXPECT_EQ(names(), "a c") << "still there until the end of the frame";
    t.Step();
    EXPECT_EQ(names(), "c") << "destroyed";
    // Moves holder, and c with it, out of the loaded scene, which is why d comes first though it
    // was made later.
    DontDestroyOnLoad(holder);
    auto& d = GameObject::Create("d");
    ASSERT_TRUE(d.SetTag("Enemy"));
    EXPECT_EQ(names(), "d c") << "the loaded scene's objects before the kept ones";
    auto& lamp = GameObject::Create("lamp");
    lamp.SetActive(false);
    EXPECT_EQ(names(), "d c") << "an untagged object switched off";
    // The tagged object c goes only because its parent does, and the lookup must notice that too.
    Destroy(holder);
    t.Step();
    EXPECT_EQ(names(), "d") << "destroyed with its untagged parent";
}

TEST(Scenes, LookupsSeeActiveObjectsOnly) {
    TestRuntime t;
    Tags::Register("Enemy");
    auto& a = GameObject::Create("enemy");
    auto& b = GameObject::Create("enemy");
    auto& hidden = GameObject::Create("hidden");
    ASSERT_TRUE(a.SetTag("Enemy"));
    ASSERT_TRUE(b.SetTag("Enemy"));
    ASSERT_TRUE(hidden.SetTag("Enemy"));
    hidden.SetActive(false);
    Journal j;
    // Active by its own flag but hidden by its parent, so the searches below pass over it unless
    // told to include inactive objects.
    auto& inner = GameObject::Create("inner", &hidden.transform());
    inner.AddComponent<Recorder>(j, "inner");

    EXPECT_EQ(GameObject::Find("enemy"), &a);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), &a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 2u);
    EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(GameObject::FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(hidden.GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(inner.GetComponentInParent<Recorder>(), nullptr);
    // The recorder sits on inner itself, so the search upwards begins with the object it is called
    // on.
    EXPECT_NE(inner.GetComponentInParent<Recorder>(true), nullptr);
}

TEST(Scenes, UnknownTagsAndLayersAreObservableErrors) {
    TestRuntime t;
    auto& go = GameObject::Create("x");
    LogCapture log;
    EXPECT_FALSE(go.SetTag("Nope"));
    EXPECT_EQ(go.tag(), "Untagged");
    EXPECT_FALSE(go.CompareTag("Nope"));
    EXPECT_EQ(GameObject::FindWithTag("Nope"), nullptr);
    go.SetLayer(40);
    EXPECT_EQ(go.layer(), 0);
    // One error each for SetTag, CompareTag, FindWithTag and the layer out of range; the refused
    // calls leave the tag and layer as they were.
    EXPECT_EQ(log.count(LogLevel::Error), 4);
    EXPECT_TRUE(LayerMask::Register(8, "Player"));
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    // Layer 8 gives 256 and "Default", layer 0, gives 1, so the mask is 257.
    EXPECT_EQ(LayerMask::GetMask({"Player", "Default"}), (1u << 8) | 1u);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
}
