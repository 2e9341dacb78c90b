/*
 * Gives scripted runs named values to read and commands to call on the player, the enemies and the
 * effect pools. Each callback looks its target up again when it runs, so registering needs no
 * living fighter. A value whose target is absent reads as empty, and a command that finds no
 * fighter returns false. Fighters.MarkObjects takes a snapshot of the object numbers and pool
 * counters, and the since-mark values compare the present state with it, so a run should mark
 * first and read afterwards.
 */
#include "game/fighters/fighter_readouts.hpp"

#include <algorithm>
#include <cmath>

#include "game/camera/effect_pool.hpp"
#include "game/camera/hit_text_pool.hpp"
#include "game/fighters/attack_type.hpp"
#include "game/fighters/body_script.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/fighters/player_control.hpp"
#include "platform/core/inspector.hpp"

namespace fs {

namespace {

using Value = std::optional<InspectValue>;

// Null while there is no PlayerControl, and also when its healthScript reference is empty; callers
// test the one pointer for both cases.
HealthScript* PlayerHealth() { return PlayerControl::Instance ? PlayerControl::Instance->healthScript.get() : nullptr; }

// Objects are numbered in creation order and never reuse a number: anything numbered above the
// mark was made after it.
std::uint64_t g_mark = 0;
// Copies of the pools' static counters, taken together with g_mark. Until the first mark they are
// zero, so the comparisons then cover everything since the program started.
long long g_effectsAtMark = 0;
long long g_textsAtMark = 0;

// Components draw their numbers from the same sequence as game objects, so both are scanned;
// otherwise a component newer than the newest object would count as made after the mark.
std::uint64_t HighestObjectId() {
    std::uint64_t highest = 0;
    GameObject::ForEachObject(true, [&](GameObject& go) {
        highest = std::max(highest, go.instanceId());
        for (const auto& c : go.components()) highest = std::max(highest, c->instanceId());
        return true;
    });
    return highest;
}

// Counts objects and components separately. With the mark at 120, a new object 121 carrying
// components 122 and 123 adds 3, and a component added later to an old object adds 1.
std::int64_t ObjectsMadeSinceMark() {
    std::int64_t n = 0;
    GameObject::ForEachObject(true, [&](GameObject& go) {
        n += go.instanceId() > g_mark ? 1 : 0;
        for (const auto& c : go.components()) n += c->instanceId() > g_mark ? 1 : 0;
        return true;
    });
    return n;
}

// Sums over every pool found, since effects of different kinds live in separate EffectPool
// components.
int ActiveEffects() {
    int n = 0;
    for (EffectPool* pool : GameObject::FindObjectsOfType<EffectPool>(true)) n += pool->ActiveCount();
    return n;
}

int ActiveTexts() {
    int n = 0;
    for (FloatingTextPool* pool : GameObject::FindObjectsOfType<FloatingTextPool>(true)) n += pool->ActiveCount();
    return n;
}

// Null both when no object has the name and when the one found has no HealthScript on the root
// itself; the per-fighter callbacks rely on this single check.
HealthScript* FighterNamed(const std::string& name) {
    GameObject* root = GameObject::Find(name);
    return root ? root->GetComponent<HealthScript>() : nullptr;
}

}  // namespace

void RegisterFighterReadouts() {
    Inspector::Field("PlayerControl.PlayerHealthPercent", []() -> Value {
        if (!PlayerControl::Instance) return std::nullopt;
        return Inspector::ToValue(PlayerControl::Instance->PlayerHealthPercent());
    });
    // The axes the player's fighter is steered with this frame, to the hundredth.
    for (int axis = 0; axis < 2; ++axis)
        Inspector::Field(axis == 0 ? "MovementScript.h" : "MovementScript.v", [axis]() -> Value {
            if (!PlayerControl::Instance || !PlayerControl::Instance->movement) return std::nullopt;
            const MovementScript& m = *PlayerControl::Instance->movement;
            // Scaling, rounding and scaling back keeps two decimals: 0.456 becomes 45.6, then 46,
            // then 0.46.
            return Inspector::ToValue(std::round((axis == 0 ? m.h : m.v) * 100.0f) / 100.0f);
        });
    Inspector::Field("HealthScript.health", []() -> Value {
        if (HealthScript* h = PlayerHealth()) return Inspector::ToValue(h->health);
        return std::nullopt;
    });
    Inspector::Field("HealthScript.dame", []() -> Value {
        if (HealthScript* h = PlayerHealth()) return Inspector::ToValue(h->dame);
        return std::nullopt;
    });
    Inspector::Field("HealthScript.deathed", []() -> Value {
        if (HealthScript* h = PlayerHealth()) return Inspector::ToValue(h->deathed);
        return std::nullopt;
    });
    Inspector::Field("Effects.activeEffects", []() -> Value { return Inspector::ToValue(ActiveEffects()); });
    Inspector::Field("Effects.activeTexts", []() -> Value { return Inspector::ToValue(ActiveTexts()); });
    // A yes or no, not a count: true once the static counter has passed the copy taken at the
    // mark.
    Inspector::Field("Effects.shownSinceMark", []() -> Value { return Inspector::ToValue(EffectPool::spawned > g_effectsAtMark); });
    Inspector::Field("Effects.textsSinceMark", []() -> Value { return Inspector::ToValue(FloatingTextPool::shown > g_textsAtMark); });
    Inspector::Field("Fighters.objectsMadeSinceMark", []() -> Value { return Inspector::ToValue(ObjectsMadeSinceMark()); });
    // Knocks out the first enemy still standing, whatever its name (pooled reinforcements included).
    Inspector::Call("Fighters.KillAnEnemy", [] {
        for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy")) {
            // The tag alone is not enough: a tagged object may lack a HealthScript, and one
            // already down must be skipped so that repeated calls work through the enemies one at
            // a time.
            HealthScript* h = go->GetComponent<HealthScript>();
            if (!h || h->deathed) continue;
            // dame counts the damage taken so far against health, so the difference is what is
            // left: health 100 and dame 30 give a blow of 70. The floor of 1 keeps the blow
            // positive even when dame has reached health.
            h->TakeDamage(std::max(1, h->health - h->dame));
            return true;
        }
        return false;
    });
    Inspector::Field("Fighters.enemiesStanding", []() -> Value {
        int n = 0;
        for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy"))
            if (HealthScript* h = go->GetComponent<HealthScript>(); h && !h->deathed) ++n;
        return Inspector::ToValue(n);
    });
    Inspector::Call("Fighters.MarkObjects", [] {
        // All three marks move in one call, so the object, effect and text comparisons share the
        // same starting moment.
        g_mark = HighestObjectId();
        g_effectsAtMark = EffectPool::spawned;
        g_textsAtMark = FloatingTextPool::shown;
        return true;
    });
}

// The callbacks capture rootName by value because they outlive this call; a reference would
// dangle. The name becomes part of each key, so every fighter root needs a name of its own.
void RegisterFighterHandlers(const std::string& rootName) {
    Inspector::Call("Fighters.Damage." + rootName, [rootName] {
        HealthScript* h = FighterNamed(rootName);
        if (!h) return false;
        h->TakeDamage(1);
        return true;
    });
    Inspector::Field("Fighters.lastHit." + rootName, [rootName]() -> std::optional<InspectValue> {
        HealthScript* h = FighterNamed(rootName);
        if (!h) return std::nullopt;
        return InspectValue(h->lastHitLabel);
    });
    Inspector::Call("Fighters.Kill." + rootName, [rootName] {
        HealthScript* h = FighterNamed(rootName);
        if (!h) return false;
        // The remaining health in one blow, as in Fighters.KillAnEnemy, but without a test of
        // deathed: a fighter already down still gets a TakeDamage of at least 1.
        h->TakeDamage(std::max(1, h->health - h->dame));
        return true;
    });
    // A hit as a fist would land it on the head: the flash of every part, a point of damage, the
    // hit effects and a caption.
    Inspector::Call("Fighters.Hit." + rootName, [rootName] {
        HealthScript* h = FighterNamed(rootName);
        if (!h) return false;
        // The root's position is only the fallback for a fighter with no head part; the loop
        // replaces it when it meets one.
        Vector3 at = h->transform().position();
        for (const Ref<BodyScript>& part : h->parts) {
            if (!part) continue;
            part->Flash();
            if (part->isHead) at = part->transform().position();
        }
        // Each pool is optional, so a scene without effects still flashes the parts and deals the
        // damage.
        if (DamageEffectA::Instance) DamageEffectA::Instance->Play(at);
        if (DamageEffectB::Instance) DamageEffectB::Instance->Play(at);
        if (HitTextPool::Instance) HitTextPool::Instance->ShowText(at, AttackTypeName(TYPE_ATTACK::PUNCH));
        h->TakeDamage(1);
        return true;
    });
    Inspector::Field("Fighters.deathed." + rootName, [rootName]() -> Value {
        if (HealthScript* h = FighterNamed(rootName)) return Inspector::ToValue(h->deathed);
        return std::nullopt;
    });
    // Where the fighter's centre part is, to the tenth of a unit.
    for (int axis = 0; axis < 2; ++axis)
        Inspector::Field(std::string(axis == 0 ? "Fighters.x." : "Fighters.y.") + rootName, [rootName, axis]() -> Value {
            HealthScript* h = FighterNamed(rootName);
            if (!h || !h->corePart) return std::nullopt;
            const Vector3 p = h->corePart->transform().position();
            // Tenths hide small jitter of the ragdoll from a script's comparisons: 3.14 reads as
            // 3.1.
            return Inspector::ToValue(std::round((axis == 0 ? p.x : p.y) * 10.0f) / 10.0f);
        });
    Inspector::Field("Fighters.controlLocked." + rootName, [rootName]() -> Value {
        HealthScript* h = FighterNamed(rootName);
        if (!h || !h->movement) return std::nullopt;
        return Inspector::ToValue(h->movement->controlLocked);
    });
    Inspector::Field("Fighters.dame." + rootName, [rootName]() -> Value {
        if (HealthScript* h = FighterNamed(rootName)) return Inspector::ToValue(h->dame);
        return std::nullopt;
    });
}

}  // namespace fs
