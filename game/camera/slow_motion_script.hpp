#pragma once
// The fight camera's zoom and the global time scale: the opening zoom-in, zooming out when a fighter
// leaves the picture and back in when all are inside, slow motion after hits and deaths, and the
// fixed size of the pause and end screens.
#include "platform/core/game_object.hpp"

namespace fs {

class Camera;

class SlowMotionScript final : public Component {
public:
    static inline Ref<SlowMotionScript> Instance;

    // Scene tunables.
    float ortgSizeMin = 7.0f;
    float ortgSizeMax = 14.0f;
    float ortgSizeNormal = 9.0f;
    float timeScale = 1.0f;
    float smooth = 0.01f;
    float speedZoomOut = 3.0f;
    bool stopcam = false;

    bool camstart = true;
    bool lookedPlayer = true;
    float timeSacleOnHit = 0.05f;
    float realtimeCDOnHit = 0.2f;
    bool slowActive = false;
    bool deathHold = false;
    int hitCount = 0;
    int hitCountSeen = 0;
    bool zoomInActive = false;
    bool zoomOutActive = false;
    bool zoomInRequested = false;
    bool zoomOutRequested = false;
    bool zoomInBlocked = false;

    void HitSlowMotion();
    void DeathSlowMotion();
    void ShowEndSize();
    void StartOpening();

    float size() const;
    void SetSize(float size);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void RequestZoomIn();
    void RequestZoomOut();
    Routine ActivateZoom(bool in);
    Routine SlowTimer(float seconds);
    Routine DeathHoldRelease();
    Routine Opening();

    Ref<Camera> camera_;
};

}  // namespace fs
