#pragma once
// GameObject, Transform and Component: the scene graph every part of the game is built from.
// Lifecycle: Awake once when the object first becomes active, OnEnable on every activation, Start once
// before the component's first Update, then Update and LateUpdate every frame and FixedUpdate every
// physics step while active and enabled, OnDisable on deactivation and OnDestroy when it goes; see
// runtime.hpp for the frame order that calls them.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"

namespace fs {

class Collider2D;
class Collision2D;
class Component;
class GameObject;
class Runtime;
class Scene;

void Destroy(GameObject& object, float delay);
void Destroy(Component& component, float delay);
void DontDestroyOnLoad(GameObject& object);
namespace detail {
void ForEachRoot(bool (*visit)(GameObject&, void*), void* ctx, bool includeInactive);
}

// A world pose as the engine composes it: rotation about z in degrees, scale per axis.
struct Pose {
    Vector3 position;
    float rotation = 0.0f;
    Vector3 scale{1, 1, 1};
};

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Local pose, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vector3 s);

    // World pose.
    Pose worldPose() const;
    Vector3 position() const { return worldPose().position; }
    float rotation() const { return worldPose().rotation; }
    Vector3 lossyScale() const { return worldPose().scale; }
    void SetPosition(Vector3 p);
    void SetRotation(float degrees);
    void SetPositionAndRotation(Vector3 p, float degrees);
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }

    // Directions of the local axes in world space.
    Vector2 right() const;
    Vector2 up() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector2 TransformDirection(Vector2 local) const;
    Vector2 InverseTransformDirection(Vector2 world) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Keeps the world pose when worldPositionStays is true, the local pose otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // A direct child by name, or a path of names joined by '/'.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void DetachChildren();

    // For the physics layer: whether a body rides on this object, and whether the pose was written
    // by game code since the physics last read it (which then teleports the body).
    void SetBodyAttached(bool attached) { bodyAttached_ = attached; }
    bool bodyAttached() const { return bodyAttached_; }
    bool TakeMoved();
    // Writes the world pose without flagging a move: the physics uses it to publish simulated poses.
    void SetWorldPoseFromPhysics(Vector2 position, float degrees);

private:
    friend class GameObject;
    friend class Runtime;
    void MarkMoved();
    // The world pose is kept once worked out, until this or an ancestor changes its local pose or
    // parent. A kept pose implies kept poses all the way up, so forgetting can stop at one not kept.
    void ForgetWorldPose();
    void SetLocalPoseRaw(Vector3 p, float r) {
        localPosition_ = p;
        localRotation_ = r;
        ForgetWorldPose();
    }

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    float localRotation_ = 0.0f;
    Vector3 localScale_{1, 1, 1};
    bool bodyAttached_ = false;
    bool moved_ = false;
    mutable bool worldKept_ = false;
    mutable Pose world_;
};

// Which per-frame and contact hooks a component type overrides; only those are dispatched.
enum ComponentHook : unsigned {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
    kHookTriggerEnter = 8,
    kHookTriggerStay = 16,
    kHookTriggerExit = 32,
    kHookCollisionEnter = 64,
    kHookCollisionStay = 128,
    kHookCollisionExit = 256,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contact hooks, sent by the physics layer.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnJointBreak2D() {}

    // Application hooks: going to the background and back, and quitting.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines: timed sequences owned by this component. They stop when its object is deactivated
    // or destroyed, not when the component is only disabled. Returns 0 when the object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Shorthands for the owner's.
    bool CompareTag(std::string_view tag) const;
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;

    bool awoken() const { return awoken_; }
    // Whether its class overrides the hook (a component of a class that does not is never called for it).
    bool overrides(ComponentHook hook) const { return (hooks_ & hook) != 0; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend void Destroy(Component&, float);

    GameObject* gameObject_ = nullptr;
    unsigned hooks_ = 0;
    int slots_[3] = {-1, -1, -1};  // index in the runtime's Update, LateUpdate, FixedUpdate lists
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableSent_ = false;  // OnEnable was sent and OnDisable not yet
    bool started_ = false;
    bool inStartQueue_ = false;
    bool pendingActivation_ = false;
    bool destroying_ = false;
};

namespace detail {
template <typename T>
unsigned HooksOf() {
    unsigned hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= kHookFixedUpdate;
    using Trigger = void (Component::*)(Collider2D&);
    using Collision = void (Component::*)(const Collision2D&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter2D), Trigger>) hooks |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay2D), Trigger>) hooks |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit2D), Trigger>) hooks |= kHookTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter2D), Collision>) hooks |= kHookCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay2D), Collision>) hooks |= kHookCollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit2D), Collision>) hooks |= kHookCollisionExit;
    return hooks;
}
}  // namespace detail

class GameObject final : public Object {
public:
    // Creates an object in the active scene, or under `parent` (in the parent's scene).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Tags are registered names; an unknown tag is refused with an error (returns false).
    const std::string& tag() const;
    bool SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const;
    int tagIndex() const { return tag_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroying_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        Attach(std::move(owned), detail::HooksOf<T>());
        return c;
    }

    // A component of class T: for a final class, only one of exactly that class, which its type tells
    // at once, without the search through class hierarchies a dynamic_cast makes.
    template <typename T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchy()) continue;
            if (T* c = go.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : transform_.children())
            if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lookups over the active objects of every loaded scene (the persistent one included).
    // Find takes a name, or a path "A/B/C" from a root object.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The same into `out` (cleared first), so that a caller asking every frame reuses its buffer.
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        ForEachObject(includeInactive, [&](GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    template <typename T>
    static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
        out.clear();
        ForEachObject(includeInactive, [&](GameObject& go) {
            go.GetComponents(out);
            return true;
        });
    }
    // Visits objects depth first in creation order; the visitor returns false to stop.
    template <typename F>
    static void ForEachObject(bool includeInactive, F&& visit);

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class SceneManager;
    friend void Destroy(GameObject&, float);
    friend void DontDestroyOnLoad(GameObject&);
    friend void detail::ForEachRoot(bool (*)(GameObject&, void*), void*, bool);

    GameObject(std::string name, Scene& scene);
    void Attach(std::unique_ptr<Component> component, unsigned hooks);
    void PropagateActive();
    bool VisitTree(bool includeInactive, bool (*visit)(GameObject&, void*), void* ctx);

    std::string name_;
    Scene* scene_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    int tag_ = 0;
    int layer_ = 0;
    int ownerIndex_ = -1;  // slot in the runtime's list of objects
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool destroyQueued_ = false;
};

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

template <typename F>
void GameObject::ForEachObject(bool includeInactive, F&& visit) {
    auto thunk = [](GameObject& go, void* ctx) -> bool { return (*static_cast<std::remove_reference_t<F>*>(ctx))(go); };
    detail::ForEachRoot(thunk, &visit, includeInactive);
}

// Destroys an object (with its children) or a component at the end of the frame, or after `delay`
// seconds of scaled time.
void Destroy(GameObject& object, float delay = 0.0f);
void Destroy(Component& component, float delay = 0.0f);
// Keeps a root object (or the root above it) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace fs
