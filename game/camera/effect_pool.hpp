#pragma once
// Pooled effects: a pool copies its template when it is created and hands out its first free copy;
// the copy plays and switches itself off. One small singleton per kind of effect.
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class EffectPool final : public Component {
public:
    std::string pref;  // the template to copy
    int maxnumOb = 8;
    std::vector<Ref<GameObject>> objectsPool;
    // Effects handed out by every pool since the program started (scripted runs compare two readings).
    static inline long long spawned = 0;

    void Spawn(Vector3 position);
    int ActiveCount() const;

    void Awake() override;
};

// What every effect singleton does: forward Play to its pool.
template <typename Self>
class EffectPlayer : public Component {
public:
    static inline Ref<Self> Instance;
    Ref<EffectPool> ob;

    void Play(Vector3 position) {
        if (ob) ob->Spawn(position);
    }
};

class DamageEffectA final : public EffectPlayer<DamageEffectA> {
public:
    void Awake() override { Instance = this; }
};

class DamageEffectB final : public EffectPlayer<DamageEffectB> {
public:
    void Start() override { Instance = this; }
};

class DeathEffectA final : public EffectPlayer<DeathEffectA> {
public:
    void Awake() override { Instance = this; }
};

class DeathEffectB final : public EffectPlayer<DeathEffectB> {
public:
    void Awake() override { Instance = this; }
};

// The clash effect of contacts that deal no damage. Impacts within a unit of the last one shown are
// dropped, so a grinding contact does not fire every step.
class ImpactEffect final : public Component {
public:
    static inline Ref<ImpactEffect> Instance;
    Ref<EffectPool> ob;
    Vector3 lastImpact;

    void Play(Vector3 position);
    void Start() override;
};

}  // namespace fs
