// A real fight drawn by the software renderer, off-screen: a late street level (the player and four
// opponents, the player steered by the bot) with its HUD and interface, at 1280×720 and 1920×1080.
// After each frame of the game the same state is drawn twice, timed apart: by the game's drawer and by
// the reference drawer (the game's first one, bench/render/reference_raster.hpp), so the ratio
// compares like with like, on one core, in the same run.
//
// Prints, per size: render_fight_<size>_ms (the game's drawer, one frame's picture),
// render_fight_<size>_reference_ms, render_fight_<size>_speedup; then render_fight_frame_ms (a whole
// game frame that draws, at 1280×720), render_allocs_per_frame (heap allocations while drawing: new
// texts rendered, nothing else) and render_fight_frame_allocs (the whole frame's, the game's included).
// `fs_render_bench N` measures N frames of each instead of 240.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "bench/common/alloc_counter.hpp"
#include "bench/render/reference_raster.hpp"
#include "content/content.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/render_system.hpp"
#include "platform/run/game_session.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"

namespace {

using namespace fs;
// Times are this thread's processor time: what one core spends, however busy the machine is.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

constexpr const char* kLevel = "Street_11";
int g_measured = 240;  // four seconds of the fight

struct Fight {
    std::string dataDir;
    std::unique_ptr<GameSession> session;
    RenderSystem* render = nullptr;
    std::unique_ptr<SoftwareRaster> reference = std::make_unique<bench::ReferenceRaster>();

    Fight(int width, int height) {
        char folder[] = "/tmp/fs_render_bench_XXXXXX";
        if (!mkdtemp(folder)) Fail("cannot make a data folder");
        dataDir = folder;
        LaunchOptions o;
        o.headless = true;
        o.scene = kLevel;
        o.width = width;
        o.height = height;
        o.bot = true;
        o.seed = 1;
        o.dataDir = dataDir;
        o.contentDir = std::string(FLAILSTICK_SOURCE_DIR) + "/content";
        std::string error;
        int code = 0;
        session = GameSession::Start(o, GameContent(), error, code, [] { Preferences::SetInt("NeverShowTips", 1); });
        if (!session) Fail(error);
        render = Runtime::System<RenderSystem>();
        if (render) render->DrawFrame();  // off screen, the drawer is made for the first picture
        if (!render || !render->softwareRaster()) Fail("no off-screen drawer");
        // Through the mission panel and the countdown into the fight.
        Play(60);
        GameObject* start = GameObject::Find("clickStart");
        Button* button = start ? start->GetComponent<Button>() : nullptr;
        if (!button) Fail("no start button on the mission panel");
        button->onClick.Invoke();
        Play(60 * 5);
    }
    ~Fight() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "render bench: %s\n", why.c_str());
        std::exit(1);
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) session->Frame();
    }
    // One picture of the current state by the drawer in use.
    double Draw() {
        const double start = CpuMs();
        render->DrawFrame();
        return CpuMs() - start;
    }
    double DrawWithReference() {
        reference = render->UseSoftwareRaster(std::move(reference));
        double ms = Draw();
        reference = render->UseSoftwareRaster(std::move(reference));
        return ms;
    }
};

struct Figures {
    double ms = 0;
    double referenceMs = 0;
};

Figures Measure(int width, int height) {
    Fight fight(width, height);
    Figures f;
    for (int i = 0; i < g_measured; ++i) {
        fight.Play(1);
        f.ms += fight.Draw();
        f.referenceMs += fight.DrawWithReference();
    }
    f.ms /= g_measured;
    f.referenceMs /= g_measured;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_measured = std::max(1, std::atoi(argv[1]));
    for (auto [w, h, name] : {std::tuple{1280, 720, "720p"}, std::tuple{1920, 1080, "1080p"}}) {
        Figures f = Measure(w, h);
        const std::string prefix = std::string("render_fight_") + name;
        fs::bench::PrintFigure((prefix + "_ms").c_str(), f.ms);
        fs::bench::PrintFigure((prefix + "_reference_ms").c_str(), f.referenceMs);
        fs::bench::PrintFigure((prefix + "_speedup").c_str(), f.referenceMs / f.ms);
    }

    // Whole frames of the game as a headless run with --render-every-frame plays them.
    Fight fight(1280, 720);
    fight.Play(60);  // the buffers grow to the fight's size
    fight.render->DrawFrame();  // and the font opens at the first text drawn
    const std::uint64_t allocs = fs::bench::AllocationCount();
    std::uint64_t drawAllocs = 0;
    const double start = CpuMs();
    for (int i = 0; i < g_measured; ++i) {
        fight.Play(1);
        const std::uint64_t before = fs::bench::AllocationCount();
        fight.render->DrawFrame();
        drawAllocs += fs::bench::AllocationCount() - before;
    }
    const double ms = (CpuMs() - start) / g_measured;
    fs::bench::PrintFigure("render_fight_frame_ms", ms);
    fs::bench::PrintFigure("render_allocs_per_frame", static_cast<double>(drawAllocs) / g_measured);
    fs::bench::PrintFigure("render_fight_frame_allocs", static_cast<double>(fs::bench::AllocationCount() - allocs) / g_measured);
    return 0;
}
