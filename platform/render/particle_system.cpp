/*
 * Runs a particle effect in a fixed pool whose first alive_ entries are the living particles. Each
 * update ages and moves these, then emits new ones from bursts and a steady rate, and drawing
 * reads the same entries. Playing and emitting are separate states: a one-shot effect stops
 * emitting at its duration but counts as playing until its last particle fades. Enabling registers
 * it for drawing, and disabling clears it and takes it off again.
 */
#include "platform/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/time.hpp"

namespace fs {

void ParticleSystem::Prepare() { pool_.resize(static_cast<size_t>(std::max(1, maxParticles))); }

void ParticleSystem::Awake() {
    Prepare();
    rng_ = randomSeed ? randomSeed : static_cast<std::uint32_t>(0x9E3779B9u ^ (instanceId() * 2654435761u));
    // The xorshift generator would stay at zero forever if it started there.
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
    if (auto* r = Runtime::System<RenderSystem>()) {
        r->AddWorldDrawable(this);
        registered_ = true;
    }
    // A pooled effect is switched on again where it is needed next: it starts afresh there.
    if (playOnAwake) {
        Stop(true);
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop(true);
    if (!registered_) return;
    if (auto* r = Runtime::System<RenderSystem>()) r->RemoveWorldDrawable(this);
    registered_ = false;
}

void ParticleSystem::Play() {
    if (pool_.empty()) pool_.resize(static_cast<size_t>(std::max(1, maxParticles)));
    // An effect still emitting is left alone, but one that is only fading out starts a new cycle
    // beside its remaining particles.
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    // Bursts at time 0 go off at once, so an effect played on a hit shows on that very frame.
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0.0f) Emit(b.count);
}

// Without clear, the living particles still age and draw, because Simulate does not depend on
// playing_.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { alive_ = 0; }

float ParticleSystem::Rand01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1; a full 32-bit value could
    // round up to it.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn() {
    if (alive_ >= static_cast<int>(pool_.size())) return;  // a full pool drops the particle
    Particle& p = pool_[static_cast<size_t>(alive_++)];
    const Transform& t = transform();
    // Angle 0 points right, so 90 degrees makes the object's up direction the cone's axis. A
    // coneAngle of 30 spreads 15 degrees to either side.
    float baseAngle = 90.0f + t.rotation();
    float angle = (baseAngle + (Rand01() - 0.5f) * coneAngle) * Mathf::Deg2Rad;
    Vector2 dir{std::cos(angle), std::sin(angle)};
    Vector2 offset{};
    if (radius > 0.0f) {
        // The square root spreads points evenly over the disc: a quarter of them fall within half
        // the radius, which is a quarter of the area.
        float a = Rand01() * Mathf::PI * 2.0f, r = radius * std::sqrt(Rand01());
        offset = {std::cos(a) * r, std::sin(a) * r};
    }
    p.position = t.position().xy() + offset;
    p.velocity = dir * Range(startSpeed);
    p.age = 0.0f;
    // The lower bound also keeps the division by lifetime in Draw valid.
    p.lifetime = std::max(0.01f, Range(startLifetime));
    p.size = Range(startSize);
    p.rotation = Rand01() * 360.0f;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move the living, dropping the dead by moving the last one into their slot.
    const Vector2 g{0.0f, -9.81f * gravityModifier};
    // Clamped at zero so a long step stops a particle rather than reversing it; drag 2 over 0.1 s
    // keeps 0.8 of the velocity.
    const float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, since the particle moved into this slot has not been aged yet.
            p = pool_[static_cast<size_t>(--alive_)];
            continue;
        }
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) {
        if (alive_ == 0) playing_ = false;  // a finished effect counts as stopped once it has faded
        return;
    }
    // Emission follows the movement, so new particles are first drawn where they spawned. The
    // range excludes its start and includes its end, so consecutive steps do not fire a burst
    // twice.
    float before = cycleTime_;
    cycleTime_ += dt;
    for (const ParticleBurst& b : bursts)
        if (b.time > before && b.time <= cycleTime_) Emit(b.count);
    // The fraction carries over to later steps: a debt of 2.5 emits 2 and keeps 0.5, so slow rates
    // still emit at high frame rates.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (cycleTime_ >= duration) {
        if (looping) {
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
            for (const ParticleBurst& b : bursts)
                if (b.time <= 0.0f) Emit(b.count);
        } else {
            emitting_ = false;
        }
    }
    if (!emitting_ && alive_ == 0) playing_ = false;
}

void ParticleSystem::Draw(RenderSystem& r, const Affine2D& worldToScreen) {
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        float t = p.age / p.lifetime;
        float s = p.size * Mathf::LerpUnclamped(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
        Color c = startColor * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
        // The drawn rectangle is one unit wide and centred on the origin, so scaling by s gives
        // the size and the turn is about the particle's centre.
        Affine2D m = worldToScreen * Affine2D::TRS(p.position, p.rotation, {s, s});
        r.DrawSprite(sprite, m, Rect(-0.5f, -0.5f, 1.0f, 1.0f), c);
    }
}

}  // namespace fs
