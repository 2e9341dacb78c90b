#pragma once
// The runtime: owns the scenes, the objects, the routines and the platform systems, and runs one
// frame in this order:
//   0. a requested scene load happens;
//   1. input events (systems' OnInput);
//   2. fixed steps: while the scaled time covers fixedDeltaTime: FixedUpdate, then systems'
//      OnFixedStep (the physics step and its contact hooks);
//   3. Start for components not yet started, then Update;
//   4. routines waiting on time, the next frame or a condition resume;
//   5. LateUpdate;
//   6. render (systems' OnRender);
//   7. end-of-frame routines resume;
//   8. deferred destroys.
// Exactly one runtime exists at a time; tests make a fresh one per test.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace fs {

// A platform service driven by the frame (physics, input, rendering, audio...). Every hook is optional.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnFrameBegin() {}
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    virtual void OnSceneLoaded(Scene&) {}
    // The previous scene's objects are gone and the new one is about to be built.
    virtual void OnSceneBuilding(Scene&) {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnLayerChanged(GameObject&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
};

// Everything the frame's timing carries from one frame to the next: the published Time values and the
// runtime's own clock readings. Taken when a scene starts building and put back, a run continues with
// exactly the same frame times as the run it was taken from.
struct TimeState {
    float timeScale, fixedDeltaTime, maximumDeltaTime, deltaTime, unscaledDeltaTime, time, unscaledTime,
        realtimeSinceStartup, fixedTime;
    std::int64_t frameCount;
    double timeAsDouble, unscaledTimeAsDouble;
    double startTime, lastTime, fixedAccumulator;
};

struct RuntimeOptions {
    std::optional<std::uint64_t> seed;  // unset: seeded from the clock
};

class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock, RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    void Frame();
    Clock& clock() { return *clock_; }
    // Performs a requested scene load now, between frames, as the next frame would (scripted runs).
    void ApplyPendingSceneLoad() { LoadPendingScene(); }
    TimeState CaptureTime() const;
    void RestoreTime(const TimeState& state);

    // Systems run their hooks in the order they were added.
    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& s = *owned;
        systems_.push_back({&typeid(T), std::move(owned)});
        return s;
    }
    template <typename T>
    T* GetSystem() const {
        // The same class has the same type record across the program, so the records' addresses
        // decide at once; comparing them by name is for a class seen from another library.
        const std::type_info& want = typeid(T);
        for (const auto& [type, system] : systems_)
            if (type == &want) return static_cast<T*>(system.get());
        for (const auto& [type, system] : systems_)
            if (*type == want) return static_cast<T*>(system.get());
        return nullptr;
    }
    template <typename T>
    static T* System() {
        return Exists() ? Current().GetSystem<T>() : nullptr;
    }

    // Application events, as the platform reports them.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // While a build is open (a scene or template builder running), components are created without
    // Awake/OnEnable; closing the outermost build sends them in creation order. A build opened from a
    // callback of that pass (a template instantiated in Awake) joins it: its components follow, in
    // creation order, in the same pass.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }
    // Grows, once the active scene is whole, what its fight may need later, so that the fight does
    // not: room for any of its objects to become a root (a fallen fighter's parts do) and frames of
    // every size for the routines a death or a win starts. A loaded scene gets it; a scene built by
    // hand calls it.
    void PrepareScene();
    // Sends Awake now to every component of go's subtree that has not had it, active or not, parents
    // before children; objects those Awakes make are woken in the same walk. A pooled object kept
    // inactive until it is needed is woken where its pool is built, so that its first activation
    // only enables it.
    void Wake(GameObject& go);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }
    int routineCount() const;

    // Called once whenever a runtime is torn down: game statics that must not outlive a run reset here.
    static void OnShutdown(std::function<void()> reset);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend class Templates;
    friend void Destroy(GameObject&, float);
    friend void Destroy(Component&, float);
    friend void DontDestroyOnLoad(GameObject&);
    friend void detail::ForEachRoot(bool (*)(GameObject&, void*), void*, bool);
    friend struct RoutineScheduler;

    struct DispatchList {
        std::vector<Component*> items;
        int holes = 0;
    };
    struct PendingDestroy {
        Ref<Object> target;
        bool isObject;
        double due;
    };
    struct SceneEntry {
        std::string name;
        SceneManager::Builder builder;
    };

    GameObject& CreateObject(std::string name, Transform* parent);
    void Register(Component& c);
    void Unregister(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void QueueStart(Component& c);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void SendOnDestroy(GameObject& go);
    void FreeObject(GameObject& go);
    void MoveToScene(GameObject& go, Scene& scene);
    void LoadPendingScene();
    void RunStarts();
    void Dispatch(int list, void (Component::*hook)());
    void Compact(DispatchList& list, int slot);
    void RunDestroys();
    void NotifyLayerChanged(GameObject& go);
    // Brings activeInHierarchy of go's subtree in line with activeSelf and the parent, sending
    // Awake/OnEnable or OnDisable (and stopping routines) where it changed.
    void RefreshActive(GameObject& go);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    std::vector<GameObject*>& TakeScratch();
    void ReturnScratch() { --scratchDepth_; }
    int SceneIndexOf(std::string_view name) const;
    void RequestLoad(int index) { pendingScene_ = index; }

    std::unique_ptr<Clock> clock_;
    double startTime_ = 0.0;
    double lastTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<Subsystem>>> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // owner of every object; order is not meaningful
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<SceneEntry> buildList_;
    int pendingScene_ = -1;

    DispatchList lists_[3];  // Update, LateUpdate, FixedUpdate in creation order
    int dispatching_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingActivation_;
    int buildDepth_ = 0;
    bool activating_ = false;  // EndBuild's pass over pendingActivation_ is running
    std::vector<PendingDestroy> destroys_;
    std::vector<std::pair<std::string, Templates::Builder>> templates_;
    bool quitRequested_ = false;
    // A deque: a callback that takes a deeper scratch must not move the lists the walks above it hold.
    std::deque<std::vector<GameObject*>> scratch_;
    int scratchDepth_ = 0;
    // Versions that move on with every change a walk of the scenes could see (an object made,
    // destroyed, re-parented, re-ordered, switched on or off, re-tagged, moved between scenes), one
    // for each tag below 63 and one shared by the rest, so that the objects found for a tag are kept,
    // in walk order, until a change touches an object of that tag.
    static std::uint64_t TagBit(int tagIndex) { return tagIndex >= 0 && tagIndex < 63 ? 1ull << tagIndex : 1ull << 63; }
    void TagsChanged(std::uint64_t tagBits) {
        for (int b = 0; tagBits != 0; ++b, tagBits >>= 1)
            if (tagBits & 1u) ++tagVersions_[b];
    }
    void HierarchyChanged() { TagsChanged(~0ull); }
    std::uint64_t tagVersions_[64] = {};
    struct TagWalk {
        std::uint64_t version = ~std::uint64_t{0};
        std::vector<GameObject*> found;
    };
    std::vector<TagWalk> tagWalks_;
    const std::vector<GameObject*>& ObjectsWithTag(int tagIndex);
    static inline Runtime* current_ = nullptr;

    std::unique_ptr<struct RoutineScheduler> routines_;
};

}  // namespace fs
