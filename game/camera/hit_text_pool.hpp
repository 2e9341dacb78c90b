#pragma once
// Pools of floating texts: the hit captions over struck parts and the coin rewards of kills. Item j
// always shows 0.5 × j below the requested point.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs {

class FloatingTextPool : public Component {
public:
    std::string pref;  // the template of one item
    int maxNum = 6;
    std::vector<Ref<GameObject>> items;
    Vector3 lastPosition;  // where the last text was asked for
    // Texts shown by every pool since the program started.
    static inline long long shown = 0;

    virtual void ShowText(Vector3 position, std::string_view text);
    int ActiveCount() const;

protected:
    void Fill();
};

class HitTextPool final : public FloatingTextPool {
public:
    static inline Ref<HitTextPool> Instance;
    // The last hit caption asked for, and how many captions named each kind of attack (by the
    // value of TYPE_ATTACK) since the program started: what scripted runs read back.
    static inline std::string lastText;
    static inline long long shownPerAttack[16] = {};
    // A flurry of hits must not bury the fight in captions: at most this many are up at once, and a
    // caption already up near the same spot is shown again rather than doubled.
    static constexpr int kMaxShown = 3;
    static constexpr float kMergeDistance = 2.5f;

    void ShowText(Vector3 position, std::string_view text) override;
    void Start() override;
};

class KillCoinTextPool final : public FloatingTextPool {
public:
    static inline Ref<KillCoinTextPool> Instance;
    void Start() override {
        Instance = this;
        Fill();
    }
};

}  // namespace fs
