#pragma once
// Things a canvas draws: images and texts. A graphic fills its RectTransform's rectangle.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/render/render_system.hpp"

namespace fs {

class RectTransform;

struct UiDrawArgs {
    RenderSystem& renderer;
    const RectTransform& rect;
    Color tint;          // the subtree's tint and alpha, times this graphic's colour when drawn
    float canvasScale;   // screen pixels per canvas unit
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    virtual void DrawUi(const UiDrawArgs& args) = 0;
    // Whether a point in local units hits this graphic (its rectangle by default).
    virtual bool HitTest(Vector2 local, Rect rect) const { return rect.Contains(local); }
};

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    const Sprite* sprite = nullptr;  // null: a plain rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    bool fillFromEnd = false;        // fill from the right (or the top) instead
    bool preserveAspect = false;
    float sliceScale = 1.0f;         // corner size of sliced sprites, relative to the natural size

    void DrawUi(const UiDrawArgs& args) override;
};

enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels do not swallow presses meant for their buttons

    std::string text;
    int fontSize = 40;               // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;                // wrap at the rectangle's width, else overflow
    float lineSpacing = 1.0f;
    bool outline = false;
    Color outlineColor{0.05f, 0.05f, 0.1f, 1.0f};
    float outlineWidth = 3.0f;       // canvas units
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.45f};
    Vector2 shadowOffset{3.0f, -5.0f};
    // Shrinks the size until the text fits its rectangle, down to minSize.
    bool bestFit = false;
    int minSize = 12;
    // Canvas units kept clear at the left and the right of the rectangle (room for a frame's ornaments).
    float padding = 0.0f;

    void SetText(std::string value) { text = std::move(value); }
    void DrawUi(const UiDrawArgs& args) override;

    // Lines of the last layout (byte ranges into text), for tests and tools.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The widest line of the last drawing, in canvas units.
    float drawnWidth() const { return drawnWidth_; }

private:
    void LayoutLines(TextRenderer& tr, int px, float widthPx);

    std::vector<std::pair<size_t, size_t>> lines_;
    std::string laidText_;
    int laidPx_ = -1;
    float laidWidth_ = -1.0f;
    bool laidWrap_ = false;
    std::string fitText_;
    int fitBasePx_ = -1;
    float fitWidth_ = -1.0f;
    float fitHeight_ = -1.0f;
    int fitPx_ = 0;
    float drawnWidth_ = 0.0f;
    // A size that keeps changing (a popup growing) is drawn from the next rung of a ladder of sizes,
    // so that it is rendered a few times rather than at every pixel it passes through.
    int shownPx_ = 0;
    std::int64_t sizeChangedAt_ = 0;
};

}  // namespace fs
