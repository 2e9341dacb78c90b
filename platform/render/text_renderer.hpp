#pragma once
// Text through SDL2_ttf. Fonts are opened per pixel size; each rendered line is cached as a white
// texture (tinted when drawn), with its outline as a second texture, and dropped once unused for a
// while, so a counter that changes every second costs one small texture a second.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace fs {

// Finds a system font through fontconfig ("DejaVu Sans:bold", say). Empty when none matches.
std::string FindSystemFont(const std::string& pattern);

// The largest font file the game loads (DejaVu Sans Bold is under 1 MB).
inline constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;

// Whether path is a regular file of at most kMaxFontFileBytes that SDL_ttf opens as a font. On failure
// `error` is one line naming the file and what is wrong.
bool CheckFontFile(const std::string& path, std::string& error);

struct TextLine {
    SDL_Texture* fill = nullptr;
    int width = 0;
    int height = 0;
    SDL_Texture* outline = nullptr;  // larger than the fill by the outline width on every side
    int outlinePx = 0;
    int outlineWidth = 0;
    int outlineHeight = 0;
    // ARGB8888 copies, kept when the renderer draws text itself (off-screen).
    SDL_Surface* fillPixels = nullptr;
    SDL_Surface* outlinePixels = nullptr;
};

class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, std::string fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Whether a font opened (opening it now if no text has needed it yet).
    bool ok() { return Open(); }
    void SetKeepPixels(bool keep) { keepPixels_ = keep; }
    const std::string& fontFile() {
        Open();
        return fontFile_;
    }

    // The cached line, rendering it on first use. Null for an empty line or when no font opened.
    const TextLine* Line(std::string_view text, int pixelSize, int outlinePx);
    // Width of a piece of text in pixels (no texture made).
    int Measure(std::string_view text, int pixelSize);
    int LineSkip(int pixelSize);

    // Drops lines not used in the last `frames` frames.
    void Sweep(std::int64_t frame, std::int64_t frames);
    int cachedLines() const { return static_cast<int>(lines_.size()); }

private:
    bool Open();
    TTF_Font* Font(int pixelSize, int outlinePx);
    SDL_Texture* Upload(SDL_Surface* rendered, SDL_Surface** keep);
    static void Free(TextLine& line);

    struct Entry {
        std::string text;
        int size = 0;
        int outline = 0;
        TextLine line;
        std::int64_t lastUsed = 0;
    };
    struct FontEntry {
        int size;
        int outline;
        TTF_Font* font;
    };

    SDL_Renderer* renderer_;
    std::string wantedFont_;  // as given; empty for the system's
    std::string fontFile_;    // the font opened; empty until then, or when none could be
    std::string fontBytes_;  // the whole font file, read once; every size opens from it
    std::vector<FontEntry> fonts_;
    std::unordered_map<std::uint64_t, Entry> lines_;
    std::string scratch_;
    bool warned_ = false;
    bool opened_ = false;  // Open has run
    bool ttfStarted_ = false;
    bool keepPixels_ = false;
};

}  // namespace fs
