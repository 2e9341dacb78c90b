// The stick-figure rig: a torso of three segments, a round head, two arms with hinged forearms and
// two legs with shins. Lengths are in rig units; the root's scale turns them into world units.
#include <cmath>

#include "content/fighters/fighters_content.hpp"
#include "game/fighters/attack_profile.hpp"
#include "game/fighters/attack_type.hpp"
#include "game/fighters/body_script.hpp"
#include "game/fighters/strike_reach.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/fighters/fighter_readouts.hpp"
#include "game/fighters/follow_point.hpp"
#include "game/fighters/health_bar.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/enemies/enemy_movement.hpp"
#include "game/fighters/player_control.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/weapon_names.hpp"
#include "game/weapons/weapon_readouts.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

namespace names = fighter_names;

namespace {

// Each side's zones and reaches on layers of their own: a reach only ever feels for the other
// side's zones, and a zone only for the other side's limbs, so Box2D never pairs a fighter's
// sensors with those of its own side.
constexpr const char* kZoneLayer[2] = {"PlayerZone", "EnemyZone"};
constexpr const char* kReachLayer[2] = {"PlayerReach", "EnemyReach"};
constexpr float kReachRadius = 1.4f;  // before the fighter's scale
constexpr float kPi = 3.14159265f;
constexpr float kForearm = 1.9356034f;  // the hinged lower limbs' length

enum class Role { Body, Striker };

struct PartRecipe {
    const char* name;
    const char* connectTo;  // the part it hangs from; null for the steered torso
    Vector2 joint;          // the joint end, in the root's rig space
    float angle;            // direction from the joint end, degrees from straight down, towards +x
    float length;
    float radius;           // thickness / 2; a head's radius
    const char* nameTag;
    Role role;
    bool isLeg = false;
    const char* legLess = nullptr;
    TYPE_ATTACK attack = TYPE_ATTACK::PUNCH;
    bool tip = false;       // a TipPoint child at the far end
    bool hinge = false;
    bool head = false;
};

Vector2 Direction(float angle) {
    const float r = angle * kPi / 180.0f;
    return {std::sin(r), -std::cos(r)};
}

Vector2 EndOf(const PartRecipe& s) { return s.joint + Direction(s.angle) * s.length; }

// The rig, parents before children. Arms hang from the shoulders, legs from the hips.
std::vector<PartRecipe> Rig(const FighterKind& k) {
    const float r = k.limbRadius;
    std::vector<PartRecipe> rig;
    rig.push_back({names::CorePart, nullptr, {0, 0.75f}, 0, 1.5f, r * 1.35f, "Body", Role::Body});
    rig.push_back({names::BoxerCore, names::CorePart, {0, 2.15f}, 0, 1.4f, r * 1.35f, "Body", Role::Body});
    rig.push_back({names::CoreLinked, names::BoxerCore, {0, 2.75f}, 0, 0.6f, r * 0.9f, names::FlipTag, Role::Body});
    rig.push_back({names::StiffJointPart, names::CoreLinked, {0, 2.75f}, 180, 1.3f, k.headRadius, names::Head, Role::Body});
    rig.back().head = true;
    const Vector2 shoulder{0, 2.0f};
    PartRecipe upperMain{names::LimbMain, names::BoxerCore, shoulder, 32, 1.45f, r, names::Hand, Role::Body, true,
                       names::LimbMainLower};
    upperMain.tip = true;
    PartRecipe upperDual{names::LimbDual, names::BoxerCore, shoulder, -32, 1.45f, r, names::Hand, Role::Body, true,
                       names::LimbDualLower};
    upperDual.tip = true;
    rig.push_back(upperMain);
    PartRecipe lowerMain{names::LimbMainLower, names::LimbMain, EndOf(upperMain), 8, kForearm, r, "", Role::Striker};
    lowerMain.tip = lowerMain.hinge = true;
    rig.push_back(lowerMain);
    rig.push_back(upperDual);
    PartRecipe lowerDual{names::LimbDualLower, names::LimbDual, EndOf(upperDual), -8, kForearm, r, "", Role::Striker};
    lowerDual.tip = lowerDual.hinge = true;
    rig.push_back(lowerDual);
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        PartRecipe thigh{side == 0 ? names::LimbA : names::LimbB, names::CorePart, {0.12f * s, -0.7f}, 14 * s, 1.9f, r,
                       names::Leg, Role::Body};
        PartRecipe shin{side == 0 ? names::LimbAPartner : names::LimbBPartner, thigh.name, EndOf(thigh), 3 * s, 1.9f, r, "",
                      Role::Striker};
        shin.attack = TYPE_ATTACK::KICK;
        shin.tip = true;
        rig.push_back(thigh);
        rig.push_back(shin);
    }
    return rig;
}

GameObject& Child(Transform& parent, const char* name, Vector2 local, float rotation = 0.0f) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition({local.x, local.y, 0});
    go.transform().SetLocalRotation(rotation);
    return go;
}

SpriteRenderer& Paint(GameObject& on, SpriteShape shape, Vector2 size, Color color, int order) {
    SpriteRenderer& paint = on.AddComponent<SpriteRenderer>();
    paint.sprite = Sprites::Get(shape);
    paint.size = size;
    paint.color = color;
    paint.sortingOrder = order;
    return paint;
}

void SetLayerDeep(GameObject& go, int layer) {
    go.SetLayer(layer);
    for (Transform* c : go.transform().children()) SetLayerDeep(c->gameObject(), layer);
}

// A capsule along the part's local y axis: a thin box with rounded edges.
BoxCollider2D& Capsule(GameObject& on, float length, float radius) {
    // Box2D refuses slivers, so the core box keeps a small width that the rounding makes up for.
    constexpr float core = 0.1f;
    BoxCollider2D& box = on.AddComponent<BoxCollider2D>(Vector2{core, std::max(core, length - 2 * radius)});
    box.SetEdgeRadius(std::max(0.01f, radius - core * 0.5f));
    return box;
}

GameObject& BuildPart(Transform& root, const PartRecipe& s, const FighterKind& k, int zoneLayer, int reachLayer,
                      const std::string& zoneTag) {
    const Vector2 dir = Direction(s.angle);
    const Vector2 centre = s.head ? s.joint + Vector2{0, k.headRadius * 0.85f} : s.joint + dir * (s.length * 0.5f);
    GameObject& part = Child(root, s.name, centre, s.head ? 0.0f : s.angle);

    Rigidbody2D& body = part.AddComponent<Rigidbody2D>();
    body.SetMass(s.head ? 1.2f : 1.0f);
    body.SetAngularDrag(0.5f);
    body.SetDrag(0.2f);
    if (s.role == Role::Striker) body.SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);

    // Ink outline behind, then the body colour; both drawn as the same shape.
    GameObject& ink = Child(part.transform(), "Ink", {}, s.head ? 0.0f : 90.0f);
    ink.SetTag(names::Outline);
    GameObject& skin = Child(part.transform(), "Skin", {}, s.head ? 0.0f : 90.0f);
    const float pad = 0.09f;
    if (s.head) {
        part.AddComponent<CircleCollider2D>(s.radius);
        Paint(ink, SpriteShape::Circle, {2 * (s.radius + pad), 2 * (s.radius + pad)}, k.outline, -1);
        Paint(skin, SpriteShape::Circle, {2 * s.radius, 2 * s.radius}, k.colorNormal, 0);
    } else {
        Capsule(part, s.length, s.radius);
        Paint(ink, SpriteShape::Capsule, {s.length + 2 * pad, 2 * (s.radius + pad)}, k.outline, -1);
        Paint(skin, SpriteShape::Capsule, {s.length, 2 * s.radius}, k.colorNormal, 0);
    }

    BodyScript& script = part.AddComponent<BodyScript>();
    if (s.role == Role::Body) {
        script.nameTag = s.nameTag;
        // The zone the other side's automatic strikes aim at; switched off at death.
        GameObject& zone = Child(part.transform(), "Zone", {});
        zone.SetLayer(zoneLayer);
        zone.SetTag(zoneTag);
        Collider2D& c = s.head ? static_cast<Collider2D&>(zone.AddComponent<CircleCollider2D>(s.radius * 1.1f))
                               : Capsule(zone, s.length, s.radius * 1.2f);
        c.SetIsTrigger(true);
        // Out of the world: the few colliders that touch zones look for them before each step
        // (ZoneToucher), and the zone still weighs on its part as a shape of it.
        c.SetKeptOutOfWorld(true);
        zone.AddComponent<ReachableZone>();
        script.goTrigger = zone;
    } else {
        script.nameTagAttack = "Attack";
        part.AddComponent<AttackTypeTag>().typeAttack = s.attack;
        // Its shape strikes at the other side's zones it touches.
        part.AddComponent<ZoneToucher>();
    }
    script.isLeg = s.isLeg;
    if (s.isLeg) {
        // The gripping limb holds a weapon where the fist hangs when the forearm is straight.
        GameObject& point = Child(part.transform(), weapon_names::WeaponPoint, {0, -(s.length * 0.5f + kForearm * 0.85f)});
        PickUpWeapon& grip = part.AddComponent<PickUpWeapon>();
        grip.pointWeapon = point;
        grip.isLeft = s.angle < 0;
    }

    if (k.boxer) {
        // A boxer hits with its gloves only: the fists strike as gloves, and the legs neither strike
        // nor take the blows that boxing leaves to the body and the head.
        if (s.role == Role::Striker && s.attack == TYPE_ATTACK::PUNCH) {
            part.GetComponent<AttackTypeTag>()->typeAttack = TYPE_ATTACK::GLOVES;
            GameObject& glove = Child(part.transform(), "Glove", {0, -s.length * 0.5f});
            Paint(glove, SpriteShape::Circle, {s.radius * 4.4f, s.radius * 4.4f}, k.outline, 1);
            GameObject& face = Child(glove.transform(), "GloveFace", {});
            face.SetTag(names::Outline);
            Paint(face, SpriteShape::Circle, {s.radius * 3.8f, s.radius * 3.8f}, k.glove, 2);
        }
        const bool thigh = s.nameTag && std::string_view(s.nameTag) == names::Leg;
        if ((s.role == Role::Striker && s.attack == TYPE_ATTACK::KICK) || thigh) script.modeBoxer_Fix = true;
    }
    if (s.tip) {
        GameObject& tip = Child(part.transform(), names::TipPoint, {0, -s.length * 0.5f});
        if (s.role == Role::Striker) {
            // How far a fist or a foot feels for a target to strike at.
            GameObject& reach = Child(part.transform(), "Reach", {0, -s.length * 0.5f});
            reach.SetLayer(reachLayer);
            StrikeReach& feel = reach.AddComponent<StrikeReach>();
            feel.part = script;
            feel.radius = kReachRadius;
            // A fist or a foot carries its weight at the limb's end: as much as a disc as wide as
            // its reach, for where the limb's centre of mass sits (its mass stays the part's own).
            if (Rigidbody2D* rb = part.GetComponent<Rigidbody2D>()) rb->AddCircleWeight({0, -s.length * 0.5f}, kReachRadius);
        }
        (void)tip;
    }
    if (s.connectTo) {
        Transform* parentPart = root.Find(s.connectTo);
        Rigidbody2D* parentBody = parentPart ? parentPart->gameObject().GetComponent<Rigidbody2D>() : nullptr;
        const Vector2 anchor = s.head ? Vector2{0, -k.headRadius * 0.85f} : Vector2{0, s.length * 0.5f};
        FixedJoint2D& weld = part.AddComponent<FixedJoint2D>();
        weld.SetAnchor(anchor);
        weld.SetConnectedBody(parentBody);
        if (s.hinge) {
            HingeJoint2D& hinge = part.AddComponent<HingeJoint2D>();
            hinge.SetConnectedBody(parentBody);
        }
    }
    return part;
}

void BuildAttachment(GameObject& go, float offsetY, float radius) {
    CircleCollider2D& c = go.AddComponent<CircleCollider2D>(radius);
    c.SetOffset({0, offsetY});
}

}  // namespace

GameObject* MakeFighter(const FighterKind& k, const std::string& name, Vector2 at) {
    const bool player = k.side == names::Player;
    const int layer = LayerMask::NameToLayer(k.layer);
    const int zoneLayer = LayerMask::NameToLayer(kZoneLayer[player ? 0 : 1]);
    const int reachLayer = LayerMask::NameToLayer(kReachLayer[player ? 0 : 1]);

    GameObject& root = GameObject::Create(name);
    root.SetTag(player ? names::Player : names::Enemy);
    if (layer >= 0) root.SetLayer(layer);
    root.transform().SetPosition({at.x, at.y, 0});
    root.transform().SetLocalScale({k.scale, k.scale, 1});

    MovementScript& move = root.AddComponent<MovementScript>();
    move.moveSpeed = k.moveSpeed;
    move.power = k.power;
    move.timeLockControl = k.timeLockControl;
    move.gravity = k.gravity;
    HealthScript& health = root.AddComponent<HealthScript>();
    health.health = k.health;
    AttackProfile& profile = root.AddComponent<AttackProfile>();
    profile.colorNormal = k.colorNormal;
    profile.colorHit = k.colorHit;
    profile.coloHitA = k.coloHitA;
    profile.nameLayer_body = k.side;
    profile.timedelay = k.timedelay;
    profile.fix_nameOfLayer = k.layer;
    profile.autoAttack = k.autoAttack;
    profile.ratioAttack = k.ratioAttack;
    if (k.control == "player") root.AddComponent<PlayerControl>().movement = move;
    else if (k.control == "playerTwo") root.AddComponent<PlayerTwoControl>().movement = move;
    else if (k.control == "ai") {
        EnemyMovement& brain = root.AddComponent<EnemyMovement>();
        brain.movement = move;
        brain.rangeAttack = k.rangeAttack;
    }

    Transform& r = root.transform();
    GameObject& follow = Child(r, player ? names::PlayerCore : names::EnemyCore, {0, -2.71f});
    follow.AddComponent<FollowPoint>();

    const std::string zoneTag = player ? names::PlayerPart : names::EnemyPart;
    const std::vector<PartRecipe> rig = Rig(k);
    for (const PartRecipe& s : rig) {
        GameObject& part = BuildPart(r, s, k, zoneLayer, reachLayer, zoneTag);
        if (layer >= 0) {
            part.SetLayer(layer);
            for (Transform* c : part.transform().children())
                if (c->gameObject().layer() == 0) SetLayerDeep(c->gameObject(), layer);
        }
    }
    for (const PartRecipe& s : rig)
        if (s.legLess)
            if (Transform* t = r.Find(s.name)) {
                Transform* lower = r.Find(s.legLess);
                t->gameObject().GetComponent<BodyScript>()->LegLess = lower->gameObject().GetComponent<BodyScript>();
                if (PickUpWeapon* grip = t->gameObject().GetComponent<PickUpWeapon>())
                    lower->gameObject().AddComponent<GripRelay>().grip = grip;
            }
    if (Transform* core = r.Find(names::CorePart)) move.rigi2d = core->gameObject().GetComponent<Rigidbody2D>();

    // The damage overlay: a tint over the head and one over the chest, darkening with damage.
    Transform* head = r.Find(names::StiffJointPart);
    Transform* chest = r.Find(names::BoxerCore);
    if (head && chest) {
        GameObject& headTint = Child(*head, "Overlay", {});
        headTint.SetTag(names::Outline);
        health.SPR_S_C[0] = Paint(headTint, SpriteShape::Circle, {k.headRadius * 1.7f, k.headRadius * 1.7f}, k.colorHit, 3);
        GameObject& chestTint = Child(*chest, "Overlay", {}, 90.0f);
        chestTint.SetTag(names::Outline);
        health.SPR_S_C[1] = Paint(chestTint, SpriteShape::Capsule, {1.3f, k.limbRadius * 2.2f}, k.colorHit, 3);
    }

    // The health bar over the head, in the side's colour.
    if (head) {
        HealthBar& bar = root.AddComponent<HealthBar>();
        bar.health = health;
        bar.head = &head->gameObject();
        if (Transform* core = r.Find(names::CorePart)) bar.body = &core->gameObject();
        bar.above = k.headRadius * k.scale + 0.55f;
        GameObject& back = GameObject::Create("HealthBarBack", &r);
        bar.back = Paint(back, SpriteShape::RoundedBox, {bar.width, bar.height}, Color(0.05f, 0.05f, 0.1f, 0.75f), 6);
        back.SetTag(names::Outline);
        GameObject& fill = GameObject::Create("HealthBarFill", &r);
        bar.fill = Paint(fill, SpriteShape::Box, {bar.width, bar.height}, player ? Color(0.35f, 0.95f, 0.45f, 1) : Color(1.0f, 0.35f, 0.25f, 1), 7);
        fill.SetTag(names::Outline);
    }

    // The ragdoll's own pieces pass through each other: only contacts with the world and other
    // fighters mean anything, and self-contacts would jam the joints. One collision group per
    // fighter, so the pads its parts grow later are in it too, and Box2D never even pairs them.
    static int lastGroup = 0;
    lastGroup = lastGroup >= 32000 ? 1 : lastGroup + 1;
    std::vector<Rigidbody2D*> bodies;
    root.GetComponentsInChildren(bodies, true);
    for (Rigidbody2D* b : bodies) b->SetCollisionGroup(-lastGroup);
    return &root;
}

void RegisterFighterTemplates() {
    for (const FighterKind& kind : Fighters().kinds) {
        const std::string kindName = kind.name;
        Templates::Register("Fighter." + kindName, [kindName](Transform* parent) -> GameObject& {
            const FighterKind* k = FindFighterKind(kindName);
            GameObject* made = MakeFighter(*k, kindName, {});
            if (parent) made->transform().SetParent(parent, false);
            return *made;
        });
    }
    // Attachments: pads at the limb joints that keep limbs from folding through the body.
    Templates::Register(names::AttachmentA, [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(names::AttachmentA, parent);
        BuildAttachment(go, -0.85f, 0.26f);
        return go;
    });
    Templates::Register(names::AttachmentB, [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(names::AttachmentB, parent);
        BuildAttachment(go, -0.85f, 0.26f);
        return go;
    });
    Templates::Register(names::LimbAttachment, [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(names::LimbAttachment, parent);
        BuildAttachment(go, -0.62f, 0.24f);
        return go;
    });
    Templates::Register(names::CoreAttachment, [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(names::CoreAttachment, parent);
        go.AddComponent<BoxCollider2D>(Vector2{1.1f, 0.3f}).SetOffset({0, -0.3f});
        return go;
    });
    Templates::Register(names::LimbMarker, [](Transform* parent) -> GameObject& {
        return GameObject::Create(names::LimbMarker, parent);
    });
}

void PlaceFighters(const std::vector<FighterPlacement>& list, Vector2 revivePoint) {
    for (const FighterPlacement& p : list) {
        const FighterKind* kind = FindFighterKind(p.kind);
        if (!kind) continue;  // the loader has already refused unknown kinds
        GameObject* root = MakeFighter(*kind, p.name, p.at);
        if (!root) continue;
        root->GetComponent<HealthScript>()->revivePoint = {revivePoint.x, revivePoint.y, 0};
        RegisterFighterHandlers(p.name);
        RegisterHandHandlers(p.name);
    }
}

}  // namespace fs
