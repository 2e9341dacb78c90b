// One frame of 500 sprites and 50 texts on the software renderer, off-screen at 1280×720: the
// worst case of a device without a GPU. Prints render_frame_ms and render_allocs_per_frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/common/alloc_counter.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_factory.hpp"

namespace {

using namespace fs;

struct Scene500 {
    ManualClock* clock = nullptr;
    std::unique_ptr<Runtime> rt;

    Scene500() {
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        rt = std::make_unique<Runtime>(std::move(owned), RuntimeOptions{1});
        rt->AddSystem<InputSystem>();
        rt->AddSystem<UiSystem>();
        RenderSystem& render = rt->AddSystem<RenderSystem>();
        RenderConfig config;
        config.headless = true;
        config.renderEveryFrame = true;
        std::string error;
        if (!render.Open(config, &error)) std::fprintf(stderr, "render bench: %s\n", error.c_str());

        rt->BeginBuild();
        GameObject::Create("Camera").AddComponent<Camera>().orthographicSize = 5.4f;
        for (int i = 0; i < 500; ++i) {
            GameObject& go = GameObject::Create("Sprite");
            go.transform().SetPosition({-9.0f + 18.0f * static_cast<float>(i % 25) / 24.0f, -5.0f + 10.0f * static_cast<float>(i / 25) / 19.0f, 0});
            go.transform().SetRotation(static_cast<float>(i * 17 % 360));
            auto& sr = go.AddComponent<SpriteRenderer>();
            sr.sprite = Sprites::Get(static_cast<SpriteShape>(i % static_cast<int>(SpriteShape::Count)));
            sr.size = {0.6f, 0.6f};
            sr.color = Color(0.3f + 0.7f * static_cast<float>(i % 7) / 6.0f, 0.5f, 1.0f - 0.1f * static_cast<float>(i % 9), 1);
            sr.sortingOrder = i % 3;
        }
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        for (int i = 0; i < 50; ++i) {
            ui::CreateText(canvas, "Text", "Label number " + std::to_string(i), 28 + (i % 4) * 6, Color::white(),
                           ui::kBottomLeft, {40.0f + 370.0f * static_cast<float>(i % 5), 40.0f + 100.0f * static_cast<float>(i / 5)},
                           {360, 60});
        }
        rt->EndBuild();
        Step(3);  // warm the text cache and the batch buffers
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(1.0 / 60.0);
            rt->Frame();
        }
    }
};

Scene500& Shared() {
    static Scene500 scene;
    return scene;
}

void BM_RenderFrame(benchmark::State& state) {
    Scene500& scene = Shared();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Scene500& scene = Shared();
    constexpr int kFrames = 60;
    std::uint64_t allocs = fs::bench::AllocationCount();
    auto start = std::chrono::steady_clock::now();
    scene.Step(kFrames);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
    double perFrame = static_cast<double>(fs::bench::AllocationCount() - allocs) / kFrames;
    fs::bench::PrintFigure("render_frame_ms", ms);
    fs::bench::PrintFigure("render_allocs_per_frame", perFrame);
    return 0;
}
