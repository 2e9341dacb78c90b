#pragma once
// Small pieces the menus' panels share: pictures that take no presses, one-line labels that shrink
// to fit, and the reward banner that pops in over a panel after coins or boosters change hands.
#include <string>

#include "platform/render/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

class EventAnimBuyCompleted;

namespace menu_ui {

Image& Picture(Transform& parent, std::string name, SpriteShape shape, Color color, Vector2 anchor, Vector2 pos, Vector2 size);
Text& Label(Transform& parent, std::string name, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box, TextAnchor align = TextAnchor::MiddleCenter);

// How one reward banner looks and how long it holds before it fades.
struct RewardBannerLook {
    std::string name;
    Color face{0.08f, 0.1f, 0.2f, 0.96f};
    Vector2 position{0, 40};
    Vector2 size{760, 300};
    SpriteShape icon = SpriteShape::Coin;
    Color iconColor;
    Color glowColor;
    Vector2 iconSize{150, 150};
    int titleSize = 70;
    std::string caption;
    float holdUntil = 2.0f;  // seconds from the start until the fade begins
    float fadeSeconds = 0.4f;
};

// The banner, hidden by its component on its first frame; it takes no presses, so the panel below
// stays usable while it shows.
EventAnimBuyCompleted& BuildRewardBanner(Transform& root, const RewardBannerLook& look);

}  // namespace menu_ui
}  // namespace fs
