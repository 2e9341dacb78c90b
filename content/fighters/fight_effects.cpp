// What a fight shows and plays besides the fighters: pooled particle effects, floating texts and
// the hit sounds. Everything is made when the scene loads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/fighters/fighters_content.hpp"
#include "game/camera/effect_pool.hpp"
#include "game/camera/floating_text.hpp"
#include "game/camera/hit_text_pool.hpp"
#include "game/camera/particle_auto_hide.hpp"
#include "game/camera/sound_manager.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {

// Prepares the fight's visual and sound effects in two stages. RegisterEffectTemplates stores
// builders for particle bursts and captions under string names, and BuildFightEffects then creates
// the scene objects whose pools refer to those names. The names are the only link between the
// stages, so the templates must be registered before a pool makes its objects from them. The
// sounds are computed sample by sample from small wave functions the first time they are asked
// for, then kept in function statics and handed to the sound manager.
struct Burst {
    const char* name;
    int count;
    MinMax speed;
    MinMax size;
    MinMax life;
    Color start;
    Color end;
    float sizeEnd;
    float gravity;
    SpriteShape shape;
};

void RegisterBurst(const Burst& b) {
    // The builder can run long after this call returns, when the caller's temporary Burst is gone,
    // so it captures the recipe by value. The name is still a bare pointer inside that copy, so it
    // has to be a string literal or something equally long-lived.
    Templates::Register(b.name, [b](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(b.name, parent);
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.looping = false;
        ps.duration = 0.1f;
        ps.rateOverTime = 0.0f;
        // With a zero rate, this one burst at time 0 is the whole emission. The particle cap
        // equals its count, so DamageFxA holds 14 particles and no more.
        ps.bursts = {{0.0f, b.count}};
        ps.maxParticles = b.count;
        ps.coneAngle = 180.0f;
        ps.startSpeed = b.speed;
        ps.startSize = b.size;
        ps.startLifetime = b.life;
        ps.startColor = b.start;
        ps.colorOverLifetimeStart = Color::white();
        ps.colorOverLifetimeEnd = b.end;
        ps.sizeOverLifetimeEnd = b.sizeEnd;
        ps.gravityModifier = b.gravity;
        ps.drag = 2.0f;
        ps.sprite = Sprites::Get(b.shape);
        ps.sortingOrder = 20;
        go.AddComponent<ParticleAutoHide>();
        return go;
    });
}

// A world-space caption that pops up, rises and fades over its second.
void RegisterFloatingText(const char* name, Color color, int fontSize) {
    Templates::Register(name, [name, color, fontSize](Transform* parent) -> GameObject& {
        GameObject& go = GameObject::Create(name, parent);
        // Text is laid out in large units and scaled down: under an unscaled parent the 600 by 140
        // rectangle covers 6 by 1.4 world units.
        go.transform().SetLocalScale({0.01f, 0.01f, 1});
        go.AddComponent<RectTransform>().sizeDelta = {600, 140};
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.renderMode = CanvasRenderMode::WorldSpace;
        Text& text = ui::CreateText(go.transform(), "txtTitle", "", fontSize, color, ui::kCenter, {}, {600, 140});
        text.wrap = false;
        text.outline = true;
        text.outlineWidth = 5.0f;
        ui::RectOf(text.gameObject()).pivot = ui::kCenter;
        Animator& anim = text.gameObject().AddComponent<Animator>();
        anim.useUnscaledTime = false;
        AnimationClip rise;
        rise.name = "Rise";
        // Keys are time, value and an optional easing. The 90 units of rise become 0.9 world units
        // after the root's scale.
        rise.positionY = {{0, 0}, {1.0f, 90, Ease::EaseOut}};
        // Full opacity holds until 0.7 s so the caption can be read, and the fade takes the last
        // 0.3 s.
        rise.alpha = {{0, 1}, {0.7f, 1}, {1.0f, 0}};
        // Starts at half size, overshoots to 1.15 at 0.15 s and settles at 1.0 by 0.3 s, which
        // gives the pop.
        rise.scale = {{0, 0.5f}, {0.15f, 1.15f, Ease::EaseOut}, {0.3f, 1.0f}};
        anim.AddClip(std::move(rise));
        FloatingText& floating = go.AddComponent<FloatingText>();
        floating.txtTitle = text;
        floating.anim = anim;
        return go;
    });
}

// Sounds of the fight, synthesised: a heavy body blow with a crack on top, and a falling knockout.
std::vector<std::int16_t> Synth(float seconds, float (*wave)(float t, float& state)) {
    // The product is truncated to whole samples, so a clip can be a fraction of a sample shorter
    // than asked.
    std::vector<std::int16_t> out(static_cast<size_t>(seconds * AudioClip::kFrequency));
    // Carried from sample to sample for the noise generator. It starts at zero for each clip, so
    // the same wave gives the same samples on each run.
    float state = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / AudioClip::kFrequency;
        // Clamping comes before scaling because the waves can add up to more than 1: a sum of 1.5
        // becomes 1 and then 30000, which still fits in 16 bits.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(wave(t, state), -1.0f, 1.0f) * 30000.0f));
    }
    return out;
}

// A linear congruential step that relies on unsigned wraparound. The state stays in [0, 1) and the
// result in [-1, 1). From state 0, s is 1013904223, the remainder is 904223, the new state is
// about 0.904 and the result about 0.808.
float Noise(float& state) {
    std::uint32_t s = static_cast<std::uint32_t>(state * 4294967.0f) * 1664525u + 1013904223u;
    state = static_cast<float>(s % 1000000u) / 1000000.0f;
    return state * 2.0f - 1.0f;
}

float DamageWave(float t, float& state) {
    // The factor on t inside the sine drops from 160 towards 70 as the exponential dies, so the
    // pitch falls quickly at the start of the blow.
    const float body = std::sin(6.2831853f * (70.0f + 90.0f * std::exp(-t * 30.0f)) * t) * std::exp(-t * 14.0f);
    // Decays far faster than the body (60 against 14), leaving the noise audible just at the
    // onset.
    const float crack = Noise(state) * std::exp(-t * 60.0f) * 0.8f;
    return (body + crack) * 0.9f;
}

// The three layers can peak at 0.6, 1 and 0.4, up to 2 together, so this counts on Synth to clip.
// The tone fades slowest and carries the tail after the thump and grit are gone.
float DeathWave(float t, float& state) {
    const float tone = std::sin(6.2831853f * (220.0f * std::exp(-t * 2.2f)) * t) * std::exp(-t * 3.0f) * 0.6f;
    const float thump = std::sin(6.2831853f * 55.0f * t) * std::exp(-t * 8.0f);
    const float grit = Noise(state) * std::exp(-t * 25.0f) * 0.4f;
    return tone + thump + grit;
}

const AudioClip* DamageClip() {
    // The static initialiser runs once, on the first call, so later calls return the same clip
    // without synthesising or adding it again.
    static const AudioClip* clip = AudioClip::Add("fighter_damage", Synth(0.35f, DamageWave));
    return clip;
}

const AudioClip* DeathClip() {
    static const AudioClip* clip = AudioClip::Add("fighter_death", Synth(1.1f, DeathWave));
    return clip;
}

}  // namespace

void RegisterEffectTemplates() {
    // Values go in by position, in the order of the Burst fields: speed, size and life are all
    // MinMax, so swapping two of them would still compile.
    RegisterBurst({"DamageFxA", 14, {3, 7}, {0.12f, 0.26f}, {0.25f, 0.5f}, Color(1, 0.25f, 0.2f, 1), Color(0.6f, 0, 0, 0), 0.3f, 1.0f, SpriteShape::Circle});
    RegisterBurst({"DamageFxB", 3, {0, 0.5f}, {1.0f, 1.6f}, {0.12f, 0.18f}, Color(1, 1, 0.85f, 0.9f), Color(1, 0.6f, 0.3f, 0), 1.6f, 0, SpriteShape::Glow});
    RegisterBurst({"ImpactFx", 8, {2, 5}, {0.08f, 0.16f}, {0.15f, 0.3f}, Color(1, 0.9f, 0.4f, 1), Color(1, 0.6f, 0.1f, 0), 0.2f, 0, SpriteShape::Star});
    RegisterBurst({"DeathFxA", 40, {4, 10}, {0.15f, 0.35f}, {0.5f, 1.0f}, Color(1, 0.3f, 0.25f, 1), Color(0.3f, 0, 0, 0), 0.2f, 0.8f, SpriteShape::Circle});
    RegisterBurst({"DeathFxB", 4, {0, 0.3f}, {3.0f, 4.0f}, {0.3f, 0.4f}, Color(1, 1, 1, 0.8f), Color(1, 0.8f, 0.5f, 0), 1.8f, 0, SpriteShape::Ring});
    RegisterFloatingText("HitText", Color(1.0f, 0.86f, 0.25f, 1), 84);
    RegisterFloatingText("CoinText", Color(1.0f, 0.8f, 0.1f, 1), 72);
}

namespace {
// Player can be any component with an ob member that accepts the pool; both sit on the same new
// object.
template <typename Player>
void Pool(Transform& parent, const char* name, const char* templ, int size) {
    GameObject& go = GameObject::Create(name, &parent);
    EffectPool& pool = go.AddComponent<EffectPool>();
    pool.pref = templ;
    pool.maxnumOb = size;
    go.AddComponent<Player>().ob = pool;
}
}  // namespace

void BuildFightEffects() {
    GameObject& effects = GameObject::Create("Effects");
    Transform& e = effects.transform();
    // The template name must match a registered one letter for letter, since the compiler can't
    // check it.
    Pool<DamageEffectA>(e, "DamageEffectA", "DamageFxA", 8);
    Pool<DamageEffectB>(e, "DamageEffectB", "DamageFxB", 8);
    Pool<DeathEffectA>(e, "DeathEffectA", "DeathFxA", 3);
    Pool<DeathEffectB>(e, "DeathEffectB", "DeathFxB", 3);
    {
        GameObject& go = GameObject::Create("ImpactEffect", &e);
        EffectPool& pool = go.AddComponent<EffectPool>();
        pool.pref = "ImpactFx";
        pool.maxnumOb = 8;
        go.AddComponent<ImpactEffect>().ob = pool;
    }
    GameObject& hits = GameObject::Create("HitTextPool", &e);
    HitTextPool& hitPool = hits.AddComponent<HitTextPool>();
    hitPool.pref = "HitText";
    hitPool.maxNum = 8;
    GameObject& coins = GameObject::Create("KillCoinTextPool", &e);
    KillCoinTextPool& coinPool = coins.AddComponent<KillCoinTextPool>();
    coinPool.pref = "CoinText";
    coinPool.maxNum = 4;

    // The sound manager outlives the scene; a reloaded fight keeps the one it has.
    if (!SoundManager::Instance) {
        // Created without a parent, unlike the pools, so it isn't tied to the lifetime of the
        // Effects object.
        GameObject& go = GameObject::Create("SoundManager");
        SoundManager& sounds = go.AddComponent<SoundManager>();
        // Two separate sources, so each of the two sound channels has its own playback state.
        sounds.Audio_Dame = go.AddComponent<AudioSource>();
        sounds.Audio_Hit = go.AddComponent<AudioSource>();
        // Looked up by name instead of synthesised here, so a clip called thud has to be added
        // elsewhere beforehand.
        sounds.clipHit = AudioClip::Named("thud");
        sounds.clipDame = DamageClip();
        sounds.clipDead_Player = DeathClip();
    }
}

}  // namespace fs
