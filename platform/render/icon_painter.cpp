/*
 * Rasterises sprite layers on the CPU into an RGBA picture, then wraps it as an SDL surface or
 * writes it as a PNG. Each output pixel is sampled on a small grid; every sample is turned back
 * into the layer's box, mapped to a sprite pixel and read from the atlas. Layers blend in list
 * order, later ones on top, in a premultiplied float buffer that becomes straight-alpha bytes at
 * the end. Saving builds on the surface, which builds on the painted bytes.
 */
#include "platform/render/icon_painter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/render/png_encoder.hpp"

namespace fs {

namespace {
struct Texel {
    float r, g, b, a;  // straight alpha
};

// The atlas at a point given in atlas pixels, bilinear.
Texel SampleAtlas(float x, float y) {
    const auto& px = Sprites::AtlasPixels();
    const int w = Sprites::atlasWidth(), h = Sprites::atlasHeight();
    // Pixel centres lie at half coordinates, so the shift makes x = 10.5 read column 10 alone,
    // while x = 11 mixes columns 10 and 11 equally.
    x -= 0.5f;
    y -= 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Texel sum{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Past the atlas edge the outermost pixel repeats, which keeps the index inside the
            // buffer.
            const int xi = std::clamp(x0 + i, 0, w - 1), yi = std::clamp(y0 + j, 0, h - 1);
            const float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const std::uint8_t* p = &px[(static_cast<size_t>(yi) * w + static_cast<size_t>(xi)) * 4];
            const float a = p[3] / 255.0f;
            // Weighted by alpha, so transparent neighbours do not darken the edge.
            sum.r += p[0] / 255.0f * a * wgt;
            sum.g += p[1] / 255.0f * a * wgt;
            sum.b += p[2] / 255.0f * a * wgt;
            sum.a += a * wgt;
        }
    // Undoes the alpha weighting to return straight colour. With no alpha at all the sum stays
    // zero and the division is skipped.
    if (sum.a > 0) {
        sum.r /= sum.a;
        sum.g /= sum.a;
        sum.b /= sum.a;
    }
    return sum;
}

// One axis of a sliced sprite: a point `at` of a box `length` long to the sprite's pixel along it.
float SliceAxis(float at, float length, float spriteLength, float border, float k) {
    if (border <= 0) return at / length * spriteLength;
    // Capped at half the length so that the two ends cannot overlap in a short box.
    const float edge = std::min(border * k, length * 0.5f);
    if (at < edge) return at / k;
    if (at > length - edge) return spriteLength - (length - at) / k;
    const float middle = length - 2 * edge;
    // When the edges meet there is no middle to divide by, so the sprite's own middle is used.
    return border + (middle > 0 ? (at - edge) / middle : 0.5f) * (spriteLength - 2 * border);
}
}  // namespace

std::vector<std::uint8_t> PaintIcon(const std::vector<IconLayer>& layers, int size) {
    size = std::max(1, size);
    // Premultiplied colour lets the blend below treat colour and alpha with the same formula.
    std::vector<float> acc(static_cast<size_t>(size) * size * 4, 0.0f);  // premultiplied
    const float n = static_cast<float>(size);
    constexpr int kSub = 3;  // samples per pixel edge: smooth edges at the smallest sizes
    for (const IconLayer& layer : layers) {
        const Sprite* s = Sprites::Get(layer.shape);
        if (!s) continue;
        const float bw = layer.box.width * n, bh = layer.box.height * n;
        // An empty box covers nothing, and its size is a divisor further down.
        if (bw <= 0 || bh <= 0) continue;
        const Vector2 centre{(layer.box.x + layer.box.width * 0.5f) * n, (layer.box.y + layer.box.height * 0.5f) * n};
        const float rad = layer.rotation * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
        // One scale for both axes, the smaller of the two, keeps sliced corners round however the
        // box is stretched.
        const float k = std::min(bw / static_cast<float>(s->width), bh / static_cast<float>(s->height));
        const bool sliced = s->border > 0;
        const float ax = s->uv.x * static_cast<float>(Sprites::atlasWidth()), ay = s->uv.y * static_cast<float>(Sprites::atlasHeight());
        // Only the pixels the turned box can reach, with a pixel to spare: any other gets nothing
        // from this layer.
        const float ex = std::abs(cs) * bw * 0.5f + std::abs(sn) * bh * 0.5f, ey = std::abs(sn) * bw * 0.5f + std::abs(cs) * bh * 0.5f;
        // Clamping both ends to the picture leaves an empty range for a box wholly outside it, so
        // the loops do not run.
        const auto first = [&](float at) { return std::clamp(static_cast<int>(std::floor(at)) - 1, 0, size); };
        const auto last = [&](float at) { return std::clamp(static_cast<int>(std::ceil(at)) + 1, 0, size); };
        // Rows count from the top while the box's y goes up, hence n - centre.y for the vertical
        // range.
        const int x0 = first(centre.x - ex - 1), x1 = last(centre.x + ex), y0 = first(n - centre.y - ey - 1), y1 = last(n - centre.y + ey);
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        // The picture's point, y up, relative to the box's centre, turned back.
                        const float x = static_cast<float>(px) + (sx + 0.5f) / kSub - centre.x;
                        const float y = (n - static_cast<float>(py) - (sy + 0.5f) / kSub) - centre.y;
                        // This is the rotation by the negative angle, followed by a shift that
                        // puts the box's lower-left corner at 0, 0.
                        const float lx = cs * x + sn * y + bw * 0.5f, ly = -sn * x + cs * y + bh * 0.5f;
                        // A miss adds nothing but still counts in the divisor, which is what
                        // softens the edges: 3 hits out of 9 on an opaque sprite give an alpha of
                        // one third.
                        if (lx < 0 || ly < 0 || lx > bw || ly > bh) continue;
                        const float u = sliced ? SliceAxis(lx, bw, static_cast<float>(s->width), s->border, k) : lx / bw * s->width;
                        // Atlas rows go down; the box's y goes up.
                        const float v = sliced ? SliceAxis(bh - ly, bh, static_cast<float>(s->height), s->border, k)
                                               : (bh - ly) / bh * s->height;
                        const Texel t = SampleAtlas(ax + u, ay + v);
                        const float ta = t.a * layer.color.a;
                        r += t.r * layer.color.r * ta;
                        g += t.g * layer.color.g * ta;
                        b += t.b * layer.color.b * ta;
                        a += ta;
                    }
                constexpr float kInv = 1.0f / (kSub * kSub);
                r *= kInv, g *= kInv, b *= kInv, a *= kInv;
                if (a <= 0) continue;
                float* d = &acc[(static_cast<size_t>(py) * size + static_cast<size_t>(px)) * 4];
                // Source-over blending: the layers beneath show through by 1 - a. The colour in r
                // is already multiplied by alpha, so it is added as it is.
                d[0] = r + d[0] * (1 - a);
                d[1] = g + d[1] * (1 - a);
                d[2] = b + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
    }
    std::vector<std::uint8_t> out(acc.size());
    for (size_t i = 0; i < acc.size(); i += 4) {
        // Back to straight alpha for the output; an untouched pixel becomes transparent black
        // instead of dividing by zero.
        const float a = std::clamp(acc[i + 3], 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c) out[i + c] = Color32::ToByte(a > 0 ? acc[i + c] / a : 0.0f);
        out[i + 3] = Color32::ToByte(a);
    }
    return out;
}

SDL_Surface* IconSurface(const std::vector<IconLayer>& layers, int size) {
    const auto rgba = PaintIcon(layers, size);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Copied row by row because SDL may pad its rows, making pitch larger than size * 4.
    for (int y = 0; y < size; ++y)
        std::copy_n(&rgba[static_cast<size_t>(y) * size * 4], static_cast<size_t>(size) * 4, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    return s;
}

bool SaveIconPng(const std::vector<IconLayer>& layers, int size, const std::string& path, std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The result is judged by ec, since create_directories also returns false when the folder
    // already exists. A bare file name has no parent and skips this.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = path + ": cannot make its folder (" + ec.message() + ")";
        return false;
    }
    SDL_Surface* s = IconSurface(layers, size);
    if (!s) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    std::string why;
    const bool written = WritePng(s, SDL_RWFromFile(path.c_str(), "wb"), why);
    // Freed before the result is looked at, so success and failure both release the surface.
    SDL_FreeSurface(s);
    if (!written) {
        error = path + ": cannot be written (" + why + ")";
        return false;
    }
    return true;
}

}  // namespace fs
