// The cost of recording a fight: the same level played by the player bot with the recorder on and
// off, timing whole frames and counting heap allocations once the fight is under way.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/alloc_counter.hpp"
#include "content/content.hpp"
#include "platform/core/game_object.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/replay.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"

namespace {

constexpr int kWarmup = 400;    // the countdown, the first exchanges, the pools grown to size
constexpr int kMeasured = 2000;  // 33 s of fight, all of it before the level can be won
constexpr int kRounds = 3;

struct Run {
    double seconds = 0;
    double allocsPerFrame = 0;
    int framesRecorded = 0;
    bool stillFighting = false;
};

Run Play(bool record, const std::string& dataDir) {
    fs::ReplaySystem::recordFights = record;
    fs::LaunchOptions o;
    o.headless = true;
    o.scene = "Street_3";
    o.bot = true;
    o.seed = 7;
    o.dataDir = dataDir;
    o.ads = "off";
    std::string error;
    int code = 0;
    auto session = fs::GameSession::Start(o, fs::GameContent(), error, code, [] {
        fs::Preferences::SetInt("FirstPlayDone", 1);
        fs::Preferences::SetInt("NeverShowTips", 1);
        fs::Preferences::SetInt("Day 1", 1);
    });
    if (!session) {
        std::fprintf(stderr, "replay_bench: %s\n", error.c_str());
        std::exit(1);
    }
    session->Frame();
    session->Frame();
    if (fs::GameObject* start = fs::GameObject::Find("clickStart"))
        if (auto* button = start->GetComponent<fs::Button>()) button->onClick.Invoke();
    for (int i = 0; i < kWarmup; ++i) session->Frame();
    Run r;
    const std::uint64_t before = fs::bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kMeasured; ++i) session->Frame();
    const auto t1 = std::chrono::steady_clock::now();
    r.allocsPerFrame = static_cast<double>(fs::bench::AllocationCount() - before) / kMeasured;
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    if (fs::ReplaySystem* replay = fs::ReplaySystem::Current()) {
        r.framesRecorded = replay->framesRecorded();
        r.stillFighting = replay->recording();
    }
    session->Quit();
    return r;
}

}  // namespace

int main() {
    const std::string dir = (std::filesystem::temp_directory_path() / "flailstick-replay-bench").string();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    double on = 0, off = 0, allocOn = 0, allocOff = 0;
    int recorded = 0;
    // Alternate, and keep the fastest of each, so that the machine's other work cancels out.
    for (int round = 0; round < kRounds; ++round) {
        const Run a = Play(false, dir);
        const Run b = Play(true, dir);
        off = round == 0 ? a.seconds : std::min(off, a.seconds);
        on = round == 0 ? b.seconds : std::min(on, b.seconds);
        allocOff = a.allocsPerFrame;
        allocOn = b.allocsPerFrame;
        recorded = b.framesRecorded;
        if (!b.stillFighting) std::printf("note: the fight ended inside the measured frames\n");
    }
    std::filesystem::remove_all(dir, ec);
    std::printf("frames recorded in the measured run: %d\n", recorded);
    fs::bench::PrintFigure("replay_frame_ms_recording_off", off * 1000.0 / kMeasured);
    fs::bench::PrintFigure("replay_frame_ms_recording_on", on * 1000.0 / kMeasured);
    fs::bench::PrintFigure("replay_recording_frame_cost_ratio", off > 0 ? on / off : 0);
    fs::bench::PrintFigure("replay_game_allocations_per_frame", allocOff);
    fs::bench::PrintFigure("replay_recording_allocations_per_frame", allocOn - allocOff);
    return 0;
}
