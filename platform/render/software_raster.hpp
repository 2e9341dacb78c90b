#pragma once
// The off-screen drawer: textured, tinted quads blended straight into an ARGB8888 picture in memory,
// for headless runs and for windows without a GPU. SDL's own software triangles cost hundreds of
// instructions a pixel; this steps texel coordinates in fixed point along each row, fills the parts
// of a quad that show one solid colour of its image without sampling, filters only the alpha of
// sprites that are one colour throughout (four pixels blended at once), leaves out what a later
// opaque, unturned fill covers, and keeps a copy of the picture at the point where the frame last
// stopped repeating the previous one, so an unchanged background is copied back instead of drawn
// again. None of it changes a pixel: the picture is the one a plain per-pixel drawer makes.
//
// Corners are screen pixels with the origin at the bottom-left and y up, like everything above the
// renderer; the flip to the picture's rows happens here.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/affine.hpp"

namespace fs {

// An ARGB8888 image with straight alpha; stride in pixels.
struct RasterImage {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// A nine-sliced quad drawn as one: where a fraction across the quad lands across its image.
struct SliceMap {
    float sx0, sx1, ux0, ux1;  // across: where the border ends on the quad and on the image (fractions)
    float sy0, sy1, vy0, vy1;  // up
};

// One quad as it was asked for: what the background cache compares from frame to frame.
struct RasterQuad {
    Vector2 corners[4];  // bottom-left, bottom-right, top-right, top-left of the local rectangle
    Rect uv;             // the part of the atlas, y down as images are stored (negative sizes flip)
    Color32 color;
    bool sliced = false;
    SliceMap slice{};
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in picture pixels (rows top down)
    // `image` is drawn instead of the atlas. The same pixels at the same size drawn again are taken to
    // be the same picture: an image must not change while it is drawn frame after frame (text lines
    // never change once made, and live on while they are drawn).
    bool imaged = false;
    RasterImage image{};
    bool barrier = false;  // something else drew here; never repeats either

    bool operator==(const RasterQuad& o) const;
};

class SoftwareRaster {
public:
    static constexpr int kMipLevels = 3;

    SoftwareRaster();
    virtual ~SoftwareRaster();
    SoftwareRaster(const SoftwareRaster&) = delete;
    SoftwareRaster& operator=(const SoftwareRaster&) = delete;

    // The sprite atlas (ARGB8888, straight alpha) and the rectangles of its sprites (normalised, y
    // down), from which the solid middles of the shapes are found once. Half and quarter size copies
    // keep sprites drawn small smooth instead of sparkling.
    void SetAtlas(const std::vector<std::uint32_t>& pixels, int width, int height, const std::vector<Rect>& sprites);
    struct Mip {
        int width = 0;
        int height = 0;
        const std::uint32_t* pixels = nullptr;
    };
    const Mip& mip(int level) const { return mips_[level]; }

    // The picture drawn into; a different one (or a new size) forgets the cached background.
    void SetTarget(std::uint32_t* pixels, int width, int height, int stride);
    // Clipping to picture pixels (x0, y0, x1, y1, rows top down); null clears it.
    void SetClip(const int* clip);

    // A frame: the clear, then quads in order, then the end (the picture is complete only after it).
    // Quads are drawn late, at the end or when something else is about to draw, so that the parts of
    // them that a later opaque fill covers are never drawn.
    void BeginFrame(std::uint32_t clearPixel);
    // A quad of the atlas, or of `image` when given (text), tinted by `color`.
    void Quad(const Vector2 corners[4], const Rect& uv, Color32 color, const SliceMap* slice = nullptr,
              const RasterImage* image = nullptr);
    void EndFrame();
    // Something else is about to draw into the picture: everything asked for so far lands first, and
    // what follows no longer counts as a repeat of the previous frame.
    void Settle();

    // Off, every frame is drawn in full (a reference drawer, or a test of drawing itself).
    void SetBackgroundCache(bool on) { cacheOn_ = on; }
    // Quads of the last frame that were copied back from the cache rather than drawn.
    int reusedLastFrame() const { return reusedLast_; }

protected:
    struct Occluder {
        size_t index;        // of the quad in the frame
        int x0, y0, x1, y1;  // picture pixels it paints with one opaque colour (rows top down)
    };
    // Draws one quad into the picture now, leaving out what the occluders in [covering_,
    // coveringEnd_) cover.
    virtual void Draw(const RasterQuad& q);
    // Clears the picture to `clear_` but for what the given occluders cover.
    virtual void Clear(const Occluder* from, const Occluder* to);

    std::uint32_t clear_ = 0;
    const Occluder* covering_ = nullptr;
    const Occluder* coveringEnd_ = nullptr;
    std::uint32_t* target_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;

private:
    struct Solid {
        int x0, y0, x1, y1;     // the sprite's texels in this copy (inclusive)
        int cx0, cy0, cx1, cy1; // its middle of one colour (inclusive); cx1 < cx0 when there is none
        std::uint32_t pixel;
    };
    void BuildMips();
    void FindSolids(const std::vector<Rect>& sprites);
    const Solid* SolidAt(int level, float u, float v) const;
    // Draws what the frame held back while it repeated the previous one.
    void Catch(size_t upTo);
    // Draws the quads from `drawn_` up to `end`, each without what later ones among them cover.
    void DrawPending(size_t end);
    bool FindOccluder(const RasterQuad& q, Occluder& out) const;
    int LevelFor(const RasterQuad& q) const;
    void KeepBackground(size_t at);
    void TakeSnapshot(size_t at);
    // The sources for every alpha of one colour, tinted: most sprites are one colour throughout
    // and only their alpha varies, so a pixel needs just the alpha filtered and a look-up.
    struct Tinted {
        std::uint32_t rb, ag, inverse, opaque;  // opaque: the finished pixel when it covers fully, else 0
    };
    // The same, a channel to each 16-bit lane (blue, green, red, alpha), for four pixels at once.
    struct alignas(16) Tinted16 {
        std::uint16_t source[4];   // channel·a + 127, and a·255 + 127
        std::uint16_t inverse[4];  // 255 − a
    };
    void TintTable(std::uint32_t rgb, Color32 color);
    struct Sampler {
        const std::uint32_t* texels;
        int width, height, stride;
        std::uint32_t maskRgb;
        const Tinted* table;
        const Tinted16* table16;
        Color32 color;
    };
    // n pixels from `out` on, texel coordinates from (x, y) in steps of (dx, dy), 16.16 fixed point.
    static void SampleRun(std::uint32_t* out, int n, long long x, long long y, long long dx, long long dy, const Sampler& s);
    Tinted tinted_[256];
    Tinted16 tinted16_[256];
    std::uint32_t tintedRgb_ = 0;
    Color32 tintedColor_{0, 0, 0, 0};
    bool tintedValid_ = false;

    std::vector<std::uint32_t> mipPixels_[kMipLevels];
    Mip mips_[kMipLevels];
    std::vector<Solid> solids_[kMipLevels];
    bool clipped_ = false;
    int clip_[4] = {0, 0, 0, 0};

    // The background cache. `last_` is the previous frame's quads, `frame_` this frame's. The
    // snapshot holds the picture after the clear and the first `snapshotAt_` quads of `last_`.
    bool cacheOn_ = true;
    std::vector<RasterQuad> last_;
    std::vector<RasterQuad> frame_;
    std::vector<std::uint32_t> snapshot_;
    long snapshotAt_ = -1;  // -1: no snapshot
    std::uint32_t snapshotClear_ = 0;
    std::uint32_t lastClear_ = 0;
    bool lastValid_ = false;  // `last_` was drawn into the current picture
    bool holding_ = false;      // this frame repeats the last one so far and is not drawn yet
    size_t drawn_ = 0;          // quads of `frame_` drawn so far
    bool clearing_ = false;     // the clear is still to be drawn
    std::vector<Occluder> occluders_;
    bool repeating_ = true;     // no difference from the last frame found yet
    int reused_ = 0;
    int reusedLast_ = 0;
};

}  // namespace fs
