/*
 * Draws one UI element's picture or text inside the rectangle its last layout pass computed,
 * handing the renderer a screen map, a local rectangle and a tinted colour. A picture keeps no
 * drawing state between frames. A text picks a pixel size, splits its string into lines at that
 * size, may shrink and split again, then draws the lines. The split, the fitted size and the frame
 * of the last size change stay in the object for later frames to reuse.
 */
#include "platform/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/time.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

void Image::DrawUi(const UiDrawArgs& args) {
    Color c = color * args.tint;
    if (c.a <= 0.0f) return;
    RenderSystem& r = args.renderer;
    const Affine2D& m = args.rect.localToScreen();
    Rect rect = args.rect.rect();
    if (preserveAspect && sprite && sprite->height > 0 && rect.height > 0) {
        float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        Vector2 ctr = rect.center();
        // The longer side is cut and the result stays centred. A square sprite in a 200 by 100
        // rectangle compares 2 with aspect 1, so the width becomes 100 and x moves in by 50.
        if (rect.width / rect.height > aspect) rect = Rect(ctr.x - rect.height * aspect * 0.5f, rect.y, rect.height * aspect, rect.height);
        else rect = Rect(rect.x, ctr.y - rect.width / aspect * 0.5f, rect.width, rect.width / aspect);
    }
    switch (type) {
        case ImageType::Simple: r.DrawSprite(sprite, m, rect, c); break;
        case ImageType::Sliced: r.DrawSprite(sprite, m, rect, c, SpriteDrawMode::Sliced, sliceScale); break;
        case ImageType::Filled: {
            float f = Mathf::Clamp01(fillAmount);
            if (f <= 0.0f) break;
            if (fillMethod == FillMethod::Radial360) {
                r.DrawSpriteRadial(sprite, m, rect, f, c);
            } else if (fillMethod == FillMethod::Horizontal) {
                // The last rectangle is the part to show, in fractions. With f at 0.25 and
                // fillFromEnd set it starts at x 0.75 and is 0.25 wide.
                r.DrawSpritePart(sprite, m, rect, Rect(fillFromEnd ? 1.0f - f : 0.0f, 0.0f, f, 1.0f), c);
            } else {
                r.DrawSpritePart(sprite, m, rect, Rect(0.0f, fillFromEnd ? 1.0f - f : 0.0f, 1.0f, f), c);
            }
            break;
        }
    }
}

void Text::LayoutLines(TextRenderer& tr, int px, float widthPx) {
    // laidPx_ starts at -1, which DrawUi never passes since its sizes are at least 4, so the first
    // call does the split.
    if (text == laidText_ && px == laidPx_ && widthPx == laidWidth_ && wrap == laidWrap_) return;
    laidText_ = text;
    laidPx_ = px;
    laidWidth_ = widthPx;
    laidWrap_ = wrap;
    lines_.clear();
    const std::string_view all(text);
    size_t start = 0;
    for (;;) {
        size_t nl = all.find('\n', start);
        size_t end = nl == std::string_view::npos ? all.size() : nl;
        if (!wrap || widthPx <= 0.0f) {
            lines_.emplace_back(start, end - start);
        } else {
            size_t lineStart = start;
            for (;;) {
                size_t fit = lineStart, pos = lineStart;
                // Greedy wrap: the line is measured from its start with one more word each time.
                // If "one two" fits but "one two three" does not, fit stops at 7, the line is (0,
                // 7) and the next starts at 8, past the space.
                while (pos <= end) {
                    size_t sp = all.find(' ', pos);
                    size_t wordEnd = (sp == std::string_view::npos || sp > end) ? end : sp;
                    int w = tr.Measure(all.substr(lineStart, wordEnd - lineStart), px);
                    // Without the test on fit, a first word that is too wide would leave lineStart
                    // where it was and the loop would never end.
                    if (w <= widthPx || fit == lineStart) {
                        fit = wordEnd;  // a word longer than the line stands alone on it
                        pos = wordEnd + 1;
                        if (w > widthPx || wordEnd == end) break;
                    } else {
                        break;
                    }
                }
                lines_.emplace_back(lineStart, fit - lineStart);
                lineStart = fit;
                while (lineStart < end && all[lineStart] == ' ') ++lineStart;
                if (lineStart >= end) break;
            }
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

namespace {
// How long a text's size must hold before it is rendered at exactly that size again.
constexpr std::int64_t kSteadyFrames = 30;

// The smallest size of the ladder at or above px; the rungs are at most an eighth apart, so a text
// drawn from one shrinks its picture by at most that.
int RungAtOrAbove(int px) {
    // Integer division leaves 4 * 9 / 8 at 4, so rung + 1 keeps the small rungs climbing; from 16
    // they go 18, 20, 22, 24, 27.
    int rung = 4;
    while (rung < px) rung = std::max(rung + 1, rung * 9 / 8);
    return rung;
}
}  // namespace

void Text::DrawUi(const UiDrawArgs& args) {
    if (text.empty()) return;
    TextRenderer& tr = args.renderer.text();
    if (!tr.ok()) return;
    const float scale = args.canvasScale > 1e-4f ? args.canvasScale : 1e-4f;
    Rect rect = args.rect.rect();
    const float pad = std::clamp(padding, 0.0f, rect.width * 0.5f);
    rect.x += pad;
    rect.width -= 2.0f * pad;
    const float widthPx = rect.width * scale;
    int px = std::max(4, static_cast<int>(std::lround(fontSize * scale)));
    LayoutLines(tr, px, widthPx);
    if (bestFit && text == fitText_ && px == fitBasePx_ && widthPx == fitWidth_ && rect.height == fitHeight_) {
        px = fitPx_;  // the fitted size of an unchanged label
        LayoutLines(tr, px, widthPx);
    } else if (bestFit) {
        // The key is stored before the loop overwrites px: fitBasePx_ holds the size asked for,
        // fitPx_ the size reached.
        fitText_ = text;
        fitBasePx_ = px;
        fitWidth_ = widthPx;
        fitHeight_ = rect.height;
        const int minPx = std::max(4, static_cast<int>(std::lround(minSize * scale)));
        auto fits = [&] {
            if (static_cast<float>(tr.LineSkip(px)) * lineSpacing * static_cast<float>(lines_.size()) > rect.height * scale)
                return false;
            for (auto [s, n] : lines_)
                if (tr.Measure(std::string_view(text).substr(s, n), px) > widthPx) return false;
            return true;
        };
        // Sizes fall by about a tenth, as in 40, 36, 32, 28, and the lines are split again because
        // smaller letters wrap differently. At minPx the loop ends even if the text still does not
        // fit.
        while (px > minPx && !fits()) {
            px = std::max(minPx, px * 9 / 10);
            LayoutLines(tr, px, widthPx);
        }
        fitPx_ = px;
    }

    // The size the lines are rendered at: px itself, unless px has been changing.
    if (shownPx_ != 0 && px != shownPx_) sizeChangedAt_ = Time::frameCount;
    shownPx_ = px;
    const bool growing = sizeChangedAt_ != 0 && Time::frameCount - sizeChangedAt_ < kSteadyFrames;
    // Only the picture comes from the rung; line spacing still follows px. At scale 1 and px 25
    // the rung is 27, or 1.08 pixels per unit, so a rendered width of 108 covers 100 units.
    const int renderPx = growing ? RungAtOrAbove(px) : px;
    // Pixels of the rendered line per unit of the rect.
    const float pixelsPerUnit = scale * static_cast<float>(renderPx) / static_cast<float>(px);

    const float skip = static_cast<float>(tr.LineSkip(px)) * lineSpacing / scale;
    const float block = skip * static_cast<float>(lines_.size());
    // Relies on the order of TextAnchor, three to a row from the top: MiddleRight is 5, so row 1
    // and column 2.
    const int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + block * 0.5f : rect.y + block;
    const int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * pixelsPerUnit))) : 0;

    Color fill = color * args.tint;
    if (fill.a <= 0.0f) return;
    Color32 fill32 = fill;
    // The outline takes the tint's colour while the shadow keeps its own, but both scale their
    // alpha by the fill's, so they fade with the letters.
    Color32 outline32 = Color(outlineColor.r * args.tint.r, outlineColor.g * args.tint.g, outlineColor.b * args.tint.b,
                              outlineColor.a * fill.a);
    Color32 shadow32 = Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * fill.a);
    const Affine2D& m = args.rect.localToScreen();
    RenderSystem& r = args.renderer;

    drawnWidth_ = 0.0f;
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto [s, n] = lines_[i];
        const TextLine* line = tr.Line(std::string_view(text).substr(s, n), renderPx, outlinePx);
        // A skipped line still keeps its row, since yTop counts by i.
        if (!line) continue;
        float w = line->width / pixelsPerUnit, h = line->height / pixelsPerUnit;
        drawnWidth_ = std::max(drawnWidth_, w);
        float x = col == 0 ? rect.x : col == 1 ? rect.center().x - w * 0.5f : rect.xMax() - w;
        float yTop = top - skip * static_cast<float>(i);
        Rect quad(x, yTop - h, w, h);
        // The outline image is the fill grown on every side; centre it on the fill.
        float ow = line->outlineWidth / pixelsPerUnit, oh = line->outlineHeight / pixelsPerUnit;
        Rect outer(quad.x - (ow - w) * 0.5f, quad.y - (oh - h) * 0.5f, ow, oh);
        // The shadow goes first and the fill last, so the letters end up on top. The offset is
        // applied inside m and therefore turns and scales with the label.
        if (shadow) {
            Affine2D sm = m * Affine2D::Translate(shadowOffset);
            if (line->outline) r.DrawTextLine(*line, true, sm, outer, shadow32);
            else r.DrawTextLine(*line, false, sm, quad, shadow32);
        }
        if (line->outline) r.DrawTextLine(*line, true, m, outer, outline32);
        r.DrawTextLine(*line, false, m, quad, fill32);
    }
}

}  // namespace fs
