/*
 * Decides the time scale and the orthographic size each frame from two inputs: slowActive, set by
 * hits and deaths, and lookedPlayer, written by the camera script. Zoom requests pass through a
 * short delay before they take effect, while timers running in real time end the slow motion.
 * Update stands aside during pause, while stopcam is set and until camstart is cleared.
 */
#include "game/camera/slow_motion_script.hpp"

#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "platform/render/camera.hpp"

namespace fs {

void SlowMotionScript::Awake() {
    camera_ = Camera::main();
    SetSize(16.0f);
}

float SlowMotionScript::size() const { return camera_ ? camera_->orthographicSize : 0.0f; }

void SlowMotionScript::SetSize(float s) {
    if (camera_) camera_->orthographicSize = s;
}

void SlowMotionScript::Start() {
    Instance = this;
    zoomInActive = zoomOutActive = zoomInRequested = zoomOutRequested = false;
    // Added to the scene's value: the default 14 becomes 16, the size Awake opens with.
    ortgSizeMax += 2.0f;
    camstart = true;
    // Game time stands still from here, and Update does not restore it while camstart is set.
    Time::timeScale = 0.0f;
}

void SlowMotionScript::Update() {
    if (GameState::pause || stopcam || camstart) return;
    if (slowActive) {
        Time::timeScale = timeSacleOnHit;
        if (lookedPlayer) {
            zoomInBlocked = false;
            if (size() > ortgSizeMin) SetSize(size() - 0.1f);
            RequestZoomIn();
        } else {
            zoomInBlocked = true;
            RequestZoomOut();
        }
    } else {
        Time::timeScale = timeScale;
        if (lookedPlayer) RequestZoomIn();
        else RequestZoomOut();
    }
    // The physics step shrinks with the time scale, so the number of steps per real second stays
    // the same: at 0.05 a step is 0.001, still 50 a second.
    Time::fixedDeltaTime = Time::timeScale * 0.02f;
    // The exact comparison holds the zoom-out back until the normal time scale is in force again.
    if (zoomOutActive && size() < ortgSizeMax && Time::timeScale == timeScale) SetSize(size() + speedZoomOut * Time::deltaTime);
    if (zoomInActive) {
        bool go = slowActive ? zoomInBlocked : size() > ortgSizeNormal;
        if (go && Time::timeScale == timeScale) SetSize(size() - 0.1f);
    }
}

void SlowMotionScript::RequestZoomIn() {
    // Update asks every frame, and this flag lets only the first request start a wait. Both active
    // flags are cleared at once, so the old zoom stops while the new one is pending.
    if (zoomInRequested) return;
    zoomInActive = zoomOutActive = false;
    zoomInRequested = true;
    zoomOutRequested = false;
    StartRoutine(ActivateZoom(true));
}

void SlowMotionScript::RequestZoomOut() {
    if (zoomOutRequested) return;
    zoomInActive = zoomOutActive = false;
    zoomOutRequested = true;
    zoomInRequested = false;
    StartRoutine(ActivateZoom(false));
}

Routine SlowMotionScript::ActivateZoom(bool in) {
    co_await RealTimeWait(0.25);
    // A later request in the other direction supersedes this one.
    if (in && zoomInRequested) {
        zoomInActive = true;
        zoomOutActive = false;
    } else if (!in && zoomOutRequested) {
        zoomOutActive = true;
        zoomInActive = false;
    }
}

void SlowMotionScript::HitSlowMotion() {
    ++hitCount;
    // A hit during slow motion is only counted; the running SlowTimer finds it when it wakes.
    if (slowActive) return;
    hitCountSeen = hitCount;
    slowActive = true;
    StartRoutine(SlowTimer(realtimeCDOnHit));
}

Routine SlowMotionScript::SlowTimer(float seconds) {
    co_await RealTimeWait(seconds);
    // Hits during the wait extend the slow motion by one more period. With 0.2 seconds and hits at
    // 0 and 0.1, the check at 0.2 sees 2 against 1 and the effect ends at 0.4.
    if (hitCount != hitCountSeen) {
        hitCountSeen = hitCount;
        StartRoutine(SlowTimer(realtimeCDOnHit));
        co_return;
    }
    // A hit timer that runs out during a death hold only clears the hold, leaving slow motion for
    // the death's own timer to end.
    if (deathHold) deathHold = false;
    else slowActive = false;
    hitCount = hitCountSeen = 0;
}

void SlowMotionScript::DeathSlowMotion() {
    slowActive = true;
    deathHold = true;
    Time::timeScale = 0.01f;
    StartRoutine(DeathHoldRelease());
    StartRoutine(SlowTimer(0.8f));
}

Routine SlowMotionScript::DeathHoldRelease() {
    co_await RealTimeWait(0.8);
    deathHold = false;
}

void SlowMotionScript::ShowEndSize() { SetSize(14.0f); }

// The camera eases from its opening size down to the normal one while the countdown runs.
void SlowMotionScript::StartOpening() {
    StartRoutine(Opening());
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->BeginReadyCountdown();
}

Routine SlowMotionScript::Opening() {
    for (;;) {
        // From 16 down to 9 in steps of 0.02 takes about 350 waits, at least 3.5 real seconds at
        // the default `smooth`.
        co_await RealTimeWait(smooth);
        if (size() > ortgSizeNormal) SetSize(size() - 0.02f);
        else break;
    }
}

}  // namespace fs
