#pragma once
// Small fighters for the tests: a root with movement, health and profile, and round parts placed by
// hand, on a headless runtime with physics and no gravity, one fixed step per frame.
#include <gtest/gtest.h>

#include <string>

#include "game/camera/effect_pool.hpp"
#include "game/camera/hit_text_pool.hpp"
#include "game/fighters/attack_profile.hpp"
#include "game/fighters/attack_type.hpp"
#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/state/game_state.hpp"
#include "game/state/strings.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/run/headless_driver.hpp"

namespace fs::test {

namespace names = fighter_names;

class FighterTest : public ::testing::Test {
protected:
    FighterTest() : d(50) {
        d.runtime().AddSystem<PhysicsSystem>();
        for (const char* t : {names::Player, names::Enemy, names::PlayerAttack, names::EnemyAttack, names::PlayerPart,
                              names::EnemyPart, names::Head, names::Leg, names::Hand, names::FlipTag, names::PartnerTag,
                              names::Weapon, names::HitZoneActive, names::Outline, "Body"})
            Tags::Register(t);
        LayerMask::Register(8, names::Player);
        LayerMask::Register(9, names::Enemy);
        LayerMask::Register(16, names::ReviveLayer);
        Physics2D::SetGravity({0, 0});
        GameState::ResetToInitialValues();
    }

    // Runs frames of exactly one fixed step each.
    void Step(int n = 1) { d.StepFrames(n); }

    struct Fighter {
        GameObject* root;
        MovementScript* move;
        HealthScript* health;
        AttackProfile* profile;
    };

    // Call between Begin() and End(): data is set before the set-up runs, as a template would.
    Fighter MakeFighter(const std::string& name, bool player, Vector2 at, float power = 100.0f, int health = 10) {
        GameObject& root = GameObject::Create(name);
        root.transform().SetPosition({at.x, at.y, 0});
        Fighter f{&root, &root.AddComponent<MovementScript>(), &root.AddComponent<HealthScript>(),
                  &root.AddComponent<AttackProfile>()};
        f.move->power = power;
        f.move->timeLockControl = 0.5f;
        f.health->health = health;
        f.profile->nameLayer_body = player ? names::Player : names::Enemy;
        f.profile->fix_nameOfLayer = player ? names::Player : names::Enemy;
        f.profile->colorNormal = Color::white();
        f.profile->colorHit = Color::red();
        f.profile->coloHitA = Color::yellow();
        f.profile->timedelay = 0.1f;
        return f;
    }

    // A round part of radius 0.5 at a world point: a body part with a tag, or a striking part.
    BodyScript& MakePart(Fighter& f, const std::string& name, Vector2 at, const std::string& nameTag,
                         const std::string& nameTagAttack = "", TYPE_ATTACK type = TYPE_ATTACK::PUNCH) {
        GameObject& go = GameObject::Create(name, &f.root->transform());
        go.transform().SetPosition({at.x, at.y, 0});
        go.AddComponent<Rigidbody2D>();
        go.AddComponent<CircleCollider2D>(0.5f);
        GameObject& skin = GameObject::Create("Skin", &go.transform());
        skin.AddComponent<SpriteRenderer>();
        if (!nameTagAttack.empty()) go.AddComponent<AttackTypeTag>().typeAttack = type;
        BodyScript& part = go.AddComponent<BodyScript>();
        part.nameTag = nameTag;
        part.nameTagAttack = nameTagAttack;
        if (!f.move->rigi2d) f.move->rigi2d = go.GetComponent<Rigidbody2D>();
        return part;
    }

    // A striking fist at the origin with its tip half a unit below it.
    BodyScript& MakeFist(Fighter& f) {
        BodyScript& fist = MakePart(f, "Fist", {0, 0}, "", "Attack");
        GameObject::Create(names::TipPoint, &fist.transform()).transform().SetLocalPosition({0, -0.5f, 0});
        return fist;
    }

    void Begin() { d.runtime().BeginBuild(); }
    void End() {
        d.runtime().EndBuild();
        Step();  // starts everything
    }

    HeadlessDriver d;
};

}  // namespace fs::test
