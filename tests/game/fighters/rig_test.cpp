// The real stick-figure rig, built from the shipped data, in a closed box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/fighters/fighters_content.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/state/strings.hpp"
#include "platform/physics/physics.hpp"
#include "platform/run/headless_driver.hpp"
#include "platform/run/project_settings.hpp"

namespace fs {
namespace {

// Counts the contacts a part has with pieces of its own fighter.
struct SelfContacts : Component {
    static inline int count = 0;
    void Note(const Collision2D& c) {
        const Transform* a = &transform();
        const Transform* b = &c.gameObject().transform();
        while (a->parent()) a = a->parent();
        while (b->parent()) b = b->parent();
        if (a == b) ++count;
    }
    void OnCollisionEnter2D(const Collision2D& c) override { Note(c); }
    void OnCollisionStay2D(const Collision2D& c) override { Note(c); }
};

// The shipped settings and fighters, as the game loads them.
void LoadShippedData() {
    const std::string data = std::string(FLAILSTICK_SOURCE_DIR) + "/content/data/";
    ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(LoadProjectSettings(data + "settings.json", settings, error)) << error;
    ASSERT_TRUE(LoadFightersData(data + "fighters.json", error)) << error;
    ASSERT_TRUE(Strings::Load(data + "strings.json", error)) << error;
    Physics2D::SetGravity({settings.gravityX, settings.gravityY});
    for (auto [a, b] : settings.ignoredLayerPairs) Physics2D::IgnoreLayerCollision(a, b, true);
    RegisterFighterTemplates();
}

TEST(FighterRig, NoPieceOfAFighterEverTouchesAnotherPieceOfItIncludingTheLimbPads) {
    HeadlessDriver d(50);
    d.runtime().AddSystem<PhysicsSystem>();
    ASSERT_NO_FATAL_FAILURE(LoadShippedData());

    d.runtime().BeginBuild();
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, -1});
    floor.AddComponent<BoxCollider2D>(Vector2{40, 2});
    GameObject* hero = MakeFighter(*FindFighterKind("hero"), "Hero", {0, 3});
    ASSERT_NE(hero, nullptr);
    std::vector<Rigidbody2D*> bodies;
    hero->GetComponentsInChildren(bodies, true);
    for (Rigidbody2D* b : bodies) b->gameObject().AddComponent<SelfContacts>();
    d.runtime().EndBuild();

    // Steered round in circles and dropped on the floor: limbs fold every which way.
    MovementScript* move = hero->GetComponent<MovementScript>();
    for (int frame = 0; frame < 300; ++frame) {
        const float t = static_cast<float>(frame) * 0.1f;
        move->SetAxes(std::cos(t), std::sin(t));
        d.StepFrames(1);
    }
    EXPECT_EQ(SelfContacts::count, 0);
}

// The zones the strikes aim at are kept out of the world, yet every part weighs as it did with its
// zone a trigger in it: the same mass, centre of mass and inertia.
TEST(FighterRig, AZoneOutOfTheWorldWeighsOnItsPartAsATriggerDid) {
    HeadlessDriver d(50);
    d.runtime().AddSystem<PhysicsSystem>();
    ASSERT_NO_FATAL_FAILURE(LoadShippedData());
    d.runtime().BeginBuild();
    GameObject* hero = MakeFighter(*FindFighterKind("hero"), "Hero", {0, 3});
    ASSERT_NE(hero, nullptr);
    d.runtime().EndBuild();
    d.StepFrames(20);

    std::vector<Collider2D*> colliders;
    hero->GetComponentsInChildren(colliders, true);
    int zones = 0;
    for (Collider2D* zone : colliders) {
        if (zone->gameObject().name() != "Zone") continue;
        ++zones;
        EXPECT_TRUE(zone->keptOutOfWorld());
        EXPECT_TRUE(zone->fixtures().empty());
        EXPECT_GT(zone->shapeCount(), 0);
        Rigidbody2D& part = *zone->attachedRigidbody();
        const float mass = part.mass(), inertia = part.inertia();
        const Vector2 centre = part.centerOfMass();
        zone->SetKeptOutOfWorld(false);
        EXPECT_FALSE(zone->fixtures().empty());
        EXPECT_FLOAT_EQ(part.mass(), mass);
        EXPECT_NEAR(part.inertia(), inertia, 1e-5f) << zone->transform().parent()->gameObject().name();
        EXPECT_NEAR(part.centerOfMass().x, centre.x, 1e-5f);
        EXPECT_NEAR(part.centerOfMass().y, centre.y, 1e-5f);
        zone->SetKeptOutOfWorld(true);
        EXPECT_NEAR(part.centerOfMass().y, centre.y, 1e-5f);
    }
    EXPECT_EQ(zones, 8);
}

}  // namespace
}  // namespace fs
