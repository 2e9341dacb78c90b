#pragma once
// Procedural sprites. The game ships no art: every sprite is a shape rasterised once, with soft
// edges, into one shared atlas image, when the first picture is drawn. Shapes are white or grey so that a tint colours them; icons use
// a few shades of grey so that one tint still shows their detail.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/affine.hpp"

namespace fs {

enum class SpriteShape : std::uint8_t {
    Circle,
    Capsule,      // horizontal, ends are half circles; sliced so it stretches without distorting its ends
    Box,
    RoundedBox,   // sliced
    Triangle,
    Pentagon,
    Hexagon,
    Octagon,
    Star,
    Ring,
    Glow,         // soft radial dot for particles and highlights
    Coin,
    Lock,
    Pause,
    Gift,
    Tick,
    Cross,
    Play,
    Heart,
    Panel,        // rounded box with a lighter top band: a pressable-looking button face; sliced
    Count
};

struct Sprite {
    std::string_view name;
    SpriteShape shape;
    int width = 0;      // pixels in the atlas
    int height = 0;
    float border = 0;   // slice border in pixels; 0 draws the sprite stretched
    bool roundish = false;  // looks the same at any rotation (circles, rings, glows)
    Rect uv;            // normalised rectangle in the atlas, y down as images are stored
};

class Sprites {
public:
    static const Sprite* Get(SpriteShape shape);
    // Null (and an error line) for an unknown name.
    static const Sprite* Find(std::string_view name);
    // A regular polygon with 3, 5, 6 or 8 sides; other counts are refused with an error and give a hexagon.
    static const Sprite* Polygon(int sides);

    // The atlas image, RGBA8 (bytes in r, g, b, a order), painted on first use: the sprites' sizes
    // and places are known without it, so a run that draws nothing never paints it.
    static const std::vector<std::uint8_t>& AtlasPixels();
    static bool atlasPainted();
    static int atlasWidth();
    static int atlasHeight();
};

// The shapes that data files may name ("Circle", "Capsule", "Box", ...): false for any other name.
bool SpriteShapeNamed(std::string_view name, SpriteShape& out);

}  // namespace fs
