/*
 * Builds the bullet template, the bullet pool and the level hazards entirely in code, with every
 * picture composed from stock sprite shapes by one drawing helper. Each hazard is a root object
 * carrying the physics and sound, with painted children under it, and the hazard list is
 * dispatched on its kind text. A striking part is marked by a tag and an attack type, which
 * bullets and spiked hazards share. The pool refers to the bullet template only by name, so that
 * template has to be registered before the pool makes bullets from it.
 */
#include "content/weapons/firearms_content.hpp"

#include <string_view>

#include "game/fighters/attack_type.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/weapons/bullet_pooling_manager.hpp"
#include "game/weapons/hazards.hpp"
#include "game/weapons/weapon_names.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

namespace {

// Position and rotation are local to the parent, so the picture follows whatever body moves the
// parent. The order decides what covers what: hazards use -4 to -1, bullets 4 and 5.
SpriteRenderer& Paint(Transform& parent, const char* name, SpriteShape shape, Vector2 at, Vector2 size, Color color, int order,
                      float rotation = 0.0f) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition({at.x, at.y, 0});
    go.transform().SetLocalRotation(rotation);
    SpriteRenderer& r = go.AddComponent<SpriteRenderer>();
    r.sprite = Sprites::Get(shape);
    r.size = size;
    r.color = color;
    r.sortingOrder = order;
    return r;
}

// What hurts on a hazard: a collider the body parts treat as a striking hit zone.
void SpikedZone(GameObject& zone) {
    // Only the tag and the attack type are set here. The caller adds the collider, since its shape
    // differs: a circle for the pendulum's weight, a box for the spike block.
    zone.SetTag(fighter_names::HitZoneActive);
    zone.AddComponent<AttackTypeTag>().typeAttack = TYPE_ATTACK::SPIKES;
}

// The source and the script that plays it sit on the same object, which callers choose to be the
// hazard's root.
void Sounding(GameObject& go, std::string_view clip) {
    AudioSource& source = go.AddComponent<AudioSource>();
    source.clip = AudioClip::Named(clip);
    source.volume = 0.7f;
    go.AddComponent<CollisionSound>().ads = source;
}

const Color kSteel{0.78f, 0.8f, 0.86f, 1};
const Color kIron{0.2f, 0.21f, 0.26f, 1};
const Color kWarn{0.95f, 0.72f, 0.2f, 1};

void BuildPendulum(const HazardPlacement& h, const std::string& name, float floorY) {
    // The arm's root is the pivot; the weight hangs `length` below it along the arm's -y.
    GameObject& arm = GameObject::Create(name);
    // The pivot height counts from the floor. With the default height 9 and length 5, the weight's
    // centre hangs 4 above the floor at rest, and its 0.85 radius leaves 3.15 of clearance.
    arm.transform().SetPositionAndRotation({h.x, floorY + h.height, 0}, h.swing);
    Rigidbody2D& body = arm.AddComponent<Rigidbody2D>();
    body.SetMass(6.0f);
    body.SetGravityScale(5.0f);  // the arena's gravity is a gentle one, made for ragdolls
    // With both drags at zero, damping takes nothing from the swing.
    body.SetAngularDrag(0.0f);
    body.SetDrag(0.0f);
    HingeJoint2D& pin = arm.AddComponent<HingeJoint2D>();
    pin.SetAnchor({0, 0});
    Transform& a = arm.transform();
    // The capsule is drawn lengthwise along x, so it is turned 90 degrees to run down the arm.
    // Centred at half the length, it reaches from the pivot to the weight.
    Paint(a, "Rod", SpriteShape::Capsule, {0, -h.length * 0.5f}, {h.length, 0.16f}, kIron, -4, 90.0f);
    Paint(a, "PivotPlate", SpriteShape::RoundedBox, {0, 0.1f}, {0.9f, 0.5f}, kIron, -3);
    Paint(a, "PivotBolt", SpriteShape::Circle, {0, 0}, {0.3f, 0.3f}, kWarn, -2);

    GameObject& weight = GameObject::Create("Weight", &a);
    weight.transform().SetLocalPosition({0, -h.length, 0});
    // A plain weight skips the tag and the attack type but keeps the same collider, so it still
    // collides.
    if (h.spiked) SpikedZone(weight);
    weight.AddComponent<CircleCollider2D>(0.85f);
    Transform& w = weight.transform();
    if (h.spiked) Paint(w, "Spikes", SpriteShape::Star, {0, 0}, {2.7f, 2.7f}, kSteel, -3);
    Paint(w, "Ball", SpriteShape::Circle, {0, 0}, {1.55f, 1.55f}, kIron, -2);
    Paint(w, "Band", SpriteShape::Ring, {0, 0}, {1.1f, 1.1f}, kWarn, -1);

    ContactPush& push = arm.AddComponent<ContactPush>();
    push.nameTag = "Body";
    push.power = 350.0f;
    Sounding(arm, "crack");
}

void BuildSpikes(const HazardPlacement& h, const std::string& name, float floorY) {
    const float height = 0.55f;
    GameObject& block = GameObject::Create(name);
    // The position is the block's centre, so half the height is added to rest its underside on the
    // floor.
    block.transform().SetPosition({h.x, floorY + height * 0.5f, 0});
    SpikedZone(block);
    block.AddComponent<BoxCollider2D>(Vector2{h.width, height});
    Transform& b = block.transform();
    Paint(b, "Base", SpriteShape::RoundedBox, {0, -height * 0.2f}, {h.width, height * 0.6f}, kIron, -3);
    Paint(b, "Stripe", SpriteShape::Box, {0, -height * 0.2f}, {h.width * 0.96f, 0.07f}, kWarn, -2);
    // The count is rounded down, then the step is recomputed so the teeth fill the width exactly.
    // Width 2 gives 5 teeth 0.4 apart, centred from -0.8 to 0.8; width 1.5 gives 3 teeth 0.5
    // apart. A narrow block still gets two.
    const int teeth = std::max(2, static_cast<int>(h.width / 0.4f));
    const float step = h.width / static_cast<float>(teeth);
    for (int i = 0; i < teeth; ++i) {
        const float x = -h.width * 0.5f + step * (static_cast<float>(i) + 0.5f);
        Paint(b, "Tooth", SpriteShape::Triangle, {x, height * 0.2f}, {step * 0.9f, height * 0.75f}, kSteel, -2);
    }
    Sounding(block, "slap");
}

}  // namespace

void RegisterBulletTemplate() {
    Templates::Register(weapon_names::Bullet, [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(weapon_names::Bullet, parent);
        go.SetTag(fighter_names::HitZoneActive);
        go.AddComponent<AttackTypeTag>().typeAttack = TYPE_ATTACK::BULLET;
        Rigidbody2D& body = go.AddComponent<Rigidbody2D>();
        body.SetMass(0.02f);
        // No gravity and no rotation, so the bullet keeps a straight course along the way it was
        // pointed.
        body.SetGravityScale(0.0f);
        body.SetFreezeRotation(true);
        // A small, fast body could pass through a thin collider between two physics steps;
        // continuous detection catches that contact.
        body.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
        go.AddComponent<BoxCollider2D>(Vector2{0.5f, 0.12f});
        Transform& t = go.transform();
        // A hot core with a fading tail behind it.
        Paint(t, "Trail", SpriteShape::Capsule, {-0.55f, 0}, {1.5f, 0.14f}, Color(1.0f, 0.62f, 0.2f, 0.5f), 4);
        Paint(t, "Glow", SpriteShape::Glow, {0.05f, 0}, {1.1f, 0.5f}, Color(1.0f, 0.85f, 0.4f, 0.6f), 4);
        Paint(t, "Core", SpriteShape::Capsule, {0, 0}, {0.7f, 0.16f}, Color(1.0f, 0.98f, 0.85f, 1.0f), 5);
        go.AddComponent<BulletPistol>().moveSpeed = 18.0f;
        return go;
    });
}

GameObject& BuildBulletPool(int numberBullet) {
    GameObject& go = GameObject::Create("BulletPoolingManager");
    BulletPoolingManager& pool = go.AddComponent<BulletPoolingManager>();
    pool.prefBullet = weapon_names::Bullet;
    pool.numberBullet = numberBullet;
    AudioSource& source = go.AddComponent<AudioSource>();
    source.clip = AudioClip::Named("shot");
    source.volume = 0.8f;
    pool.ad = source;
    return go;
}

void BuildHazards(const std::vector<HazardPlacement>& list, float floorY) {
    int n = 0;
    for (const HazardPlacement& h : list) {
        // The number follows the place in the list. An entry of another kind builds nothing but
        // still uses its number, so the names after it do not shift.
        const std::string name = "Hazard" + std::to_string(++n);
        if (h.kind == "pendulum") BuildPendulum(h, name, floorY);
        else if (h.kind == "spikes") BuildSpikes(h, name, floorY);
    }
}

}  // namespace fs
