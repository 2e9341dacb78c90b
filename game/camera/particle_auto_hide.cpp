#include "game/camera/particle_auto_hide.hpp"

#include "platform/render/particle_system.hpp"

namespace fs {

void ParticleAutoHide::OnEnable() {
    if (!looked_) {
        particles_ = GetComponent<ParticleSystem>();
        looked_ = true;
    }
    // The particle system plays by itself only when first created; a pooled copy replays here.
    if (particles_) particles_->Play();
}

void ParticleAutoHide::Update() {
    if (particles_ && particles_->isStopped()) gameObject().SetActive(false);
}

void ParticleAutoHide::OnDisable() {
    if (particles_) particles_->Stop(true);
}

}  // namespace fs
