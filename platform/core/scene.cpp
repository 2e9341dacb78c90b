/*
 * Keeps the named builders for scenes and templates in lists on the current Runtime and resolves
 * names and indices against them. A scene's index is its position in the build list. LoadScene
 * checks the name or index and hands the runtime a load request, without calling the scene's
 * builder itself. Templates::Instantiate instead runs the builder on the spot, bracketed by the
 * runtime's BeginBuild and EndBuild.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"

namespace fs {

// Erasing rather than swapping keeps the other roots in the order they became roots; an object
// that is not a root is ignored.
void Scene::RemoveRoot(GameObject& go) {
    auto it = std::find(roots_.begin(), roots_.end(), &go);
    if (it != roots_.end()) roots_.erase(it);
}

void SceneManager::Register(std::string name, Builder builder) {
    Runtime& rt = Runtime::Current();
    // A repeated name gets the new builder in its old slot, so no index shifts and no name is
    // listed twice.
    if (int existing = rt.SceneIndexOf(name); existing >= 0) {
        rt.buildList_[static_cast<size_t>(existing)].builder = std::move(builder);
        return;
    }
    rt.buildList_.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::LoadScene(std::string_view name) {
    Runtime& rt = Runtime::Current();
    int index = rt.SceneIndexOf(name);
    if (index < 0) {
        Log::Error("scene \"", name, "\" is not in the build list");
        return false;
    }
    rt.RequestLoad(index);
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    Runtime& rt = Runtime::Current();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(rt.buildList_.size())) {
        Log::Error("scene index ", buildIndex, " is outside the build list (", rt.buildList_.size(), " scenes)");
        return false;
    }
    rt.RequestLoad(buildIndex);
    return true;
}

Scene& SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Runtime::Current().buildList_.size()); }

std::string SceneManager::GetSceneNameByIndex(int buildIndex) {
    Runtime& rt = Runtime::Current();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(rt.buildList_.size())) return {};
    return rt.buildList_[static_cast<size_t>(buildIndex)].name;
}

int SceneManager::GetBuildIndexByName(std::string_view name) { return Runtime::Current().SceneIndexOf(name); }

// A negative pendingScene_ means no load is waiting, since 0 is a valid build index.
bool SceneManager::loadPending() { return Runtime::Current().pendingScene_ >= 0; }

void Templates::Register(std::string name, Builder builder) {
    auto& list = Runtime::Current().templates_;
    for (auto& [n, b] : list) {
        if (n == name) {
            b = std::move(builder);
            return;
        }
    }
    list.emplace_back(std::move(name), std::move(builder));
}

bool Templates::Has(std::string_view name) {
    for (auto& [n, b] : Runtime::Current().templates_)
        if (n == name) return true;
    return false;
}

GameObject* Templates::Instantiate(std::string_view name, Transform* parent) {
    Runtime& rt = Runtime::Current();
    for (auto& [n, b] : rt.templates_) {
        if (n != name) continue;
        Builder builder = b;  // a builder may register templates, which moves the list
        rt.BeginBuild();
        GameObject* made = nullptr;
        // A std::exception from the builder is logged here, so EndBuild still follows BeginBuild
        // and the caller gets null.
        try {
            made = &builder(parent);
        } catch (const std::exception& e) {
            Log::Error("building template \"", name, "\" failed: ", e.what());
        }
        rt.EndBuild();
        return made;
    }
    Log::Error("template \"", name, "\" is not registered");
    return nullptr;
}

}  // namespace fs
