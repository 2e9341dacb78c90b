#include "content/common/app_icon.hpp"

#include <cmath>
#include <filesystem>

namespace fs {

namespace {
constexpr Color kTile{0.08f, 0.1f, 0.22f, 1.0f};
constexpr Color kPlayer{0.247f, 0.698f, 1.0f, 1.0f};  // the hero's colour in fighters.json
constexpr Color kOutline{0.06f, 0.08f, 0.14f, 1.0f};
constexpr Color kImpact{1.0f, 0.78f, 0.2f, 1.0f};

// A limb from a to b, `thick` across, as a capsule turned to lie along it.
IconLayer Limb(Vector2 a, Vector2 b, float thick, Color c) {
    const Vector2 d = b - a;
    const float length = std::hypot(d.x, d.y);
    const Vector2 mid = (a + b) * 0.5f;
    IconLayer l;
    l.shape = SpriteShape::Capsule;
    l.box = Rect(mid.x - (length + thick) * 0.5f, mid.y - thick * 0.5f, length + thick, thick);
    l.rotation = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    l.color = c;
    return l;
}

IconLayer Disc(Vector2 centre, float radius, Color c, SpriteShape shape = SpriteShape::Circle) {
    return {shape, Rect(centre.x - radius, centre.y - radius, radius * 2, radius * 2), 0.0f, c};
}
}  // namespace

std::vector<IconLayer> AppIcon() {
    std::vector<IconLayer> layers;
    layers.push_back({SpriteShape::RoundedBox, Rect(0.02f, 0.02f, 0.96f, 0.96f), 0, kTile});
    layers.push_back({SpriteShape::Glow, Rect(0.05f, 0.1f, 0.9f, 0.9f), 0, Color(1.0f, 0.55f, 0.3f, 0.35f)});
    layers.push_back({SpriteShape::Capsule, Rect(0.1f, 0.1f, 0.8f, 0.035f), 0, Color(1, 1, 1, 0.25f)});  // the ground

    // The figure: joints in fractions of the tile, y up.
    const Vector2 neck{0.42f, 0.62f}, hip{0.46f, 0.40f};
    const Vector2 backElbow{0.30f, 0.53f}, backHand{0.22f, 0.63f};
    const Vector2 punchElbow{0.55f, 0.66f}, punchHand{0.67f, 0.71f};
    const Vector2 kickKnee{0.62f, 0.43f}, kickFoot{0.79f, 0.51f};
    const Vector2 standKnee{0.41f, 0.26f}, standFoot{0.45f, 0.13f};
    const Vector2 head{0.39f, 0.75f};
    const float limb = 0.062f, torso = 0.085f, headRadius = 0.09f, rim = 0.03f;
    const std::pair<Vector2, Vector2> limbs[] = {{neck, backElbow}, {backElbow, backHand}, {hip, standKnee}, {standKnee, standFoot},
                                                 {neck, punchElbow}, {punchElbow, punchHand}, {hip, kickKnee}, {kickKnee, kickFoot}};
    layers.push_back(Disc({0.83f, 0.53f}, 0.11f, kImpact, SpriteShape::Star));
    // Outlines first, all of them, so the figure reads as one shape at the smallest sizes.
    for (const auto& [a, b] : limbs) layers.push_back(Limb(a, b, limb + rim, kOutline));
    layers.push_back(Limb(neck, hip, torso + rim, kOutline));
    layers.push_back(Disc(head, headRadius + rim * 0.5f, kOutline));
    for (const auto& [a, b] : limbs) layers.push_back(Limb(a, b, limb, kPlayer));
    layers.push_back(Limb(neck, hip, torso, kPlayer));
    layers.push_back(Disc(head, headRadius, kPlayer));
    return layers;
}

bool WriteAppIcons(const std::string& kind, const std::string& dir, std::string& error) {
    namespace fsys = std::filesystem;
    struct Target {
        int size;
        std::string path;
    };
    std::vector<Target> targets;
    if (kind == "desktop") {
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
            targets.push_back({size, "hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/flailstick.png"});
    } else if (kind == "android") {
        const std::pair<const char*, int> densities[] = {{"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144}, {"xxxhdpi", 192}};
        for (const auto& [density, size] : densities) targets.push_back({size, std::string("mipmap-") + density + "/ic_launcher.png"});
    } else {
        error = "icons: '" + kind + "' is not a kind of icon set (desktop or android)";
        return false;
    }
    const std::vector<IconLayer> icon = AppIcon();
    for (const Target& t : targets)
        if (!SaveIconPng(icon, t.size, (fsys::path(dir) / t.path).string(), error)) return false;
    return true;
}

}  // namespace fs
