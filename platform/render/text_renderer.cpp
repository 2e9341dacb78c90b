/*
 * Turns strings into cached textures through SDL_ttf. The first measuring or drawing call reaches
 * Open, which picks a font file, reads it whole into fontBytes_ and proves it with a probe; Font
 * then opens further sizes from those same bytes. Line looks a string up by hash, and on a miss
 * renders a fill and an optional outline and stores them with the current frame number. Sweep uses
 * that number to drop stale lines, so a TextLine pointer is meant for use at once and not for
 * keeping.
 */
#include "platform/render/text_renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#if FLAILSTICK_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef __EMSCRIPTEN__
#include <filesystem>
#endif

#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"
#include "platform/core/time.hpp"

namespace fs {

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the page carries DejaVu Sans Bold among its files.
std::string FindSystemFont(const std::string&) {
    std::error_code ec;
    const char* bundled = "/fonts/DejaVuSans-Bold.ttf";
    return std::filesystem::exists(bundled, ec) ? bundled : "";
}
#else
std::string FindSystemFont(const std::string& pattern) {
    // fontconfig is started for the look-up and shut down again after it: the name is all the game
    // keeps, and FcFini (once every pattern is destroyed) hands back the configuration and caches.
    std::string found;
#if FLAILSTICK_FONTCONFIG
    if (!FcInit()) return found;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the match pattern, so it is copied into found before that
            // pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcFini();
#else
    (void)pattern;  // without fontconfig the font is always named (--font, or the one in the app's assets)
#endif
    return found;
}
#endif

namespace {
// Opens the font held in bytes (which must outlive it) at a pixel size.
TTF_Font* OpenFontFrom(const std::string& bytes, int pixelSize) {
    // SDL reads the bytes in place and copies nothing, which is why they must stay put while the
    // font is open. The 1 passed below hands the stream to SDL_ttf, which closes it with the font
    // or when opening fails. The cast to int cannot overflow, as both callers load the bytes under
    // the 64 MiB cap.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

// FNV-1a over the text, then the size and the outline, so the same words at another size get
// another key. Different lines can still share a key; Line therefore compares all three values
// before it trusts a match.
std::uint64_t HashLine(std::string_view text, int size, int outline) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ULL;
    h = (h ^ static_cast<std::uint64_t>(size)) * 1099511628211ULL;
    h = (h ^ static_cast<std::uint64_t>(outline + 7919)) * 1099511628211ULL;
    return h;
}

}  // namespace

// TTF_Init counts its callers, so the matching TTF_Quit here leaves a text renderer that is
// already running untouched. The font is closed before the quit and before bytes goes out of
// scope.
bool CheckFontFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadFileCapped(path, bytes, error, kMaxFontFileBytes)) return false;
    if (TTF_Init() != 0) {
        error = path + ": SDL_ttf could not start (" + TTF_GetError() + ")";
        return false;
    }
    TTF_Font* font = OpenFontFrom(bytes, 16);
    if (font) TTF_CloseFont(font);
    else error = path + ": is not a font SDL_ttf can open (" + TTF_GetError() + ")";
    TTF_Quit();
    return font != nullptr;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string fontFile) : renderer_(renderer), wantedFont_(std::move(fontFile)) {}

// The font is found, read and opened when text is first measured or drawn, not before: a run that
// shows none (headless, most scripted runs) never starts fontconfig nor reads the font file.
bool TextRenderer::Open() {
    if (opened_) return !fontFile_.empty();
    // Set before the work, so a failed attempt is not repeated, nor its error logged again, on
    // later calls. Success is marked by fontFile_, which is filled only after the probe has
    // opened.
    opened_ = true;
    if (TTF_Init() != 0) {
        Log::Error("text: SDL_ttf could not start: ", TTF_GetError());
        return false;
    }
    ttfStarted_ = true;
    std::string fontFile = std::move(wantedFont_);
    if (fontFile.empty()) fontFile = FindSystemFont("DejaVu Sans:bold");
    if (fontFile.empty()) {
        Log::Error("text: no font found through fontconfig (install fonts-dejavu-core, or pass --font FILE)");
        return false;
    }
    std::string error;
    if (!ReadFileCapped(fontFile, fontBytes_, error, kMaxFontFileBytes)) {
        Log::Error("text: cannot open font ", error);
        return false;
    }
    TTF_Font* probe = OpenFontFrom(fontBytes_, 16);
    if (!probe) {
        Log::Error("text: cannot open font ", fontFile, ": ", TTF_GetError());
        return false;
    }
    // The probe is kept as the plain 16 px font instead of being opened a second time.
    fonts_.push_back({16, 0, probe});
    fontFile_ = std::move(fontFile);
    lines_.reserve(512);
    return true;
}

// Takes ownership of the rendered surface. It is freed here unless pixels are kept, in which case
// *keep owns either that surface, when it is already ARGB8888, or a converted copy. A null
// surface, as from a failed render, gives a null texture.
SDL_Texture* TextRenderer::Upload(SDL_Surface* rendered, SDL_Surface** keep) {
    if (!rendered) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, rendered);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    if (keepPixels_ && t) {
        *keep = rendered->format->format == SDL_PIXELFORMAT_ARGB8888 ? rendered
                                                                     : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        if (*keep != rendered) SDL_FreeSurface(rendered);
    } else {
        SDL_FreeSurface(rendered);
    }
    return t;
}

void TextRenderer::Free(TextLine& line) {
    if (line.fill) SDL_DestroyTexture(line.fill);
    if (line.outline) SDL_DestroyTexture(line.outline);
    if (line.fillPixels) SDL_FreeSurface(line.fillPixels);
    if (line.outlinePixels) SDL_FreeSurface(line.outlinePixels);
    line = TextLine{};
}

// Fonts are closed before TTF_Quit and while fontBytes_ still exists, since members are destroyed
// only after this body. The textures belong to renderer_, so it has to be alive still.
TextRenderer::~TextRenderer() {
    for (auto& [key, e] : lines_) Free(e.line);
    for (auto& f : fonts_) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(int pixelSize, int outlinePx) {
    if (!Open()) return nullptr;
    // Requests under 4 px share the 4 px font: 2 and 3 both find the same entry.
    pixelSize = std::max(pixelSize, 4);
    for (auto& f : fonts_)
        if (f.size == pixelSize && f.outline == outlinePx) return f.font;
    TTF_Font* font = OpenFontFrom(fontBytes_, pixelSize);
    if (!font) {
        if (!warned_) Log::Error("text: cannot open ", fontFile_, " at ", pixelSize, " px: ", TTF_GetError());
        warned_ = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(font, outlinePx);
    fonts_.push_back({pixelSize, outlinePx, font});
    return font;
}

// The result points into the map's entry. Adding other lines does not move it, but Sweep or a
// colliding key can free it.
const TextLine* TextRenderer::Line(std::string_view text, int pixelSize, int outlinePx) {
    if (text.empty() || !Open()) return nullptr;
    std::uint64_t key = HashLine(text, pixelSize, outlinePx);
    auto it = lines_.find(key);
    if (it != lines_.end() && it->second.text == text && it->second.size == pixelSize && it->second.outline == outlinePx) {
        it->second.lastUsed = Time::frameCount;
        return &it->second.line;
    }
    TTF_Font* font = Font(pixelSize, 0);
    if (!font) return nullptr;
    // A string_view need not end in a zero byte, which SDL_ttf requires, so the text goes through
    // a reused string.
    scratch_.assign(text);
    const SDL_Color white{255, 255, 255, 255};
    TextLine line;
    line.fill = Upload(TTF_RenderUTF8_Blended(font, scratch_.c_str(), white), &line.fillPixels);
    if (!line.fill) return nullptr;
    SDL_QueryTexture(line.fill, nullptr, nullptr, &line.width, &line.height);
    if (outlinePx > 0) {
        if (TTF_Font* of = Font(pixelSize, outlinePx)) {
            line.outline = Upload(TTF_RenderUTF8_Blended(of, scratch_.c_str(), white), &line.outlinePixels);
            if (line.outline) SDL_QueryTexture(line.outline, nullptr, nullptr, &line.outlineWidth, &line.outlineHeight);
            line.outlinePx = outlinePx;
        }
    }
    if (it != lines_.end()) {  // a hash collision: the newer line takes the slot
        Free(it->second.line);
        lines_.erase(it);
    }
    Entry& e = lines_[key];
    e.text.assign(text);
    e.size = pixelSize;
    e.outline = outlinePx;
    e.line = line;
    e.lastUsed = Time::frameCount;
    return &e.line;
}

int TextRenderer::Measure(std::string_view text, int pixelSize) {
    if (text.empty()) return 0;
    TTF_Font* font = Font(pixelSize, 0);
    if (!font) return 0;
    scratch_.assign(text);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, scratch_.c_str(), &w, &h);
    return w;
}

// Without a font the pixel size stands in, so rows of text still get a usable spacing.
int TextRenderer::LineSkip(int pixelSize) {
    TTF_Font* font = Font(pixelSize, 0);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

void TextRenderer::Sweep(std::int64_t frame, std::int64_t frames) {
    for (auto it = lines_.begin(); it != lines_.end();) {
        // With frames at 60, a line last used in frame 100 survives frame 160 and is dropped at
        // 161.
        if (frame - it->second.lastUsed > frames) {
            Free(it->second.line);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fs
