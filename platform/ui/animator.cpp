/*
 * Plays keyframed clips on the animator's own object. Play selects a clip, poses it at time 0 and
 * sends the events due there; Step then moves time_ forward, poses the object again and sends the
 * events it passed. Both go through Apply, which writes the curve values, and Fire, which hands
 * due events to Send. Enabling the component calls Rebind, so it starts on the default clip
 * without a call to Play.
 */
#include "platform/ui/animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

float AnimationClip::length() const {
    float len = std::max({scale.length(), alpha.length(), positionX.length(), positionY.length(), rotation.length()});
    // An event after the last key lengthens the clip: keys up to 0.5 and an event at 0.8 give 0.8,
    // so the event is still reached.
    for (const auto& e : events) len = std::max(len, e.time);
    return len;
}

const std::string& Animator::currentClip() const {
    static const std::string none;
    return Clip() ? Clip()->name : none;
}

void Animator::AddEventHandler(std::string name, std::function<void()> handler) {
    handlers_.emplace_back(std::move(name), std::move(handler));
}

bool Animator::Play(std::string_view name) {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name != name) continue;
        current_ = static_cast<int>(i);
        time_ = 0.0f;
        playing_ = true;
        Apply(clips[i], 0.0f);
        // Fire leaves out its lower bound, so -1 is passed to include events at time 0.
        Fire(clips[i], -1.0f, 0.0f);
        return true;
    }
    Log::Error("animator on \"", gameObject().name(), "\": no clip named \"", name, "\"");
    return false;
}

void Animator::Rebind() {
    if (clips.empty()) return;
    std::string_view name = defaultClip.empty() ? std::string_view(clips.front().name) : std::string_view(defaultClip);
    Play(name);
}

void Animator::Update() { Step((useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed); }

void Animator::Step(float dt) {
    const AnimationClip* clip = Clip();
    // A zero or negative speed ends up here as well: clips don't run backwards.
    if (!playing_ || !clip || dt <= 0.0f) return;
    float len = clip->length();
    float from = time_;
    time_ += dt;
    // A looping clip of length 0 takes the one-shot path below, since subtracting 0 would never
    // end the while loop.
    if (clip->loop && len > 0.0f) {
        // With length 1, time 0.9 and dt 0.3, this sends the events in (0.9, 1], wraps to 0.2,
        // then sends those from 0 to 0.2.
        while (time_ > len) {
            Fire(*clip, from, len);
            time_ -= len;
            from = -1.0f;  // events at 0 fire again on every lap
        }
        Fire(*clip, from, time_);
        Apply(*clip, time_);
        return;
    }
    if (time_ >= len) {
        time_ = len;
        playing_ = false;
    }
    // Posed before the events go out, with playing_ already settled, so a handler that calls Play
    // here keeps its new clip and pose.
    Apply(*clip, time_);
    Fire(*clip, from, time_);
}

void Animator::Fire(const AnimationClip& clip, float from, float to) {
    for (const AnimationEvent& e : clip.events)
        if (e.time > from && e.time <= to) Send(e.handler);
}

void Animator::Send(const std::string& handler) {
    for (auto& [name, fn] : handlers_) {
        if (name == handler && fn) {
            fn();
            return;
        }
    }
    bool handled = false;
    for (const auto& c : gameObject().components()) {
        // The call stands left of || so that every enabled receiver is asked, even after one has
        // handled the event.
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c.get()); r && c->enabled())
            handled = r->OnAnimationEvent(handler) || handled;
    }
    if (!handled) Log::Error("animator on \"", gameObject().name(), "\": nothing handles the event \"", handler, "\"");
}

void Animator::Apply(const AnimationClip& clip, float t) {
    Transform& tr = transform();
    if (!clip.scale.empty()) {
        float s = clip.scale.Evaluate(t);
        tr.SetLocalScale({s, s, tr.localScale().z});
    }
    if (!clip.rotation.empty()) tr.SetLocalRotation(clip.rotation.Evaluate(t));
    if (!clip.positionX.empty() || !clip.positionY.empty()) {
        RectTransform* rt = GetComponent<RectTransform>();
        // Starts from the current position so that an axis without a curve keeps its value.
        Vector2 p = rt ? rt->anchoredPosition : tr.localPosition().xy();
        if (!clip.positionX.empty()) p.x = clip.positionX.Evaluate(t);
        if (!clip.positionY.empty()) p.y = clip.positionY.Evaluate(t);
        if (rt) rt->anchoredPosition = p;
        else tr.SetLocalPosition({p.x, p.y, tr.localPosition().z});
    }
    if (!clip.alpha.empty()) {
        float a = Mathf::Clamp01(clip.alpha.Evaluate(t));
        if (auto* group = GetComponent<CanvasGroup>()) {
            group->alpha = a;
        } else {
            for (const auto& c : gameObject().components())
                if (auto* g = dynamic_cast<Graphic*>(c.get())) g->color.a = a;
        }
    }
}

}  // namespace fs
