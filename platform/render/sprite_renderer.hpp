#pragma once
// Draws one procedural sprite at its object's pose: `size` world units, centred on the object,
// tinted by `color`. Sorting order, then creation order, decides what is on top.
#include "platform/core/game_object.hpp"
#include "platform/render/render_system.hpp"

namespace fs {

class SpriteRenderer final : public Component, public WorldDrawable {
public:
    const Sprite* sprite = Sprites::Get(SpriteShape::Box);
    Color color = Color::white();
    int sortingOrder = 0;
    Vector2 size{1, 1};
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Sliced;  // only sprites with a border slice

    void OnEnable() override;
    void OnDisable() override;

    // The world-space corners' bounding box, for culling and tests.
    Rect worldBounds() const;

    int drawOrder() const override { return sortingOrder; }
    std::uint64_t drawTieBreak() const override { return instanceId(); }
    void Draw(RenderSystem& r, const Affine2D& worldToScreen) override;

private:
    bool registered_ = false;
};

}  // namespace fs
