#pragma once
// The game's first software drawer, kept for the render bench to measure against: every pixel of a
// quad mapped to the atlas in floating point and sampled bilinearly, with no solid fills and no
// background cache. It draws the same pictures as the drawer the game uses.
#include "platform/render/software_raster.hpp"

namespace fs::bench {

class ReferenceRaster final : public SoftwareRaster {
public:
    ReferenceRaster() { SetBackgroundCache(false); }

protected:
    void Draw(const RasterQuad& q) override;

private:
    void BlitExact(const RasterImage& image, int x, int y, Color32 color);
    bool hasClip_ = false;
    int clip_[4] = {0, 0, 0, 0};
};

}  // namespace fs::bench
