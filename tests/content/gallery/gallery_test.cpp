// The gallery's headless screenshot, judged by pixel statistics rather than a golden image: the
// background where nothing is drawn, text pixels inside the title, and the joystick bases in place.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "content/gallery/ui_gallery.hpp"
#include "platform/render/render_system.hpp"
#include "platform/services/presentation.hpp"
#include "platform/ui/rect_transform.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<Color32> px;
    // Screen points are y up; image rows run top down.
    Color32 At(Vector2 screen) const {
        int x = Mathf::Clamp(static_cast<int>(screen.x), 0, w - 1);
        int y = Mathf::Clamp(h - 1 - static_cast<int>(screen.y), 0, h - 1);
        return px[static_cast<size_t>(y * w + x)];
    }
};

Picture Load(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    p.w = s->w;
    p.h = s->h;
    p.px.resize(static_cast<size_t>(p.w * p.h));
    for (int y = 0; y < p.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < p.w; ++x) p.px[static_cast<size_t>(y * p.w + x)] = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    SDL_FreeSurface(s);
    return p;
}

int Luma(Color32 c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

bool Near(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

RectTransform& Find(const char* path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return *go->GetComponent<RectTransform>();
}

TEST(UiGallery, HeadlessScreenshotShowsBackgroundTextAndJoysticks) {
    test::TestRuntime t;
    PresentationConfig config;
    config.headless = true;
    config.audio = false;
    std::string error;
    ASSERT_TRUE(InstallPresentation(*t.rt, config, &error)) << error;
    RegisterUiGallery();
    ASSERT_TRUE(SceneManager::LoadScene("UiGallery"));
    t.Step(40);

    const std::string path = ::testing::TempDir() + "ui_gallery.png";
    ASSERT_TRUE(SaveScreenshot(path));
    Picture pic = Load(path);
    ASSERT_EQ(pic.w, 1280);
    ASSERT_EQ(pic.h, 720);

    // The corners hold nothing but the camera's background.
    const Color32 bg = gallery::kBackground;
    for (Vector2 corner : {Vector2{6, 714}, Vector2{1273, 714}})
        EXPECT_TRUE(Near(pic.At(corner), bg, 3)) << corner.x << "," << corner.y;

    // The title: white letters and their dark outline, both plentiful inside its box, not outside.
    Rect title = Find("Gallery Canvas/Title").screenRect();
    int white = 0, dark = 0, total = 0;
    for (int y = static_cast<int>(title.y); y < static_cast<int>(title.yMax()); ++y) {
        for (int x = static_cast<int>(title.x); x < static_cast<int>(title.xMax()); ++x) {
            Color32 c = pic.At({static_cast<float>(x), static_cast<float>(y)});
            ++total;
            if (c.r > 235 && c.g > 235 && c.b > 235) ++white;
            if (Luma(c) < 30) ++dark;
        }
    }
    ASSERT_GT(total, 1000);
    EXPECT_GT(white, total / 20) << "white title pixels " << white << " of " << total;
    EXPECT_GT(dark, total / 40) << "outline pixels " << dark << " of " << total;

    // Each joystick: a bright ring at the base's rim, a darker disc between rim and knob.
    for (const char* name : {"Gallery Canvas/Joystick Left/Base", "Gallery Canvas/Joystick Right/Base"}) {
        Rect base = Find(name).screenRect();
        Vector2 c = base.center();
        float r = base.width * 0.5f;
        EXPECT_GT(Luma(pic.At({c.x + r * 0.875f, c.y})), Luma(bg) + 90) << name << " ring";
        EXPECT_GT(Luma(pic.At({c.x, c.y + r * 0.875f})), Luma(bg) + 90) << name << " ring";
        EXPECT_LT(Luma(pic.At({c.x - r * 0.6f, c.y})), Luma(bg) - 8) << name << " base disc";
        // The knob sits in the middle and is light.
        EXPECT_GT(Luma(pic.At({c.x, c.y})), 180) << name << " knob";
    }
}

}  // namespace
}  // namespace fs
