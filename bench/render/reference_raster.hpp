#pragma once
// The game's first software drawer, kept for the render bench to measure against: every pixel of a
// quad mapped to the atlas in floating point and sampled bilinearly, every quad drawn in full, no
// solid fills and no background cache. It draws the same pictures as the drawer the game uses.
#include <algorithm>
#include <cstddef>

#include "platform/render/software_raster.hpp"

namespace fs::bench {

class ReferenceRaster final : public SoftwareRaster {
public:
    ReferenceRaster() { SetBackgroundCache(false); }

protected:
    void Draw(const RasterQuad& q) override;
    // The whole picture, as SDL's clear did.
    void Clear(const Occluder*, const Occluder*) override {
        for (int y = 0; y < height_; ++y) std::fill_n(target_ + static_cast<std::ptrdiff_t>(y) * stride_, width_, clear_);
    }

private:
    void BlitExact(const RasterImage& image, int x, int y, Color32 color);
    bool hasClip_ = false;
    int clip_[4] = {0, 0, 0, 0};
};

}  // namespace fs::bench
