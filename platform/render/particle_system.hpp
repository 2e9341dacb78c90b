#pragma once
// Pooled particles: every particle lives in a buffer sized once (maxParticles), so a running effect
// allocates nothing. Particles are simulated in world space from the object's position.
#include <cstdint>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/render/render_system.hpp"

namespace fs {

struct MinMax {
    float min = 0.0f;
    float max = 0.0f;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 10;
};

class ParticleSystem final : public Component, public WorldDrawable {
public:
    // Main.
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the object is switched on (pooled effects replay)
    bool useUnscaledTime = false;
    int maxParticles = 256;
    MinMax startLifetime{0.8f, 1.2f};
    MinMax startSpeed{2.0f, 4.0f};
    MinMax startSize{0.15f, 0.3f};
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // times 9.81 world units/s² downwards
    float drag = 0.0f;             // fraction of speed lost per second
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Shape: a cone around the object's up direction, from a disc of `radius`.
    float coneAngle = 30.0f;
    float radius = 0.0f;
    // Over the lifetime: size and colour multipliers from start to end.
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    // Rendering.
    const Sprite* sprite = Sprites::Get(SpriteShape::Glow);
    int sortingOrder = 0;
    std::uint32_t randomSeed = 0;  // 0: derived from the object, still the same every run

    void Play();
    // Stops emitting; live particles finish their lives (or vanish with clear).
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // Advances by dt seconds (Update does this with the frame's time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_ && alive_ == 0; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return alive_; }

    // Sizes the particle buffer now rather than when the object is first switched on (a pool of
    // effects made inactive does it at build time, so the first burst in a fight allocates nothing).
    void Prepare();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int drawOrder() const override { return sortingOrder; }
    std::uint64_t drawTieBreak() const override { return instanceId(); }
    void Draw(RenderSystem& r, const Affine2D& worldToScreen) override;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;
    };
    float Rand01();
    float Range(MinMax m) { return m.min + (m.max - m.min) * Rand01(); }
    void Spawn();

    std::vector<Particle> pool_;
    int alive_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 0;
    bool registered_ = false;
};

}  // namespace fs
