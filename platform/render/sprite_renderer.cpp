/*
 * Keeps a component on the render system's list of world drawables while it is enabled, and turns
 * its pose and size into one sprite draw. worldBounds and Draw build the same pose matrix around
 * the same centred rectangle, so the box and the picture match.
 */
#include "platform/render/sprite_renderer.hpp"

#include <algorithm>

namespace fs {

void SpriteRenderer::OnEnable() {
    if (auto* r = Runtime::System<RenderSystem>()) {
        r->AddWorldDrawable(this);
        registered_ = true;
    }
}

void SpriteRenderer::OnDisable() {
    if (!registered_) return;
    if (auto* r = Runtime::System<RenderSystem>()) r->RemoveWorldDrawable(this);
    registered_ = false;
}

// All four corners are transformed because rotation can make a different one the extreme: a 1 by 1
// sprite turned 45 degrees gets a box about 1.41 on a side.
Rect SpriteRenderer::worldBounds() const {
    Pose p = transform().worldPose();
    Affine2D m = Affine2D::TRS(p.position.xy(), p.rotation, {p.scale.x, p.scale.y});
    Vector2 h = size * 0.5f;
    Vector2 c[4] = {m.Apply({-h.x, -h.y}), m.Apply({h.x, -h.y}), m.Apply({h.x, h.y}), m.Apply({-h.x, h.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& v : c) {
        x0 = std::min(x0, v.x); x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y); y1 = std::max(y1, v.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void SpriteRenderer::Draw(RenderSystem& r, const Affine2D& worldToScreen) {
    if (color.a <= 0.0f) return;
    Pose p = transform().worldPose();
    Affine2D m = worldToScreen * Affine2D::TRS(p.position.xy(), p.rotation, {p.scale.x, p.scale.y});
    r.DrawSprite(sprite, m, Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y), color, drawMode, 1.0f, flipX, flipY);
}

}  // namespace fs
