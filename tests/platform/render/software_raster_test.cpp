#include "platform/render/software_raster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fs {
namespace {

using u32 = std::uint32_t;

constexpr int kW = 96, kH = 64;  // the picture
constexpr int kAtlasW = 64, kAtlasH = 32;
constexpr u32 kClear = 0xff204060u;

// A small atlas of two sprites, white throughout so a tint colours them: on the left a square that
// is opaque to its image's edges, on the right a glow whose alpha falls off from the middle.
struct Atlas {
    std::vector<u32> pixels = std::vector<u32>(kAtlasW * kAtlasH, 0);
    Rect square{0, 0, 0.5f, 1};
    Rect glow{0.5f, 0, 0.5f, 1};
    Atlas() {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                pixels[y * kAtlasW + x] = 0xffffffffu;
                const float d = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f) / 16.0f;
                const u32 a = static_cast<u32>(std::lround(255.0f * std::clamp(1.0f - d, 0.0f, 1.0f)));
                pixels[y * kAtlasW + 32 + x] = (a << 24) | 0x00ffffffu;
            }
        }
    }
    float Alpha(float fx, float fy) const {  // bilinear, texel centres at whole numbers
        auto at = [&](int x, int y) {
            x = std::clamp(x, 0, kAtlasW - 1);
            y = std::clamp(y, 0, kAtlasH - 1);
            return static_cast<float>(pixels[y * kAtlasW + x] >> 24);
        };
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float wx = fx - ix, wy = fy - iy;
        return (at(ix, iy) * (1 - wx) + at(ix + 1, iy) * wx) * (1 - wy) + (at(ix, iy + 1) * (1 - wx) + at(ix + 1, iy + 1) * wx) * wy;
    }
};

struct Picture {
    Atlas atlas;
    std::vector<u32> pixels = std::vector<u32>(kW * kH, 0);
    SoftwareRaster raster;
    explicit Picture(bool cache = true) {
        raster.SetAtlas(atlas.pixels, kAtlasW, kAtlasH, {atlas.square, atlas.glow});
        raster.SetTarget(pixels.data(), kW, kH, kW);
        raster.SetBackgroundCache(cache);
    }
    u32 At(int x, int yUp) const { return pixels[(kH - 1 - yUp) * kW + x]; }
};

struct Quad {
    Vector2 centre;
    Vector2 size;
    float degrees = 0;
    Rect uv;
    Color32 color;
};

void Corners(const Quad& q, Vector2 out[4]) {
    const Affine2D m = Affine2D::TRS(q.centre, q.degrees, q.size);
    const Vector2 local[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) out[i] = m.Apply(local[i]);
}

void DrawFrame(Picture& p, u32 clear, const std::vector<Quad>& quads) {
    p.raster.BeginFrame(clear);
    for (const Quad& q : quads) {
        Vector2 c[4];
        Corners(q, c);
        p.raster.Quad(c, q.uv, q.color);
    }
    p.raster.EndFrame();
}

int Channel(u32 p, int shift) { return static_cast<int>((p >> shift) & 0xff); }

// The straight-alpha blend of a tint over the clear colour, by the book.
u32 Blend(Color32 c, float alpha) {
    const float a = alpha * c.a / 255.0f;
    auto mix = [&](int src, int dst) { return static_cast<u32>(std::lround(src * a + dst * (1 - a))); };
    return 0xff000000u | mix(c.r, Channel(kClear, 16)) << 16 | mix(c.g, Channel(kClear, 8)) << 8 | mix(c.b, Channel(kClear, 0));
}

void ExpectNear(u32 actual, u32 expected, int tolerance, const char* what, int x, int y) {
    for (int shift : {0, 8, 16})
        ASSERT_NEAR(Channel(actual, shift), Channel(expected, shift), tolerance) << what << " at " << x << ", " << y;
}

TEST(SoftwareRaster, SolidMiddlesFillExactlyAndSharedEdgesDrawOnce) {
    Picture p;
    const Color32 half{255, 0, 0, 128};
    // Two half-transparent squares side by side, sharing the edge x = 48, a third one opaque.
    DrawFrame(p, kClear, {{{32, 32}, {32, 24}, 0, p.atlas.square, half},
                          {{64, 32}, {32, 24}, 0, p.atlas.square, half},
                          {{48, 8}, {40, 8}, 0, p.atlas.square, {10, 200, 30, 255}}});
    const u32 once = Blend(half, 1.0f);
    for (int x = 20; x < 76; ++x) ExpectNear(p.At(x, 32), once, 1, "one blend", x, 32);
    for (int x = 32; x < 64; ++x) ASSERT_EQ(p.At(x, 8), 0xff0ac81eu) << x;
    EXPECT_EQ(p.At(2, 60), kClear);
    EXPECT_EQ(p.At(48, 50), kClear);
}

// Filtered pixels match the bilinear sample of the mapped texel, magnified, turned and shrunk.
TEST(SoftwareRaster, FilteredPixelsFollowTheMapping) {
    const struct {
        Quad quad;
        int tolerance;
    } cases[] = {
        {{{48, 32}, {80, 56}, 0, {}, {255, 255, 255, 255}}, 2},
        {{{48, 32}, {60, 50}, 33, {}, {200, 120, 40, 230}}, 2},
        {{{40, 30}, {24, 24}, -70, {}, {90, 250, 160, 255}}, 3},
    };
    for (const auto& c : cases) {
        Picture p;
        Quad q = c.quad;
        q.uv = p.atlas.glow;
        DrawFrame(p, kClear, {q});
        const Affine2D toLocal = Affine2D::TRS(q.centre, q.degrees, q.size).Inverse();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Vector2 l = toLocal.Apply({x + 0.5f, y + 0.5f});
                const float s = l.x + 0.5f, t = l.y + 0.5f;
                // Away from the quad's outline, where a pixel is in or out by a rounding.
                if (std::fabs(std::min({s, t, 1 - s, 1 - t})) < 0.02f) continue;
                u32 expected = kClear;
                if (s >= 0 && s < 1 && t >= 0 && t < 1) {
                    const float fx = (q.uv.x + s * q.uv.width) * kAtlasW - 0.5f;
                    const float fy = (q.uv.y + (1 - t) * q.uv.height) * kAtlasH - 0.5f;
                    expected = Blend(q.color, p.atlas.Alpha(fx, fy) / 255.0f);
                }
                ExpectNear(p.At(x, y), expected, c.tolerance, "glow", x, y);
            }
        }
    }
}

// Quads are drawn late so that what a later opaque fill covers is never drawn; drawn at once instead
// (settling after each quad), the picture is the same.
TEST(SoftwareRaster, WhatALaterOpaqueFillCoversIsLeftOutWithoutChangingThePicture) {
    Atlas atlas;
    const Color32 opaque{40, 200, 90, 255};
    const Quad under{{48, 32}, {90, 60}, 8, atlas.glow, {250, 200, 120, 220}};
    const Quad also{{40, 30}, {50, 40}, 0, atlas.square, {20, 20, 200, 128}};
    Quad flipped{{60, 30}, {40, 30}, 0, atlas.square, opaque};
    flipped.uv = Rect(atlas.square.xMax(), atlas.square.yMax(), -atlas.square.width, -atlas.square.height);
    const struct {
        const char* name;
        Quad over;
        bool clip;
    } cases[] = {
        {"left end", {{20, 32}, {40, 70}, 0, atlas.square, opaque}, false},
        {"right end", {{80, 30}, {40, 20}, 0, atlas.square, opaque}, false},
        {"middle", {{48, 32}, {20, 20}, 0, atlas.square, opaque}, false},
        {"everything", {{48, 32}, {100, 70}, 0, atlas.square, opaque}, false},
        {"clipped", {{48, 32}, {100, 70}, 0, atlas.square, opaque}, true},
        {"flipped", flipped, false},
        {"translucent", {{48, 32}, {60, 40}, 0, atlas.square, {40, 200, 90, 200}}, false},
        {"turned", {{48, 32}, {60, 40}, 20, atlas.square, opaque}, false},
        {"a glow", {{48, 32}, {60, 40}, 0, atlas.glow, opaque}, false},
    };
    for (const auto& c : cases) {
        Picture late(false), early(false);
        for (Picture* p : {&late, &early}) {
            p->raster.BeginFrame(kClear);
            const int clip[4] = {20, 10, 70, 50};
            for (const Quad* q : {&under, &also, &c.over}) {
                if (q == &c.over && c.clip) p->raster.SetClip(clip);
                Vector2 corners[4];
                Corners(*q, corners);
                p->raster.Quad(corners, q->uv, q->color);
                if (p == &early) p->raster.Settle();
            }
            p->raster.SetClip(nullptr);
            p->raster.EndFrame();
        }
        for (size_t i = 0; i < late.pixels.size(); ++i)
            ASSERT_EQ(late.pixels[i], early.pixels[i]) << c.name << " at " << i % kW << ", row " << i / kW;
    }
}

TEST(SoftwareRaster, ClipKeepsEverythingOutsideUntouched) {
    Picture p;
    p.raster.BeginFrame(kClear);
    const int clip[4] = {10, 20, 40, 30};  // rows top down
    p.raster.SetClip(clip);
    Vector2 c[4];
    Corners({{48, 32}, {96, 64}, 0, p.atlas.square, {255, 255, 255, 255}}, c);
    p.raster.Quad(c, p.atlas.square, {255, 255, 255, 255});
    p.raster.EndFrame();
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 10 && x < 40 && row >= 20 && row < 30;
            ASSERT_EQ(p.pixels[row * kW + x], inside ? 0xffffffffu : kClear) << x << ", " << row;
        }
}

TEST(SoftwareRaster, AnImageAtItsOwnSizeLandsOnWholePixels) {
    Picture p;
    std::vector<u32> text(5 * 3, 0);
    text[1 * 5 + 2] = 0xffffffffu;  // one opaque pixel in the middle
    text[0] = 0x80ffffffu;
    const RasterImage image{text.data(), 5, 3, 5};
    p.raster.BeginFrame(kClear);
    // Top-left corner at (20, 40) in y-up pixels, a little off whole pixels.
    const Vector2 c[4] = {{20.02f, 37}, {25.02f, 37}, {25.02f, 40}, {20.02f, 40}};
    p.raster.Quad(c, Rect(0, 0, 1, 1), {0, 0, 255, 255}, nullptr, &image);
    p.raster.EndFrame();
    EXPECT_EQ(p.pixels[25 * kW + 22], 0xff0000ffu);
    ExpectNear(p.pixels[24 * kW + 20], Blend({0, 0, 255, 255}, 128 / 255.0f), 1, "half", 20, 24);
    EXPECT_EQ(p.pixels[25 * kW + 21], kClear);
    EXPECT_EQ(p.pixels[25 * kW + 23], kClear);
}

// Whatever the cache keeps or copies back, every frame is the picture drawn in full; frames that
// repeat the last one up to some quad reuse the picture up to there.
TEST(SoftwareRaster, TheBackgroundCacheNeverChangesThePicture) {
    Picture cached(true), full(false);
    const Rect sq = cached.atlas.square, gl = cached.atlas.glow;
    const Quad sky{{48, 32}, {96, 64}, 0, sq, {30, 60, 90, 255}};
    const Quad hill{{30, 20}, {50, 30}, 12, gl, {200, 180, 90, 200}};
    const Quad fighter{{60, 30}, {10, 30}, 0, sq, {250, 40, 40, 255}};
    Quad moved = fighter;
    moved.centre.x = 66;
    Quad turned = hill;
    turned.degrees = 14;
    const struct {
        u32 clear;
        std::vector<Quad> quads;
        int reused;
    } frames[] = {
        {kClear, {sky, hill, fighter}, 0},
        {kClear, {sky, hill, fighter}, 0},  // repeats: kept for the next frame
        {kClear, {sky, hill, fighter}, 3},  // the whole picture copied back
        {kClear, {sky, hill, moved}, 0},    // differs from the third quad on: kept up to there
        {kClear, {sky, hill, fighter}, 2},
        {kClear, {sky, hill}, 2},           // shorter
        {kClear, {sky, turned, fighter}, 0},  // one plain fill in common: faster drawn than copied back
        {kClear, {sky, turned, fighter}, 0},
        {kClear, {turned, sky}, 0},
        {0xff000000u, {turned, sky}, 0},    // another clear colour
        {0xff000000u, {turned, sky}, 0},
        {0xff000000u, {turned, sky}, 2},
        {kClear, {turned, sky}, 0},         // the first clear colour again: nothing is kept across it
        {0xff000000u, {sky, hill}, 0},
        {0xff000000u, {sky, hill}, 0},
    };
    int index = 0;
    for (const auto& f : frames) {
        DrawFrame(cached, f.clear, f.quads);
        DrawFrame(full, f.clear, f.quads);
        ASSERT_EQ(cached.pixels, full.pixels) << "frame " << index;
        EXPECT_EQ(cached.raster.reusedLastFrame(), f.reused) << "frame " << index;
        ++index;
    }
    // An image drawn again from the same pixels repeats too.
    std::vector<u32> text(8 * 4, 0xffffffffu);
    const RasterImage image{text.data(), 8, 4, 8};
    for (int i = 0; i < 3; ++i) {
        for (Picture* p : {&cached, &full}) {
            p->raster.BeginFrame(kClear);
            Vector2 c[4];
            Corners(sky, c);
            p->raster.Quad(c, sky.uv, sky.color);
            const Vector2 at[4] = {{10, 10}, {18, 10}, {18, 14}, {10, 14}};
            p->raster.Quad(at, Rect(0, 0, 1, 1), {255, 0, 0, 255}, nullptr, &image);
            p->raster.EndFrame();
        }
        ASSERT_EQ(cached.pixels, full.pixels) << "image frame " << i;
        EXPECT_EQ(cached.raster.reusedLastFrame(), i == 2 ? 2 : 0) << "image frame " << i;
    }
    // Something else drawing in between (SDL's own triangles) ends what the frame may reuse.
    for (int i = 0; i < 3; ++i) {
        cached.raster.BeginFrame(kClear);
        Vector2 c[4];
        Corners(sky, c);
        cached.raster.Quad(c, sky.uv, sky.color);
        cached.raster.Settle();
        cached.pixels[0] = 0xff123456u;  // the other drawer's pixel
        Corners(hill, c);
        cached.raster.Quad(c, hill.uv, hill.color);
        cached.raster.EndFrame();
        EXPECT_EQ(cached.pixels[0], 0xff123456u) << i;
        EXPECT_LE(cached.raster.reusedLastFrame(), 1) << i;
    }
}

}  // namespace
}  // namespace fs
