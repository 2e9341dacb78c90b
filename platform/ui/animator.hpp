#pragma once
// Named clips of keyframed scale, alpha, position and rotation, played on one object. Alpha goes to a
// CanvasGroup on the object when there is one, else to its graphics; position is the anchored position
// for UI elements, the local position otherwise. Events call a named handler when their time passes.
// Animators run on real time by default: screens animate while the game is frozen.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/ui/curve.hpp"

namespace fs {

struct AnimationEvent {
    float time = 0.0f;
    std::string handler;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    AnimationCurve scale;      // uniform
    AnimationCurve alpha;
    AnimationCurve positionX;
    AnimationCurve positionY;
    AnimationCurve rotation;   // degrees
    std::vector<AnimationEvent> events;

    float length() const;
};

// A component that wants animation events by name implements this.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    // True when the event was handled.
    virtual bool OnAnimationEvent(std::string_view handler) = 0;
};

class Animator final : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // empty: the first clip
    bool useUnscaledTime = true;
    float speed = 1.0f;

    void AddClip(AnimationClip clip) { clips.push_back(std::move(clip)); }
    void AddEventHandler(std::string name, std::function<void()> handler);

    // Starts a clip from its beginning. False (and an error line) for an unknown name.
    bool Play(std::string_view clip);
    // Back to the first state: the default clip at its start, applied at once and playing again.
    void Rebind();
    void Stop() { playing_ = false; }

    bool isPlaying() const { return playing_; }
    const std::string& currentClip() const;
    float time() const { return time_; }
    // Advances by dt (Update does this with the frame's time).
    void Step(float dt);

    void OnEnable() override { Rebind(); }
    void Update() override;

private:
    const AnimationClip* Clip() const { return current_ >= 0 ? &clips[static_cast<size_t>(current_)] : nullptr; }
    void Apply(const AnimationClip& clip, float t);
    void Fire(const AnimationClip& clip, float from, float to);
    void Send(const std::string& handler);

    std::vector<std::pair<std::string, std::function<void()>>> handlers_;
    int current_ = -1;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace fs
