/*
 * Awake fills a pool with inactive copies of one template, and Spawn moves the first inactive one
 * into place, detaches it from the pool and activates it. The active flag alone marks a copy as
 * taken, so it becomes available again as soon as it is switched off.
 */
#include "game/camera/effect_pool.hpp"

#include "game/camera/sound_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/particle_system.hpp"

namespace fs {

void EffectPool::Awake() {
    if (pref.empty()) return;
    for (int i = 0; i < maxnumOb; ++i) {
        GameObject* copy = Templates::Instantiate(pref, &transform());
        if (!copy) return;
        copy->SetName(pref + std::to_string(i));
        copy->SetActive(false);
        copy->transform().SetParent(&transform(), true);
        objectsPool.emplace_back(copy);
        std::vector<ParticleSystem*> particles;
        copy->GetComponentsInChildren(particles, true);
        for (ParticleSystem* p : particles) p->Prepare();
    }
}

void EffectPool::Spawn(Vector3 position) {
    // When every copy is busy the request is dropped and `spawned` stays as it was.
    for (const Ref<GameObject>& item : objectsPool) {
        if (!item || item->activeSelf()) continue;
        item->transform().SetPosition(position);
        item->transform().SetParent(nullptr, true);
        item->SetActive(true);
        ++spawned;
        return;
    }
}

int EffectPool::ActiveCount() const {
    int n = 0;
    for (const Ref<GameObject>& item : objectsPool) n += (item && item->activeSelf()) ? 1 : 0;
    return n;
}

void ImpactEffect::Start() {
    Instance = this;
    lastImpact = {};
}

void ImpactEffect::Play(Vector3 position) {
    // Only shown impacts move the reference point: after one at x = 5, another at 5.8 is dropped,
    // but 6.2 is 1.2 away and plays.
    if (Vector3::Distance(position, lastImpact) <= 1.0f) return;
    if (ob) ob->Spawn(position);
    if (SoundManager::Instance) SoundManager::Instance->PlayHit();
    lastImpact = position;
}

}  // namespace fs
