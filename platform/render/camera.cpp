/*
 * Converts points between world, screen and viewport space through one matrix, rebuilt on each
 * call from the camera's transform and the screen size, so a move or a resize needs no update
 * step. The way back inverts that same matrix, which keeps both directions in agreement. Enabling
 * and disabling maintain a shared list from which the main camera is picked.
 */
#include "platform/render/camera.hpp"

#include <algorithm>

#include "platform/render/render_system.hpp"

namespace fs {

std::vector<Camera*>& Camera::all() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // The strict comparison keeps the first of equal depths, and the list is in order of enabling.
    for (Camera* c : all())
        if (!best || c->depth < best->depth) best = c;
    return best;
}

void Camera::OnEnable() { all().push_back(this); }

void Camera::OnDisable() {
    auto& v = all();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

float Camera::aspect() const {
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
}

float Camera::pixelsPerUnit() const {
    // The floor keeps the division finite for a zero or negative size. Size 5 on 1080 pixels gives
    // 108 pixels per unit.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return static_cast<float>(Screen::height()) / (2.0f * size);
}

Affine2D Camera::worldToScreenMatrix() const {
    const Transform& t = transform();
    Vector2 center{Screen::width() * 0.5f, Screen::height() * 0.5f};
    float ppu = pixelsPerUnit();
    Vector3 p = t.position();
    // The rightmost factor acts first: the camera's position must reach the origin before the turn
    // and the zoom.
    return Affine2D::Translate(center) * Affine2D::Scale({ppu, ppu}) * Affine2D::Rotate(-t.rotation()) *
           Affine2D::Translate({-p.x, -p.y});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 s = worldToScreenMatrix().Apply(world.xy());
    return {s.x, s.y, world.z - transform().position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 w = worldToScreenMatrix().Inverse().Apply(screen.xy());
    return {w.x, w.y, transform().position().z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    return {s.x / static_cast<float>(Screen::width()), s.y / static_cast<float>(Screen::height()), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint({viewport.x * static_cast<float>(Screen::width()),
                               viewport.y * static_cast<float>(Screen::height()), viewport.z});
}

}  // namespace fs
