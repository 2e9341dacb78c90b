/*
 * Draws the game's picture, in a window or off screen, and saves it as PNG files. Open picks the
 * target (an accelerated renderer, the window's own surface or plain memory), and
 * CreateDeviceObjects decides whether SDL draws everything or a CPU raster writes straight into
 * the surface's pixels. DrawFrame clears, draws the sorted world and then the passes, whose quads
 * end up in the SDL batch, a blit or the raster. Raster and SDL share one picture, so each must
 * have landed before the other draws: Flush settles the raster, and RasterQuad flushes the batch.
 * Screen positions have y up and are turned over where SDL receives them.
 */
#include "platform/render/render_system.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/png_encoder.hpp"
#include "platform/render/text_renderer.hpp"

namespace fs {

namespace {
// Not owned. Open sets it once everything was made, and the destructor clears it if it still
// points at that object, so Screen falls back to the sizes below outside that span.
RenderSystem* g_current = nullptr;
int g_fallbackW = 1280;
int g_fallbackH = 720;
}  // namespace

int Screen::width() { return g_current && g_current->isOpen() ? g_current->width() : g_fallbackW; }
int Screen::height() { return g_current && g_current->isOpen() ? g_current->height() : g_fallbackH; }
// Sizes below 1 become 1, so code that divides by the fallback size never meets a zero from here.
void Screen::SetFallbackSize(int w, int h) {
    g_fallbackW = std::max(1, w);
    g_fallbackH = std::max(1, h);
}

namespace {
// The message goes to the caller's string if there is one and to the log otherwise, not to both.
// The result is false in either case, so callers can return it directly.
bool Report(std::string* error, const std::string& message) {
    if (error) *error = message;
    else Log::Error(message);
    return false;
}

// The PNG is encoded into memory first, so that writing it is one checked write of known bytes.
size_t AppendToBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    // data1 is the vector that EncodePng put there; the stream borrows it and never frees it.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    // SDL counts written items, not bytes: a smaller number than asked for would be taken as a
    // failed write.
    return count;
}

Sint64 BytesSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size()); }

// Bytes are only ever appended, so the current position and the end are the same place. A zero
// offset from either is therefore just a question about the position, and the size answers it.
Sint64 NoSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return BytesSize(rw);
    // SDL_SetError returns -1, which is also what a failed seek must return.
    return SDL_SetError("the PNG writer cannot seek");
}

// Frees the SDL_RWops alone. The bytes belong to the RenderSystem and are still needed after the
// encoder has closed the stream.
int CloseBytes(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Writes bytes to path, replacing a regular file or creating one. Anything else at path (a FIFO, a
// device, a folder) is refused without waiting on it; a short write or a failing close is an error.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting for one, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. O_TRUNC is left out on purpose:
    // the file is emptied further down, once it is known to be a regular one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ok = false;
    } else if (::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    // A write may take fewer bytes than offered, so the loop goes on from where it stopped: if 60
    // of 100 bytes went out, the next call starts at 60 and offers 40.
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes counts as a failure too, since retrying it could loop forever.
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    // Some file systems report a failed write only on close. The descriptor is closed on every
    // path from here, but an earlier reason in `why` is not overwritten.
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}
}  // namespace

bool SaveScreenshot(const std::string& path, std::string* error) {
    RenderSystem* r = Runtime::System<RenderSystem>();
    if (!r || !r->isOpen()) return Report(error, "screenshot " + path + ": nothing renders in this run (no renderer was opened)");
    return r->SaveScreenshot(path, error);
}

// Starting capacities, not limits: 8192 vertices at 4 a quad and 12288 indices at 6 a quad both
// hold 2048 quads before a vector has to grow.
RenderSystem::RenderSystem() {
    vertices_.reserve(8192);
    indices_.reserve(12288);
    world_.reserve(1024);
    sorted_.reserve(1024);
}

// The order matters: textures and renderer go before the surface they draw on, and that surface
// before the memory it wraps. A window surface belongs to SDL's window and must not be freed here.
RenderSystem::~RenderSystem() {
    DestroyDeviceObjects();
    if (surface_ && !windowSurface_) SDL_FreeSurface(surface_);
    std::free(offscreenPixels_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (g_current == this) g_current = nullptr;
}

// After a failure, what was already made stays in the members for the destructor to release.
bool RenderSystem::Open(const RenderConfig& config, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    headless_ = config.headless;
    recordDir_ = config.recordDir;
    // A window or a recording needs each frame drawn. A plain headless run draws only when
    // ReadPixels or SaveScreenshot asks for a picture.
    renderEveryFrame_ = config.renderEveryFrame || !config.headless || !recordDir_.empty();
    fontFile_ = config.fontFile;
    int w = std::max(16, config.width), h = std::max(16, config.height);
    // Linear filtering, which applies to textures created after the hint is set, so it comes
    // before any renderer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (headless_) {
        // Zeroed pages straight from the system, as SDL's own surface would be after clearing every
        // byte of it: a run that never draws never touches them.
        offscreenPixels_ = std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h), 4);
        // The surface wraps this memory without owning it, so the memory must outlive it and is
        // freed separately. Rows are w * 4 bytes apart: 5120 for a width of 1280.
        if (offscreenPixels_)
            surface_ = SDL_CreateRGBSurfaceWithFormatFrom(offscreenPixels_, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        // When the allocation fails no surface is attempted, so this one check covers both steps.
        if (!surface_) return fail(std::string("cannot make an off-screen surface: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
    } else {
        // Touches and clicks arrive once each: no mouse events made up from touches, nor the reverse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The game is played holding the phone sideways, either way round.
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        // A phone's back button pauses or goes back instead of closing the game.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        // Each successful start of the subsystem needs one matching quit: the destructor does it
        // when there is a window, the branch below when the window could not be made.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(std::string("no display found (") + SDL_GetError() + "); run with --headless to render off-screen");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless to render off-screen");
        }
        fullscreen_ = config.fullscreen;
        // Kept so that ResetDevice can ask for the same kind of renderer again.
        vsync_ = config.vsync;
        Uint32 rflags = SDL_RENDERER_ACCELERATED;
        if (config.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        SDL_RendererInfo info{};
        // SDL may answer a request for an accelerated renderer with none or with its software one;
        // both lead to the fallback.
        if (!renderer_ || (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))) {
            // No GPU: draw into the window's own surface, where this renderer's fast paths apply.
            Log::Info("no accelerated renderer; drawing in software");
            // SDL does not allow a window's surface and a renderer made for that window to be used
            // together, so the renderer goes first.
            if (renderer_) SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            // From here on surface_ is SDL's property: the destructor leaves it alone,
            // FollowWindowSurface watches for its replacement, and OnRender has to push it to the
            // screen.
            windowSurface_ = true;
            surface_ = SDL_GetWindowSurface(window_);
            if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        }
        if (!renderer_) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    }
    if (!CreateDeviceObjects(error)) return false;
    // Set only after success, so Screen never reports the size of a renderer that failed to open.
    g_current = this;
    // The real size in pixels can differ from the one asked for, as on a high-DPI display or in
    // fullscreen.
    RefreshSize();
    return true;
}

// Runs when the renderer opens and again whenever it or its textures had to be thrown away, so
// everything it sets must follow from the current renderer_ and surface_.
bool RenderSystem::CreateDeviceObjects(std::string* error) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Alpha in the target's top byte may be ignored (a window surface); colour is all that shows.
    const Uint32 format = surface_ ? surface_->format->format : 0;
    // Both formats keep red, green and blue in the same bits of a 32-bit pixel, so the raster can
    // write either one. An accelerated renderer has no surface_, which gives format 0 and turns
    // the raster off.
    cpuRaster_ = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    // Off screen the atlas waits for the first picture: a run that takes none never paints it.
    if (!headless_ && !CreateAtlas(error)) return false;
    text_ = std::make_unique<TextRenderer>(renderer_, fontFile_);
    // With the raster on, DrawTextLine draws from a line's pixels in memory instead of its
    // texture.
    text_->SetKeepPixels(cpuRaster_);
    return true;
}

// The converted pixels and the raster's smaller copies live in memory and survive DestroyTextures,
// so after a device reset only the textures are made again.
bool RenderSystem::CreateAtlas(std::string* error) {
    // The atlas is stored as ARGB8888, the format the off-screen surface and text use, so the
    // software renderer never converts it while drawing.
    if (atlasPixels_.empty()) {
        const auto& rgba = Sprites::AtlasPixels();
        atlasPixels_.resize(rgba.size() / 4);
        // Packs four bytes R, G, B, A into one number with alpha on top: 0x11, 0x22, 0x33, 0xFF
        // becomes 0xFF112233.
        for (size_t i = 0; i < atlasPixels_.size(); ++i)
            atlasPixels_[i] = (Uint32(rgba[i * 4 + 3]) << 24) | (Uint32(rgba[i * 4]) << 16) | (Uint32(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
    }
    if (!raster_) raster_ = std::make_unique<SoftwareRaster>();
    // A raster handed in earlier through UseSoftwareRaster may lack the atlas; null pixels at
    // level 0 are the sign of that.
    if (!raster_->mip(0).pixels) GiveAtlas(*raster_);
    atlas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Sprites::atlasWidth(),
                               Sprites::atlasHeight());
    if (!atlas_) {
        if (error) *error = std::string("cannot make the sprite atlas texture: ") + SDL_GetError();
        return false;
    }
    SDL_UpdateTexture(atlas_, nullptr, atlasPixels_.data(), Sprites::atlasWidth() * 4);
    SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    // The renderer has no mipmaps: smaller copies as textures of their own keep shrunk sprites smooth.
    mipTextures_[0] = atlas_;
    for (int level = 1; level < kMipLevels; ++level) {
        const SoftwareRaster::Mip& mip = raster_->mip(level);
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, mip.width, mip.height);
        if (!t) {
            // A level that cannot be made borrows the next larger one, so Quad finds a texture at
            // every level. DestroyTextures recognises the borrowed pointer by comparing
            // neighbours.
            mipTextures_[level] = mipTextures_[level - 1];
            continue;
        }
        SDL_UpdateTexture(t, nullptr, mip.pixels, mip.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        mipTextures_[level] = t;
    }
    return true;
}

// Hands over the atlas with the uv rectangle of each sprite, in SpriteShape order, so a
// rectangle's index is its shape's value. Each shape below Count must have a sprite, since the
// result of Get is used unchecked.
void RenderSystem::GiveAtlas(SoftwareRaster& raster) {
    std::vector<Rect> sprites;
    for (int shape = 0; shape < static_cast<int>(SpriteShape::Count); ++shape)
        sprites.push_back(Sprites::Get(static_cast<SpriteShape>(shape))->uv);
    raster.SetAtlas(atlasPixels_, Sprites::atlasWidth(), Sprites::atlasHeight(), sprites);
}

// Takes ownership of the new raster and gives the previous one back, so a caller can restore it
// later. The drawing target is set in ClearToBackground, so a swap belongs between frames.
std::unique_ptr<SoftwareRaster> RenderSystem::UseSoftwareRaster(std::unique_ptr<SoftwareRaster> raster) {
    // Null changes nothing: the current raster stays in use, and the null result then does not
    // mean there was none.
    if (!raster) return nullptr;
    // Without the atlas yet, it comes when the renderer opens.
    if (!atlasPixels_.empty() && !raster->mip(0).pixels) GiveAtlas(*raster);
    std::swap(raster, raster_);
    return raster;
}

// The atlas, its smaller copies, every cached line of text and the batch that drew with them.
void RenderSystem::DestroyTextures() {
    // The waiting triangles are dropped, not drawn, because the texture they refer to is about to
    // go.
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    text_.reset();
    // Level 0 is atlas_ itself and is destroyed further down. A level equal to the one before it
    // is borrowed, and destroying it as well would free the same texture twice.
    for (int level = 1; level < kMipLevels; ++level)
        if (mipTextures_[level] && mipTextures_[level] != mipTextures_[level - 1]) SDL_DestroyTexture(mipTextures_[level]);
    for (auto& t : mipTextures_) t = nullptr;
    if (atlas_) SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
}

// Textures go first: SDL_DestroyRenderer frees the textures still made on it, and destroying them
// afterwards would touch freed memory. The window and surface_ are left alone.
void RenderSystem::DestroyDeviceObjects() {
    DestroyTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

// A window surface is replaced when the window changes size; everything made on it is remade.
void RenderSystem::FollowWindowSurface() {
    if (!windowSurface_ || !window_) return;
    SDL_Surface* current = SDL_GetWindowSurface(window_);
    if (!current || current == surface_) return;
    DestroyDeviceObjects();
    // The old surface is not freed, because SDL owned it and has already replaced it.
    surface_ = current;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    std::string error;
    if (!renderer_ || !CreateDeviceObjects(&error)) Log::Error("the window's picture could not be remade: ", error, SDL_GetError());
}

// Handles two degrees of loss: with deviceLost the renderer is replaced, otherwise only its
// textures are. Software drawing takes the second way in both cases, as its renderer does not
// depend on a graphics device. Off screen the atlas then comes back with the next DrawFrame.
void RenderSystem::ResetDevice(bool deviceLost) {
    if (!renderer_) return;
    std::string error;
    if (deviceLost && window_ && !windowSurface_) {
        // The renderer itself is gone: everything is made again on a new one for the same window.
        DestroyDeviceObjects();
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) {
            Log::Error("the renderer could not be made again after the graphics device was reset: ", SDL_GetError());
            return;
        }
        if (!CreateDeviceObjects(&error)) Log::Error("the picture could not be remade: ", error);
        RefreshSize();
        return;
    }
    // The renderer lives on but its textures' contents are lost: they are made again.
    DestroyTextures();
    if (!CreateDeviceObjects(&error)) Log::Error("the picture could not be remade: ", error);
}

void RenderSystem::RefreshSize() {
    FollowWindowSurface();
    if (!renderer_) return;
    int w = 0, h = 0;
    // A failed query or an empty size, as a minimised window may give, keeps the last good size.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Pixels per window unit on each axis: a window of 1280 by 720 units drawn at 2560 by 1440
        // pixels gives 2 and 2.
        if (ww > 0 && wh > 0) pointScale_ = {static_cast<float>(width_) / ww, static_cast<float>(height_) / wh};
    }
}

void RenderSystem::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without this the old size would stand until the next frame is drawn.
    RefreshSize();
}

// The pointer is not owned, and DrawWorld follows it on each frame, so a drawable must be removed
// before it is destroyed. One added twice is drawn twice, and each removal takes out one entry.
void RenderSystem::AddWorldDrawable(WorldDrawable* d) { world_.push_back(d); }

void RenderSystem::RemoveWorldDrawable(WorldDrawable* d) {
    auto it = std::find(world_.begin(), world_.end(), d);
    if (it != world_.end()) world_.erase(it);
}

void RenderSystem::AddPass(RenderPass* pass, int order) {
    passes_.emplace_back(order, pass);
    // Lower orders draw first and so end up underneath. The stable sort keeps passes of equal
    // order in the order they were added.
    std::stable_sort(passes_.begin(), passes_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Removes every entry of the pass, whatever orders it was added with.
void RenderSystem::RemovePass(RenderPass* pass) {
    passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [&](const auto& p) { return p.second == pass; }),
                  passes_.end());
}

// ---- the frame ----------------------------------------------------------------------------------

void RenderSystem::ClearToBackground() {
    Color32 bg = Camera::main() ? Color32(Camera::main()->backgroundColor) : Color32(20, 22, 30, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The raster gets its target anew each frame, because a resized window brings a different
    // surface. Pitch is in bytes and the raster counts pixels, hence the division by 4.
    if (cpuRaster_ && surface_) {
        raster_->SetClip(nullptr);
        raster_->SetTarget(static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4);
        raster_->BeginFrame(SDL_MapRGBA(surface_->format, bg.r, bg.g, bg.b, 255));
        return;
    }
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
}

void RenderSystem::DrawWorld() {
    Camera* cam = Camera::main();
    if (!cam) return;
    // Sorting a copy leaves world_ in the order of registration, and a Draw that registers another
    // drawable does not disturb the loop below.
    sorted_.assign(world_.begin(), world_.end());
    // std::sort may reorder equals, so without the tie-break, objects of the same order could swap
    // places from one frame to the next.
    std::sort(sorted_.begin(), sorted_.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        if (a->drawOrder() != b->drawOrder()) return a->drawOrder() < b->drawOrder();
        return a->drawTieBreak() < b->drawTieBreak();
    });
    Affine2D m = cam->worldToScreenMatrix();
    for (WorldDrawable* d : sorted_) d->Draw(*this, m);
}

// The size is refreshed before anything is drawn, since the clear needs the current surface and
// the y flip needs height_. The passes come after the world and therefore cover it.
void RenderSystem::DrawFrame() {
    if (!renderer_) return;
    // Off screen this is where the atlas is first made; in a window it normally exists already.
    if (!atlas_) {
        std::string error;
        if (!CreateAtlas(&error)) {
            Log::Error(error);
            return;
        }
    }
    RefreshSize();
    ClearToBackground();
    DrawWorld();
    for (auto& [order, pass] : passes_) pass->Render(*this);
    // A pass may leave its clip set; this draws what is still waiting under that clip and then
    // lifts it.
    SetClip(nullptr);
    Flush();
    if (cpuRaster_ && surface_) raster_->EndFrame();
}

void RenderSystem::OnRender() {
    if (!renderer_ || !renderEveryFrame_) return;
    DrawFrame();
    // Must come before the present: SDL leaves the back buffer's contents undefined afterwards.
    if (!recordDir_.empty()) RecordFrame();
    if (!window_) return;
    SDL_RenderPresent(renderer_);
    // A software renderer only fills the window's surface; this call puts that surface on the
    // screen.
    if (windowSurface_) SDL_UpdateWindowSurface(window_);
}

void RenderSystem::OnFrameEnd() {
    // The running count starts again for the next frame, so drawCallsLast_ holds the total of a
    // finished one.
    drawCallsLast_ = drawCalls_;
    drawCalls_ = 0;
    if (text_ && Time::frameCount % 60 == 0) text_->Sweep(Time::frameCount, 180);
}

// Draws a fresh frame first, so it works in headless runs that otherwise draw nothing.
bool RenderSystem::ReadPixels(std::vector<std::uint8_t>& rgba) {
    if (!renderer_) return false;
    DrawFrame();
    return ReadBack(rgba);
}

// The picture as it stands, without drawing it again.
bool RenderSystem::ReadBack(std::vector<std::uint8_t>& rgba) {
    // The cast makes the product a size_t before it can overflow an int. 1280 by 720 takes
    // 3,686,400 bytes, in the order R, G, B, A on any machine.
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) != 0) {
        Log::Error("reading the picture back failed: ", SDL_GetError());
        return false;
    }
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) {
    if (!renderer_) return Report(error, "screenshot " + path + ": the picture could not be read back");
    DrawFrame();
    return EncodePng(path, error);
}

// A frame of the recording: the picture just drawn, numbered from 1.
void RenderSystem::RecordFrame() {
    // One failure ends the recording for good, so a full disk logs one error and not one for each
    // frame.
    if (recordFailed_) return;
    char name[32];
    // The number rises only after a frame was written, so the files have no gaps. Even a ten-digit
    // number needs just 22 bytes with its terminator, well within the 32.
    std::snprintf(name, sizeof name, "/frame_%06d.png", recorded_ + 1);
    std::string error;
    if (!EncodePng(recordDir_ + name, &error)) {
        Log::Error("--record: ", error, "; recording stops");
        recordFailed_ = true;
        return;
    }
    ++recorded_;
}

// Writes the picture as it stands as a PNG.
bool RenderSystem::EncodePng(const std::string& path, std::string* error) {
    // Both buffers are members, so a recording reuses their memory instead of allocating it for
    // each frame.
    std::vector<std::uint8_t>& rgba = readBack_;
    if (!ReadBack(rgba)) return Report(error, "screenshot " + path + ": the picture could not be read back");
    // Borrows the bytes in rgba, so the buffer must not be resized while this surface exists.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return Report(error, "screenshot " + path + ": " + SDL_GetError());
    std::vector<std::uint8_t>& png = png_;
    png.clear();
    SDL_RWops* rw = SDL_AllocRW();
    // A null stream is passed on as it is: WritePng turns it into a failure with SDL's reason.
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &png;
        rw->write = AppendToBytes;
        rw->size = BytesSize;
        rw->seek = NoSeek;
        rw->close = CloseBytes;
    }
    std::string why;
    // WritePng closes the stream whatever happens, which reaches CloseBytes, so it must not be
    // freed again here.
    const bool encoded = WritePng(s, rw, why);
    SDL_FreeSurface(s);
    // Returning before the file is opened leaves an existing picture at path untouched when
    // encoding fails or yields nothing.
    if (!encoded || png.empty()) return Report(error, "screenshot " + path + ": cannot encode the PNG: " + why);
    if (!WriteWholeFile(path, png, why)) return Report(error, "screenshot " + path + ": cannot write it: " + why);
    return true;
}

// ---- batching -----------------------------------------------------------------------------------

static_assert(sizeof(SDL_Vertex) == 20, "the batch vertex mirrors SDL_Vertex");

// Sends the waiting triangles to SDL as one draw call. Anything that changes the clip or draws by
// another route must call it first, or the order of drawing is lost.
void RenderSystem::Flush() {
    if (indices_.empty() || !renderer_) {
        // With nothing waiting the texture is forgotten too, so the pointer does not outlast its
        // use.
        batchTexture_ = nullptr;
        vertices_.clear();
        indices_.clear();
        return;
    }
    // Quads given to the raster earlier belong underneath these triangles, so they must be in the
    // picture first.
    if (cpuRaster_) raster_->Settle();
    // The cast relies on the batch vertex having SDL_Vertex's layout: position, colour, then
    // texture coordinates. The assertion above checks the size alone, so the order of the fields
    // must be kept by hand.
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
    // Off-screen the drawer writes into the same picture next: SDL's queue must have landed first.
    if (cpuRaster_) SDL_RenderFlush(renderer_);
    ++drawCalls_;
    // batchTexture_ stays set here, so the next quad with the same texture simply goes on filling
    // the batch.
    vertices_.clear();
    indices_.clear();
}

void RenderSystem::SetClip(const Rect* r) {
    if (!renderer_) return;
    // Quads already waiting were issued under the old clip and must be drawn with it.
    Flush();
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (raster_) raster_->SetClip(nullptr);
        return;
    }
    // The rectangle has y up and SDL's has y down, so its top edge becomes the start: with height_
    // 720, y 100 and height 50, the clip begins at row 720 - 150 = 570. Sizes round up, and
    // negative ones become 0.
    SDL_Rect clip{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(height_ - r->yMax())),
                  std::max(0, static_cast<int>(std::ceil(r->width))), std::max(0, static_cast<int>(std::ceil(r->height)))};
    SDL_RenderSetClipRect(renderer_, &clip);
    // The raster takes edges instead of sizes: left, top, right, bottom.
    const int bounds[4] = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    if (raster_) raster_->SetClip(bounds);
}

void RenderSystem::RasterQuad(const Vector2 c[4], const Rect& uv, Color32 color, const SliceMap* slice,
                              const RasterImage* image) {
    // Triangles issued before this quad must lie beneath it, and the raster bypasses SDL's batch.
    if (!indices_.empty()) Flush();
    raster_->Quad(c, uv, color, slice, image);
}

namespace {
// Corners run from bottom left counter-clockwise. Only an upright, unmirrored quad with a positive
// uv size passes, because a plain blit cannot express the rest: flipped sprites have a negative uv
// size and solid fills a zero one, so both go on as triangles.
bool AxisAligned(const Vector2 c[4], const Rect& uv) {
    constexpr float e = 1e-3f;
    return std::fabs(c[0].y - c[1].y) < e && std::fabs(c[2].y - c[3].y) < e && std::fabs(c[0].x - c[3].x) < e &&
           std::fabs(c[1].x - c[2].x) < e && c[1].x > c[0].x && c[3].y > c[0].y && uv.width > 0 && uv.height > 0;
}
}  // namespace

void RenderSystem::CopyRect(SDL_Texture* tex, const Vector2 c[4], const Rect& uv, Color32 color) {
    Flush();
    // Flush settles the raster only when it has triangles to draw, so an empty batch still needs
    // this.
    if (cpuRaster_) raster_->Settle();
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // Turns uv fractions into whole texels and takes at least one, so a very thin piece does not
    // vanish.
    SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                 std::max(1, static_cast<int>(std::lround(uv.width * tw))), std::max(1, static_cast<int>(std::lround(uv.height * th)))};
    SDL_FRect dst{c[0].x, static_cast<float>(height_) - c[3].y, c[1].x - c[0].x, c[3].y - c[0].y};
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
    // The raster writes into the same pixels directly, so SDL's queued copy has to land before it
    // does.
    if (cpuRaster_) SDL_RenderFlush(renderer_);
    // Triangles drawn with this texture later carry their own colours.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    ++drawCalls_;
}

// Chooses the route for each quad: atlas quads go to the raster where it is on, other upright
// quads are blitted in software, and the rest join the triangle batch. Fully transparent quads are
// dropped at once.
void RenderSystem::Quad(SDL_Texture* tex, const Vector2 c[4], const Rect& uv, Color32 color) {
    if (!renderer_ || color.a == 0) return;
    // The software renderer fills triangles slowly but blits rectangles fast: unrotated quads go
    // through the blitter there.
    if (tex == atlas_) {
        if (cpuRaster_) {
            RasterQuad(c, uv, color);
            return;
        }
        // Measures how far the sprite is shrunk, along the axis that shrinks less, so one squeezed
        // in a single direction stays sharp. 128 texels over 40 pixels give 3.2 and level 1; over
        // 32 pixels they give 4 and level 2. The lower bound on the length avoids dividing by
        // zero.
        const float texelsPerPixel =
            std::min(std::fabs(uv.width) * Sprites::atlasWidth() / std::max((c[1] - c[0]).magnitude(), 1e-3f),
                     std::fabs(uv.height) * Sprites::atlasHeight() / std::max((c[3] - c[0]).magnitude(), 1e-3f));
        tex = mipTextures_[texelsPerPixel >= 4.0f ? 2 : texelsPerPixel >= 2.0f ? 1 : 0];
    }
    if (software_ && AxisAligned(c, uv)) {
        CopyRect(tex, c, uv, color);
        return;
    }
    if (tex != batchTexture_) {
        // A draw call carries one texture, so a change of texture ends the batch. Alternating
        // textures therefore costs a call each time.
        Flush();
        batchTexture_ = tex;
    }
    // Read after a possible Flush, which empties the vertices and starts the numbering again at 0.
    int base = static_cast<int>(vertices_.size());
    const float h = static_cast<float>(height_);
    // Image rows run downwards, so the quad's bottom corners take the larger v.
    const float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    vertices_.push_back({c[0].x, h - c[0].y, color.r, color.g, color.b, color.a, u0, vBottom});
    vertices_.push_back({c[1].x, h - c[1].y, color.r, color.g, color.b, color.a, u1, vBottom});
    vertices_.push_back({c[2].x, h - c[2].y, color.r, color.g, color.b, color.a, u1, vTop});
    vertices_.push_back({c[3].x, h - c[3].y, color.r, color.g, color.b, color.a, u0, vTop});
    // Two triangles share the diagonal from corner 0 to corner 2: with base 8 they are 8, 9, 10
    // and 8, 10, 11.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

namespace {
// A solid patch of the atlas (the centre of the box), for untextured quads in the same batch.
Rect SolidUv() {
    const Sprite* box = Sprites::Get(SpriteShape::Box);
    // The zero size makes all four corners sample the same point, so the quad has one even colour.
    return Rect(box->uv.x + box->uv.width * 0.5f, box->uv.y + box->uv.height * 0.5f, 0.0f, 0.0f);
}
}  // namespace

// Maps the local rectangle through m to four screen corners. Sliced sprites take their own path,
// but one without a border is drawn plainly, and a null sprite gives a solid fill.
void RenderSystem::DrawSprite(const Sprite* sprite, const Affine2D& m, Rect local, Color32 color, SpriteDrawMode mode,
                              float sliceScale, bool flipX, bool flipY) {
    if (sprite && mode == SpriteDrawMode::Sliced && sprite->border > 0) {
        SlicedQuads(*sprite, m, local, color, sliceScale, flipX, flipY);
        return;
    }
    Vector2 c[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.y}), m.Apply(local.max()),
                    m.Apply({local.x, local.yMax()})};
    // A round sprite turned about its centre looks the same unturned, and unturned quads draw much
    // faster in software (particles are mostly round).
    if (sprite && sprite->roundish && std::fabs(local.width - local.height) < 1e-4f &&
        std::fabs(m.a - m.d) < 1e-4f && std::fabs(m.b + m.c) < 1e-4f) {
        Vector2 center = m.Apply(local.center());
        // For a turn with even scaling the determinant is the scale squared: scale 2 gives 4,
        // whose root is 2, so a width of 10 yields a half size of 10.
        float half = std::sqrt(std::fabs(m.determinant())) * local.width * 0.5f;
        c[0] = {center.x - half, center.y - half};
        c[1] = {center.x + half, center.y - half};
        c[2] = {center.x + half, center.y + half};
        c[3] = {center.x - half, center.y + half};
    }
    Rect uv = sprite ? sprite->uv : SolidUv();
    // A flip starts from the far edge and runs backwards: x 0.25 with width 0.5 becomes x 0.75
    // with width -0.5.
    if (flipX) uv = Rect(uv.x + uv.width, uv.y, -uv.width, uv.height);
    if (flipY) uv = Rect(uv.x, uv.y + uv.height, uv.width, -uv.height);
    Quad(atlas_, c, uv, color);
}

void RenderSystem::SlicedQuads(const Sprite& s, const Affine2D& m, Rect local, Color32 color, float sliceScale,
                               bool flipX, bool flipY) {
    // Corners keep the sprite's proportions: the border scales with the smaller stretch of the two.
    float stretch = std::min(local.width / s.width, local.height / s.height) * std::max(sliceScale, 0.0f);
    // Capped at half the rectangle so that opposite borders cannot overlap. A 64 by 64 sprite with
    // border 16 in a rectangle 4 by 1, at sliceScale 1, is stretched by 1/64, which makes the
    // border 0.25 wide.
    float bx = std::min(s.border * stretch, local.width * 0.5f);
    float by = std::min(s.border * stretch, local.height * 0.5f);
    float xs[4] = {local.x, local.x + bx, local.xMax() - bx, local.xMax()};
    float ys[4] = {local.y, local.y + by, local.yMax() - by, local.yMax()};
    // The border's size in the atlas does not follow the cap above: a border cut short shows its
    // whole image squeezed.
    float bu = s.border / Sprites::atlasWidth(), bv = s.border / Sprites::atlasHeight();
    if (cpuRaster_ && local.width > 0 && local.height > 0) {
        // Off-screen, the nine pieces are drawn as one quad whose texture mapping is piecewise:
        // no seams where the pieces would meet.
        SliceMap map;
        // Breakpoints as fractions: sx and sy of the quad, ux and vy of the sprite's uv. In the 4
        // by 1 example the left border ends at 0.25 / 4 = 0.0625 of the quad and, if the uv spans
        // the 64 texels, at 16 / 64 = 0.25 of the image.
        map.sx0 = bx / local.width;
        map.sx1 = 1.0f - map.sx0;
        map.ux0 = bu / s.uv.width;
        map.ux1 = 1.0f - map.ux0;
        map.sy0 = by / local.height;
        map.sy1 = 1.0f - map.sy0;
        map.vy0 = bv / s.uv.height;
        map.vy1 = 1.0f - map.vy0;
        Vector2 c[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.y}), m.Apply(local.max()),
                        m.Apply({local.x, local.yMax()})};
        Rect uv = s.uv;
        if (flipX) uv = Rect(uv.x + uv.width, uv.y, -uv.width, uv.height);
        if (flipY) uv = Rect(uv.x, uv.y + uv.height, uv.width, -uv.height);
        RasterQuad(c, uv, color, &map);
        return;
    }
    float us[4] = {s.uv.x, s.uv.x + bu, s.uv.x + s.uv.width - bu, s.uv.x + s.uv.width};
    // Rows of the image run top down, the quad's rows bottom up.
    float vs[4] = {s.uv.y + s.uv.height, s.uv.y + s.uv.height - bv, s.uv.y + bv, s.uv.y};
    // Reversing the cuts moves each corner's image to the opposite side and makes the uv sizes
    // below negative, which mirrors the pieces themselves.
    if (flipX) std::reverse(std::begin(us), std::end(us));
    if (flipY) std::reverse(std::begin(vs), std::end(vs));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Capped borders meet in the middle and leave the centre row or column empty, so those
            // pieces are skipped.
            if (xs[col + 1] - xs[col] <= 1e-4f || ys[row + 1] - ys[row] <= 1e-4f) continue;
            Vector2 c[4] = {m.Apply({xs[col], ys[row]}), m.Apply({xs[col + 1], ys[row]}),
                            m.Apply({xs[col + 1], ys[row + 1]}), m.Apply({xs[col], ys[row + 1]})};
            // Row 0 is the bottom one and v grows downwards, so the upper cut, vs[row + 1], is
            // where the piece's uv begins.
            Rect uv(us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]);
            Quad(atlas_, c, uv, color);
        }
    }
}

// `part` is given in fractions of the rectangle, measured from its bottom left, and the image is
// cropped to match, not squeezed. For the bottom quarter (y 0, height 0.25) v starts at 1 - 0.25 =
// 0.75 of the sprite.
void RenderSystem::DrawSpritePart(const Sprite* sprite, const Affine2D& m, Rect local, Rect part, Color32 color) {
    Rect piece(local.x + part.x * local.width, local.y + part.y * local.height, part.width * local.width,
               part.height * local.height);
    Vector2 c[4] = {m.Apply(piece.min()), m.Apply({piece.xMax(), piece.y}), m.Apply(piece.max()),
                    m.Apply({piece.x, piece.yMax()})};
    Rect uv = SolidUv();
    if (sprite) {
        const Rect& s = sprite->uv;
        uv = Rect(s.x + part.x * s.width, s.y + (1.0f - part.yMax()) * s.height, part.width * s.width, part.height * s.height);
    }
    Quad(atlas_, c, uv, color);
}

// Draws a clockwise slice of the sprite, starting at the top, as a fan of triangles around the
// centre. The rectangle needs a width and height other than zero, since emit divides by both.
void RenderSystem::DrawSpriteRadial(const Sprite* sprite, const Affine2D& m, Rect local, float amount, Color32 color) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f || !renderer_ || color.a == 0) return;
    // Vertices are added here without going through Quad, so the change of texture has to be
    // handled here as well.
    if (atlas_ != batchTexture_) {
        Flush();
        batchTexture_ = atlas_;
    }
    Rect suv = sprite ? sprite->uv : SolidUv();
    Vector2 center = local.center();
    float hw = local.width * 0.5f, hh = local.height * 0.5f;
    const float h = static_cast<float>(height_);
    // Takes uv from the point's place in the rectangle, so the slice uncovers the sprite without
    // distorting it.
    auto emit = [&](Vector2 p) {
        float fu = (p.x - local.x) / local.width, fv = (p.y - local.y) / local.height;
        Vector2 s = m.Apply(p);
        vertices_.push_back({s.x, h - s.y, color.r, color.g, color.b, color.a, suv.x + fu * suv.width,
                             suv.y + (1.0f - fv) * suv.height});
    };
    int base = static_cast<int>(vertices_.size());
    emit(center);
    constexpr int kSteps = 32;
    // A full turn has 32 triangles and a quarter 8; a tiny amount such as 0.01 still gets 1.
    int steps = std::max(1, static_cast<int>(std::ceil(amount * kSteps)));
    for (int i = 0; i <= steps; ++i) {
        float a = amount * Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(steps);
        Vector2 dir{std::sin(a), std::cos(a)};  // clockwise from the top
        // The distance to the rectangle's edge in this direction is whichever side is hit first.
        // 1e9 stands for a side the ray runs parallel to: straight up with hh 1, the result is 1.
        // On a full turn of a square, step 4 falls on 45 degrees and meets the corner exactly.
        float t = std::min(std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e9f,
                           std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e9f);
        emit(center + dir * t);
        if (i > 0) {
            // The centre is at base and rim point i at base + 1 + i, so this joins the centre to
            // the previous rim point and the current one. Point 0 has no previous one and closes
            // no triangle.
            indices_.push_back(base);
            indices_.push_back(base + i);
            indices_.push_back(base + i + 1);
        }
    }
}

void RenderSystem::DrawTextLine(const TextLine& line, bool outline, const Affine2D& m, Rect local, Color32 color) {
    SDL_Surface* pixels = outline ? line.outlinePixels : line.fillPixels;
    if (cpuRaster_ && pixels && color.a > 0) {
        Vector2 c[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.y}), m.Apply(local.max()),
                        m.Apply({local.x, local.yMax()})};
        // Only points at the surface's pixels without copying them; pitch is turned from bytes
        // into pixels.
        RasterImage image{static_cast<const std::uint32_t*>(pixels->pixels), pixels->w, pixels->h, pixels->pitch / 4};
        RasterQuad(c, Rect(0, 0, 1, 1), color, nullptr, &image);
        return;
    }
    // Used when the raster is off or the line has no pixels in memory; a missing texture draws
    // nothing.
    DrawTexture(outline ? line.outline : line.fill, m, local, color);
}

void RenderSystem::DrawTexture(SDL_Texture* texture, const Affine2D& m, Rect local, Color32 color) {
    if (!texture) return;
    Vector2 c[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.y}), m.Apply(local.max()),
                    m.Apply({local.x, local.yMax()})};
    // The uv covers the whole texture, and Quad starts a new batch or blits as the renderer needs.
    Quad(texture, c, Rect(0, 0, 1, 1), color);
}

}  // namespace fs
