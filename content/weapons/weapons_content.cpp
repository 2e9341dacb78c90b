/*
 * Reads the weapon kinds from a JSON file into a table, registers a template for each kind, and
 * makes weapons from those templates for a level or a fighter's hand. The data must be loaded
 * before the templates are registered, because registration walks the table. A template keeps only
 * its kind's name and looks the kind up again each time it builds. All weapon making goes through
 * one function, which instantiates the template, then names, places and registers the result.
 */
#include "content/weapons/weapons_content.hpp"

#include "platform/core/data_file.hpp"
#include "content/weapons/firearms_content.hpp"
#include "game/fighters/fighter_names.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/pistol_weapon_script.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "game/weapons/weapon_names.hpp"
#include "game/weapons/weapon_readouts.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/physics/joint_2d.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

namespace {

using nlohmann::json;
using data::Fail;

// Replaced as a whole by a successful load, which invalidates pointers and references to its
// elements taken earlier.
std::vector<WeaponKind> g_kinds;

// Tries the enum values from 0 up to BUTT and compares their names, so BUTT has to stay the last
// value for a new attack to be readable. There is no return after Fail: the readers here rely on
// it not coming back.
TYPE_ATTACK ReadAttack(const json& v, const std::string& where) {
    if (v.is_string())
        for (int t = 0; t <= static_cast<int>(TYPE_ATTACK::BUTT); ++t)
            if (v.get<std::string>() == AttackTypeName(static_cast<TYPE_ATTACK>(t))) return static_cast<TYPE_ATTACK>(t);
    Fail(where, "should name a kind of attack such as \"SWORD\"");
}

WeaponSpan ReadSpan(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "should be an object {\"from\", \"to\", \"width\"}");
    data::OnlyKnown(v, {"from", "to", "width"}, where);
    WeaponSpan s;
    s.from = data::ReadNumber(data::Required(v, "from", where), where + ".from", -5, 10);
    s.to = data::ReadNumber(data::Required(v, "to", where), where + ".to", -5, 10);
    s.width = data::ReadNumber(data::Required(v, "width", where), where + ".width", 0.02f, 3);
    // Catches reversed spans as well as tiny ones: 1.0 to 0.5 gives -0.5, and 1.0 to 1.04 gives
    // 0.04, both under the limit. The box collider built from the span therefore has a positive
    // length.
    if (s.to - s.from < 0.05f) Fail(where, "should run from \"from\" to a larger \"to\"");
    return s;
}

WeaponShape ReadShape(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "should be an object");
    data::OnlyKnown(v, {"shape", "at", "size", "rotation", "block"}, where);
    WeaponShape s;
    const std::string name = data::ReadName(data::Required(v, "shape", where), where + ".shape");
    if (!SpriteShapeNamed(name, s.shape)) Fail(where + ".shape", "\"" + name + "\" is not a shape the game can draw");
    s.at = data::ReadPoint(data::Required(v, "at", where), where + ".at", {-5, -5}, {10, 5});
    s.size = data::ReadPoint(data::Required(v, "size", where), where + ".size", {0.01f, 0.01f}, {10, 10});
    // Rotation and block are optional; when absent, the defaults of WeaponShape stand.
    if (auto r = data::OptNumber(v, "rotation", where, -360, 360)) s.rotation = *r;
    if (v.contains("block")) s.block = data::ReadFlag(v["block"], where + ".block");
    return s;
}

// Checks and converts one entry of the table. The path in `where` grows with each nested value, so
// an error can point at a spot such as "kinds.axe.body.from". Optional keys that are absent leave
// the WeaponKind defaults in place.
WeaponKind ReadKind(const std::string& name, const json& v) {
    const std::string where = "kinds." + name;
    if (!v.is_object()) Fail(where, "should be an object");
    // A new key has to be listed here as well as read below. "comment" is accepted but not read.
    data::OnlyKnown(v, {"comment", "typeAttack", "mass", "body", "hitZone", "sensorRadius", "colorNormal", "colorBlock", "shapes",
                           "isDagger", "isBaton", "nunchaku", "firearm"},
                       where);
    WeaponKind k;
    k.name = name;
    k.typeAttack = ReadAttack(data::Required(v, "typeAttack", where), where + ".typeAttack");
    k.mass = data::ReadNumber(data::Required(v, "mass", where), where + ".mass", 0.05f, 20);
    k.body = ReadSpan(data::Required(v, "body", where), where + ".body");
    // The key's presence is what turns the zone on. Without it no hit zone object is built, and
    // the lunge sensor is centred on the body instead.
    if (v.contains("hitZone")) {
        k.hasHitZone = true;
        k.hitZone = ReadSpan(v["hitZone"], where + ".hitZone");
    }
    // Zero is allowed and means that no sensor is built.
    if (auto r = data::OptNumber(v, "sensorRadius", where, 0, 5)) k.sensorRadius = *r;
    k.colorNormal = data::ReadColor(data::Required(v, "colorNormal", where), where + ".colorNormal");
    k.colorBlock = data::ReadColor(data::Required(v, "colorBlock", where), where + ".colorBlock");
    const json& shapes = data::Required(v, "shapes", where);
    data::ReadList(shapes, where + ".shapes", 1, 24);
    for (size_t i = 0; i < shapes.size(); ++i) k.shapes.push_back(ReadShape(shapes[i], where + ".shapes[" + std::to_string(i) + "]"));
    if (v.contains("isDagger")) k.isDagger = data::ReadFlag(v["isDagger"], where + ".isDagger");
    if (v.contains("isBaton")) k.isBaton = data::ReadFlag(v["isBaton"], where + ".isBaton");
    if (k.isDagger && k.isBaton) Fail(where, "cannot be both a dagger and a baton");
    if (v.contains("nunchaku")) {
        const json& n = v["nunchaku"];
        const std::string w = where + ".nunchaku";
        if (!n.is_object()) Fail(w, "should be an object {\"gap\", \"frequency\"}");
        data::OnlyKnown(n, {"gap", "frequency"}, w);
        k.isNunchaku = true;
        k.chainGap = data::ReadNumber(data::Required(n, "gap", w), w + ".gap", 0, 2);
        k.chainFrequency = data::ReadNumber(data::Required(n, "frequency", w), w + ".frequency", 0.1f, 60);
        // Depends on the dagger and baton flags having been read above, so this block must stay
        // after them.
        if (k.isDagger || k.isBaton) Fail(w, "a nunchaku is neither a dagger nor a baton");
    }
    if (v.contains("firearm")) {
        const json& f = v["firearm"];
        const std::string w = where + ".firearm";
        if (!f.is_object()) Fail(w, "should be an object {\"muzzle\", \"aim\", \"recoilPoint\"}");
        data::OnlyKnown(f, {"MAC10", "muzzle", "aim", "recoilPoint", "flashSize"}, w);
        k.isFirearm = true;
        if (f.contains("MAC10")) k.MAC10 = data::ReadFlag(f["MAC10"], w + ".MAC10");
        k.muzzle = data::ReadPoint(data::Required(f, "muzzle", w), w + ".muzzle", {-5, -5}, {10, 5});
        k.aim = data::ReadPoint(data::Required(f, "aim", w), w + ".aim", {-5, -5}, {10, 5});
        k.recoilPoint = data::ReadPoint(data::Required(f, "recoilPoint", w), w + ".recoilPoint", {-5, -5}, {10, 5});
        if (auto r = data::OptNumber(f, "flashSize", w, 0.05f, 5)) k.flashSize = *r;
        // The two points become the gun's posStart and posEnd, and points that nearly coincide
        // would give no usable direction. A muzzle at (1, 0.1) with an aim at (1.03, 0.1) is only
        // 0.03 apart and is refused.
        if ((k.aim - k.muzzle).magnitude() < 0.05f) Fail(w + ".aim", "should lie in front of the muzzle, not on it");
        // Works only because the nunchaku block has already run. A dagger or a baton may still be
        // a firearm.
        if (k.isNunchaku) Fail(w, "a nunchaku cannot be a firearm");
    }
    return k;
}

GameObject& Child(Transform& parent, const char* name, Vector2 local) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition({local.x, local.y, 0});
    return go;
}

// A span lies along the object's local x. The box is as long as the span and shifted to its
// middle: from -0.2 to 1.0 gives a length of 1.2 and an offset of 0.4.
BoxCollider2D& SpanCollider(GameObject& on, const WeaponSpan& s) {
    BoxCollider2D& box = on.AddComponent<BoxCollider2D>(Vector2{s.to - s.from, s.width});
    box.SetOffset({(s.from + s.to) * 0.5f, 0});
    return box;
}

// One segment: body, colliders, hit zone, lunge sensor, drawing, and the weapon script.
StickWeaponScript& BuildSegment(GameObject& go, const WeaponKind& k) {
    // A nunchaku runs through here twice with the same kind, so each segment gets the full mass,
    // its own colliders and its own script. A mass of 1 makes a weapon weighing 2 in all.
    go.SetTag(fighter_names::Weapon);
    Rigidbody2D& body = go.AddComponent<Rigidbody2D>();
    body.SetMass(k.mass);
    body.SetAngularDrag(0.4f);
    body.SetDrag(0.1f);
    SpanCollider(go, k.body);
    // Left unconnected here. BuildWeapon fetches this joint from a nunchaku's second segment and
    // makes it the chain, without testing for null, so it must be added for every segment.
    go.AddComponent<FixedJoint2D>();
    go.AddComponent<AttackTypeTag>().typeAttack = k.typeAttack;

    if (k.hasHitZone) {
        // A touch thicker than the body, so a strike meets the edge before the flat.
        WeaponSpan zone = k.hitZone;
        // With a body 0.1 wide, a zone of 0.08 is widened to 0.14, while one of 0.3 stays as it
        // is.
        zone.width = std::max(zone.width, k.body.width + 0.04f);
        // The child sits at the weapon's origin, so the zone's "from" and "to" are measured from
        // the same point as the body's.
        GameObject& hz = Child(go.transform(), weapon_names::HitZone, {});
        hz.SetLayer(LayerMask::NameToLayer(weapon_names::FreeHitZone));
        SpanCollider(hz, zone);
    }
    if (k.sensorRadius > 0) {
        // The sensor is centred on the part that strikes: a hit zone from 0.4 to 1.4 puts it at x
        // 0.9.
        const WeaponSpan& reach = k.hasHitZone ? k.hitZone : k.body;
        GameObject& sensor = Child(go.transform(), weapon_names::Sensor, {(reach.from + reach.to) * 0.5f, 0});
        sensor.SetLayer(LayerMask::NameToLayer(weapon_names::SensorLayer));
        // A trigger reports overlaps without pushing, so the wide circle does not shove things
        // away from the weapon.
        sensor.AddComponent<CircleCollider2D>(k.sensorRadius).SetIsTrigger(true);
        sensor.AddComponent<WeaponSensor>();
    }
    for (const WeaponShape& s : k.shapes) {
        GameObject& paint = Child(go.transform(), s.block ? "Block" : "Paint", s.at);
        paint.transform().SetLocalRotation(s.rotation);
        if (s.block) paint.SetTag(fighter_names::Outline);
        // Neither colour nor sorting order is set on these sprites; the kind's two colours are
        // handed to the script below.
        SpriteRenderer& r = paint.AddComponent<SpriteRenderer>();
        r.sprite = Sprites::Get(s.shape);
        r.size = s.size;
    }
    StickWeaponScript& script = go.AddComponent<StickWeaponScript>();
    script.colorNormal = Color32(k.colorNormal);
    script.colorBlock = Color32(k.colorBlock);
    script.isDagger = k.isDagger;
    script.isBaton = k.isBaton;
    if (k.isFirearm) {
        // Added beside the stick script and not in place of it, so a firearm keeps the colliders
        // and hit zone of a striking weapon.
        PistolWeaponScript& gun = go.AddComponent<PistolWeaponScript>();
        gun.MAC10 = k.MAC10;
        gun.Stick = script;
        // The three points are children, so they move and turn with the gun and its script can
        // read them in world space.
        gun.posStart = Child(go.transform(), "posStart", k.muzzle);
        gun.posEnd = Child(go.transform(), "posEnd", k.aim);
        gun.posDirectionAdForce = Child(go.transform(), "posDirectionAdForce", k.recoilPoint);
        // The flash: a hot star over a soft glow, both at the muzzle; it keeps its own colours.
        GameObject& flash = Child(go.transform(), weapon_names::Muzzle, k.muzzle + Vector2{k.flashSize * 0.3f, 0});
        flash.SetTag(fighter_names::Outline);
        SpriteRenderer& glow = flash.AddComponent<SpriteRenderer>();
        glow.sprite = Sprites::Get(SpriteShape::Star);
        // A flashSize of 1 draws a star 1 long and 0.75 high, with its centre 0.3 ahead of the
        // muzzle along x.
        glow.size = {k.flashSize, k.flashSize * 0.75f};
        gun.sprMuzz = glow;
    }
    return script;
}

// Returns the root segment, which is the whole weapon for every kind except a nunchaku.
GameObject& BuildWeapon(const WeaponKind& k, const std::string& name, Transform* parent) {
    GameObject& root = GameObject::Create(name, parent);
    StickWeaponScript& first = BuildSegment(root, k);
    if (k.isNunchaku) {
        // The second segment hangs on from the first's end, a child so that it travels with it.
        const float offset = k.body.to - k.body.from + k.chainGap;
        // For a body from -0.5 to 0.5 and a gap of 0.2 the offset is 1.2. The second body then
        // starts at 0.7, which is 0.2 past the first one's end.
        GameObject& second = Child(root.transform(), "Segment2", {offset, 0});
        StickWeaponScript& chil = BuildSegment(second, k);
        FixedJoint2D* chain = second.GetComponent<FixedJoint2D>();
        // The anchor is in the second segment's own space and falls in the middle of the gap. In
        // the same example it is -0.6, which is 0.6 as seen from the root.
        chain->SetAnchor({k.body.from - k.chainGap * 0.5f, 0});
        // The root's body already exists because its segment was built first.
        chain->SetConnectedBody(root.GetComponent<Rigidbody2D>());
        // A frequency above zero makes the joint a damped spring and not a rigid weld, so the
        // segments can give against each other. ReadKind keeps it at 0.1 or more.
        chain->SetFrequency(k.chainFrequency);
        chain->SetDampingRatio(0.3f);
        chil.isNunchakeChil = true;
        // The scripts are linked both ways, so each segment can reach the other whichever one is
        // touched.
        chil.stickParent = first;
        first.isNunchake = true;
        first.stickChil = chil;
    }
    return root;
}

}  // namespace

bool LoadWeaponsData(const std::string& path, std::string& error) {
    // Kinds are gathered in a local list and moved into the table only after the whole file has
    // been read. If the load fails, the earlier table stays untouched.
    std::vector<WeaponKind> kinds;
    if (!data::LoadDataFile(path, error, [&](const json& doc) {
            data::OnlyKnown(doc, {"comment", "kinds"}, "(top)");
            const json& all = data::ReadTable(data::Required(doc, "kinds", "(top)"), "kinds", 1, 64, "weapon kinds");
            // The JSON library keeps object keys sorted, so the kinds end up in name order and not
            // in the order of the file.
            for (auto it = all.begin(); it != all.end(); ++it) kinds.push_back(ReadKind(it.key(), it.value()));
        }))
        return false;
    g_kinds = std::move(kinds);
    return true;
}

const std::vector<WeaponKind>& WeaponKinds() { return g_kinds; }

// The match is exact, including case. The pointer leads into the table and holds only until the
// next load; an unknown name gives null.
const WeaponKind* FindWeaponKind(const std::string& name) {
    for (const WeaponKind& k : g_kinds)
        if (k.name == name) return &k;
    return nullptr;
}

void RegisterWeaponTemplates() {
    for (const WeaponKind& kind : g_kinds) {
        // The name is copied into the template's function, which outlives this loop. A reload that
        // keeps the name is therefore picked up by later builds, but a kind must still be in the
        // table when its template runs.
        const std::string kindName = kind.name;
        Templates::Register("Weapon." + kindName, [kindName](Transform* parent) -> GameObject& {
            return BuildWeapon(*FindWeaponKind(kindName), kindName, parent);
        });
    }
    RegisterBulletTemplate();
    // The grip aid: a bright ring that flashes round a hand as it takes a weapon.
    Templates::Register(weapon_names::GripAid, [](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(weapon_names::GripAid, parent);
        SpriteRenderer& ring = go.AddComponent<SpriteRenderer>();
        ring.sprite = Sprites::Get(SpriteShape::Ring);
        ring.size = {0.7f, 0.7f};
        ring.color = Color(1.0f, 0.93f, 0.55f, 0.9f);
        // One above the bullet's highest order, 5, so the ring is drawn over bullets.
        ring.sortingOrder = 6;
        return go;
    });
}

// Returns null for an unknown kind, which is also logged, or when the template yields nothing.
// Callers that use the result have to test it.
GameObject* MakeWeapon(const std::string& kind, const std::string& name, Vector2 at, float rotation) {
    const WeaponKind* k = FindWeaponKind(kind);
    if (!k) {
        Log::Error("no weapon kind \"", kind, "\" in weapons.json");
        return nullptr;
    }
    // Through the template, so that the parts wake only once the whole weapon is put together, also
    // when it is made during play.
    GameObject* made = Templates::Instantiate("Weapon." + kind);
    if (!made) return nullptr;
    GameObject& go = *made;
    // The template names the object after its kind; this gives it the name of the single weapon.
    go.SetName(name);
    go.transform().SetPositionAndRotation({at.x, at.y, 0}, rotation);
    // Registered under the weapon's own name, so two weapons of one kind, say Weapon1 and Weapon2,
    // are registered separately.
    RegisterWeaponHandlers(name);
    return &go;
}

void PlaceWeapons(const std::vector<WeaponPlacement>& list) {
    int n = 0;
    // An unknown kind is skipped but still uses its number: if the second of three entries is
    // unknown, Weapon1 and Weapon3 are made.
    for (const WeaponPlacement& p : list) MakeWeapon(p.kind, "Weapon" + std::to_string(++n), p.at);
}

GameObject* ArmFighter(const std::string& fighterName, const std::string& kind) {
    // The fighter must already be in the scene. A missing fighter or hand gives null and no weapon
    // is made.
    GameObject* fighter = GameObject::Find(fighterName);
    Transform* hand = fighter ? fighter->transform().Find(fighter_names::LimbMain) : nullptr;
    if (!hand) return nullptr;
    // Laid along the hand itself: the hand's first contact, at the fight's first step, takes it.
    const Vector3 p = hand->position();
    // A weapon's length runs along its +x, so turning it 90 degrees back from the hand lays it
    // along the hand's -y. A hand at 0 degrees gives a weapon at -90, pointing down. The weapon is
    // not made a child of the hand.
    return MakeWeapon(kind, fighterName + "Weapon", {p.x, p.y}, hand->rotation() - 90.0f);
}

}  // namespace fs
