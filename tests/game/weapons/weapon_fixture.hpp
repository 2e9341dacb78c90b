#pragma once
// Armed fighters for the tests: the fighters' fixture with the layers and tags the weapons use,
// gripping hands, and weapons built by hand, each no bigger than its test needs.
#include <cctype>
#include <string>

#include "../fighters/fighter_fixture.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "game/weapons/weapon_names.hpp"

namespace fs::test {

namespace wn = weapon_names;

// A table case's label as a test name.
inline std::string CaseName(const char* label) {
    std::string name;
    for (const char* c = label; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// Stands in for a computer fighter's brain: every rebound push asks it to sidestep, so it counts them.
class ReboundCounter final : public Component, public EvadingFighter {
public:
    int rebounds = 0;
    void StartEvasion() override { ++rebounds; }
};

struct StickOptions {
    float length = 2.0f;  // the body runs from the grip (the origin) to `length` along +x
    float sensorRadius = 0.0f;  // 0: no lunge sensor
};

class WeaponTest : public FighterTest {
protected:
    static constexpr int kPlayerHitZone = 10, kEnemyHitZone = 11, kFreeHitZone = 12;
    static constexpr int kPlayerWeapon = 13, kEnemyWeapon = 14, kWeaponLimit = 15;
    static constexpr int kFighterZone = 18, kSensor = 20;
    static constexpr int kPlayer = 8, kEnemy = 9;

    WeaponTest() {
        for (const char* t : {wn::Boundary, names::HitZoneIdle}) Tags::Register(t);
        LayerMask::Register(kPlayerHitZone, wn::PlayerHitZone);
        LayerMask::Register(kEnemyHitZone, wn::EnemyHitZone);
        LayerMask::Register(kFreeHitZone, wn::FreeHitZone);
        LayerMask::Register(kPlayerWeapon, wn::PlayerWeapon);
        LayerMask::Register(kEnemyWeapon, wn::EnemyWeapon);
        LayerMask::Register(kWeaponLimit, wn::WeaponLimit);
        LayerMask::Register(kFighterZone, "FighterZone");
        LayerMask::Register(kSensor, wn::SensorLayer);
        // The pairs of settings.json the weapons meet.
        Physics2D::IgnoreLayerCollision(kPlayerWeapon, kWeaponLimit);
        Physics2D::IgnoreLayerCollision(kEnemyWeapon, kWeaponLimit);
        Physics2D::IgnoreLayerCollision(kPlayerHitZone, kPlayer);
        Physics2D::IgnoreLayerCollision(kEnemyHitZone, kEnemy);
        for (int layer = 0; layer < 32; ++layer)
            if (layer != kFighterZone) Physics2D::IgnoreLayerCollision(kSensor, layer);
        Templates::Register(wn::GripAid, [](Transform* parent) -> GameObject& { return GameObject::Create(wn::GripAid, parent); });
    }

    void SetUp() override {
        // The pair holds are the game's own bookkeeping, outside any runtime: a test must start clean.
        for (int a : {kPlayer, kEnemy})
            for (int b : {kPlayerWeapon, kEnemyWeapon}) ASSERT_EQ(StickWeaponScript::HoldersOfPair(a, b), 0);
    }

    // A gripping hand: a round part tagged Hand that holds weapons 0.8 below its centre (in its own
    // frame). A kinematic hand stays where it is put, as if the rest of the body held it there.
    PickUpWeapon& MakeHand(Fighter& f, const std::string& name, Vector2 at, bool isLeft = false,
                           RigidbodyType2D type = RigidbodyType2D::Dynamic, float rotation = 0.0f) {
        BodyScript& part = MakePart(f, name, at, names::Hand);
        part.isLeg = true;
        part.transform().SetRotation(rotation);
        part.GetComponent<Rigidbody2D>()->SetBodyType(type);
        GameObject& point = GameObject::Create(wn::WeaponPoint, &part.transform());
        point.transform().SetLocalPosition({0, -0.8f, 0});
        PickUpWeapon& grip = part.gameObject().AddComponent<PickUpWeapon>();
        grip.pointWeapon = point;
        grip.isLeft = isLeft;
        return grip;
    }

    // A plain stick lying free: its grip at `at`, its body along its local +x. The weapons of
    // weapons.json, with their hit zones, are in weapons_content_test.cpp.
    StickWeaponScript& MakeWeapon(const std::string& name, Vector2 at, float rotation = 0.0f, StickOptions options = {}) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPositionAndRotation({at.x, at.y, 0}, rotation);
        go.SetTag(names::Weapon);
        go.AddComponent<Rigidbody2D>().SetMass(0.7f);
        go.AddComponent<BoxCollider2D>(Vector2{options.length, 0.2f}).SetOffset({options.length * 0.5f, 0});
        go.AddComponent<FixedJoint2D>();
        go.AddComponent<AttackTypeTag>().typeAttack = TYPE_ATTACK::STICK;
        if (options.sensorRadius > 0) {
            GameObject& sensor = GameObject::Create(wn::Sensor, &go.transform());
            sensor.transform().SetLocalPosition({options.length * 0.75f, 0, 0});
            sensor.SetLayer(kSensor);
            sensor.AddComponent<CircleCollider2D>(options.sensorRadius).SetIsTrigger(true);
            sensor.AddComponent<WeaponSensor>();
        }
        return go.AddComponent<StickWeaponScript>();
    }

    // Lays the weapon across the hand at rest; the hand's next contact takes it.
    void Arm(PickUpWeapon& hand, StickWeaponScript& w) {
        const Vector3 p = hand.transform().position();
        w.transform().SetPositionAndRotation({p.x - 0.5f, p.y, 0}, 0.0f);
        w.rigidBody->SetVelocity({});
        w.rigidBody->SetAngularVelocity(0);
        Step();
        ASSERT_TRUE(hand.picked) << hand.name();
        ASSERT_EQ(hand.heldWeapon.get(), &w) << hand.name();
    }

    static Vector2 At(const Component& c) { return c.transform().position(); }
};

}  // namespace fs::test
