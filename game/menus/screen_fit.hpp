#pragma once
// Keeping the menus whole on every landscape screen, from 4:3 tablets to 21:9 phones, and asking to
// turn a device held upright.
#include "platform/core/game_object.hpp"

namespace fs {

// Shrinks its element (never grows it) so that a block laid out at `design` size fits the parent's
// rectangle less `margin`. The screens are laid out for 1920×1080; a narrower or flatter canvas
// shrinks them instead of cutting them off.
class ShrinkToFit final : public Component {
public:
    Vector2 design{1920, 1080};
    Vector2 margin{0, 0};

    // The scale the element takes in a parent of that size.
    float ScaleFor(Vector2 parentSize) const;
    void Start() override;
    void Update() override;

private:
    void Fit();
};

// Shows `notice` while the screen is taller than wide.
class PortraitNotice final : public Component {
public:
    Ref<GameObject> notice;
    void Start() override;
    void Update() override;
};

}  // namespace fs
