#include "platform/render/software_raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fs {

namespace {

using u32 = std::uint32_t;

// x / 255 rounded down, exact for 0 <= x < 65535 (every product of two bytes plus 127).
inline u32 Div255(u32 x) { return (x + 1 + (x >> 8)) >> 8; }
// The same on the two 16-bit halves of a word at once.
inline u32 Div255x2(u32 x) { return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; }

// A source colour already tinted and weighed by its alpha, to lay over destination pixels: red with
// blue and alpha with green, two channels a word, as Div255x2 takes them.
struct Source {
    u32 rb = 0;  // r·a, b·a plus rounding
    u32 ag = 0;  // a·255, g·a plus rounding
    u32 inverse = 0;
};

inline Source Weigh(u32 a, u32 r, u32 g, u32 b) {
    return {((r * a) << 16 | (b * a)) + 0x007f007fu, ((a * 255) << 16 | (g * a)) + 0x007f007fu, 255 - a};
}

// out = (src·a + dst·(255 − a)) / 255 on every channel; alpha becomes a + dst_alpha·(255 − a) / 255.
inline u32 Over(const Source& s, u32 d) {
    const u32 rb = Div255x2((d & 0x00ff00ffu) * s.inverse + s.rb);
    const u32 ag = Div255x2(((d >> 8) & 0x00ff00ffu) * s.inverse + s.ag);
    return (ag << 8) | rb;
}

// A texel tinted by the quad's colour and laid over a destination pixel (straight alpha).
inline u32 TintOver(u32 texel, u32 d, Color32 c) {
    const u32 a = Div255((texel >> 24) * c.a + 127);
    if (a == 0) return d;
    const u32 r = Div255(((texel >> 16) & 0xff) * c.r + 127);
    const u32 g = Div255(((texel >> 8) & 0xff) * c.g + 127);
    const u32 b = Div255((texel & 0xff) * c.b + 127);
    if (a == 255) return 0xff000000u | (r << 16) | (g << 8) | b;
    return Over(Weigh(a, r, g, b), d);
}

// Two channels per multiply: red with blue, alpha with green.
inline u32 Lerp2(u32 a, u32 b, u32 w) { return (((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu; }
inline u32 LerpPx(u32 a, u32 b, u32 w) { return Lerp2(a, b, w) | (Lerp2(a >> 8, b >> 8, w) << 8); }

// Where a fraction across a sliced quad lands across its image.
inline float Slice(float f, float s0, float s1, float u0, float u1) {
    if (f < s0) return s0 > 0.0f ? f / s0 * u0 : u0;
    if (f > s1) return s1 < 1.0f ? 1.0f - (1.0f - f) / (1.0f - s1) * (1.0f - u1) : u1;
    return s1 > s0 ? u0 + (f - s0) / (s1 - s0) * (u1 - u0) : u0;
}

inline long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The steps k in [0, n) for which lo <= v0 + d·k < hi, as [ka, kb) (empty when ka >= kb).
void StepsWithin(long long v0, long long d, long long lo, long long hi, int n, int& ka, int& kb) {
    long long a = 0, b = n;
    if (d == 0) {
        if (v0 < lo || v0 >= hi) b = 0;
    } else if (d > 0) {
        a = std::max(a, -FloorDiv(v0 - lo, d));   // ceil((lo − v0) / d)
        b = std::min(b, -FloorDiv(v0 - hi, d));   // ceil((hi − v0) / d)
    } else {
        a = std::max(a, FloorDiv(v0 - hi, -d) + 1);
        b = std::min(b, FloorDiv(v0 - lo, -d) + 1);
    }
    ka = static_cast<int>(std::clamp<long long>(a, 0, n));
    kb = static_cast<int>(std::clamp<long long>(b, 0, n));
}

constexpr float kFixed = 65536.0f;

// The full filter, for samples whose texels differ in colour (icons, shaded shapes); kept out of
// line so that the common one-colour path keeps its registers.
[[gnu::noinline]] u32 FilterTintOver(u32 p00, u32 p10, u32 p01, u32 p11, u32 wx, u32 wy, u32 d, Color32 color) {
    return TintOver(LerpPx(LerpPx(p00, p10, wx), LerpPx(p01, p11, wx), wy), d, color);
}

}  // namespace

bool RasterQuad::operator==(const RasterQuad& o) const {
    if (barrier || o.barrier || imaged != o.imaged) return false;
    if (imaged && (image.pixels != o.image.pixels || image.width != o.image.width || image.height != o.image.height ||
                   image.stride != o.image.stride))
        return false;
    for (int i = 0; i < 4; ++i)
        if (corners[i].x != o.corners[i].x || corners[i].y != o.corners[i].y) return false;
    if (!(uv == o.uv) || !(color == o.color) || sliced != o.sliced || clipped != o.clipped) return false;
    if (sliced && std::memcmp(&slice, &o.slice, sizeof slice) != 0) return false;
    return !clipped || std::equal(std::begin(clip), std::end(clip), std::begin(o.clip));
}

SoftwareRaster::SoftwareRaster() {
    last_.reserve(4096);
    frame_.reserve(4096);
    occluders_.reserve(256);
}

SoftwareRaster::~SoftwareRaster() = default;

// ---- the atlas ----------------------------------------------------------------------------------

void SoftwareRaster::SetAtlas(const std::vector<std::uint32_t>& pixels, int width, int height, const std::vector<Rect>& sprites) {
    mipPixels_[0] = pixels;
    mips_[0] = {width, height, mipPixels_[0].data()};
    BuildMips();
    FindSolids(sprites);
    snapshotAt_ = -1;
    lastValid_ = false;
}

// Each smaller copy averages 2×2 texels, weighed by alpha so that clear texels never darken edges.
void SoftwareRaster::BuildMips() {
    for (int level = 1; level < kMipLevels; ++level) {
        const Mip& src = mips_[level - 1];
        const int w = src.width / 2, h = src.height / 2;
        std::vector<std::uint32_t>& out = mipPixels_[level];
        out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0x00ffffffu);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                u32 a = 0, r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    u32 p = src.pixels[static_cast<size_t>(y * 2 + k / 2) * static_cast<size_t>(src.width) + static_cast<size_t>(x * 2 + k % 2)];
                    u32 pa = p >> 24;
                    a += pa;
                    r += ((p >> 16) & 0xff) * pa;
                    g += ((p >> 8) & 0xff) * pa;
                    b += (p & 0xff) * pa;
                }
                if (a == 0) continue;  // stays clear white, so blended edges never darken
                out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            }
        }
        mips_[level] = {w, h, out.data()};
    }
}

// The middle of each shape where every texel is the same colour: grown from the centre texel one
// row or column at a time while the new edge matches. Sampling inside it needs no filtering.
void SoftwareRaster::FindSolids(const std::vector<Rect>& sprites) {
    for (int level = 0; level < kMipLevels; ++level) {
        const Mip& m = mips_[level];
        std::vector<Solid>& out = solids_[level];
        out.clear();
        auto at = [&](int x, int y) { return m.pixels[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)]; };
        for (const Rect& uv : sprites) {
            Solid s{};
            s.x0 = std::clamp(static_cast<int>(std::floor(uv.x * m.width)), 0, m.width - 1);
            s.y0 = std::clamp(static_cast<int>(std::floor(uv.y * m.height)), 0, m.height - 1);
            s.x1 = std::clamp(static_cast<int>(std::ceil(uv.xMax() * m.width)) - 1, s.x0, m.width - 1);
            s.y1 = std::clamp(static_cast<int>(std::ceil(uv.yMax() * m.height)) - 1, s.y0, m.height - 1);
            const int cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
            s.pixel = at(cx, cy);
            s.cx0 = s.cx1 = cx;
            s.cy0 = s.cy1 = cy;
            if ((s.pixel >> 24) == 0) {
                s.cx1 = s.cx0 - 1;
                out.push_back(s);
                continue;
            }
            auto columnMatches = [&](int x) {
                for (int y = s.cy0; y <= s.cy1; ++y)
                    if (at(x, y) != s.pixel) return false;
                return true;
            };
            auto rowMatches = [&](int y) {
                for (int x = s.cx0; x <= s.cx1; ++x)
                    if (at(x, y) != s.pixel) return false;
                return true;
            };
            for (bool grew = true; grew;) {
                grew = false;
                if (s.cx0 > s.x0 && columnMatches(s.cx0 - 1)) --s.cx0, grew = true;
                if (s.cx1 < s.x1 && columnMatches(s.cx1 + 1)) ++s.cx1, grew = true;
                if (s.cy0 > s.y0 && rowMatches(s.cy0 - 1)) --s.cy0, grew = true;
                if (s.cy1 < s.y1 && rowMatches(s.cy1 + 1)) ++s.cy1, grew = true;
            }
            out.push_back(s);
        }
    }
}

const SoftwareRaster::Solid* SoftwareRaster::SolidAt(int level, float u, float v) const {
    const Mip& m = mips_[level];
    const float x = u * static_cast<float>(m.width), y = v * static_cast<float>(m.height);
    for (const Solid& s : solids_[level])
        if (x >= static_cast<float>(s.x0) && x <= static_cast<float>(s.x1 + 1) && y >= static_cast<float>(s.y0) &&
            y <= static_cast<float>(s.y1 + 1))
            return s.cx1 >= s.cx0 ? &s : nullptr;
    return nullptr;
}

// ---- the picture and the frame ------------------------------------------------------------------

void SoftwareRaster::SetTarget(std::uint32_t* pixels, int width, int height, int stride) {
    if (pixels == target_ && width == width_ && height == height_ && stride == stride_) return;
    target_ = pixels;
    width_ = width;
    height_ = height;
    stride_ = stride;
    snapshotAt_ = -1;
    lastValid_ = false;
}

void SoftwareRaster::SetClip(const int* clip) {
    clipped_ = clip != nullptr;
    if (clip) std::copy(clip, clip + 4, clip_);
}

void SoftwareRaster::BeginFrame(std::uint32_t clearPixel) {
    frame_.clear();
    clear_ = clearPixel;
    reused_ = 0;
    repeating_ = cacheOn_ && lastValid_ && clearPixel == lastClear_;
    // The snapshot is of the last frame's picture; a frame that differs from the start shares none of it.
    if (!repeating_) snapshotAt_ = -1;
    holding_ = repeating_ && snapshotAt_ >= 0 && snapshotClear_ == clearPixel;
    drawn_ = 0;
    clearing_ = !holding_;
}

void SoftwareRaster::Quad(const Vector2 corners[4], const Rect& uv, Color32 color, const SliceMap* slice, const RasterImage* image) {
    if (!target_) return;
    RasterQuad q;
    std::copy(corners, corners + 4, q.corners);
    q.uv = uv;
    q.color = color;
    q.sliced = slice != nullptr;
    if (slice) q.slice = *slice;
    q.clipped = clipped_;
    if (clipped_) std::copy(clip_, clip_ + 4, q.clip);
    if (image) {
        q.imaged = true;
        q.image = *image;
    }
    const size_t i = frame_.size();
    frame_.push_back(q);
    if (holding_ && static_cast<long>(i) == snapshotAt_) Catch(i);
    if (repeating_ && !(i < last_.size() && q == last_[i])) {
        // The first difference from the last frame: what came before it is the background.
        repeating_ = false;
        if (holding_) Catch(i);
        else DrawPending(i);
        KeepBackground(i);
    }
}

void SoftwareRaster::Settle() {
    if (!target_) return;
    RasterQuad q;
    q.barrier = true;
    const size_t i = frame_.size();
    frame_.push_back(q);
    if (holding_) Catch(i);
    else DrawPending(i);
    if (repeating_) {
        repeating_ = false;
        KeepBackground(i);
    }
    drawn_ = i + 1;
}

void SoftwareRaster::EndFrame() {
    if (!target_) return;
    const size_t n = frame_.size();
    if (holding_) Catch(n);
    else DrawPending(n);
    if (repeating_) KeepBackground(n);
    std::swap(last_, frame_);
    frame_.clear();
    lastClear_ = clear_;
    lastValid_ = true;
    reusedLast_ = reused_;
}

void SoftwareRaster::Catch(size_t upTo) {
    holding_ = false;
    if (static_cast<long>(upTo) == snapshotAt_) {
        for (int y = 0; y < height_; ++y)
            std::memcpy(target_ + static_cast<ptrdiff_t>(y) * stride_, snapshot_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_),
                        static_cast<size_t>(width_) * 4);
        reused_ = static_cast<int>(upTo);
        drawn_ = upTo;
        return;
    }
    clearing_ = true;
    drawn_ = 0;
    DrawPending(upTo);
}

void SoftwareRaster::DrawPending(size_t end) {
    occluders_.clear();
    Occluder o{};
    for (size_t k = drawn_; k < end; ++k)
        if (FindOccluder(frame_[k], o)) {
            o.index = k;
            occluders_.push_back(o);
        }
    const Occluder* next = occluders_.data();
    const Occluder* last = next + occluders_.size();
    if (clearing_) {
        clearing_ = false;
        Clear(next, last);
    }
    for (size_t k = drawn_; k < end; ++k) {
        while (next != last && next->index <= k) ++next;
        covering_ = next;
        coveringEnd_ = last;
        Draw(frame_[k]);
    }
    covering_ = coveringEnd_ = nullptr;
    drawn_ = end;
}

// An unturned quad whose middle is one opaque colour covers everything drawn before it there. The
// rectangle found lies a pixel inside where its middle's fill lands, so rounding never matters.
bool SoftwareRaster::FindOccluder(const RasterQuad& q, Occluder& out) const {
    if (q.imaged || q.barrier || q.sliced || q.color.a != 255) return false;
    const Vector2* c = q.corners;
    if (c[0].y != c[1].y || c[2].y != c[3].y || c[0].x != c[3].x || c[1].x != c[2].x || c[1].x <= c[0].x || c[3].y <= c[0].y)
        return false;
    const int level = LevelFor(q);
    const Solid* solid = SolidAt(level, q.uv.x + q.uv.width * 0.5f, q.uv.y + q.uv.height * 0.5f);
    if (!solid || (solid->pixel >> 24) != 255) return false;
    const Mip& m = mips_[level];
    // Pixel centres map to texel coordinates linearly along each axis; keep those inside the middle.
    auto range = [](float p0, float length, float u0, float du, int c0, int c1, int& lo, int& hi) {
        // texel = u0 + s·du − 0.5 with s = (pixel + 0.5 − p0) / length, wanted in [c0, c1 − 1] + [0, 1).
        float sa = (static_cast<float>(c0) + 0.5f - u0) / du, sb = (static_cast<float>(c1) + 0.5f - u0) / du;
        if (du == 0.0f) {
            const bool in = u0 - 0.5f >= static_cast<float>(c0) && u0 - 0.5f < static_cast<float>(c1);
            sa = in ? 0.0f : 2.0f;
            sb = in ? 1.0f : 2.0f;
        }
        if (sa > sb) std::swap(sa, sb);
        sa = std::max(sa, 0.0f);
        sb = std::min(sb, 1.0f);
        lo = static_cast<int>(std::ceil(p0 + sa * length - 0.5f)) + 1;
        hi = static_cast<int>(std::floor(p0 + sb * length - 0.5f)) - 1;  // inclusive
    };
    const float w = static_cast<float>(m.width), h = static_cast<float>(m.height);
    int x0, x1, r0, r1;
    range(c[0].x, c[1].x - c[0].x, q.uv.x * w, q.uv.width * w, solid->cx0, solid->cx1, x0, x1);
    // Rows run down the picture while t runs up the quad: row = H − y, texel = vBottom − t·height.
    const float top = static_cast<float>(height_) - c[3].y;
    range(top, c[3].y - c[0].y, q.uv.y * h, q.uv.height * h, solid->cy0, solid->cy1, r0, r1);
    int b[4] = {std::max(x0, 0), std::max(r0, 0), std::min(x1 + 1, width_), std::min(r1 + 1, height_)};
    if (q.clipped) {
        b[0] = std::max(b[0], q.clip[0]);
        b[1] = std::max(b[1], q.clip[1]);
        b[2] = std::min(b[2], q.clip[2]);
        b[3] = std::min(b[3], q.clip[3]);
    }
    if (b[2] - b[0] < 16 || b[3] - b[1] < 16) return false;  // too small to be worth the checks
    out.x0 = b[0], out.y0 = b[1], out.x1 = b[2], out.y1 = b[3];
    return true;
}

// This frame repeats the last one up to quad `at`: the picture there is what the next frame may
// copy back. A snapshot further on than that is of quads this frame no longer has.
void SoftwareRaster::KeepBackground(size_t at) {
    if (static_cast<long>(at) == snapshotAt_) return;
    // A background of a few plain fills is drawn faster than the copy comes back.
    bool plain = at <= 4;
    Occluder o{};
    for (size_t k = 0; plain && k < at; ++k) plain = FindOccluder(frame_[k], o);
    if (plain) snapshotAt_ = -1;
    else TakeSnapshot(at);
}

void SoftwareRaster::TakeSnapshot(size_t at) {
    snapshot_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(snapshot_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_), target_ + static_cast<ptrdiff_t>(y) * stride_,
                    static_cast<size_t>(width_) * 4);
    snapshotAt_ = static_cast<long>(at);
    snapshotClear_ = clear_;
}

// The clear, but for what the quads' opaque fills cover anyway.
void SoftwareRaster::Clear(const Occluder* from, const Occluder* to) {
    for (int y = 0; y < height_; ++y) {
        int a = 0, b = width_;
        for (const Occluder* o = from; o != to && a < b; ++o) {
            if (y < o->y0 || y >= o->y1) continue;
            if (o->x0 <= a && o->x1 > a) a = o->x1;
            if (a < b && o->x1 >= b && o->x0 < b) b = o->x0;
        }
        if (a < b) std::fill(target_ + static_cast<ptrdiff_t>(y) * stride_ + a, target_ + static_cast<ptrdiff_t>(y) * stride_ + b, clear_);
    }
}

// ---- one quad -----------------------------------------------------------------------------------

// Texels per pixel pick the copy of the atlas nearest in size; it is then sampled smoothly.
int SoftwareRaster::LevelFor(const RasterQuad& q) const {
    const Vector2* c = q.corners;
    const Vector2 ex{c[1].x - c[0].x, c[1].y - c[0].y}, ey{c[3].x - c[0].x, c[3].y - c[0].y};
    const float exLen = std::sqrt(ex.x * ex.x + ex.y * ex.y), eyLen = std::sqrt(ey.x * ey.x + ey.y * ey.y);
    float fu = 1.0f, fv = 1.0f;  // the part of the image the quad's scale applies to
    float fs = 1.0f, ft = 1.0f;
    if (q.sliced && q.slice.sx0 > 0.0f && q.slice.sy0 > 0.0f) {
        fu = q.slice.ux0, fv = q.slice.vy0;
        fs = q.slice.sx0, ft = q.slice.sy0;
    }
    const float texelsPerPixel = std::min(std::fabs(q.uv.width) * static_cast<float>(mips_[0].width) * fu / std::max(exLen * fs, 1e-3f),
                                          std::fabs(q.uv.height) * static_cast<float>(mips_[0].height) * fv / std::max(eyLen * ft, 1e-3f));
    return texelsPerPixel >= 4.0f ? 2 : texelsPerPixel >= 2.0f ? 1 : 0;
}

void SoftwareRaster::SampleRun(u32* out, int n, long long x, long long y, long long dx, long long dy, const Sampler& s) {
    const u32* const texels = s.texels;
    const int aw = s.width, ah = s.height, stride = s.stride;
    const u32 maskRgb = s.maskRgb;
    const Tinted* const table = s.table;
    const Color32 color = s.color;
    // Magnified sprites sample the same four texels for several pixels in a row: fetch them once.
    int lastX = -0x7fffffff, lastY = -0x7fffffff;
    u32 p00 = 0, p10 = 0, p01 = 0, p11 = 0;
    bool clear = true, oneColour = false;
    int a00 = 0, a01 = 0, across0 = 0, across1 = 0;  // the cell's alphas: left ones and the steps to the right
    for (int k = 0; k < n; ++k, x += dx, y += dy) {
        const int ix = static_cast<int>(x >> 16), iy = static_cast<int>(y >> 16);
        if (ix != lastX || iy != lastY) {
            lastX = ix;
            lastY = iy;
            if (ix >= 0 && iy >= 0 && ix + 1 < aw && iy + 1 < ah) {
                const u32* t = texels + static_cast<ptrdiff_t>(iy) * stride + ix;
                p00 = t[0];
                p10 = t[1];
                p01 = t[stride];
                p11 = t[stride + 1];
            } else {
                auto at = [&](int xx, int yy) {
                    xx = std::clamp(xx, 0, aw - 1);
                    yy = std::clamp(yy, 0, ah - 1);
                    return texels[static_cast<ptrdiff_t>(yy) * stride + xx];
                };
                p00 = at(ix, iy);
                p10 = at(ix + 1, iy);
                p01 = at(ix, iy + 1);
                p11 = at(ix + 1, iy + 1);
            }
            clear = ((p00 | p10 | p01 | p11) >> 24) == 0;  // clear padding around the shape
            oneColour = (((p00 ^ maskRgb) | (p10 ^ maskRgb) | (p01 ^ maskRgb) | (p11 ^ maskRgb)) & 0x00ffffffu) == 0;
            a00 = static_cast<int>(p00 >> 24);
            a01 = static_cast<int>(p01 >> 24);
            across0 = static_cast<int>(p10 >> 24) - a00;
            across1 = static_cast<int>(p11 >> 24) - a01;
        }
        if (clear) continue;
#if defined(__SSE2__)
        // Four pixels in a row within one cell of one colour: their alphas one by one, the blend at once.
        if (oneColour && k + 4 <= n && ((x + 3 * dx) >> 16) == ix && ((y + 3 * dy) >> 16) == iy) {
            int index[4];
            for (int j = 0; j < 4; ++j) {
                const int wxj = static_cast<int>(((x + j * dx) >> 8) & 0xff), wyj = static_cast<int>(((y + j * dy) >> 8) & 0xff);
                const int a0 = a00 + ((across0 * wxj) >> 8);
                const int a1 = a01 + ((across1 * wxj) >> 8);
                index[j] = a0 + (((a1 - a0) * wyj) >> 8);
            }
            const Tinted16* t16 = s.table16;
            auto pair = [&](int i, int j, int part) {
                const auto* a = reinterpret_cast<const __m128i*>(part ? t16[i].inverse : t16[i].source);
                const auto* b = reinterpret_cast<const __m128i*>(part ? t16[j].inverse : t16[j].source);
                return _mm_unpacklo_epi64(_mm_loadl_epi64(a), _mm_loadl_epi64(b));
            };
            const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
            auto blend = [&](__m128i dst, __m128i source, __m128i inverse) {
                const __m128i v = _mm_add_epi16(_mm_mullo_epi16(dst, inverse), source);  // at most 65152
                return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
            };
            auto* at = reinterpret_cast<__m128i*>(out + k);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i lo = blend(_mm_unpacklo_epi8(d, zero), pair(index[0], index[1], 0), pair(index[0], index[1], 1));
            const __m128i hi = blend(_mm_unpackhi_epi8(d, zero), pair(index[2], index[3], 0), pair(index[2], index[3], 1));
            _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
            k += 3;
            x += 3 * dx;
            y += 3 * dy;
            continue;
        }
#endif
        const u32 wx = static_cast<u32>((x >> 8) & 0xff), wy = static_cast<u32>((y >> 8) & 0xff);
        u32& d = out[k];
        if (oneColour) {
            // (p·(256 − w) + q·w) >> 8 is p + ((q − p)·w >> 8), one multiply instead of two.
            const int a0 = a00 + ((across0 * static_cast<int>(wx)) >> 8);
            const int a1 = a01 + ((across1 * static_cast<int>(wx)) >> 8);
            // No branches on the alpha: the blend leaves a pixel as it was at alpha 0 and puts the
            // tint itself there at 255, exactly.
            const Tinted& t = table[a0 + (((a1 - a0) * static_cast<int>(wy)) >> 8)];
            const u32 rb = Div255x2((d & 0x00ff00ffu) * t.inverse + t.rb);
            const u32 ag = Div255x2(((d >> 8) & 0x00ff00ffu) * t.inverse + t.ag);
            d = (ag << 8) | rb;
            continue;
        }
        d = FilterTintOver(p00, p10, p01, p11, wx, wy, d, color);
    }
}

void SoftwareRaster::TintTable(std::uint32_t rgb, Color32 color) {
    rgb &= 0x00ffffffu;
    if (tintedValid_ && rgb == tintedRgb_ && color == tintedColor_) return;
    tintedValid_ = true;
    tintedRgb_ = rgb;
    tintedColor_ = color;
    const u32 r = Div255(((rgb >> 16) & 0xff) * color.r + 127);
    const u32 g = Div255(((rgb >> 8) & 0xff) * color.g + 127);
    const u32 b = Div255((rgb & 0xff) * color.b + 127);
    for (u32 alpha = 0; alpha < 256; ++alpha) {
        const u32 a = Div255(alpha * color.a + 127);
        const Source s = Weigh(a, r, g, b);
        tinted_[alpha] = {s.rb, s.ag, s.inverse, a == 255 ? (0xff000000u | (r << 16) | (g << 8) | b) : 0u};
        const auto lane = [](u32 v) { return static_cast<std::uint16_t>(v); };
        tinted16_[alpha] = {{lane(b * a + 127), lane(g * a + 127), lane(r * a + 127), lane(a * 255 + 127)},
                            {lane(255 - a), lane(255 - a), lane(255 - a), lane(255 - a)}};
    }
}

void SoftwareRaster::Draw(const RasterQuad& q) {
    if (q.barrier) return;
    const Vector2* c = q.corners;
    const Rect& uv = q.uv;
    const Color32 color = q.color;
    const SliceMap* slice = q.sliced ? &q.slice : nullptr;
    const RasterImage* image = q.imaged ? &q.image : nullptr;
    const float H = static_cast<float>(height_);
    Vector2 p0{c[0].x, H - c[0].y};
    const Vector2 ex{c[1].x - c[0].x, -(c[1].y - c[0].y)};
    const Vector2 ey{c[3].x - c[0].x, -(c[3].y - c[0].y)};
    int x0 = 0, y0 = 0, x1 = width_, y1 = height_;
    if (q.clipped) {
        x0 = std::max(x0, q.clip[0]);
        y0 = std::max(y0, q.clip[1]);
        x1 = std::min(x1, q.clip[2]);
        y1 = std::min(y1, q.clip[3]);
    }
    // An unturned image at its own size lands on whole pixels, so text stays crisp.
    if (image && std::fabs(ex.y) < 1e-3f && std::fabs(ey.x) < 1e-3f && uv == Rect(0, 0, 1, 1) &&
        std::fabs(ex.x - static_cast<float>(image->width)) < 0.05f && std::fabs(-ey.y - static_cast<float>(image->height)) < 0.05f) {
        const int left = static_cast<int>(std::round(p0.x)), top = static_cast<int>(std::round(p0.y + ey.y));
        const int bx0 = std::max(x0, left), by0 = std::max(y0, top);
        const int bx1 = std::min(x1, left + image->width), by1 = std::min(y1, top + image->height);
        for (int row = by0; row < by1; ++row) {
            u32* dst = target_ + static_cast<ptrdiff_t>(row) * stride_;
            const u32* src = image->pixels + static_cast<ptrdiff_t>(row - top) * image->stride - left;
            for (int col = bx0; col < bx1; ++col)
                if (src[col] >> 24) dst[col] = TintOver(src[col], dst[col], color);
        }
        return;
    }
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-6f) return;
    // Pixel to (s, t) across the quad: s along its bottom edge, t up its left edge.
    const float ia = ey.y / det, ib = -ey.x / det, ic = -ex.y / det, id = ex.x / det;
    const float minX = std::min({p0.x, p0.x + ex.x, p0.x + ey.x, p0.x + ex.x + ey.x});
    const float maxX = std::max({p0.x, p0.x + ex.x, p0.x + ey.x, p0.x + ex.x + ey.x});
    const float minY = std::min({p0.y, p0.y + ex.y, p0.y + ey.y, p0.y + ex.y + ey.y});
    const float maxY = std::max({p0.y, p0.y + ex.y, p0.y + ey.y, p0.y + ex.y + ey.y});
    x0 = std::max(x0, static_cast<int>(std::floor(minX)));
    x1 = std::min(x1, static_cast<int>(std::ceil(maxX)));
    y0 = std::max(y0, static_cast<int>(std::floor(minY)));
    y1 = std::min(y1, static_cast<int>(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;

    const int level = image ? 0 : LevelFor(q);
    const RasterImage src = image ? *image : RasterImage{mips_[level].pixels, mips_[level].width, mips_[level].height, mips_[level].width};
    const u32* texBase = src.pixels;
    const int aw = src.width, ah = src.height, stride = src.stride;
    const float u0 = uv.x * static_cast<float>(aw), du = uv.width * static_cast<float>(aw);
    const float vBottom = (uv.y + uv.height) * static_cast<float>(ah), dv = -uv.height * static_cast<float>(ah);

    // The solid middle of the sprite drawn, in fixed-point texel coordinates: bilinear samples whose
    // four texels all lie inside it are that colour exactly.
    const Solid* solid = image ? nullptr : SolidAt(level, uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f);
    long long solidX0 = 0, solidX1 = 0, solidY0 = 0, solidY1 = 0;
    Source solidSource;
    u32 solidOpaque = 0;
    bool solidClear = false;
    if (solid) {
        solidX0 = static_cast<long long>(solid->cx0) << 16;
        solidX1 = static_cast<long long>(solid->cx1) << 16;
        solidY0 = static_cast<long long>(solid->cy0) << 16;
        solidY1 = static_cast<long long>(solid->cy1) << 16;
        const u32 t = solid->pixel;
        const u32 a = Div255((t >> 24) * color.a + 127);
        const u32 r = Div255(((t >> 16) & 0xff) * color.r + 127);
        const u32 g = Div255(((t >> 8) & 0xff) * color.g + 127);
        const u32 b = Div255((t & 0xff) * color.b + 127);
        solidClear = a == 0;
        solidOpaque = a == 255 ? (0xff000000u | (r << 16) | (g << 8) | b) : 0;
        solidSource = Weigh(a, r, g, b);
    }
    // The colour most of the sprite has (its centre's): where all four texels of a sample have it,
    // only their alphas are filtered.
    u32 maskRgb = 0;
    {
        const int cx = std::clamp(static_cast<int>((uv.x + uv.width * 0.5f) * static_cast<float>(aw)), 0, aw - 1);
        const int cy = std::clamp(static_cast<int>((uv.y + uv.height * 0.5f) * static_cast<float>(ah)), 0, ah - 1);
        maskRgb = texBase[static_cast<ptrdiff_t>(cy) * stride + cx] & 0x00ffffffu;
        TintTable(maskRgb, color);
    }
    const Sampler sampler{texBase, aw, ah, stride, maskRgb, tinted_, tinted16_, color};

    // Texel coordinates, the centre of texel 0 at 0.
    auto texelX = [&](float s) { return u0 + Mathf::Clamp01(s) * du - 0.5f; };
    auto texelY = [&](float t) { return vBottom + Mathf::Clamp01(t) * dv - 0.5f; };
    auto sliceS = [&](float s) { return slice ? Slice(Mathf::Clamp01(s), slice->sx0, slice->sx1, slice->ux0, slice->ux1) : s; };
    auto sliceT = [&](float t) { return slice ? Slice(Mathf::Clamp01(t), slice->sy0, slice->sy1, slice->vy0, slice->vy1) : t; };

    // One run of pixels over which both texel coordinates move linearly.
    auto run = [&](u32* row, int xa, int n, long long fx, long long fy, long long dfx, long long dfy) {
        int sa = n, sb = n;
        if (solid) {
            int ka, kb, la, lb;
            StepsWithin(fx, dfx, solidX0, solidX1, n, ka, kb);
            StepsWithin(fy, dfy, solidY0, solidY1, n, la, lb);
            sa = std::max(ka, la);
            sb = std::min(kb, lb);
            if (sa >= sb) sa = sb = n;
        }
        auto sample = [&](int k0, int k1) {
            if (k1 > k0) SampleRun(row + xa + k0, k1 - k0, fx + dfx * k0, fy + dfy * k0, dfx, dfy, sampler);
        };
        sample(0, sa);
        if (sa < sb && !solidClear) {
            u32* out = row + xa + sa;
            const int count = sb - sa;
            if (solidOpaque) {
                std::fill_n(out, count, solidOpaque);
            } else {
                for (int k = 0; k < count; ++k) out[k] = Over(solidSource, out[k]);
            }
        }
        sample(sb, n);
    };

    for (int y = y0; y < y1; ++y) {
        const float qy = static_cast<float>(y) + 0.5f - p0.y;
        // s and t are linear along the row; keep only the part of the row where both are in 0..1.
        const float sx = ia, tx = ic;
        const float s0 = ia * (static_cast<float>(x0) + 0.5f - p0.x) + ib * qy;
        const float t0 = ic * (static_cast<float>(x0) + 0.5f - p0.x) + id * qy;
        float lo = 0.0f, hi = static_cast<float>(x1 - x0);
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
        const int ka = static_cast<int>(std::ceil(lo));
        const int kb = std::min(static_cast<int>(std::ceil(hi)) - 1, x1 - x0 - 1);
        if (kb < ka) continue;
        // What a later opaque fill covers at either end of the row is left out; the stepping still
        // starts where it would, so the pixels drawn come out the same.
        int va = ka, vb = kb;
        for (const Occluder* o = covering_; o != coveringEnd_ && va <= vb; ++o) {
            if (y < o->y0 || y >= o->y1) continue;
            const int oa = o->x0 - x0, ob = o->x1 - x0;  // [oa, ob) in row steps
            if (oa <= va && ob > va) va = ob;
            if (va <= vb && ob > vb && oa <= vb) vb = oa - 1;
        }
        if (vb < va) continue;
        u32* row = target_ + static_cast<ptrdiff_t>(y) * stride_;
        // Where the slicing's pieces meet along the row, the mapping bends: split the run there.
        int cuts[6] = {ka, kb + 1, kb + 1, kb + 1, kb + 1, kb + 1};
        int nCuts = 1;
        if (slice) {
            auto cutAt = [&](float v0, float dv0, float f) {
                if (std::fabs(dv0) < 1e-9f) return;
                const int k = static_cast<int>(std::ceil((f - v0) / dv0));
                if (k > ka && k <= kb) cuts[nCuts++] = k;
            };
            cutAt(s0, sx, slice->sx0);
            cutAt(s0, sx, slice->sx1);
            cutAt(t0, tx, slice->sy0);
            cutAt(t0, tx, slice->sy1);
            for (int i = 1; i < nCuts; ++i)
                for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
        }
        cuts[nCuts] = kb + 1;
        for (int piece = 0; piece < nCuts; ++piece) {
            const int pa = cuts[piece], pb = cuts[piece + 1];
            if (pb <= pa) continue;
            const float fa = static_cast<float>(pa), fb = static_cast<float>(pb - 1);
            const float xa0 = texelX(sliceS(s0 + sx * fa)), ya0 = texelY(sliceT(t0 + tx * fa));
            long long dfx = 0, dfy = 0;
            if (pb - 1 > pa) {
                const float xb0 = texelX(sliceS(s0 + sx * fb)), yb0 = texelY(sliceT(t0 + tx * fb));
                dfx = std::llround((xb0 - xa0) / (fb - fa) * kFixed);
                dfy = std::llround((yb0 - ya0) / (fb - fa) * kFixed);
            }
            const long long fx = static_cast<long long>(std::floor(xa0 * kFixed)), fy = static_cast<long long>(std::floor(ya0 * kFixed));
            const int from = std::max(pa, va), to = std::min(pb, vb + 1);
            if (from < to) run(row, x0 + from, to - from, fx + dfx * (from - pa), fy + dfy * (from - pa), dfx, dfy);
        }
    }
}

}  // namespace fs
