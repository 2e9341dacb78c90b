/*
 * Checks the sprite atlas, the camera's mappings, the pictures the render system draws and the
 * particle system, each against numbers worked out by hand. The picture tests share a fixture that
 * opens a headless 320 by 180 renderer with one camera; a test places squares, may step the
 * runtime, then reads pixels back. The particle tests need no renderer: they configure the
 * component while its object is inactive, switch it on, then move time by hand with Simulate and
 * count what is alive.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs {
namespace {

std::uint8_t AtlasAlpha(const Sprite& s, float fx, float fy) {
    // fx, fy: 0..1 across the sprite's image, from its top-left.
    int x = static_cast<int>((s.uv.x + fx * s.uv.width) * Sprites::atlasWidth());
    int y = static_cast<int>((s.uv.y + fy * s.uv.height) * Sprites::atlasHeight());
    // A fraction near 1 on a sprite that touches the atlas edge can round up to the width or
    // height itself, one past the last texel, so both indices are clamped.
    x = std::min(x, Sprites::atlasWidth() - 1);
    y = std::min(y, Sprites::atlasHeight() - 1);
    // Texels are stored row by row, four bytes each, with alpha as the fourth; hence the times 4
    // and plus 3.
    return Sprites::AtlasPixels()[(static_cast<size_t>(y) * Sprites::atlasWidth() + static_cast<size_t>(x)) * 4 + 3];
}

TEST(Sprites, EveryShapeIsRasterisedWithSoftEdges) {
    for (int i = 0; i < static_cast<int>(SpriteShape::Count); ++i) {
        const Sprite& s = *Sprites::Get(static_cast<SpriteShape>(i));
        EXPECT_FALSE(s.name.empty());
        EXPECT_EQ(Sprites::Find(s.name), &s);
        int opaque = 0, partial = 0;
        // Samples a grid of about 50 by 50 points at the middles of 2% cells, so the 100 asked for
        // below is roughly 4% of the image. Partial alpha on at least one sample is what counts as
        // a soft edge.
        for (float fy = 0.01f; fy < 1.0f; fy += 0.02f)
            for (float fx = 0.01f; fx < 1.0f; fx += 0.02f) {
                std::uint8_t a = AtlasAlpha(s, fx, fy);
                opaque += a == 255;
                partial += a > 0 && a < 255;
            }
        EXPECT_GT(opaque + partial, 100) << s.name << " is nearly empty";
        EXPECT_GT(partial, 0) << s.name << " has hard edges";
    }
    // The circle: solid in the middle, clear in the corners.
    const Sprite& circle = *Sprites::Get(SpriteShape::Circle);
    EXPECT_EQ(AtlasAlpha(circle, 0.5f, 0.5f), 255);
    EXPECT_EQ(AtlasAlpha(circle, 0.02f, 0.02f), 0);
    EXPECT_EQ(Sprites::Polygon(6), Sprites::Get(SpriteShape::Hexagon));
}

TEST(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    test::TestRuntime t;
    Screen::SetFallbackSize(1280, 720);
    Camera& cam = GameObject::Create("Camera").AddComponent<Camera>();
    cam.orthographicSize = 5;
    EXPECT_EQ(Camera::main(), &cam);
    struct Case {
        Vector2 world, screen;
    };
    // The height spans 10 units over 720 pixels, 72 pixels a unit, so half the width is 640 / 72,
    // about 8.89 units. Screen y grows upwards: a world y of 2.5 lands at 360 + 2.5 * 72 = 540.
    const float halfWidth = 5.0f * 1280.0f / 720.0f;
    const Case cases[] = {
        {{0, 0}, {640, 360}}, {{0, 5}, {640, 720}}, {{-halfWidth, -5}, {0, 0}}, {{halfWidth, 2.5f}, {1280, 540}},
    };
    for (const Case& c : cases) {
        Vector3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        Vector3 w = cam.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    }
    // With the camera moved, its position must map to the middle of the viewport, and the
    // top-right corner to 10 plus half the width and -2 + 5 = 3.
    cam.transform().SetPosition({10, -2, -10});
    Vector3 v = cam.WorldToViewportPoint({10, -2, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    Vector3 corner = cam.ViewportToWorldPoint({1, 1, 0});
    EXPECT_NEAR(corner.x, 10 + halfWidth, 1e-4f);
    EXPECT_NEAR(corner.y, 3, 1e-4f);
}

class Offscreen : public ::testing::Test {
protected:
    // The system has to be opened before a test reads pixels. A failure is reported with EXPECT
    // because ASSERT returns from the function, which a constructor does not allow.
    Offscreen() {
        render = &t.rt->AddSystem<RenderSystem>();
        RenderConfig config;
        config.headless = true;
        config.width = 320;
        config.height = 180;
        std::string error;
        EXPECT_TRUE(render->Open(config, &error)) << error;
        Camera& cam = GameObject::Create("Camera").AddComponent<Camera>();
        cam.orthographicSize = 1.8f;  // 50 pixels a unit
        cam.backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
    }
    // Places a one-unit square, 50 pixels a side with this camera; at the origin it spans x 135 to
    // 185. The renderer is returned so that a test can change it afterwards.
    SpriteRenderer& Square(Vector2 at, Color color, int order) {
        GameObject& go = GameObject::Create("Square");
        go.transform().SetPosition(at);
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.color = color;
        sr.size = {1, 1};
        sr.sortingOrder = order;
        return sr;
    }
    // Reads the whole picture again on each call, so a change to a sprite shows without a step in
    // between. Rows are stored top down, so y is flipped: yUp 90 is row 89.
    Color32 Pixel(int x, int yUp) {
        render->ReadPixels(pixels);
        size_t i = (static_cast<size_t>(179 - yUp) * 320 + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Declared before the pointer below, which borrows a system owned by this runtime and is set
    // through it in the constructor.
    test::TestRuntime t;
    RenderSystem* render = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(Offscreen, TheAtlasIsPaintedForTheFirstPictureAndNotBefore) {
    // The painted atlas is state of the whole process, so this can only be checked when no earlier
    // test has drawn.
    if (Sprites::atlasPainted()) GTEST_SKIP() << "an earlier test in this process drew a picture";
    Square({0, 0}, Color::red(), 0);
    t.Step(10);  // frames off screen draw nothing unless asked
    EXPECT_EQ(Sprites::Get(SpriteShape::Box)->width, 64);  // known without the pixels
    EXPECT_FALSE(Sprites::atlasPainted());
    EXPECT_EQ(Pixel(160, 90), Color32(255, 0, 0, 255));
    EXPECT_TRUE(Sprites::atlasPainted());
}

TEST_F(Offscreen, SpritesLandWhereTheCameraSaysAndSortingOrderPicksTheTop) {
    SpriteRenderer& red = Square({0, 0}, Color::red(), 1);
    Square({0.4f, 0}, Color::blue(), 0);
    t.Step();
    EXPECT_EQ(Pixel(160, 90), Color32(255, 0, 0, 255));      // red on top where they overlap
    // Blue is centred on x 180 and spans 155 to 205, so 200 lies past red's edge at 185, while 160
    // and 170 lie under both.
    EXPECT_EQ(Pixel(160 + 40, 90), Color32(0, 0, 255, 255)); // only the blue one out here
    EXPECT_EQ(Pixel(10, 10), Color32(51, 102, 153, 255));    // the background
    red.sortingOrder = -1;
    EXPECT_EQ(Pixel(170, 90), Color32(0, 0, 255, 255));
    // Equal orders: the one made later is on top.
    red.sortingOrder = 0;
    EXPECT_EQ(Pixel(170, 90), Color32(0, 0, 255, 255));
    // Half transparent tints blend over the background.
    red.gameObject().transform().SetPosition({-2, 0});
    red.color = Color(1, 0, 0, 0.5f);
    // Two units left of the middle is x 160 - 100 = 60. Half red over the background gives red
    // about 153 and blue about 76; the tolerance absorbs 8-bit rounding.
    Color32 mixed = Pixel(60, 90);
    EXPECT_NEAR(mixed.r, (255 + 51) / 2, 3);
    EXPECT_NEAR(mixed.b, 153 / 2, 3);
}

TEST_F(Offscreen, SlicedAndTurnedSpritesHaveNoSeams) {
    for (float degrees : {0.0f, 30.0f}) {
        SpriteRenderer& panel = Square({0, 0}, Color::white(), 0);
        panel.sprite = Sprites::Get(SpriteShape::RoundedBox);
        // At 50 pixels a unit this is 155 by 65 pixels. Turned by 30 degrees, the middle row still
        // stays inside for 32.5 / sin 30 = 65 pixels each way and the middle column for about 37,
        // so the scans of 50 and 20 never reach the outline.
        panel.size = {3.1f, 1.3f};
        panel.gameObject().transform().SetRotation(degrees);
        t.Step();
        render->ReadPixels(pixels);
        // Along the middle row and column, well inside the rounded corners, every pixel is solid white.
        for (int x = 160 - 50; x <= 160 + 50; ++x) {
            Color32 c = Pixel(x, 90);
            ASSERT_EQ(c, Color32(255, 255, 255, 255)) << "x " << x << " at " << degrees << " degrees";
        }
        for (int y = 90 - 20; y <= 90 + 20; ++y) ASSERT_EQ(Pixel(160, y), Color32(255, 255, 255, 255)) << "y " << y;
        // A panel left in place would show white through a seam in the next one and hide it.
        Destroy(panel.gameObject());
        t.Step();
    }
}

TEST_F(Offscreen, APictureDrawnAfterTheDeviceIsResetIsTheSame) {
    SpriteRenderer& disc = Square({0.5f, 0.2f}, Color(0.9f, 0.5f, 0.1f, 1), 0);
    disc.sprite = Sprites::Get(SpriteShape::Circle);
    t.Step();
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(render->ReadPixels(before));
    // The scene stands still, so the bytes must match exactly after each kind of reset.
    for (bool deviceLost : {false, true}) {
        render->ResetDevice(deviceLost);
        ASSERT_TRUE(render->isOpen());
        t.Step();
        std::vector<std::uint8_t> after;
        ASSERT_TRUE(render->ReadPixels(after));
        EXPECT_NE(render->atlasTexture(), nullptr);  // made again for the first picture after the reset
        EXPECT_EQ(after, before) << (deviceLost ? "device lost" : "targets lost");
    }
}

TEST(Particles, BurstsRatesLifetimeAndStopping) {
    test::TestRuntime t;
    GameObject& go = GameObject::Create("Effect");
    // Kept inactive while the fields are set, so that switching it on sees the finished settings.
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.duration = 1.0f;
    ps.rateOverTime = 20;
    ps.bursts = {{0.0f, 15}, {0.5f, 5}};
    ps.startLifetime = {0.3f, 0.3f};
    go.SetActive(true);
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    EXPECT_EQ(ps.particleCount(), 15);  // the burst at 0 shows at once
    EXPECT_TRUE(ps.isPlaying());
    ps.Simulate(0.25f);  // 5 from the rate; the first 15 still live
    EXPECT_EQ(ps.particleCount(), 20);
    // The 5 emitted by the previous step are only 0.25 old, under the 0.3 lifetime, so they count
    // too: 5 + 5 + 5 = 15.
    ps.Simulate(0.25f);  // the first 15 died; 5 from the rate and 5 from the burst at 0.5
    EXPECT_EQ(ps.particleCount(), 15);
    ps.Simulate(0.5f);   // the cycle ended: no more emission
    // This step outlasts the 0.3 lifetime, so whatever the cycle's last step emitted is gone and
    // the system counts as stopped.
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());

    ps.looping = true;
    ps.maxParticles = 8;
    ps.Play();
    ps.Simulate(0.1f);
    // 15 from the burst at 0 plus 0.1 * 20 = 2 from the rate.
    EXPECT_EQ(ps.particleCount(), 17);  // the pool was sized at creation (256), not now
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isStopped());  // live particles finish their lives
    ps.Simulate(0.4f);
    EXPECT_TRUE(ps.isStopped());
}

TEST(Particles, APooledEffectReplaysFromTheStartEachTimeItIsSwitchedOn) {
    test::TestRuntime t;
    GameObject& go = GameObject::Create("Hit");
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.looping = false;
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, 12}};
    ps.startLifetime = {0.5f, 0.5f};
    for (int round = 0; round < 2; ++round) {
        go.SetActive(true);
        // Still 12 in the second round, not 24 or 0: switching on starts the effect again without
        // a call to Play.
        EXPECT_EQ(ps.particleCount(), 12) << round;
        EXPECT_TRUE(ps.isPlaying());
        ps.Simulate(0.25f);
        go.SetActive(false);  // switched off mid-effect: nothing lingers for next time
        EXPECT_EQ(ps.particleCount(), 0);
    }
}

TEST(Particles, AFullPoolDropsNewParticles) {
    test::TestRuntime t;
    GameObject& go = GameObject::Create("Effect");
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    // Takes effect here because it is set before the object is first switched on.
    ps.maxParticles = 10;
    ps.rateOverTime = 1000;
    ps.startLifetime = {5, 5};
    go.SetActive(true);
    // The rate asks for 1000 particles in this second and none reaches its lifetime of 5, so no
    // slot is freed and the count stays at 10.
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 10);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    // Clear removes the live particles but, unlike Stop, leaves the system playing.
    EXPECT_TRUE(ps.isPlaying());
}

}  // namespace
}  // namespace fs
