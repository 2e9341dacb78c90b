/*
 * Resizes the sprite by measuring it at unit scale and dividing the orthographic view's size by
 * that measure. It fits when enabled, once more shortly after start, and every late frame while
 * _update is set.
 */
#include "game/camera/background_fit.hpp"

#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

void BackgroundFit::Fit() {
    SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!sprite || !cam) return;
    // Bounds are in world units, so an earlier stretch must be undone before measuring, or
    // repeated fits would build on each other.
    transform().SetLocalScale({1, 1, 1});
    Rect bounds = sprite->worldBounds();
    float w = bounds.width, h = bounds.height;
    if (w <= 0 || h <= 0) return;
    float s = cam->orthographicSize;
    RenderSystem* screen = Runtime::System<RenderSystem>();
    float screenW = screen ? static_cast<float>(screen->width()) : 1920.0f;
    float screenH = screen ? static_cast<float>(screen->height()) : 1080.0f;
    Vector3 scale{1, 1, 1};
    // With s = 5 on a 1920 by 1080 screen the view is 17.78 by 10 units, so a sprite 4 units wide
    // gets an x scale of about 4.44.
    if (!noneX) scale.x = (2.0f * s / screenH * screenW) / w;
    if (!noneY) scale.y = 2.0f * s / h;
    transform().SetLocalScale(scale);
}

void BackgroundFit::OnEnable() { Fit(); }

void BackgroundFit::Start() { StartRoutine(FitSoon()); }

Routine BackgroundFit::FitSoon() {
    co_await RealTimeWait(0.05);
    Fit();
}

void BackgroundFit::LateUpdate() {
    if (_update) Fit();
}

}  // namespace fs
