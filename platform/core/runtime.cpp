/*
 * Drives a component-based game world from one Frame call: it loads a requested scene, advances
 * time, calls component hooks and systems, resumes routines and carries out queued destroys.
 * Components move from pendingActivation_ through Awake and OnEnable to startQueue_, and the
 * dispatch lists call them only once Start has been sent. Callbacks may create, disable or destroy
 * things at almost any point, so loops here tend to run by index, set flags before calling out,
 * and leave null holes instead of erasing. Published timing lives in the static Time values, while
 * the clock readings and fixed-step remainder stay in the Runtime. Tag lookups are cached against
 * version counters that structural changes must bump.
 */
#include "platform/core/runtime.hpp"

#include <bit>

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/tags.hpp"

namespace fs {

namespace {
// A function-local static is built on first use, so a hook can be registered during static
// initialisation of another source file.
std::vector<std::function<void()>>& ShutdownHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// A hook that throws is reported and the frame goes on, as players expect of a shipped game.
template <typename F>
void Guarded(const char* what, const Component* c, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(what, " of \"", c ? c->name() : std::string("?"), "\" threw: ", e.what());
    } catch (...) {
        Log::Error(what, " of \"", c ? c->name() : std::string("?"), "\" threw an unknown exception");
    }
}

// Absorbs rounding left by repeated subtraction. With a step of 0.02, an accumulator short of it
// by 5e-10 still runs the step; the tiny negative remainder is then set to zero after the loop.
constexpr double kFixedSlack = 1e-9;
}  // namespace

// These values are static and outlive a Runtime, so both the constructor and the destructor call
// this to keep one run's clock out of the next.
void Time::Reset() {
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0f;
    frameCount = 0;
    inFixedTimeStep = false;
    timeAsDouble = unscaledTimeAsDouble = 0.0;
}

Runtime::Runtime(std::unique_ptr<Clock> clock, RuntimeOptions options) : clock_(std::move(clock)) {
    if (current_) {
        Log::Error("a second runtime was created while one exists; the first one is replaced");
    }
    // Set before the rest of the setup, so code reached from here on can already find this runtime
    // through Current().
    current_ = this;
    Time::Reset();
    Tags::Reset();
    LayerMask::Reset();
    // A given seed makes the random sequence repeatable; without one the steady clock's tick count
    // is used.
    std::uint64_t seed = options.seed
        ? *options.seed
        : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    // Both readings start equal, so the first frame measures only the time since construction.
    startTime_ = lastTime_ = clock_->Now();
    // Index -1 marks a scene that does not come from buildList_. This one holds objects made
    // before the first load.
    active_ = std::make_unique<Scene>("", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    routines_ = std::make_unique<RoutineScheduler>();
    for (auto& list : lists_) list.items.reserve(256);
    destroys_.reserve(256);  // a fallen fighter's parts all leave at once
}

// current_ stays set until the very end because the callbacks and shutdown hooks run here may
// still ask for Current().
Runtime::~Runtime() {
    // Objects first (their OnDestroy may still talk to systems), then routines, then systems.
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        while (!scene->roots().empty()) DestroyObjectNow(*scene->roots().back());
    }
    while (!objects_.empty()) DestroyObjectNow(*objects_.back());
    // Catches routines that the per-component StopAll calls did not cover. The systems are then
    // released last added first, so a system can rely on earlier ones during its own teardown.
    routines_->StopEverything();
    while (!systems_.empty()) systems_.pop_back();
    routines_.reset();
    // The hooks stay registered after running, so a later runtime in the same process runs them
    // again at its own teardown.
    for (auto& reset : ShutdownHooks()) reset();
    Time::Reset();
    if (current_ == this) current_ = nullptr;
}

// Ends the program when there is no runtime; code that may run outside a runtime's life should
// test Exists() first.
Runtime& Runtime::Current() {
    if (!current_) {
        Log::Error("no runtime exists: the engine was used before it was started");
        std::terminate();
    }
    return *current_;
}

bool Runtime::Exists() { return current_ != nullptr; }

void Runtime::OnShutdown(std::function<void()> reset) { ShutdownHooks().push_back(std::move(reset)); }

int Runtime::routineCount() const { return routines_->count(); }

// ---- the frame ----------------------------------------------------------------------------------

void Runtime::Frame() {
    // Runs before the clock is read, so the time a load takes counts towards this frame's raw
    // delta. The cap below keeps it from becoming a huge scaled step.
    LoadPendingScene();
    for (auto& s : systems_) s.second->OnFrameBegin();

    double now = clock_->Now();
    // A clock that steps backwards gives a delta of zero rather than a negative one.
    double raw = std::max(0.0, now - lastTime_);
    lastTime_ = now;
    double scale = std::max(0.0f, Time::timeScale);
    // The cap applies before the scale: a 0.5 s frame with a maximum of 1/3 and a timeScale of 2
    // advances game time by about 0.667 s. A timeScale of 0 gives 0, so no new fixed time builds
    // up while unscaled time goes on.
    double scaled = std::min(raw, static_cast<double>(Time::maximumDeltaTime)) * scale;
    Time::unscaledDeltaTime = static_cast<float>(raw);
    Time::unscaledTimeAsDouble = now - startTime_;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::realtimeSinceStartup = Time::unscaledTime;
    // The sum is kept in double and the float is derived from it, so float rounding does not pile
    // up over a long run.
    Time::timeAsDouble += scaled;
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::deltaTime = static_cast<float>(scaled);
    ++Time::frameCount;

    for (auto& s : systems_) s.second->OnInput();
    // Starts run before the fixed steps so that new components already receive FixedUpdate this
    // frame. The second call below catches those queued during the steps, before Update.
    RunStarts();

    // Time not used up stays for later frames: from an empty accumulator, 0.05 s scaled with a
    // 0.02 step runs two steps and leaves about 0.01.
    fixedAccumulator_ += scaled;
    for (;;) {
        // Read again on each turn, so FixedUpdate can change the step. The floor of 1e-4 keeps a
        // zero or negative fixedDeltaTime from looping forever.
        double step = std::max(static_cast<double>(Time::fixedDeltaTime), 1e-4);
        if (fixedAccumulator_ + kFixedSlack < step) break;
        fixedAccumulator_ -= step;
        Time::inFixedTimeStep = true;
        // Code in a fixed step reads the step length through deltaTime; the frame's own value is
        // put back after the loop.
        Time::deltaTime = static_cast<float>(step);
        Time::fixedTime += static_cast<float>(step);
        Dispatch(2, &Component::FixedUpdate);
        for (auto& s : systems_) s.second->OnFixedStep(static_cast<float>(step));
        Time::inFixedTimeStep = false;
    }
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
    Time::deltaTime = static_cast<float>(scaled);

    RunStarts();
    Dispatch(0, &Component::Update);
    routines_->ResumeWaiting();
    Dispatch(1, &Component::LateUpdate);
    for (auto& s : systems_) s.second->OnRender();
    routines_->ResumeEndOfFrame();
    // Objects queued for destruction during the frame are still there for rendering and
    // end-of-frame routines, and go only now.
    RunDestroys();
    for (auto& s : systems_) s.second->OnFrameEnd();
}

void Runtime::RunStarts() {
    // The size is read again on each turn, so components queued by a Start are started in this
    // same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the checks: a component skipped for being inactive can then be queued
        // again by its next EnableComponent.
        c->inStartQueue_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not tried again and the component still
        // gets its updates.
        c->started_ = true;
        Guarded("Start", c, [c] { c->Start(); });
    }
    startQueue_.clear();
}

void Runtime::Dispatch(int index, void (Component::*hook)()) {
    DispatchList& list = lists_[index];
    // Only the outermost dispatch compacts. Doing it in a nested one would shift items under the
    // loop that is still running.
    if (dispatching_ == 0 && list.holes > 0) Compact(list, index);
    ++dispatching_;
    const size_t n = list.items.size();  // added during the pass: not started yet anyway
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        // Checked at the moment of the call, because an earlier component in this pass may have
        // disabled or unregistered this one. Unregistered entries read as null.
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        Guarded(index == 0 ? "Update" : index == 1 ? "LateUpdate" : "FixedUpdate", c, [c, hook] { (c->*hook)(); });
    }
    --dispatching_;
}

// Packs the list in place and keeps its order. For [A, null, B], B moves to index 1, its slot
// becomes 1 and the size becomes 2. Slots must be rewritten here because Unregister uses them to
// find the entry.
void Runtime::Compact(DispatchList& list, int slot) {
    size_t w = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        c->slots_[slot] = static_cast<int>(w);
        list.items[w++] = c;
    }
    list.items.resize(w);
    list.holes = 0;
}

// ---- objects and components --------------------------------------------------------------------

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
    if (parent && parent->gameObject().destroying_) {
        Log::Error("\"", name, "\" was created under \"", parent->gameObject().name(), "\", which is being destroyed; it is made a root");
        parent = nullptr;
    }
    // A child joins its parent's scene, which may be the persistent one; a root goes to the active
    // scene.
    Scene& scene = parent ? *parent->gameObject().scene_ : *active_;
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject& go = *owned;
    TagsChanged(TagBit(go.tag_));
    // FreeObject relies on this index to remove the object without a search, so it must match the
    // position in objects_.
    go.ownerIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));
    if (parent) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        scene.AddRoot(go);
    }
    return go;
}

// Bit i of hooks_ selects lists_[i]: a value of 5 puts the component in the Update and FixedUpdate
// lists and leaves slots_[1] alone.
void Runtime::Register(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (!(c.hooks_ & (1u << i))) continue;
        c.slots_[i] = static_cast<int>(lists_[i].items.size());
        lists_[i].items.push_back(&c);
    }
}

// Leaves a null instead of erasing, so a running Dispatch keeps its place and other components'
// slots stay right. The next outermost Dispatch closes the holes.
void Runtime::Unregister(Component& c) {
    for (int i = 0; i < 3; ++i) {
        if (c.slots_[i] < 0) continue;
        lists_[i].items[static_cast<size_t>(c.slots_[i])] = nullptr;
        ++lists_[i].holes;
        c.slots_[i] = -1;
    }
}

void Runtime::QueueStart(Component& c) {
    if (c.started_ || c.inStartQueue_) return;
    c.inStartQueue_ = true;
    startQueue_.emplace_back(c);
}

// onEnableSent_ pairs OnEnable with OnDisable. It is set before the callback, so enabling again
// from inside OnEnable does not send it twice.
void Runtime::EnableComponent(Component& c) {
    if (c.onEnableSent_ || c.destroying_) return;
    c.onEnableSent_ = true;
    Guarded("OnEnable", &c, [&c] { c.OnEnable(); });
    // Queued even if OnEnable has just disabled the component, since RunStarts checks the state
    // again.
    QueueStart(c);
}

void Runtime::DisableComponent(Component& c) {
    if (!c.onEnableSent_) return;
    c.onEnableSent_ = false;
    Guarded("OnDisable", &c, [&c] { c.OnDisable(); });
}

void Runtime::ActivateComponent(Component& c) {
    if (c.destroying_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guarded("Awake", &c, [&c] { c.Awake(); });
    }
    // Awake may have disabled or destroyed the component or switched its object off, so everything
    // is checked after it.
    if (c.enabled_ && !c.destroying_ && c.gameObject_->activeInHierarchy_) EnableComponent(c);
}

void Runtime::Wake(GameObject& go) {
    auto& walk = TakeScratch();
    walk.push_back(&go);
    // The walk grows as children are appended. Children are read after the object's own Awakes, so
    // those created by them are included.
    for (size_t i = 0; i < walk.size(); ++i) {
        GameObject* o = walk[i];
        if (o->destroying_) continue;
        auto& comps = o->components_;
        for (size_t k = 0; k < comps.size(); ++k) {
            Component& c = *comps[k];
            if (c.awoken_ || c.destroying_) continue;
            c.awoken_ = true;
            Guarded("Awake", &c, [&c] { c.Awake(); });
        }
        for (Transform* child : o->transform_.children()) walk.push_back(&child->gameObject());
    }
    ReturnScratch();
}

void Runtime::DeactivateComponent(Component& c) {
    DisableComponent(c);
    routines_->StopAll(&c);
}

// Scratch lists form a stack: each call must be matched by ReturnScratch in reverse order. Lists
// keep their capacity between uses, which avoids allocating on each walk.
std::vector<GameObject*>& Runtime::TakeScratch() {
    if (scratchDepth_ == static_cast<int>(scratch_.size())) scratch_.emplace_back().reserve(64);
    auto& v = scratch_[static_cast<size_t>(scratchDepth_++)];
    v.clear();
    return v;
}

// Returns the kept result while the tag's version is unchanged. Tag 5 uses version slot 5, while
// tag 70 shares slot 63 and is walked again when any tag in that group changes. The reference
// points into tagWalks_, which a call for a higher tag can reallocate, so don't hold it across
// calls.
const std::vector<GameObject*>& Runtime::ObjectsWithTag(int tagIndex) {
    if (static_cast<size_t>(tagIndex) >= tagWalks_.size()) tagWalks_.resize(static_cast<size_t>(tagIndex) + 1);
    TagWalk& walk = tagWalks_[static_cast<size_t>(tagIndex)];
    const std::uint64_t version = tagVersions_[std::countr_zero(TagBit(tagIndex))];
    // A new TagWalk starts with an all-ones version, which the counters starting at 0 do not
    // match, so the first request always walks.
    if (walk.version != version) {
        walk.found.clear();
        GameObject::ForEachObject(false, [&](GameObject& go) {
            if (go.tag_ == tagIndex) walk.found.push_back(&go);
            return true;
        });
        walk.version = version;
    }
    return walk.found;
}

// An object is active in the hierarchy only if its own activeSelf_ is set and its parent is active
// in the hierarchy. Nothing happens when that result already matches, or when the object is being
// destroyed.
void Runtime::RefreshActive(GameObject& go) {
    Transform* parent = go.transform_.parent();
    bool want = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (want == go.activeInHierarchy_ || go.destroying_) return;

    // First pass: every object whose state flips, with the flag set, so callbacks see the final state.
    auto& changed = TakeScratch();
    changed.push_back(&go);
    // Tags are gathered as bits, so each version moves once however many objects share the tag.
    std::uint64_t tags = 0;
    for (size_t i = 0; i < changed.size(); ++i) {
        GameObject* o = changed[i];
        o->activeInHierarchy_ = want;
        tags |= TagBit(o->tag_);
        for (Transform* child : o->transform_.children())
            if (child->gameObject().activeSelf_ && !child->gameObject().destroying_) changed.push_back(&child->gameObject());
    }
    TagsChanged(tags);
    // Second pass: callbacks, parents before children, components in order. A callback can flip the
    // state back; later objects then see the real state and are skipped.
    for (size_t i = 0; i < changed.size(); ++i) {
        GameObject* o = changed[i];
        if (o->activeInHierarchy_ != want || o->destroying_) continue;
        auto& comps = o->components_;
        for (size_t k = 0; k < comps.size(); ++k) {
            Component& c = *comps[k];
            // Components still waiting for the build to close are left to EndBuild, which sends
            // their Awake in creation order.
            if (c.pendingActivation_ || c.destroying_) continue;
            if (want) {
                // An earlier component's Awake or OnEnable may have switched this object off, in
                // which case the rest must not be enabled.
                if (!o->activeInHierarchy_) break;
                ActivateComponent(c);
            } else {
                DeactivateComponent(c);
            }
        }
    }
    ReturnScratch();
}

void Runtime::EndBuild() {
    // Only the outermost close goes on: with two builds open, the first call takes the depth from
    // 2 to 1 and returns. A call with none open does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // A build closed from a callback of the pass below (a template instantiated in Awake) leaves its
    // components on the list, where this pass reaches them in creation order: the stack stays as deep
    // as one pass however many fighters a scene holds.
    if (activating_) return;
    activating_ = true;
    for (size_t i = 0; i < pendingActivation_.size(); ++i) {
        Component* c = pendingActivation_[i].get();
        if (!c) continue;
        // Cleared even when the object is inactive. RefreshActive skips pending components, so a
        // flag left set would keep this one from waking when the object is switched on later.
        c->pendingActivation_ = false;
        if (c->gameObject_->activeInHierarchy_ && !c->gameObject_->destroying_) ActivateComponent(*c);
    }
    pendingActivation_.clear();
    activating_ = false;
}

void Runtime::NotifyLayerChanged(GameObject& go) {
    for (auto& s : systems_) s.second->OnLayerChanged(go);
}

// Changes only the scene pointers of the subtree; the scenes' root lists and the tag versions are
// not touched here.
void Runtime::MoveToScene(GameObject& go, Scene& scene) {
    go.scene_ = &scene;
    for (Transform* child : go.transform_.children()) MoveToScene(child->gameObject(), scene);
}

// ---- destroying ---------------------------------------------------------------------------------

void Runtime::RunDestroys() {
    size_t w = 0;
    for (size_t i = 0; i < destroys_.size(); ++i) {
        // Moved out first, because the callbacks below can append to destroys_ and reallocate it.
        PendingDestroy entry = std::move(destroys_[i]);
        if (!entry.target) continue;
        // Due times are in scaled game time, so delayed destroys wait while timeScale is 0. The
        // margin lets an entry due at 2.0 go at 1.9999995.
        if (entry.due > Time::timeAsDouble + 1e-6) {
            destroys_[w++] = std::move(entry);
            continue;
        }
        if (entry.isObject) DestroyObjectNow(static_cast<GameObject&>(*entry.target));
        else DestroyComponentNow(static_cast<Component&>(*entry.target));
    }
    destroys_.resize(w);
}

void Runtime::SendOnDestroy(GameObject& go) {
    for (auto& owned : go.components_) {
        Component& c = *owned;
        // A component that never had Awake gets no OnDestroy, but its routines are stopped all the
        // same.
        if (c.awoken_) Guarded("OnDestroy", &c, [&c] { c.OnDestroy(); });
        routines_->StopAll(&c);
    }
}

void Runtime::DestroyObjectNow(GameObject& go) {
    if (go.destroying_) return;
    auto& tree = TakeScratch();
    tree.push_back(&go);
    std::uint64_t tags = 0;
    for (size_t i = 0; i < tree.size(); ++i) {
        // The whole tree is marked before any callback runs: a nested destroy of one of its
        // objects returns at once, and CreateObject refuses it as a parent.
        tree[i]->destroying_ = true;
        tags |= TagBit(tree[i]->tag_);
        for (Transform* child : tree[i]->transform_.children()) tree.push_back(&child->gameObject());
    }
    TagsChanged(tags);
    // As a deactivation first (OnDisable across the tree), then OnDestroy across the tree.
    for (GameObject* o : tree)
        for (auto& owned : o->components_) DisableComponent(*owned);
    for (GameObject* o : tree) SendOnDestroy(*o);
    // Detach the subtree root, then free children before parents.
    if (Transform* parent = go.transform_.parent_) {
        auto& siblings = parent->children_;
        auto it = std::find(siblings.begin(), siblings.end(), &go.transform_);
        if (it != siblings.end()) siblings.erase(it);
        go.transform_.parent_ = nullptr;
    } else {
        go.scene_->RemoveRoot(go);
    }
    // The tree was listed parents first, so going backwards frees children first: [root, A, B, A1]
    // is freed as A1, B, A, root.
    for (size_t i = tree.size(); i-- > 0;) FreeObject(*tree[i]);
    ReturnScratch();
}

void Runtime::DestroyComponentNow(Component& c) {
    if (c.destroying_) return;
    GameObject& go = *c.gameObject_;
    c.destroying_ = true;  // OnDisable below already sees the component as leaving
    if (c.onEnableSent_) DisableComponent(c);
    if (c.awoken_) Guarded("OnDestroy", &c, [&c] { c.OnDestroy(); });
    routines_->StopAll(&c);
    // Must come before the erase, which frees the component; otherwise the dispatch lists would
    // keep a dangling pointer. c must not be used after the erase.
    Unregister(c);
    auto& comps = go.components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
}

void Runtime::FreeObject(GameObject& go) {
    for (auto& owned : go.components_) {
        owned->destroying_ = true;
        // The dispatch lists hold plain pointers, so each component leaves them before clear()
        // frees it.
        Unregister(*owned);
    }
    go.components_.clear();
    go.transform_.children_.clear();
    // Swap-remove from the owner list.
    size_t index = static_cast<size_t>(go.ownerIndex_);
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        // Freeing A from [A, B, C] moves C to index 0 and updates its ownerIndex_, giving [C, B].
        // This is why the order of objects_ means nothing.
        objects_[index] = std::move(objects_.back());
        objects_[index]->ownerIndex_ = static_cast<int>(index);
    }
    objects_.pop_back();
    // The object dies only after the list is consistent again, so its destructor does not see a
    // half-updated objects_.
    owned.reset();
}

// ---- scenes -------------------------------------------------------------------------------------

int Runtime::SceneIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Runtime::LoadPendingScene() {
    if (pendingScene_ < 0) return;
    int index = pendingScene_;
    // Cleared before any callback, so a load requested while this one runs is kept for the next
    // time instead of being lost.
    pendingScene_ = -1;
    for (auto& s : systems_) s.second->OnSceneUnloading(*active_);
    while (!active_->roots().empty()) DestroyObjectNow(*active_->roots().back());
    const SceneEntry& entry = buildList_[static_cast<size_t>(index)];
    active_ = std::make_unique<Scene>(entry.name, index);
    HierarchyChanged();
    for (auto& s : systems_) s.second->OnSceneBuilding(*active_);
    SceneManager::Builder builder = entry.builder;  // the builder may register more scenes
    // Components made by the builder wait until EndBuild, so their Awakes can find the whole
    // scene. If the builder throws a standard exception, whatever it had made is still activated.
    BeginBuild();
    try {
        builder(*active_);
    } catch (const std::exception& e) {
        Log::Error("building scene \"", entry.name, "\" failed: ", e.what());
    }
    EndBuild();
    PrepareScene();
    for (auto& s : systems_) s.second->OnSceneLoaded(*active_);
}

void Runtime::PrepareScene() {
    active_->roots_.reserve(objects_.size());
    detail::ReserveRoutineFrames();
}

// The values are matched by position, so this list must keep the order in which TimeState declares
// its fields.
TimeState Runtime::CaptureTime() const {
    return {Time::timeScale, Time::fixedDeltaTime, Time::maximumDeltaTime, Time::deltaTime, Time::unscaledDeltaTime,
            Time::time, Time::unscaledTime, Time::realtimeSinceStartup, Time::fixedTime, Time::frameCount,
            Time::timeAsDouble, Time::unscaledTimeAsDouble, startTime_, lastTime_, fixedAccumulator_};
}

void Runtime::RestoreTime(const TimeState& t) {
    Time::timeScale = t.timeScale;
    Time::fixedDeltaTime = t.fixedDeltaTime;
    Time::maximumDeltaTime = t.maximumDeltaTime;
    Time::deltaTime = t.deltaTime;
    Time::unscaledDeltaTime = t.unscaledDeltaTime;
    Time::time = t.time;
    Time::unscaledTime = t.unscaledTime;
    Time::realtimeSinceStartup = t.realtimeSinceStartup;
    Time::fixedTime = t.fixedTime;
    Time::frameCount = t.frameCount;
    Time::timeAsDouble = t.timeAsDouble;
    Time::unscaledTimeAsDouble = t.unscaledTimeAsDouble;
    startTime_ = t.startTime;
    // The clock itself is not set back: the next frame's raw delta is its reading then minus this
    // value.
    lastTime_ = t.lastTime;
    fixedAccumulator_ = t.fixedAccumulator;
}

// ---- application events -------------------------------------------------------------------------

void Runtime::SendApplicationPause(bool paused) {
    // Components are collected before any is called, so callbacks that create objects do not
    // disturb the walk; components added by them miss this event.
    std::vector<Component*> all;
    GameObject::ForEachObject(false, [&](GameObject& go) {
        for (auto& c : go.components_) all.push_back(c.get());
        return true;
    });
    for (Component* c : all) Guarded("OnApplicationPause", c, [c, paused] { c->OnApplicationPause(paused); });
    for (auto& s : systems_) s.second->OnApplicationPause(paused);
}

void Runtime::SendApplicationQuit() {
    std::vector<Component*> all;
    GameObject::ForEachObject(false, [&](GameObject& go) {
        for (auto& c : go.components_) all.push_back(c.get());
        return true;
    });
    // As with pause, there is no check for enabled or awoken components here, and systems are told
    // after the components.
    for (Component* c : all) Guarded("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); });
    for (auto& s : systems_) s.second->OnApplicationQuit();
}

}  // namespace fs
