#include <gtest/gtest.h>

#include "content/common/app_icon.hpp"
#include "platform/render/icon_painter.hpp"

namespace fs {
namespace {

struct Pixel {
    int r, g, b, a;
};
Pixel At(const std::vector<std::uint8_t>& rgba, int size, float fx, float fy) {
    // fx, fy: fractions of the picture, y up, as layers are placed.
    const int x = std::min(size - 1, static_cast<int>(fx * size)), y = std::min(size - 1, static_cast<int>((1.0f - fy) * size));
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(IconPainter, LayersAreTintedPlacedTurnedAndStackedInOrder) {
    const int n = 64;
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // A red box on the left half, a blue one over its top; a thin capsule turned upright on the right.
    const auto rgba = PaintIcon({{SpriteShape::Box, Rect(0, 0, 0.5f, 1), 0, red}, {SpriteShape::Box, Rect(0, 0.5f, 0.5f, 0.5f), 0, blue},
                                 {SpriteShape::Capsule, Rect(0.55f, 0.45f, 0.4f, 0.1f), 90, Color::white()}},
                                n);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(n * n * 4));
    const Pixel lowLeft = At(rgba, n, 0.25f, 0.25f), highLeft = At(rgba, n, 0.25f, 0.75f);
    EXPECT_EQ(lowLeft.r, 255);
    EXPECT_EQ(lowLeft.b, 0);
    EXPECT_EQ(lowLeft.a, 255);
    EXPECT_EQ(highLeft.b, 255);
    EXPECT_EQ(highLeft.r, 0);
    // Upright: it covers the right half's centre above and below, not to its sides.
    EXPECT_GT(At(rgba, n, 0.75f, 0.65f).a, 200);
    EXPECT_GT(At(rgba, n, 0.75f, 0.35f).a, 200);
    EXPECT_EQ(At(rgba, n, 0.9f, 0.5f).a, 0);
    // A round end stays round when stretched: its corners are empty.
    EXPECT_LT(At(rgba, n, 0.705f, 0.74f).a, 60);
}

TEST(IconPainter, TheAppIconIsTheBlueFighterOnATileWithClearCorners) {
    for (int n : {16, 48, 192}) {
        SCOPED_TRACE(n);
        const auto rgba = PaintIcon(AppIcon(), n);
        EXPECT_LT(At(rgba, n, 0.0f, 0.999f).a, 40) << "the top-left corner is rounded off";
        const Pixel head = At(rgba, n, 0.39f, 0.75f);  // the player's blue
        EXPECT_GT(head.b, 200);
        EXPECT_LT(head.r, 110);
        EXPECT_EQ(head.a, 255);
        EXPECT_EQ(At(rgba, n, 0.6f, 0.9f).a, 255) << "the tile is opaque";
    }
}

}  // namespace
}  // namespace fs
