#include "game/fighters/player_bot.hpp"

#include <algorithm>
#include <cmath>

#include "game/fighters/fighter_names.hpp"
#include "game/fighters/health_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "game/weapons/pick_up_weapon.hpp"
#include "game/weapons/stick_weapon_script.hpp"
#include "platform/core/random.hpp"
#include "platform/core/tags.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_2d.hpp"
#include "platform/run/launch_options.hpp"

namespace fs {

namespace names = fighter_names;

namespace {
Vector2 Normalised(Vector2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-5f ? Vector2{v.x / len, v.y / len} : Vector2{};
}
Vector2 Turn(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
float Distance(Vector2 a, Vector2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }
}  // namespace

Vector2 PlayerBot::Steer(const Situation& s, float t, const Policy& p) {
    const float away = s.fallsUp ? -1.0f : 1.0f;  // the direction off the surface it falls to
    Vector2 out;
    if (!s.hasTarget) {
        out = {0, away};
    } else {
        const Vector2 d = s.target - s.me;
        const Vector2 dir = Normalised(d);
        const float dist = Distance(s.target, s.me);
        if (s.hurt) {
            out = {-dir.x, -dir.y};  // out of reach for a moment
        } else if (s.weaponNear) {
            out = Normalised(s.weapon - s.me);
        } else if (dist > p.closeRange) {
            out = Normalised({dir.x, dir.y + p.lift * away});
        } else if (std::fmod(t, p.cycle) >= p.cycle - p.backOff) {
            out = {-dir.x, -dir.y};
        } else {
            // Swing across the target: the spin whips the limbs (and a weapon) through it. The stick's
            // angle is the body's turning rate, so one side of the target turns it faster than the other.
            float side = std::fmod(t, 2.0f * p.swirlFlip) < p.swirlFlip ? 1.0f : -1.0f;
            if (p.spinSide) {
                const Vector2 a = Turn(dir, p.swirl), b = Turn(dir, -p.swirl);
                side = std::fabs(std::atan2(a.y, a.x)) >= std::fabs(std::atan2(b.y, b.x)) ? 1.0f : -1.0f;
            }
            out = Turn(dir, p.swirl * side);
        }
    }
    // Pinned against a wall it would only grind there: turn back along it.
    if (out.x < 0.0f && s.wallLeft < p.wallKeep) out.x = -out.x;
    if (out.x > 0.0f && s.wallRight < p.wallKeep) out.x = -out.x;
    // Near its surface, climb off it, the nearer the harder; but no higher than needed to reach a
    // target lying low, and not while fetching a weapon lying there.
    const float height = (s.me.y - s.surface) * away;  // above the surface, along "away"
    float keep = p.keepOff;
    if (s.hasTarget) keep = std::min(keep, (s.target.y - s.surface) * away + p.aboveTarget);
    if (s.weaponNear && !s.hurt) keep = 0.0f;
    if (keep > 0.0f && height < keep) {
        const float climb = (keep - height) / keep;
        out = Normalised({out.x, away * (std::max(out.y * away, 0.0f) + climb)});
    }
    return out;
}

void PlayerBot::Start() { phase_ = Random::Range(0.0f, policy.cycle); }

void PlayerBot::Update() {
    if (!RunFlags::bot) {
        Release();
        return;
    }
    GameObject* player = GameObject::FindWithTag(names::Player);
    if (player) SeenFor(player_, *player, false);
    HealthScript* health = player ? player_.health.get() : nullptr;
    MovementScript* move = player ? player_.move.get() : nullptr;
    if (!player || !health || !move || health->deathed) {
        Release();
        return;
    }
    Situation s;
    const Vector3 me3 = move->CentrePosition();
    s.me = {me3.x, me3.y};
    s.fallsUp = move->gravityInverted;

    // Hurt: it lost health since the last frame.
    if (lastDame_ >= 0 && health->dame > lastDame_) hurtUntil_ = Time::time + policy.hurtRetreat;
    lastDame_ = health->dame;
    s.hurt = Time::time < hurtUntil_;

    // The surface it falls to, straight below (or above) it.
    if (RaycastHit2D hit = move->SurfaceBelow(s.me, 40.0f)) s.surface = hit.point.y;
    else s.surface = s.me.y + (s.fallsUp ? 40.0f : -40.0f);

    // The walls either side.
    if (RaycastHit2D hit = Physics2D::Raycast(s.me, {-1, 0}, 40.0f, 1u)) s.wallLeft = hit.distance;
    if (RaycastHit2D hit = Physics2D::Raycast(s.me, {1, 0}, 40.0f, 1u)) s.wallRight = hit.distance;

    // The nearest living enemy; the aim is its head.
    float bestDist = 1e30f;
    GameObject::FindGameObjectsWithTag(names::Enemy, enemies_);
    if (seen_.size() < enemies_.size()) seen_.resize(enemies_.size());
    for (size_t i = 0; i < enemies_.size(); ++i) {
        GameObject* enemy = enemies_[i];
        const Seen& e = SeenFor(seen_[i], *enemy, true);
        HealthScript* h = e.health.get();
        MovementScript* m = e.move.get();
        if (!h || h->deathed || !m) continue;
        const Vector3 c = m->CentrePosition();
        const float dist = Distance({c.x, c.y}, s.me);
        if (dist >= bestDist) continue;
        bestDist = dist;
        s.hasTarget = true;
        const Transform* head = e.head ? &e.head->transform() : nullptr;
        const Vector3 aim = head ? head->position() : c;
        s.target = {aim.x, aim.y};
    }

    // Empty hands: a free weapon lying nearer than the enemy, and near enough, is worth the detour.
    bool armed = false;
    if (player != handsOf_) {
        // The player's grips, found once for each player fighter; only those switched on count.
        handsOf_ = player;
        std::vector<PickUpWeapon*> found;
        player->GetComponentsInChildren(found, true);
        hands_.assign(found.begin(), found.end());
    }
    for (const Ref<PickUpWeapon>& hand : hands_) armed = armed || (hand && hand->gameObject().activeInHierarchy() && hand->picked);
    if (!armed && s.hasTarget) {
        float nearest = std::min(policy.weaponDetour, bestDist);
        for (StickWeaponScript* w : StickWeaponScript::Active()) {
            if (w->used || w->isNunchakeChil) continue;
            const Vector3 p = w->transform().position();
            const float dist = Distance({p.x, p.y}, s.me);
            if (dist < nearest) {
                nearest = dist;
                s.weaponNear = true;
                s.weapon = {p.x, p.y};
            }
        }
    }

    const Vector2 axes = Steer(s, Time::time + phase_, policy);
    Input::SetAxisOverride("MoveX", axes.x);
    Input::SetAxisOverride("MoveY", axes.y);
    driving_ = true;
}

PlayerBot::Seen& PlayerBot::SeenFor(Seen& entry, GameObject& fighter, bool withHead) {
    if (entry.fighter.get() != &fighter) {
        entry.fighter = Ref<GameObject>(&fighter);
        entry.health = Ref<HealthScript>(fighter.GetComponent<HealthScript>());
        entry.move = Ref<MovementScript>(fighter.GetComponent<MovementScript>());
        entry.head = nullptr;
    }
    // The head is looked for again whenever it is not a child of the fighter any more.
    if (withHead) {
        const GameObject* head = entry.head.get();
        if (!head || head->transform().parent() != &fighter.transform() || head->destroyed()) {
            Transform* found = fighter.transform().Find(names::StiffJointPart);
            entry.head = Ref<GameObject>(found ? &found->gameObject() : nullptr);
        }
    }
    return entry;
}

void PlayerBot::OnDisable() { Release(); }

void PlayerBot::Release() {
    if (!driving_) return;
    driving_ = false;
    Input::ClearAxisOverride("MoveX");
    Input::ClearAxisOverride("MoveY");
}

}  // namespace fs
