/*
 * Paints a fixed set of shapes and icons into one RGBA atlas from signed distance formulas and
 * hands out sprite records that say where each lies in it. A shape's position in `kDefs` is both
 * its enum value and its cell number. `PlaceOf` turns that number into a corner for the texture
 * rectangles and for the painting alike, so the two cannot drift apart. Records and pixels are
 * separate tables, each built on first use: looking up a sprite costs no painting, and asking for
 * the atlas pixels triggers it once.
 */
#include "platform/render/sprite.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/log.hpp"

namespace fs {
namespace {

constexpr int kCell = 128;
constexpr int kColumns = 8;
// The grid has 8 × 3 = 24 cells, and nothing checks the shape count against it: more shapes than
// that need another row, or `PlaceOf` points past the end of the pixel buffer.
constexpr int kRows = 3;
constexpr int kAtlasW = kCell * kColumns;
constexpr int kAtlasH = kCell * kRows;
// Width of the soft edge in pixels: wide enough to read as smooth when scaled down a little.
constexpr float kSoft = 1.6f;

float Len(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Signed distances in pixels, negative inside.
float SdCircle(Vector2 p, Vector2 c, float r) { return Len(p - c) - r; }
// `q` measures from a box shrunk by `radius`, which is added back at the end to round the corners.
// For half size 62 and radius 30, the point (62, 0) gives q = (30, -32), so 30 + 0 - 30 = 0:
// exactly on the edge. The `min` term counts only inside the shrunk box, where `outside` is zero.
float SdBox(Vector2 p, Vector2 c, Vector2 half, float radius) {
    Vector2 q{std::fabs(p.x - c.x) - (half.x - radius), std::fabs(p.y - c.y) - (half.y - radius)};
    Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// Clamping `h` keeps the nearest point between the ends, which gives the round caps. `a` and `b`
// must differ, as their squared distance is the divisor.
float SdSegment(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return Len(pa - ba * h) - r;
}
// Any simple polygon, convex or not.
template <size_t N>
float SdPolygon(Vector2 p, const std::array<Vector2, N>& v) {
    // Squared distance until the return, so one square root serves all the edges.
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // `j` trails `i` and starts at the last vertex, so the closing edge is included. Neighbouring
    // vertices must differ, because the squared edge length is a divisor.
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        Vector2 e = v[j] - v[i];
        Vector2 w = p - v[i];
        Vector2 b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        d = std::min(d, Vector2::Dot(b, b));
        // Flips the sign for each edge that a ray going right from `p` crosses; an odd number
        // means inside. With >= at one end and < at the other, a vertex level with `p` is not
        // counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Vertices run counter-clockwise from `startDegrees`, measured from the +x axis: 90 puts a corner
// at the top, while 22.5 gives the octagon a flat top.
template <size_t N>
std::array<Vector2, N> RegularPolygon(float radius, float startDegrees) {
    std::array<Vector2, N> v;
    for (size_t i = 0; i < N; ++i) {
        float a = (startDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(N)) * Mathf::Deg2Rad;
        v[i] = {std::cos(a) * radius, std::sin(a) * radius};
    }
    return v;
}
// Even points lie on the outer radius and odd ones on the inner, 36 degrees apart, starting with a
// tip pointing up.
std::array<Vector2, 10> StarPoints(float outer, float inner) {
    std::array<Vector2, 10> v;
    for (size_t i = 0; i < 10; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = (90.0f + 36.0f * static_cast<float>(i)) * Mathf::Deg2Rad;
        v[i] = {std::cos(a) * r, std::sin(a) * r};
    }
    return v;
}

// Centres the soft edge on the outline: distance -0.8 gives 1, 0 gives 0.5 and 0.8 gives 0.
float Cover(float d) { return Mathf::Clamp01(0.5f - d / kSoft); }

// Paint accumulated back to front: a grey level and a coverage.
struct Ink {
    float grey = 1.0f;
    float alpha = 0.0f;
    void Over(float d, float g) {
        float a = Cover(d);
        // Also keeps `out` above zero for the division below when nothing has been painted yet.
        if (a <= 0.0f) return;
        float out = a + alpha * (1.0f - a);
        // Grey is stored unmultiplied, hence the division by the new alpha. Grey 1 at coverage 0.5
        // over an opaque 0.62 gives 0.5 + 0.31 = 0.81.
        grey = (g * a + grey * alpha * (1.0f - a)) / out;
        alpha = out;
    }
    void Cut(float d) { alpha *= 1.0f - Cover(d); }
};

using Painter = void (*)(Vector2 p, Ink& ink);

// `width` and `height` must not exceed `kCell`, or the image would spill into neighbouring cells.
// `paint` is a plain function pointer, so painters cannot capture; their vertex tables are local
// statics instead.
struct ShapeDef {
    std::string_view name;
    int width, height;
    float border;
    Painter paint;
};

// Each painter works in pixels from the image centre, y up; half of a full cell is 64.
const ShapeDef kDefs[] = {
    {"circle", 128, 128, 0, [](Vector2 p, Ink& k) { k.Over(SdCircle(p, {}, 62), 1); }},
    {"capsule", 128, 64, 31, [](Vector2 p, Ink& k) { k.Over(SdSegment(p, {-32, 0}, {32, 0}, 30), 1); }},
    {"box", 64, 64, 3, [](Vector2 p, Ink& k) { k.Over(SdBox(p, {}, {31, 31}, 0), 1); }},
    {"rounded_box", 128, 128, 34, [](Vector2 p, Ink& k) { k.Over(SdBox(p, {}, {62, 62}, 30), 1); }},
    {"triangle", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto v = RegularPolygon<3>(66, 90);
         // Adding to `p` moves the shape the opposite way, here 14 down. Subtracting 2 from the
         // distance grows the outline by 2 pixels and rounds its corners.
         k.Over(SdPolygon(p + Vector2{0, 14}, v) - 2, 1);
     }},
    {"pentagon", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto v = RegularPolygon<5>(62, 90);
         k.Over(SdPolygon(p + Vector2{0, 5}, v), 1);
     }},
    {"hexagon", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto v = RegularPolygon<6>(62, 0);
         k.Over(SdPolygon(p, v), 1);
     }},
    {"octagon", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto v = RegularPolygon<8>(62, 22.5f);
         k.Over(SdPolygon(p, v), 1);
     }},
    {"star", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto v = StarPoints(63, 27);
         k.Over(SdPolygon(p + Vector2{0, 6}, v), 1);
     }},
    {"ring", 128, 128, 0, [](Vector2 p, Ink& k) { k.Over(std::fabs(SdCircle(p, {}, 56)) - 6, 1); }},
    {"glow", 128, 128, 0, [](Vector2 p, Ink& k) {
         float t = Mathf::Clamp01(1.0f - Len(p) / 63.0f);
         k.grey = 1;
         // Smoothstep falloff written directly, without `Over`: alpha is 1 at the centre, 0.5 at
         // 31.5 pixels and 0 from 63 outwards.
         k.alpha = t * t * (3 - 2 * t);
     }},
    {"coin", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto star = StarPoints(28, 12);
         k.Over(SdCircle(p, {}, 62), 1.0f);
         k.Over(SdCircle(p, {}, 50), 0.78f);
         k.Over(SdPolygon(p + Vector2{0, 2}, star), 1.0f);
     }},
    {"lock", 128, 128, 0, [](Vector2 p, Ink& k) {
         // `max` intersects two distances and `min` joins them. This keeps the half of the ring
         // above y = 16, and the legs carry on from there at the same thickness.
         float arc = std::max(std::fabs(SdCircle(p, {0, 16}, 28)) - 8, -(p.y - 16));
         float legs = std::min(SdSegment(p, {-28, 16}, {-28, -8}, 8), SdSegment(p, {28, 16}, {28, -8}, 8));
         k.Over(std::min(arc, legs), 0.8f);
         // Painted after the shackle so that the body, whose top is at y = 8, hides the lower ends
         // of the legs.
         k.Over(SdBox(p, {0, -26}, {46, 34}, 9), 1.0f);
         k.Over(std::min(SdCircle(p, {0, -18}, 10), SdSegment(p, {0, -18}, {0, -40}, 5)), 0.35f);
     }},
    {"pause", 128, 128, 0, [](Vector2 p, Ink& k) {
         k.Over(std::min(SdBox(p, {-22, 0}, {13, 46}, 6), SdBox(p, {22, 0}, {13, 46}, 6)), 1);
     }},
    {"gift", 128, 128, 0, [](Vector2 p, Ink& k) {
         k.Over(SdBox(p, {0, -18}, {44, 38}, 6), 0.82f);
         k.Over(SdBox(p, {0, 24}, {52, 12}, 5), 1.0f);
         // The intersection leaves an upright ribbon 18 wide from y = -56, the bottom of the box,
         // to y = 44, just above the lid.
         k.Over(std::max(SdBox(p, {0, -6}, {9, 64}, 0), SdBox(p, {0, -6}, {64, 50}, 0)), 0.5f);
         float bow = std::min(std::fabs(SdCircle(p, {-15, 48}, 12)) - 5, std::fabs(SdCircle(p, {15, 48}, 12)) - 5);
         k.Over(bow, 0.5f);
     }},
    {"tick", 128, 128, 0, [](Vector2 p, Ink& k) {
         k.Over(std::min(SdSegment(p, {-40, 2}, {-12, -28}, 11), SdSegment(p, {-12, -28}, {42, 32}, 11)), 1);
     }},
    {"cross", 128, 128, 0, [](Vector2 p, Ink& k) {
         k.Over(std::min(SdSegment(p, {-36, -36}, {36, 36}, 11), SdSegment(p, {-36, 36}, {36, -36}, 11)), 1);
     }},
    {"play", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const auto v = RegularPolygon<3>(54, 0);
         k.Over(SdPolygon(p + Vector2{10, 0}, v) - 6, 1);
     }},
    {"heart", 128, 128, 0, [](Vector2 p, Ink& k) {
         static const std::array<Vector2, 3> tri{Vector2{-55, 14}, Vector2{0, -54}, Vector2{55, 14}};
         float d = std::min({SdCircle(p, {-27, 22}, 31), SdCircle(p, {27, 22}, 31), SdPolygon(p, tri)});
         k.Over(d, 1);
     }},
    {"panel", 128, 128, 34, [](Vector2 p, Ink& k) {
         // A darker lip along the bottom reads as thickness: the face looks raised and pressable.
         k.Over(SdBox(p, {}, {62, 62}, 30), 0.62f);
         // Raised by 5 and shortened by 5, the face shares its top at y = 62 with the shape behind
         // but ends at -52, leaving a 10 pixel lip.
         k.Over(SdBox(p, {0, 5}, {62, 57}, 30), 1.0f);
         // A slightly darker band inset by 6 pixels, cut off below y = 26.
         k.Over(std::max(SdBox(p, {0, 5}, {56, 51}, 26), -(p.y - 26)), 0.94f);
     }},
};
// Only the count is checked. The order must follow the enum as well, since an index here is cast
// straight to a `SpriteShape`.
static_assert(std::size(kDefs) == static_cast<size_t>(SpriteShape::Count), "one definition per shape");

// Where each shape's image sits in the atlas: its cell's corner, the image centred in the cell with
// the rest left as transparent padding.
struct Placement {
    int ox, oy;
};
// Returns the image's top-left texel, rows top down. The box, index 2 and 64 wide, lands at 256 +
// 32 = 288 across and 32 down.
Placement PlaceOf(size_t i) {
    const ShapeDef& def = kDefs[i];
    const int cx = static_cast<int>(i) % kColumns * kCell;
    const int cy = static_cast<int>(i) / kColumns * kCell;
    return {cx + (kCell - def.width) / 2, cy + (kCell - def.height) / 2};
}

// What the shapes are (names, sizes, borders, places in the atlas) is known at once; their pixels
// are painted only for a run that draws.
const std::array<Sprite, static_cast<size_t>(SpriteShape::Count)>& Library() {
    // Built once and never changed, so the pointers that `Get` and `Find` return stay valid until
    // the program's statics are destroyed.
    static const auto sprites = [] {
        std::array<Sprite, static_cast<size_t>(SpriteShape::Count)> l;
        for (size_t i = 0; i < std::size(kDefs); ++i) {
            const ShapeDef& def = kDefs[i];
            const auto [ox, oy] = PlaceOf(i);
            Sprite& s = l[i];
            s.name = def.name;
            s.shape = static_cast<SpriteShape>(i);
            s.width = def.width;
            s.height = def.height;
            s.border = def.border;
            // Matched by the text in `kDefs`, so renaming one of these shapes there silently
            // clears its flag.
            s.roundish = def.name == "circle" || def.name == "ring" || def.name == "glow";
            s.uv = Rect(static_cast<float>(ox) / kAtlasW, static_cast<float>(oy) / kAtlasH,
                        static_cast<float>(def.width) / kAtlasW, static_cast<float>(def.height) / kAtlasH);
        }
        return l;
    }();
    return sprites;
}

bool g_painted = false;

const std::vector<std::uint8_t>& Pixels() {
    static const auto pixels = [] {
        // Set inside the initialiser, so it turns true only when painting really starts.
        g_painted = true;
        std::vector<std::uint8_t> p(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 0);
        for (size_t i = 0; i < std::size(kDefs); ++i) {
            const ShapeDef& def = kDefs[i];
            const auto [ox, oy] = PlaceOf(i);
            for (int y = 0; y < def.height; ++y) {
                for (int x = 0; x < def.width; ++x) {
                    // Samples at the pixel centre and flips y: the top left pixel of a 128 pixel
                    // image is (-63.5, 63.5).
                    Vector2 at{x + 0.5f - def.width * 0.5f, def.height * 0.5f - (y + 0.5f)};
                    Ink ink;
                    def.paint(at, ink);
                    std::uint8_t* px = &p[(static_cast<size_t>(oy + y) * kAtlasW + static_cast<size_t>(ox + x)) * 4];
                    std::uint8_t g = Color32::ToByte(ink.grey);
                    // Four bytes a pixel with equal colour channels, then straight alpha.
                    // Uncovered pixels inside an image stay white with zero alpha, while the
                    // padding around it is all zeros.
                    px[0] = px[1] = px[2] = g;
                    px[3] = Color32::ToByte(ink.alpha);
                }
            }
        }
        return p;
    }();
    return pixels;
}

}  // namespace

// Returns null for `Count` or anything beyond it.
const Sprite* Sprites::Get(SpriteShape shape) {
    size_t i = static_cast<size_t>(shape);
    if (i >= static_cast<size_t>(SpriteShape::Count)) return nullptr;
    return &Library()[i];
}

// Exact, case-sensitive match on the lower-case names in `kDefs`; an unknown name is logged and
// gives null.
const Sprite* Sprites::Find(std::string_view name) {
    for (const Sprite& s : Library())
        if (s.name == name) return &s;
    Log::Error("sprite \"", name, "\" does not exist (known shapes: circle, capsule, box, rounded_box, polygons, star, ring, glow and the icons)");
    return nullptr;
}

// Unlike `Find`, never returns null: an unsupported count, 4 included, is logged and gets the
// hexagon.
const Sprite* Sprites::Polygon(int sides) {
    switch (sides) {
        case 3: return Get(SpriteShape::Triangle);
        case 5: return Get(SpriteShape::Pentagon);
        case 6: return Get(SpriteShape::Hexagon);
        case 8: return Get(SpriteShape::Octagon);
        default:
            Log::Error("a polygon sprite with ", sides, " sides does not exist (3, 5, 6 or 8); using a hexagon");
            return Get(SpriteShape::Hexagon);
    }
}

const std::vector<std::uint8_t>& Sprites::AtlasPixels() { return Pixels(); }
bool Sprites::atlasPainted() { return g_painted; }
int Sprites::atlasWidth() { return kAtlasW; }
int Sprites::atlasHeight() { return kAtlasH; }

// Takes capitalised names such as "RoundedBox", not the "rounded_box" that `Find` expects. On
// failure `out` is left untouched and nothing is logged. Lock, pause, gift, tick, cross and play
// have no entry, so their names return false.
bool SpriteShapeNamed(std::string_view name, SpriteShape& out) {
    static const std::pair<const char*, SpriteShape> shapes[] = {
        {"Circle", SpriteShape::Circle},   {"Capsule", SpriteShape::Capsule},   {"Box", SpriteShape::Box},
        {"RoundedBox", SpriteShape::RoundedBox}, {"Triangle", SpriteShape::Triangle}, {"Pentagon", SpriteShape::Pentagon},
        {"Hexagon", SpriteShape::Hexagon}, {"Octagon", SpriteShape::Octagon},   {"Star", SpriteShape::Star},
        {"Ring", SpriteShape::Ring},       {"Glow", SpriteShape::Glow},         {"Coin", SpriteShape::Coin},
        {"Heart", SpriteShape::Heart},     {"Panel", SpriteShape::Panel},
    };
    for (const auto& [n, s] : shapes)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}

}  // namespace fs
