#include "game/weapons/weapon_readouts.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "game/camera/hit_text_pool.hpp"
#include "game/fighters/attack_type.hpp"
#include "game/fighters/health_script.hpp"
#include "game/weapons/bullet_pooling_manager.hpp"
#include "game/weapons/hazards.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/pistol_weapon_script.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "platform/core/inspector.hpp"
#include "platform/physics/rigidbody_2d.hpp"

namespace fs {

namespace {

using Value = std::optional<InspectValue>;

StickWeaponScript* WeaponNamed(std::string_view name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<StickWeaponScript>() : nullptr;
}

bool ParseFloat(std::string_view s, float& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// Puts a free weapon at rest at a point; a held one is let go first.
bool PlaceAt(StickWeaponScript& w, Vector2 at, float rotation = 0.0f) {
    StickWeaponScript& root = w.Root();
    if (root.used) root.Release();
    root.transform().SetPositionAndRotation({at.x, at.y, 0}, rotation);
    if (root.rigidBody) {
        root.rigidBody->SetVelocity({});
        root.rigidBody->SetAngularVelocity(0.0f);
    }
    return true;
}

}  // namespace

void RegisterWeaponReadouts() {
    // StickWeaponScript.PlaceAt(NAME, x, y): the weapon lies at that world point.
    Inspector::CallWith("StickWeaponScript.PlaceAt", [](std::string_view args) {
        const auto a = Inspector::SplitArguments(args);
        float x = 0, y = 0;
        StickWeaponScript* w = a.size() == 3 ? WeaponNamed(a[0]) : nullptr;
        if (!w || !ParseFloat(a[1], x) || !ParseFloat(a[2], y)) return false;
        return PlaceAt(*w, {x, y});
    });
    // StickWeaponScript.PlaceAtHand(NAME, FIGHTER, PART): the weapon lies along that gripping part, so
    // the part's next contact takes it.
    Inspector::CallWith("StickWeaponScript.PlaceAtHand", [](std::string_view args) {
        const auto a = Inspector::SplitArguments(args);
        StickWeaponScript* w = a.size() == 3 ? WeaponNamed(a[0]) : nullptr;
        GameObject* fighter = a.size() == 3 ? GameObject::Find(a[1]) : nullptr;
        Transform* part = fighter ? fighter->transform().Find(a[2]) : nullptr;
        if (!w || !part || !part->gameObject().GetComponent<PickUpWeapon>()) return false;
        const Vector3 p = part->position();
        return PlaceAt(*w, {p.x, p.y}, part->rotation() - 90.0f);
    });
    // StickWeaponScript.Wrench(NAME): a pull away from the hand far past what the joint can hold.
    Inspector::CallWith("StickWeaponScript.Wrench", [](std::string_view args) {
        const auto a = Inspector::SplitArguments(args);
        StickWeaponScript* w = a.size() == 1 ? WeaponNamed(a[0]) : nullptr;
        if (!w) return false;
        w->Wrench(w->Root().breakForce * 20.0f);
        return true;
    });
    Inspector::Field("HitTextPool.lastText", []() -> Value { return Inspector::ToValue(HitTextPool::lastText); });
    // Whether any hit caption has named that kind of attack since the program started.
    for (int t = 0; t <= static_cast<int>(TYPE_ATTACK::BUTT); ++t)
        Inspector::Field("HitTextPool.shown." + std::string(AttackTypeName(static_cast<TYPE_ATTACK>(t))),
                         [t]() -> Value { return Inspector::ToValue(HitTextPool::shownPerAttack[t] > 0); });
    Inspector::Field("StickWeaponScript.snaps", []() -> Value { return Inspector::ToValue(StickWeaponScript::snaps); });

    // Firearms: shots started, bullets launched and in flight now, bullets spent on each side.
    Inspector::Field("PistolWeaponScript.shots", []() -> Value { return Inspector::ToValue(PistolWeaponScript::shots); });
    Inspector::Field("BulletPoolingManager.launched", []() -> Value { return Inspector::ToValue(BulletPoolingManager::launched); });
    Inspector::Field("BulletPoolingManager.inFlight", []() -> Value {
        if (!BulletPoolingManager::Instance) return std::nullopt;
        return Inspector::ToValue(BulletPoolingManager::Instance->InFlight());
    });
    Inspector::Field("BulletPistol.spentOnPlayer", []() -> Value { return Inspector::ToValue(BulletPistol::spentOnPlayer); });
    Inspector::Field("BulletPistol.spentOnEnemies", []() -> Value { return Inspector::ToValue(BulletPistol::spentOnEnemies); });
    Inspector::Field("BulletPistol.damageToPlayer", []() -> Value { return Inspector::ToValue(BulletPistol::damageToPlayer); });
    // The player's damage that no bullet dealt: 0 while bullets are all that has hurt the player.
    Inspector::Field("BulletPistol.playerDamageFromOthers", []() -> Value {
        GameObject* player = GameObject::Find("Player");
        HealthScript* h = player ? player->GetComponent<HealthScript>() : nullptr;
        if (!h) return std::nullopt;
        return Inspector::ToValue(static_cast<long long>(h->dame) - BulletPistol::damageToPlayer);
    });
    // Hazards: pushes given and sounds started.
    Inspector::Field("ContactPush.pushes", []() -> Value { return Inspector::ToValue(ContactPush::pushes); });
    Inspector::Field("CollisionSound.played", []() -> Value { return Inspector::ToValue(CollisionSound::played); });
}

void RegisterWeaponHandlers(const std::string& weaponName) {
    auto field = [&weaponName](const char* member, auto pick) {
        Inspector::Field(std::string("StickWeaponScript.") + member + "." + weaponName, [weaponName, pick]() -> Value {
            StickWeaponScript* w = WeaponNamed(weaponName);
            if (!w) return std::nullopt;
            return Inspector::ToValue(pick(*w));
        });
    };
    field("used", [](const StickWeaponScript& w) { return w.used; });
    field("ofPlayer", [](const StickWeaponScript& w) { return w.ofPlayer; });
    field("blockdame", [](const StickWeaponScript& w) { return w.blockdame; });
    // Where it is, to the tenth of a unit.
    field("x", [](const StickWeaponScript& w) { return std::round(w.transform().position().x * 10.0f) / 10.0f; });
    field("y", [](const StickWeaponScript& w) { return std::round(w.transform().position().y * 10.0f) / 10.0f; });
    // The fighter whose hand holds it: the root above the hand; empty while free.
    field("holder", [](const StickWeaponScript& w) {
        const Transform* hand = w.used && w.grip ? &w.grip->transform() : nullptr;
        while (hand && hand->parent()) hand = hand->parent();
        return hand ? hand->gameObject().name() : std::string{};
    });
}

void RegisterHandHandlers(const std::string& fighterName) {
    GameObject* fighter = GameObject::Find(fighterName);
    if (!fighter) return;
    std::vector<PickUpWeapon*> hands;
    fighter->GetComponentsInChildren(hands, true);
    for (PickUpWeapon* hand : hands) {
        const std::string part = hand->gameObject().name();
        Inspector::Field("PickUpWeapon.picked." + fighterName + "." + part, [fighterName, part]() -> Value {
            GameObject* f = GameObject::Find(fighterName);
            Transform* t = f ? f->transform().Find(part) : nullptr;
            PickUpWeapon* h = t ? t->gameObject().GetComponent<PickUpWeapon>() : nullptr;
            if (!h) return std::nullopt;
            return Inspector::ToValue(h->picked);
        });
    }
}

}  // namespace fs
