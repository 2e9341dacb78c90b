#include "game/fighters/player_bot.hpp"

#include <algorithm>
#include <cmath>

#include "game/fighters/fighter_names.hpp"
#include "game/fighters/health_script.hpp"
#include "platform/input/input.hpp"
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
}  // namespace

Vector2 PlayerBot::Steer(Vector2 player, Vector2 target, float t, const Policy& p) {
    Vector2 d = target - player;
    Vector2 dir = Normalised(d);
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    Vector2 out;
    if (dist > p.closeRange) {
        out = Normalised({dir.x, dir.y + p.lift});
    } else if (std::fmod(t, p.cycle) >= p.cycle - p.backOff) {
        out = {-dir.x, -dir.y};
    } else {
        // Swing side to side across the target.
        float side = std::fmod(t, 2.0f * p.swirlFlip) < p.swirlFlip ? 1.0f : -1.0f;
        out = Turn(dir, p.swirl * side);
    }
    // Low down, climb: the lower, the harder; but not so high that a target near the floor is out of reach.
    const float floor = std::min(p.minHeight, target.y + p.aboveTarget);
    if (floor > 0.0f && player.y < floor) out = Normalised({out.x, std::max(out.y, 0.0f) + (floor - player.y) / floor});
    return out;
}

void PlayerBot::Update() {
    if (!RunFlags::bot) {
        Release();
        return;
    }
    GameObject* player = GameObject::FindWithTag(names::Player);
    HealthScript* health = player ? player->GetComponent<HealthScript>() : nullptr;
    Transform* core = player ? player->transform().Find(names::PlayerCore) : nullptr;
    if (!player || !core || !health || health->deathed) {
        Release();
        return;
    }
    Vector3 me = core->position();
    const Transform* best = nullptr;
    float bestDist = 1e30f;
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag(names::Enemy)) {
        HealthScript* h = enemy->GetComponent<HealthScript>();
        Transform* c = enemy->transform().Find(names::EnemyCore);
        if (!h || h->deathed || !c) continue;
        Vector3 p = c->position();
        float dd = (p.x - me.x) * (p.x - me.x) + (p.y - me.y) * (p.y - me.y);
        if (dd < bestDist) {
            bestDist = dd;
            best = c;
        }
    }
    Vector2 axes{};
    if (best) axes = Steer({me.x, me.y}, {best->position().x, best->position().y}, Time::time, policy);
    Input::SetAxisOverride("MoveX", axes.x);
    Input::SetAxisOverride("MoveY", axes.y);
    driving_ = true;
}

void PlayerBot::OnDisable() { Release(); }

void PlayerBot::Release() {
    if (!driving_) return;
    driving_ = false;
    Input::ClearAxisOverride("MoveX");
    Input::ClearAxisOverride("MoveY");
}

}  // namespace fs
