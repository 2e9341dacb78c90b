#pragma once
// The physics of the runtime: one b2World for all loaded scenes, because objects kept across scene
// loads keep their bodies (the bodies of an unloaded scene leave with their components). Each fixed
// step it teleports the bodies whose objects game code moved, steps the world, writes the simulated
// poses back, breaks overloaded joints and sends the contact hooks.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/runtime.hpp"

class b2Body;
class b2Fixture;
class b2World;

namespace fs {

class Collider2D;
class Joint2D;
class Physics2D;
class Rigidbody2D;

namespace physics_detail {
struct BodyHost;
class ContactTracker;
class WorldCallbacks;
}  // namespace physics_detail

class PhysicsSystem final : public Subsystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system of the running runtime, or null when none was added.
    static PhysicsSystem* Current() { return current_; }

    void OnFixedStep(float dt) override { Step(dt); }
    void OnLayerChanged(GameObject& object) override;
    // A scene that starts with nothing simulated gets a fresh world, so that what happens in it never
    // depends on the scenes played before it (the world's internal pools keep their history).
    void OnSceneBuilding(Scene& scene) override;
    // Spare hosts for the bodies a scene makes while it plays (pooled bullets coming out), so that
    // none is allocated in a frame.
    void OnSceneLoaded(Scene& scene) override;

    // One step of `dt` seconds with everything around it; the runtime calls it from each fixed step.
    void Step(float dt);

    b2World& world() { return *world_; }
    // Shapes made, destroyed, re-layered, or their body's type changed: what `FewShapesOn` knows
    // is stale.
    void ShapesChanged() { shapesChanged_ = true; }
    int velocityIterations = 8;
    int positionIterations = 3;

    int bodyCount() const { return static_cast<int>(hosts_.size()); }
    // Collider pairs touching as of the last step.
    int touchingPairCount() const;
    bool AreTouching(const Collider2D& a, const Collider2D& b) const;
    // Box2D's own share of the work: CPU seconds spent inside its world steps, and how many steps.
    double worldStepSeconds() const { return worldStepSeconds_; }
    long long worldSteps() const { return worldSteps_; }

private:
    friend class Collider2D;
    friend class Joint2D;
    friend class Physics2D;
    friend class Rigidbody2D;
    friend class physics_detail::ContactTracker;
    friend class physics_detail::WorldCallbacks;

    physics_detail::BodyHost* CreateHost(GameObject& object, Rigidbody2D* rigidbody);
    void DestroyHost(physics_detail::BodyHost* host);
    // Moves the colliders below a new body onto it, or off a body that leaves.
    void AdoptColliders(physics_detail::BodyHost& host);
    void RehomeColliders(physics_detail::BodyHost& host);

    void AttachCollider(Collider2D& collider);
    void DetachCollider(Collider2D& collider, bool sendExits);
    void BuildFixtures(Collider2D& collider);
    void DestroyFixtures(Collider2D& collider);
    void RefilterCollider(Collider2D& collider);
    void RefilterLayers(int layerA, int layerB);
    void ForgetCollider(Collider2D& collider);

    void QueueJoint(Joint2D& joint);
    void ForgetJoint(Joint2D& joint);
    void OnJointCreated(Joint2D& joint);
    void OnJointLost(Joint2D& joint);

    // The shapes on the layers of `layerMask` when they are few enough to test one by one (walls,
    // floors and a few loose things, as the searches for the ground ask); else null, and the
    // broadphase is to be searched.
    const std::vector<b2Fixture*>* FewShapesOn(std::uint32_t layerMask);

    void SetIgnoredPair(Collider2D& a, Collider2D& b, bool ignore);
    bool IsIgnoredPair(const Collider2D& a, const Collider2D& b) const;

    bool shapesChanged_ = true;
    struct LayerShapes {
        std::uint32_t mask = 0;
        bool kept = false;
        bool few = false;
        std::vector<b2Fixture*> shapes;
    };
    LayerShapes layerShapes_[4];  // for the last masks asked

    // Before each step: the phases of SyncIn, in order.
    void KeepSpareHosts();
    void SyncIn(float dt);
    void CreatePendingJoints();
    void OrderHostsParentsFirst();
    void TeleportMovedObjects();
    void ApplyKinematicMoves(float dt);
    void ChooseContinuousBodies(float dt);
    void MeasureShapes(physics_detail::BodyHost& host);
    void SyncOut();
    void BreakJoints(float dt);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<physics_detail::WorldCallbacks> callbacks_;
    std::unique_ptr<physics_detail::ContactTracker> contacts_;
    b2Body* ground_ = nullptr;  // what joints without a connected body hold on to

    std::vector<std::unique_ptr<physics_detail::BodyHost>> hostPool_;
    std::vector<physics_detail::BodyHost*> freeHosts_;
    std::vector<physics_detail::BodyHost*> hosts_;  // parents before children after each sync
    std::vector<Joint2D*> joints_;                 // in the simulation, in creation order
    std::vector<Joint2D*> pendingJoints_;          // waiting for their bodies
    std::vector<Joint2D*> breaking_;
    std::vector<Rigidbody2D*> moved_;              // bodies with a kinematic-style move this step
    std::vector<Collider2D*> scratchColliders_;
    std::vector<std::unique_ptr<std::vector<Collider2D*>>> adoptLists_;
    size_t adoptDepth_ = 0;
    std::vector<Collider2D*> rehome_;              // colliders whose object changed body
    // Collider pairs kept apart, sorted by their instance ids; each collider counts its own.
    struct IgnoredPair {
        std::pair<std::uint64_t, std::uint64_t> key;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
    };
    std::vector<IgnoredPair> ignoredPairs_;
    std::uint64_t nextHostOrder_ = 0;
    float lastDt_ = 0.02f;
    double worldStepSeconds_ = 0.0;
    long long worldSteps_ = 0;
    bool stepping_ = false;

    static inline PhysicsSystem* current_ = nullptr;
};

}  // namespace fs
