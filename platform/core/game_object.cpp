/*
 * Composes local poses into world poses down the parent chain, and carries the scene graph's
 * edits: parenting, sibling order, activity, tags, layers, components, lookups and destruction. A
 * world pose is worked out on demand and kept until a local pose or parent at or above it changes;
 * pose writes by game code also raise a moved flag that TakeMoved reads and clears. Edits here
 * update the object's own fields and lists, then hand the consequences to the current Runtime,
 * which holds the scenes, the tag lists and the queues for activation and destruction. Lookups
 * walk the active scene first and the persistent one second, or read the runtime's list for a tag.
 */
#include "platform/core/game_object.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"

namespace fs {

namespace {
// Counterclockwise for positive angles: (1, 0) turned by 90 degrees becomes (0, 1).
Vector2 RotateBy(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// A parent scaled to zero on an axis has no inverse there; 0 keeps infinities and NaN out of the
// local pose.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
// A parent mirrored on one axis turns its children's rotations the other way.
float MirrorSign(const Vector3& scale) { return scale.x * scale.y < 0.0f ? -1.0f : 1.0f; }
}  // namespace

// ---- Transform ----------------------------------------------------------------------------------

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkMoved();
}
void Transform::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    MarkMoved();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkMoved();
}

Pose Transform::worldPose() const {
    if (!parent_) return {localPosition_, localRotation_, localScale_};
    // The recursion below fills the ancestors' kept poses before this one, which is what lets
    // ForgetWorldPose stop early.
    if (worldKept_) return world_;
    Pose p = parent_->worldPose();
    // Scale first, then rotation, then translation. With a parent at (10, 0), turned 90 degrees
    // and scaled by 2, local (3, 0) becomes (6, 0), then (0, 6), and lands at (10, 6).
    Vector2 offset = RotateBy({p.scale.x * localPosition_.x, p.scale.y * localPosition_.y}, p.rotation);
    Pose w;
    w.position = {p.position.x + offset.x, p.position.y + offset.y, p.position.z + p.scale.z * localPosition_.z};
    w.rotation = p.rotation + MirrorSign(p.scale) * localRotation_;
    // Scales multiply axis by axis with no shear, so a rotated child of an unevenly scaled parent
    // keeps its right angles.
    w.scale = {p.scale.x * localScale_.x, p.scale.y * localScale_.y, p.scale.z * localScale_.z};
    world_ = w;
    worldKept_ = true;
    return w;
}

void Transform::ForgetWorldPose() {
    // A root keeps nothing (its pose is its local one), but its children may.
    if (parent_ && !worldKept_) return;
    worldKept_ = false;
    for (Transform* c : children_) c->ForgetWorldPose();
}

namespace {
// The local pose under `parent` that gives the wanted world position and rotation.
void LocalFromWorld(const Transform* parent, Vector3 position, float rotation, Vector3& localPos, float& localRot) {
    if (!parent) {
        localPos = position;
        localRot = rotation;
        return;
    }
    Pose p = parent->worldPose();
    Vector2 d = RotateBy({position.x - p.position.x, position.y - p.position.y}, -p.rotation);
    localPos = {SafeDiv(d.x, p.scale.x), SafeDiv(d.y, p.scale.y), SafeDiv(position.z - p.position.z, p.scale.z)};
    // The sign is 1 or -1 and so its own inverse: the same factor that worldPose applies also
    // removes it.
    localRot = MirrorSign(p.scale) * (rotation - p.rotation);
}
}  // namespace

void Transform::SetPosition(Vector3 p) {
    float unusedRot;
    Vector3 local;
    // Position does not depend on the rotation passed in, so a dummy 0 goes in and the resulting
    // rotation is dropped.
    LocalFromWorld(parent_, p, 0.0f, local, unusedRot);
    SetLocalPosition(local);
}

void Transform::SetRotation(float degrees) {
    Vector3 unusedPos;
    float local;
    LocalFromWorld(parent_, {}, degrees, unusedPos, local);
    SetLocalRotation(local);
}

void Transform::SetPositionAndRotation(Vector3 p, float degrees) {
    Vector3 lp;
    float lr;
    LocalFromWorld(parent_, p, degrees, lp, lr);
    // Written directly instead of through the two setters, so the subtree is walked once and not
    // twice.
    localPosition_ = lp;
    localRotation_ = lr;
    MarkMoved();
}

void Transform::SetWorldPoseFromPhysics(Vector2 position, float degrees) {
    // Called for every body after every step: one parent pose, and depth (z) left as it is.
    if (!parent_) {
        localPosition_.x = position.x;
        localPosition_.y = position.y;
        localRotation_ = degrees;
        // ForgetWorldPose, not MarkMoved: a raised flag would make TakeMoved report the simulated
        // pose as a write by game code.
        ForgetWorldPose();
        return;
    }
    Pose p = parent_->worldPose();
    Vector2 d = RotateBy({position.x - p.position.x, position.y - p.position.y}, -p.rotation);
    localPosition_.x = SafeDiv(d.x, p.scale.x);
    localPosition_.y = SafeDiv(d.y, p.scale.y);
    localRotation_ = MirrorSign(p.scale) * (degrees - p.rotation);
    ForgetWorldPose();
}

// Only the rotation enters here, so the result has unit length whatever the scale, and mirroring
// does not flip it.
Vector2 Transform::right() const { return RotateBy({1, 0}, rotation()); }
Vector2 Transform::up() const { return RotateBy({0, 1}, rotation()); }

Vector3 Transform::TransformPoint(Vector3 local) const {
    Pose p = worldPose();
    Vector2 o = RotateBy({p.scale.x * local.x, p.scale.y * local.y}, p.rotation);
    return {p.position.x + o.x, p.position.y + o.y, p.position.z + p.scale.z * local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Pose p = worldPose();
    Vector2 d = RotateBy({world.x - p.position.x, world.y - p.position.y}, -p.rotation);
    return {SafeDiv(d.x, p.scale.x), SafeDiv(d.y, p.scale.y), SafeDiv(world.z - p.position.z, p.scale.z)};
}

// Directions ignore position and scale, unlike TransformPoint.
Vector2 Transform::TransformDirection(Vector2 local) const { return RotateBy(local, rotation()); }
Vector2 Transform::InverseTransformDirection(Vector2 world) const { return RotateBy(world, -rotation()); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// The walk starts at this transform itself, so a transform counts as a child of itself. SetParent
// relies on that to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Without this check the parent chain would become a loop, and root() and worldPose() would
    // never end.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("cannot parent \"", gameObject_->name(), "\" under its own child \"", parent->gameObject().name(), "\"");
        return;
    }
    // Must be read before parent_ changes, since afterwards the old parent's pose is no longer
    // reachable from here.
    Pose world = worldPose();
    if (parent_) {
        auto& siblings = parent_->children_;
        // Relies on the invariant that a transform with a parent is listed exactly once among that
        // parent's children; erasing the end iterator would be undefined.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        gameObject_->scene_->RemoveRoot(*gameObject_);
    }
    parent_ = parent;
    Runtime::Current().HierarchyChanged();
    // A detached object goes to the active scene, even if it was in the persistent one before.
    Scene* scene = parent ? parent->gameObject_->scene_ : &Runtime::Current().activeScene();
    if (parent) parent->children_.push_back(this);
    else scene->AddRoot(*gameObject_);
    if (scene != gameObject_->scene_) Runtime::Current().MoveToScene(*gameObject_, *scene);
    if (worldPositionStays) {
        LocalFromWorld(parent_, world.position, world.rotation, localPosition_, localRotation_);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // World scale 2 under a parent scaled by 4 gives local scale 0.5; an axis where the
        // parent's scale is 0 gets 0.
        localScale_ = {SafeDiv(world.scale.x, ps.x), SafeDiv(world.scale.y, ps.y), SafeDiv(world.scale.z, ps.z)};
    }
    // Needed in both cases: the fields above were written directly, and with the local pose kept
    // it is the world pose that changes.
    MarkMoved();
    // The new ancestors may differ in their active state from the old ones, so activity has to be
    // worked out again.
    Runtime::Current().RefreshActive(*gameObject_);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" and "/A/B" both mean "A/B" below this transform.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            // Takes the first match at each level and does not go back: with two children named
            // "A" where only the second holds "B", "A/B" returns null.
            if (!c->gameObject_->destroying_ && c->gameObject_->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    // A path with no names in it leaves the walk where it began, which counts as not found.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    if (parent_) return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    const auto& roots = gameObject_->scene_->roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject_) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        // The item is taken out first, so the index counts the remaining entries: in [a, b, c],
        // moving a to 1 gives [b, a, c].
        list.erase(it);
        // Indices outside the list are pulled to its ends, so a negative one means first.
        int at = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + at, item);
    };
    if (parent_) move(parent_->children_, this);
    else move(gameObject_->scene_->roots_, gameObject_);
    Runtime::Current().HierarchyChanged();
}

// Larger than a real child list gets, so the clamp in SetSiblingIndex turns it into the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// SetParent removes the child from children_, which is what ends the loop; with a null parent it
// has no refusal path. Going from the back avoids shifting the remaining entries.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Reading clears the flag, so a second call returns false until the next MarkMoved; two
// independent readers would steal moves from each other.
bool Transform::TakeMoved() {
    bool m = moved_;
    moved_ = false;
    return m;
}

// Walks the whole subtree with no early stop, unlike ForgetWorldPose: a descendant without a kept
// pose still has to get its moved flag.
void Transform::MarkMoved() {
    moved_ = true;
    worldKept_ = false;
    for (Transform* c : children_) c->MarkMoved();
}

// ---- Component ----------------------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const {
    // Static because the function returns a reference; it also lets messages name a component that
    // has no object yet.
    static const std::string unattached = "(unattached)";
    return gameObject_ ? gameObject_->name() : unattached;
}
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy() && !destroying_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // In these states only the flag is stored. A component not yet awoken or still waiting for
    // activation must not get enable or disable handling ahead of its Awake.
    if (!gameObject_ || destroying_ || pendingActivation_ || !awoken_) return;
    Runtime& rt = Runtime::Current();
    if (enabled) {
        // On an inactive object enabling sends nothing now; the stored flag still counts in
        // isActiveAndEnabled once the object is active.
        if (gameObject_->activeInHierarchy()) rt.EnableComponent(*this);
    } else {
        rt.DisableComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    // enabled_ is not tested, so a disabled component on an active object can still start
    // routines.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) {
        Log::Warning("a routine of \"", name(), "\" was not started: its object is inactive");
        return 0;
    }
    return Runtime::Current().routines_->Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    // Does nothing once the runtime is gone, so it can be called during teardown.
    if (Runtime::Exists()) Runtime::Current().routines_->Stop(id);
}

void Component::StopAllRoutines() {
    if (Runtime::Exists()) Runtime::Current().routines_->StopAll(this);
}

// ---- GameObject ---------------------------------------------------------------------------------

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

const std::string& GameObject::tag() const { return Tags::NameOf(tag_); }

bool GameObject::SetTag(std::string_view tag) {
    int index = Tags::IndexOf(tag);
    if (index < 0) {
        Log::Error("tag \"", tag, "\" is not registered (object \"", name_, "\")");
        return false;
    }
    // Both the old and the new tag are reported, as the object leaves one list and joins the
    // other; this has to precede the assignment, which overwrites the old index.
    if (tag_ != index && Runtime::Exists()) Runtime::Current().TagsChanged(Runtime::TagBit(tag_) | Runtime::TagBit(index));
    tag_ = index;
    return true;
}

bool GameObject::CompareTag(std::string_view tag) const {
    int index = Tags::IndexOf(tag);
    // An unregistered name logs an error rather than just comparing unequal, so a misspelt tag
    // shows up.
    if (index < 0) {
        Log::Error("tag \"", tag, "\" is not registered (compared on \"", name_, "\")");
        return false;
    }
    return index == tag_;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerMask::kCount) {
        Log::Error("layer ", layer, " is out of range 0..31 (object \"", name_, "\")");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Sent after layer_ is stored, so whoever is notified reads the new layer from the object.
    Runtime::Current().NotifyLayerChanged(*this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    // Only activeSelf_ is set here; whether the object is active in the hierarchy also depends on
    // its ancestors and is left to the runtime.
    Runtime::Current().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned hooks) {
    // Taken before the move below empties the pointer; the component itself stays at the same
    // address.
    Component& c = *component;
    // Set only after construction, so a component's constructor cannot use gameObject() or
    // transform(); Awake is the earliest hook for that.
    c.gameObject_ = this;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    Runtime& rt = Runtime::Current();
    rt.Register(c);
    // While a scene is being built, activation waits in the runtime's queue, and
    // pendingActivation_ keeps SetEnabled from acting early. On an inactive object outside
    // building, nothing is activated here.
    if (rt.building()) {
        c.pendingActivation_ = true;
        rt.pendingActivation_.emplace_back(c);
    } else if (activeInHierarchy_) {
        rt.ActivateComponent(c);
    }
}

bool GameObject::VisitTree(bool includeInactive, bool (*visit)(GameObject&, void*), void* ctx) {
    // Returning true for a skipped subtree means carry on with its siblings; false is kept for a
    // visitor that wants the whole walk ended. Objects being destroyed are skipped even when
    // inactive ones are included.
    if (destroying_ || (!includeInactive && !activeInHierarchy_)) return true;
    if (!visit(*this, ctx)) return false;
    // The loop holds iterators into the child list, so a visitor must not add, remove or reorder
    // the children being walked.
    for (Transform* child : transform_.children())
        if (!child->gameObject().VisitTree(includeInactive, visit, ctx)) return false;
    return true;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        // "/A/B/C" loses its leading slash and splits into "A" and "B/C"; "/A" leaves the second
        // part empty and the named object itself is the target.
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        struct Ctx {
            std::string_view root, rest;
            GameObject* found = nullptr;
        } ctx{rootName, rest};
        detail::ForEachRoot(
            [](GameObject& go, void* p) {
                auto& c = *static_cast<Ctx*>(p);
                if (go.name() != c.root) return true;
                GameObject* target = &go;
                if (!c.rest.empty()) {
                    Transform* t = go.transform().Find(c.rest);
                    target = t ? &t->gameObject() : nullptr;
                }
                // Transform::Find does not look at activity, so the target is tested here; an
                // inactive one lets the search go on to other matches.
                if (target && target->activeInHierarchy()) c.found = target;
                return c.found == nullptr;
            },
            &ctx, false);
        return ctx.found;
    }
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject& go) {
        // Parents come before their children and the active scene before the persistent one, so
        // the first match in that order wins.
        if (go.name() == nameOrPath) found = &go;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    int index = Tags::IndexOf(tag);
    if (index < 0) {
        Log::Error("tag \"", tag, "\" is not registered (FindWithTag)");
        return nullptr;
    }
    if (!Runtime::Exists()) return nullptr;
    const std::vector<GameObject*>& found = Runtime::Current().ObjectsWithTag(index);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    FindGameObjectsWithTag(tag, out);
    return out;
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    // Cleared before the checks, so an unknown tag or an absent runtime leaves an empty result and
    // not the last caller's.
    out.clear();
    int index = Tags::IndexOf(tag);
    if (index < 0) {
        Log::Error("tag \"", tag, "\" is not registered (FindGameObjectsWithTag)");
        return;
    }
    if (!Runtime::Exists()) return;
    const std::vector<GameObject*>& found = Runtime::Current().ObjectsWithTag(index);
    // Copies the pointers, so the caller can change tags or the hierarchy while looping without
    // disturbing the list it walks.
    out.assign(found.begin(), found.end());
}

namespace detail {
// Walks the full tree below each root, not just the roots; the visitor's false ends the walk
// across both scenes.
void ForEachRoot(bool (*visit)(GameObject&, void*), void* ctx, bool includeInactive) {
    if (!Runtime::Exists()) return;
    Runtime& rt = Runtime::Current();
    for (Scene* scene : {rt.active_.get(), rt.persistent_.get()}) {
        // Index loop: a visitor must not change the roots, but stay safe if it does.
        const auto& roots = scene->roots();
        for (size_t i = 0; i < roots.size(); ++i) {
            // VisitTree visits the root itself first; a root the visitor rejects stops the walk.
            if (!roots[i]->VisitTree(includeInactive, visit, ctx)) return;
        }
    }
}
}  // namespace detail

// ---- Destroy ------------------------------------------------------------------------------------

void Destroy(GameObject& object, float delay) {
    Runtime& rt = Runtime::Current();
    if (object.destroying_) return;
    // Only queues the request: the object stays usable until the runtime handles the entry. A call
    // at time 12.5 with delay 2 falls due at 14.5, and a negative delay counts as 0. The true
    // marks a whole object, as opposed to the false for a component below.
    rt.destroys_.push_back({Ref<Object>(static_cast<Object*>(&object)), true, Time::timeAsDouble + std::max(0.0f, delay)});
}

void Destroy(Component& component, float delay) {
    Runtime& rt = Runtime::Current();
    if (component.destroying_) return;
    rt.destroys_.push_back({Ref<Object>(static_cast<Object*>(&component)), false, Time::timeAsDouble + std::max(0.0f, delay)});
}

void DontDestroyOnLoad(GameObject& object) {
    Runtime& rt = Runtime::Current();
    // Scenes list root objects only, so asking for a child moves the entire tree it belongs to.
    GameObject& root = object.transform().root().gameObject();
    if (root.scene_ == rt.persistent_.get()) return;
    rt.HierarchyChanged();
    // The old scene is found through scene_, so the removal has to come before the move to the
    // persistent scene.
    root.scene_->RemoveRoot(root);
    rt.persistent_->AddRoot(root);
    rt.MoveToScene(root, *rt.persistent_);
}

}  // namespace fs
