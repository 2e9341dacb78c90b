#include "game/fighters/player_bot.hpp"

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

Vector2 PlayerBot::Steer(Vector2 player, Vector2 target, float t, float range, float round, float back) {
    Vector2 d = target - player;
    Vector2 dir = Normalised(d);
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    if (dist > range) return Normalised({dir.x, dir.y + 0.25f});  // a little lift keeps the legs clear
    float phase = std::fmod(t, round);
    if (phase >= round - back) return {-dir.x, -dir.y};
    // Swing side to side across the target, flipping every 0.6 s.
    float side = std::fmod(t, 1.2f) < 0.6f ? 1.0f : -1.0f;
    return Turn(dir, 70.0f * side);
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
    if (best) axes = Steer({me.x, me.y}, {best->position().x, best->position().y}, Time::time, closeRange, cycle, backOff);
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
