// What saving costs the frame thread: one Set and Save of the coin total on its own, and whole
// headless fights on a real level where every kill pays coins and saves them. The fights report
// their longest frame, and the longest of the frames that saved.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/alloc_counter.hpp"
#include "content/content.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/game_object.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/scenario_io.hpp"
#include "platform/store/preferences.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A data folder of its own under /tmp (a real disk on most machines, so syncs cost what they cost).
struct TempFolder {
    std::string path;
    TempFolder() {
        char pattern[] = "/tmp/flailstick-store-bench-XXXXXX";
        if (char* made = mkdtemp(pattern)) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// ---- one Save ------------------------------------------------------------------------------------

void BM_SetAndSaveCoins(benchmark::State& state) {
    TempFolder data;
    if (!fs::Preferences::Open(data.path)) {
        state.SkipWithError("no store");
        return;
    }
    // A store the size a played game has.
    for (int i = 0; i < 60; ++i) fs::Preferences::SetInt("Key" + std::to_string(i), i);
    fs::Preferences::Save();
    int coins = 0;
    for (auto _ : state) {
        fs::Preferences::SetInt("Coins", ++coins);
        benchmark::DoNotOptimize(fs::Preferences::Save());
    }
    fs::Preferences::Close();
}
BENCHMARK(BM_SetAndSaveCoins)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- fights ---------------------------------------------------------------------------------------

struct FightFigures {
    double longestFrameMs = 0;
    double longestSavingFrameMs = 0;
    int frames = 0;
    int savingFrames = 0;
};

// FIGHT takes a press once it is up and uncovered: where to press it then.
std::optional<fs::Vector2> FightButton() {
    fs::GameObject* button = fs::GameObject::Find("clickStart");
    if (!button || !button->activeInHierarchy()) return std::nullopt;
    if (auto interactable = fs::scenario_io::Interactable(*button); interactable && !*interactable) return std::nullopt;
    auto at = fs::scenario_io::ScreenPointOf(*button);
    if (!at || at->x < 0 || at->x > 1 || at->y < 0 || at->y > 1) return std::nullopt;
    fs::GameObject* hit = fs::scenario_io::HitTest(*at);
    if (!hit || !(hit == button || hit->transform().IsChildOf(button->transform()) ||
                  button->transform().IsChildOf(hit->transform())))
        return std::nullopt;
    return at;
}

// One level fought by the player bot from FIGHT to its end (or a minute of frames), each frame timed.
bool Fight(const std::string& scene, unsigned seed, FightFigures& figures) {
    TempFolder data;
    fs::LaunchOptions o;
    o.headless = true;
    o.bot = true;
    o.dataDir = data.path;
    o.contentDir = std::string(FLAILSTICK_SOURCE_DIR) + "/content";
    o.seed = seed;
    o.scene = scene;
    auto setUp = [] {
        fs::DeviceTime::Override(*fs::DeviceTime::ParseIso("2027-01-01T12:00:00"));
        fs::Preferences::SetInt(fs::PrefKeys::NeverShowTips, 1);
    };
    std::string error;
    int code = 0;
    std::unique_ptr<fs::GameSession> session = fs::GameSession::Start(o, fs::GameContent(), error, code, setUp);
    if (!session) {
        std::fprintf(stderr, "store bench: %s\n", error.c_str());
        return false;
    }
    session->runtime().ApplyPendingSceneLoad();
    bool pressed = false;
    int offered = -1;
    for (int f = 0; f < 600 && !pressed; ++f) {
        const std::optional<fs::Vector2> at = FightButton();
        if (at && offered < 0) offered = f;
        if (at && f - offered >= 30) {  // half a second after it is offered, as a player would
            fs::scenario_io::PointerDown(0, *at);
            session->Frame();
            fs::scenario_io::PointerUp(0, *at);
            pressed = true;
        }
        session->Frame();
    }
    for (int f = 0; f < 900 && fs::GameState::pause; ++f) session->Frame();
    if (!pressed || fs::GameState::pause) {
        std::fprintf(stderr, "store bench: the fight in %s never started\n", scene.c_str());
        return false;
    }
    for (int f = 0; f < 60 * 60 && !fs::GameState::win && !fs::GameState::lose; ++f) {
        const int coins = fs::CoinManager::coins;
        const Clock::time_point start = Clock::now();
        session->Frame();
        const double ms = Millis(Clock::now() - start);
        figures.longestFrameMs = std::max(figures.longestFrameMs, ms);
        ++figures.frames;
        if (fs::CoinManager::coins != coins) {
            figures.longestSavingFrameMs = std::max(figures.longestSavingFrameMs, ms);
            ++figures.savingFrames;
        }
    }
    session->Quit();
    session.reset();
    fs::DeviceTime::ClearOverride();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The figure for one Save, apart from Google Benchmark's own report.
    {
        TempFolder data;
        fs::Preferences::Open(data.path);
        constexpr int kSaves = 200;
        std::vector<double> costs;
        for (int i = 0; i < kSaves; ++i) {
            const Clock::time_point start = Clock::now();
            fs::Preferences::SetInt("Coins", i);
            fs::Preferences::Save();
            costs.push_back(Millis(Clock::now() - start) * 1000.0);
        }
        fs::Preferences::Close();
        std::sort(costs.begin(), costs.end());
        fs::bench::PrintFigure("save_frame_thread_us_median", costs[costs.size() / 2]);
        fs::bench::PrintFigure("save_frame_thread_us_max", costs.back());
    }

    // Street 11 has the most enemies of the levels; three seeds give three different fights.
    FightFigures figures;
    for (unsigned seed : {1u, 2u, 3u})
        if (!Fight("Street_11", seed, figures)) return 1;
    fs::bench::PrintFigure("fight_frames", figures.frames);
    fs::bench::PrintFigure("fight_saving_frames", figures.savingFrames);
    fs::bench::PrintFigure("fight_longest_frame_ms", figures.longestFrameMs);
    fs::bench::PrintFigure("fight_longest_saving_frame_ms", figures.longestSavingFrameMs);
    return 0;
}
