/*
 * Draws one quad at a time into a 32-bit pixel target, blending tinted texels over what is already
 * there. Draw either hands an unscaled upright image to BlitExact or inverts the quad's edge
 * vectors, so that each pixel centre gives a position across the quad and from there a bilinear
 * sample of the image or of one atlas copy. Both paths write through target_ with stride_ and
 * share the clip members, which Draw sets from the quad before it chooses a path.
 */
#include "bench/render/reference_raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fs::bench {

using u32 = std::uint32_t;

namespace {
// Where a fraction across a sliced quad lands across its image.
inline float Slice(float f, float s0, float s1, float u0, float u1) {
    // The three pieces are linear and meet at s0 and s1. With s0 = 0.1 and u0 = 0.25, f = 0.05
    // gives 0.125. The tests on s0, s1 and their difference keep a border or middle of no width
    // from dividing by zero.
    if (f < s0) return s0 > 0.0f ? f / s0 * u0 : u0;
    // Measured back from the far edge, so f = 1 gives exactly 1. With s1 = 0.9 and u1 = 0.75, f =
    // 0.95 gives 0.875.
    if (f > s1) return s1 < 1.0f ? 1.0f - (1.0f - f) / (1.0f - s1) * (1.0f - u1) : u1;
    return s1 > s0 ? u0 + (f - s0) / (s1 - s0) * (u1 - u0) : u0;
}
}  // namespace

namespace {
// Tints a source pixel and lays it over a destination pixel (straight alpha, ARGB8888).
inline u32 BlendOver(u32 texel, u32 d, u32 cr, u32 cg, u32 cb, u32 ca) {
    // Adding 127 before dividing by 255 rounds to nearest: 100 * 101 gives 40, where plain
    // division would give 39.
    const u32 a = ((texel >> 24) * ca + 127) / 255;
    if (a == 0) return d;
    const u32 r = (((texel >> 16) & 0xff) * cr + 127) / 255;
    const u32 g = (((texel >> 8) & 0xff) * cg + 127) / 255;
    const u32 b = ((texel & 0xff) * cb + 127) / 255;
    const u32 na = 255 - a;
    // The weights a and na add up to 255, so no channel can pass 255 and spill into its neighbour
    // when packed.
    const u32 orr = (r * a + ((d >> 16) & 0xff) * na + 127) / 255;
    const u32 og = (g * a + ((d >> 8) & 0xff) * na + 127) / 255;
    const u32 ob = (b * a + (d & 0xff) * na + 127) / 255;
    // Over an opaque pixel this is a + na = 255, so an opaque target stays opaque.
    const u32 oa = a + (((d >> 24) & 0xff) * na + 127) / 255;
    return (oa << 24) | (orr << 16) | (og << 8) | ob;
}
}  // namespace

// An image at its own size, unturned, at whole pixels (top-left corner at x, y): a plain copy loop.
void ReferenceRaster::BlitExact(const RasterImage& image, int x, int y, Color32 color) {
    // x and y may be negative or past the target. An empty overlap leaves x0 >= x1 or y0 >= y1,
    // and the loops then do nothing.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + image.width), y1 = std::min(height_, y + image.height);
    if (hasClip_) {
        x0 = std::max(x0, clip_[0]);
        y0 = std::max(y0, clip_[1]);
        x1 = std::min(x1, clip_[2]);
        y1 = std::min(y1, clip_[3]);
    }
    auto* base = reinterpret_cast<std::uint8_t*>(target_);
    for (int row = y0; row < y1; ++row) {
        auto* dst = reinterpret_cast<u32*>(base + static_cast<ptrdiff_t>(row) * stride_ * 4);
        // Shifted back by x so that target columns index the source directly: with x = 10, col 12
        // reads image column 2.
        const std::uint32_t* src = image.pixels + static_cast<size_t>(row - y) * static_cast<size_t>(image.stride) - x;
        for (int col = x0; col < x1; ++col)
            if (src[col] >> 24) dst[col] = BlendOver(src[col], dst[col], color.r, color.g, color.b, color.a);
    }
}

void ReferenceRaster::Draw(const RasterQuad& quad) {
    if (quad.barrier) return;
    const Vector2* c = quad.corners;
    const Rect& uv = quad.uv;
    const Color32 color = quad.color;
    const SliceMap* slice = quad.sliced ? &quad.slice : nullptr;
    const RasterImage* image = quad.imaged ? &quad.image : nullptr;
    // Set anew for each quad, since BlitExact reads these members and an earlier quad's clip must
    // not linger.
    hasClip_ = quad.clipped;
    std::copy(quad.clip, quad.clip + 4, clip_);
    const float H = static_cast<float>(height_);
    // Corners have y pointing up while target rows run down, so y is flipped: at height 720, y =
    // 100 becomes row 620. Corner 2 is not read; the quad is taken as the parallelogram spanned by
    // ex and ey.
    Vector2 p0{c[0].x, H - c[0].y};
    const Vector2 ex{c[1].x - c[0].x, -(c[1].y - c[0].y)};
    const Vector2 ey{c[3].x - c[0].x, -(c[3].y - c[0].y)};
    // An unturned image at its own size lands on whole pixels, so text stays crisp.
    if (image && std::fabs(ex.y) < 1e-3f && std::fabs(ey.x) < 1e-3f && uv == Rect(0, 0, 1, 1) &&
        std::fabs(ex.x - static_cast<float>(image->width)) < 0.05f && std::fabs(-ey.y - static_cast<float>(image->height)) < 0.05f) {
        // p0 is the bottom-left corner and ey points up the screen, so their sum is the top-left
        // corner BlitExact expects.
        BlitExact(*image, static_cast<int>(std::round(p0.x)), static_cast<int>(std::round(p0.y + ey.y)), color);
        return;
    }
    const float det = ex.x * ey.y - ex.y * ey.x;
    // A quad with no area covers nothing, and its det would be a zero divisor below.
    if (std::fabs(det) < 1e-6f) return;
    // Pixel to (s, t) across the quad: s along its bottom edge, t up its left edge.
    const float ia = ey.y / det, ib = -ey.x / det, ic = -ex.y / det, id = ex.x / det;
    float minX = std::min({p0.x, p0.x + ex.x, p0.x + ey.x, p0.x + ex.x + ey.x});
    float maxX = std::max({p0.x, p0.x + ex.x, p0.x + ey.x, p0.x + ex.x + ey.x});
    float minY = std::min({p0.y, p0.y + ex.y, p0.y + ey.y, p0.y + ex.y + ey.y});
    float maxY = std::max({p0.y, p0.y + ex.y, p0.y + ey.y, p0.y + ex.y + ey.y});
    int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(width_, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(height_, static_cast<int>(std::ceil(maxY)));
    if (hasClip_) {
        x0 = std::max(x0, clip_[0]);
        y0 = std::max(y0, clip_[1]);
        x1 = std::min(x1, clip_[2]);
        y1 = std::min(y1, clip_[3]);
    }
    if (x0 >= x1 || y0 >= y1) return;
    // Texels per pixel pick the copy of the atlas nearest in size; it is then sampled smoothly.
    const float exLen = std::sqrt(ex.x * ex.x + ex.y * ex.y), eyLen = std::sqrt(ey.x * ey.x + ey.y * ey.y);
    float fu = 1.0f, fv = 1.0f;  // the part of the image the quad's scale applies to
    float fs = 1.0f, ft = 1.0f;
    // A sliced quad stretches its middle, so its scale is judged by the first border piece, the
    // share ux0 of the image over the share sx0 of the quad.
    if (slice && slice->sx0 > 0.0f && slice->sy0 > 0.0f) {
        fu = slice->ux0; fv = slice->vy0;
        fs = slice->sx0; ft = slice->sy0;
    }
    // The smaller ratio of the two axes wins, which favours the more detailed copy when a quad is
    // squeezed one way only.
    const float texelsPerPixel = std::min(std::fabs(uv.width) * static_cast<float>(this->mip(0).width) * fu / std::max(exLen * fs, 1e-3f),
                                          std::fabs(uv.height) * static_cast<float>(this->mip(0).height) * fv / std::max(eyLen * ft, 1e-3f));
    // 256 texels over 100 pixels is 2.56, so copy 1 is used. The level matters only to atlas
    // quads; a quad with its own image samples that image.
    const int level = texelsPerPixel >= 4.0f ? 2 : texelsPerPixel >= 2.0f ? 1 : 0;
    const Mip& mip = this->mip(std::min(level, kMipLevels - 1));
    const RasterImage atlasImage{mip.pixels, mip.width, mip.height, mip.width};
    const RasterImage& src = image ? *image : atlasImage;
    const u32* texBase = src.pixels;
    const int aw = src.width, ah = src.height, stride = src.stride;
    const float u0 = uv.x * aw, du = uv.width * aw;
    // t runs up from the bottom edge while image rows run down, hence the start at the bottom and
    // the negative step.
    const float vBottom = (uv.y + uv.height) * ah, dv = -uv.height * ah;
    const u32 cr = color.r, cg = color.g, cb = color.b, ca = color.a;
    auto* base = reinterpret_cast<std::uint8_t*>(target_);
    const int pitch = stride_ * 4;
    for (int y = y0; y < y1; ++y) {
        // Pixels are tested at their centres, hence the half.
        const float qy = static_cast<float>(y) + 0.5f - p0.y;
        // s and t are linear along the row; keep only the part of the row where both are in 0..1.
        const float sx = ia, tx = ic;
        const float s0 = ia * (static_cast<float>(x0) + 0.5f - p0.x) + ib * qy;
        const float t0 = ic * (static_cast<float>(x0) + 0.5f - p0.x) + id * qy;
        float lo = 0.0f, hi = static_cast<float>(x1 - x0);
        // Narrows lo..hi, counted in columns from x0, to where v0 + dv0 * k lies in 0..1. A value
        // constant along the row either leaves the range alone or empties it, as hi = -1 is below
        // any lo.
        auto limit = [&](float v0, float dv0) {
            if (std::fabs(dv0) < 1e-9f) {
                if (v0 < 0.0f || v0 >= 1.0f) hi = -1.0f;
                return;
            }
            float a = (0.0f - v0) / dv0, b = (1.0f - v0) / dv0;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        };
        limit(s0, sx);
        limit(t0, tx);
        if (hi < lo) continue;
        // Half open, so a pixel on an edge two quads share is drawn once.
        int xa = x0 + static_cast<int>(std::ceil(lo)), xb = x0 + static_cast<int>(std::ceil(hi)) - 1;
        // With lo = 2.3 and hi = 7, offsets 3 to 6 are drawn; a neighbour whose range starts at 7
        // takes the next pixel.
        xb = std::min(xb, x1 - 1);
        auto* row = reinterpret_cast<u32*>(base + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = xa; x <= xb; ++x) {
            const float k = static_cast<float>(x - x0);
            // Rounding can push the end pixels slightly outside 0..1, so they are clamped.
            float s = Mathf::Clamp01(s0 + sx * k), t = Mathf::Clamp01(t0 + tx * k);
            if (slice) {
                s = Slice(s, slice->sx0, slice->sx1, slice->ux0, slice->ux1);
                t = Slice(t, slice->sy0, slice->sy1, slice->vy0, slice->vy1);
            }
            u32 texel;
            {
                // Texel centres sit at halves: a position of 3.5 gives fx = 3, which is texel 3
                // with no share of texel 4.
                const float fx = u0 + s * du - 0.5f, fy = vBottom + t * dv - 0.5f;
                const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                const u32 wx = static_cast<u32>((fx - static_cast<float>(ix)) * 256.0f);
                const u32 wy = static_cast<u32>((fy - static_cast<float>(iy)) * 256.0f);
                u32 p00, p10, p01, p11;
                if (ix >= 0 && iy >= 0 && ix + 1 < aw && iy + 1 < ah) {
                    const u32* q = texBase + static_cast<size_t>(iy) * static_cast<size_t>(stride) + static_cast<size_t>(ix);
                    p00 = q[0];
                    p10 = q[1];
                    p01 = q[stride];
                    p11 = q[stride + 1];
                } else {
                    // Near the border, neighbours outside the image repeat its edge texels instead
                    // of reading beyond it.
                    auto at = [&](int xx, int yy) {
                        xx = std::clamp(xx, 0, aw - 1);
                        yy = std::clamp(yy, 0, ah - 1);
                        return texBase[static_cast<size_t>(yy) * static_cast<size_t>(stride) + static_cast<size_t>(xx)];
                    };
                    p00 = at(ix, iy);
                    p10 = at(ix + 1, iy);
                    p01 = at(ix, iy + 1);
                    p11 = at(ix + 1, iy + 1);
                }
                // Two channels per multiply: red with blue, alpha with green.
                auto lerp2 = [](u32 a, u32 b, u32 w) {
                    // Each channel has 16 bits to work in, and the weights add up to 256, so the
                    // largest sum, 255 * 256 = 65280, cannot carry into the other channel.
                    return (((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
                };
                auto lerpPx = [&](u32 a, u32 b, u32 w) {
                    return lerp2(a, b, w) | (lerp2(a >> 8, b >> 8, w) << 8);
                };
                if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;  // clear padding around the shape
                texel = lerpPx(lerpPx(p00, p10, wx), lerpPx(p01, p11, wx), wy);
            }
            // The same arithmetic as BlendOver, written out; change both together or the two paths
            // will blend differently.
            const u32 a = ((texel >> 24) * ca + 127) / 255;
            if (a == 0) continue;
            const u32 r = (((texel >> 16) & 0xff) * cr + 127) / 255;
            const u32 g = (((texel >> 8) & 0xff) * cg + 127) / 255;
            const u32 b = ((texel & 0xff) * cb + 127) / 255;
            const u32 d = row[x];
            const u32 na = 255 - a;
            const u32 orr = (r * a + ((d >> 16) & 0xff) * na + 127) / 255;
            const u32 og = (g * a + ((d >> 8) & 0xff) * na + 127) / 255;
            const u32 ob = (b * a + (d & 0xff) * na + 127) / 255;
            const u32 oa = a + (((d >> 24) & 0xff) * na + 127) / 255;
            row[x] = (oa << 24) | (orr << 16) | (og << 8) | ob;
        }
    }
}
}  // namespace fs::bench
