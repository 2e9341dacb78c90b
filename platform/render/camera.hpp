#pragma once
// The world camera: orthographic, looking down -z at the x/y plane. orthographicSize is half the
// height of the view in world units; the width follows the screen's aspect.
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/render/affine.hpp"

namespace fs {

class Camera final : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.12f, 0.14f, 0.2f, 1.0f};
    // Lower depth draws first; the enabled camera with the lowest depth is the main one.
    float depth = 0.0f;

    // The main camera: enabled, active, lowest depth, then earliest enabled. Null when there is none.
    static Camera* main();

    float aspect() const;
    float pixelsPerUnit() const;
    // Screen points are pixels from the bottom-left; viewport points are 0..1 across the view.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Affine2D worldToScreenMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*>& all();
};

}  // namespace fs
