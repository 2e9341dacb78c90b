// The real stick-figure rig, built from the shipped data, in a closed box.
#include <gtest/gtest.h>

#include <string>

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

TEST(FighterRig, NoPieceOfAFighterEverTouchesAnotherPieceOfItIncludingTheLimbPads) {
    HeadlessDriver d(50);
    d.runtime().AddSystem<PhysicsSystem>();
    const std::string data = std::string(FLAILSTICK_SOURCE_DIR) + "/content/data/";
    ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(LoadProjectSettings(data + "settings.json", settings, error)) << error;
    ASSERT_TRUE(LoadFightersData(data + "fighters.json", error)) << error;
    ASSERT_TRUE(Strings::Load(data + "strings.json", error)) << error;
    Physics2D::SetGravity({settings.gravityX, settings.gravityY});
    for (auto [a, b] : settings.ignoredLayerPairs) Physics2D::IgnoreLayerCollision(a, b, true);
    RegisterFighterTemplates();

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

}  // namespace
}  // namespace fs
