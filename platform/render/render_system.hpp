#pragma once
// The renderer: a window (or an off-screen surface when headless), one SDL_Renderer, the sprite
// atlas and the text cache, and a batcher that draws everything as textured triangles.
//
// Screen coordinates everywhere above this file are pixels with the origin at the bottom-left and y
// up, as the game's camera and UI code expect; the flip to SDL's y-down happens only here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/affine.hpp"
#include "platform/render/software_raster.hpp"
#include "platform/render/sprite.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace fs {

class TextRenderer;
struct TextLine;

struct RenderConfig {
    bool headless = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Flailstick";
    std::string fontFile;  // empty: fontconfig finds DejaVu Sans
    // Headless runs draw only when a screenshot is taken; a bench or a test can ask for every frame.
    bool renderEveryFrame = false;
    // Not empty: every frame is drawn and written there as frame_000001.png, frame_000002.png, ...
    std::string recordDir;
};

// Something drawn in the world pass, ordered by sorting order, then creation order.
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual int drawOrder() const = 0;
    virtual std::uint64_t drawTieBreak() const = 0;
    virtual void Draw(class RenderSystem& r, const Affine2D& worldToScreen) = 0;
};

// A later stage of the frame's picture (the UI draws above the world this way).
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual void Render(class RenderSystem& r) = 0;
};

enum class SpriteDrawMode : std::uint8_t { Simple, Sliced };

class RenderSystem final : public Subsystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // Opens the window (or the off-screen surface). On failure returns false with the reason.
    bool Open(const RenderConfig& config, std::string* error);
    bool isOpen() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    TextRenderer& text() { return *text_; }
    // Window points to output pixels (they differ on high-DPI screens).
    Vector2 pointScale() const { return pointScale_; }

    void ToggleFullscreen();
    void RefreshSize();
    // After the graphics device was reset (a phone's app coming back, a driver restart): textures are
    // made again from the atlas and the text cache refills; with `deviceLost` the renderer is too.
    void ResetDevice(bool deviceLost);
    const void* atlasTexture() const { return atlas_; }

    void AddWorldDrawable(WorldDrawable* d);
    void RemoveWorldDrawable(WorldDrawable* d);
    void AddPass(RenderPass* pass, int order);
    void RemovePass(RenderPass* pass);

    // Draws the whole picture into the back buffer (or the off-screen surface).
    void DrawFrame();
    // Draws the current state and writes it as a PNG. With `error` the reason of a failure goes there
    // (one line) instead of the log.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    // Draws the current state and copies it out as RGBA8 rows, top row first (tests read pixels this way).
    bool ReadPixels(std::vector<std::uint8_t>& rgba);

    // ---- drawing, for drawables and passes (screen pixels, y up) ----
    // The local rectangle `local` mapped by `toScreen`, showing `sprite` (null: a plain quad).
    void DrawSprite(const Sprite* sprite, const Affine2D& toScreen, Rect local, Color32 color,
                    SpriteDrawMode mode = SpriteDrawMode::Simple, float sliceScale = 1.0f,
                    bool flipX = false, bool flipY = false);
    // A part of the sprite: `uvPart` is the fraction of the image (0..1, y up) shown over `local`.
    void DrawSpritePart(const Sprite* sprite, const Affine2D& toScreen, Rect local, Rect uvPart, Color32 color);
    // A pie of the sprite clockwise from the top, `amount` 0..1 of the full turn.
    void DrawSpriteRadial(const Sprite* sprite, const Affine2D& toScreen, Rect local, float amount, Color32 color);
    void DrawTexture(SDL_Texture* texture, const Affine2D& toScreen, Rect local, Color32 color);
    // One cached line of text, its fill or its outline.
    void DrawTextLine(const TextLine& line, bool outline, const Affine2D& toScreen, Rect local, Color32 color);
    // Clipping to a screen rectangle (null clears it).
    void SetClip(const Rect* screenRect);
    void Flush();

    int drawCallsLastFrame() const { return drawCallsLast_; }
    // The drawer of the off-screen picture (null when the picture goes through a GPU).
    SoftwareRaster* softwareRaster() { return cpuRaster_ ? raster_.get() : nullptr; }
    // Replaces that drawer (a bench compares drawers this way) and hands back the one it replaces.
    // A drawer that has no atlas yet gets it.
    std::unique_ptr<SoftwareRaster> UseSoftwareRaster(std::unique_ptr<SoftwareRaster> raster);
    // Frames written by recording so far, and whether a frame could not be written (recording
    // stops there, with one error line).
    int recordedFrames() const { return recorded_; }
    bool recordingFailed() const { return recordFailed_; }

    void OnRender() override;
    void OnFrameEnd() override;

private:
    void Quad(SDL_Texture* tex, const Vector2 corners[4], const Rect& uv, Color32 color);
    void CopyRect(SDL_Texture* tex, const Vector2 corners[4], const Rect& uv, Color32 color);
    // The atlas (a copy matched to the size drawn) or the given image, into the off-screen picture.
    void RasterQuad(const Vector2 corners[4], const Rect& uv, Color32 color, const SliceMap* slice = nullptr,
                    const RasterImage* image = nullptr);
    void GiveAtlas(SoftwareRaster& raster);
    bool ReadBack(std::vector<std::uint8_t>& rgba);
    bool EncodePng(const std::string& path, std::string* error);
    void RecordFrame();
    void SlicedQuads(const Sprite& s, const Affine2D& m, Rect local, Color32 color, float sliceScale, bool flipX, bool flipY);
    bool CreateDeviceObjects(std::string* error);
    bool CreateAtlas(std::string* error);
    void DestroyTextures();
    void DestroyDeviceObjects();
    void FollowWindowSurface();
    void ClearToBackground();
    void DrawWorld();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    void* offscreenPixels_ = nullptr;  // the off-screen surface's pixels, ours to free
    SDL_Texture* atlas_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
    bool headless_ = false;
    bool software_ = false;
    bool windowSurface_ = false;  // drawing straight into the window's surface (no GPU)
    std::string fontFile_;
    bool renderEveryFrame_ = false;
    bool fullscreen_ = false;
    bool vsync_ = true;
    int width_ = 0;
    int height_ = 0;
    Vector2 pointScale_{1, 1};

    std::vector<std::uint32_t> atlasPixels_;  // ARGB8888, the format of the off-screen surface
    static constexpr int kMipLevels = SoftwareRaster::kMipLevels;
    SDL_Texture* mipTextures_[kMipLevels] = {nullptr, nullptr, nullptr};
    bool cpuRaster_ = false;  // drawing the atlas into the off-screen surface ourselves
    std::unique_ptr<SoftwareRaster> raster_;

    std::string recordDir_;
    int recorded_ = 0;
    bool recordFailed_ = false;
    std::vector<std::uint8_t> readBack_;  // kept between frames, so recording reuses its buffers
    std::vector<std::uint8_t> png_;

    std::vector<WorldDrawable*> world_;
    std::vector<WorldDrawable*> sorted_;
    std::vector<std::pair<int, RenderPass*>> passes_;

    struct Vertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    int drawCalls_ = 0;
    int drawCallsLast_ = 0;
};

// Output size in pixels; falls back to 1280×720 (or what SetFallbackSize says) when nothing renders,
// so that layout and camera maths behave the same in tests.
struct Screen {
    static int width();
    static int height();
    static void SetFallbackSize(int w, int h);
};

// Saves the current picture as a PNG. False (with the reason logged, or put in `error` when given)
// when nothing can render or the file cannot be written in full.
bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

}  // namespace fs
