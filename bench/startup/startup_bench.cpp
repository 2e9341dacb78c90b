// The CPU time (user and system, every thread) of the game from exec to its first frame and out
// again: `flailstick --headless --frames 1`, on a first launch (no saved store yet) and on a later
// one. Each figure is the median of several runs. `--compare PATH` times another build of the game
// the same way, runs interleaved with ours, and adds the ratio ours / theirs. Both builds read the
// same content (this tree's), so that only the programs differ.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/alloc_counter.hpp"

namespace {

constexpr int kRuns = 15;

double Millis(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// One run of `app` to its first frame; its CPU time in ms, or a negative number when it failed.
double CpuToFirstFrame(const std::string& app, const std::string& dataDir) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execl(app.c_str(), app.c_str(), "--headless", "--frames", "1", "--data-dir", dataDir.c_str(), "--content",
              FLAILSTICK_CONTENT, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Millis(usage.ru_utime) + Millis(usage.ru_stime);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> first, later;
};

bool Measure(const std::string& app, const std::string& root, int run, Figures& out) {
    const std::string dir = root + "/run" + std::to_string(run) + "-" + std::to_string(out.first.size());
    const double first = CpuToFirstFrame(app, dir);
    const double later = CpuToFirstFrame(app, dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (first < 0 || later < 0) {
        std::fprintf(stderr, "startup bench: %s did not run to its first frame\n", app.c_str());
        return false;
    }
    out.first.push_back(first);
    out.later.push_back(later);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string other;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc) {
            other = argv[++i];
        } else {
            std::fprintf(stderr, "startup bench: usage: %s [--compare PATH-TO-ANOTHER-FLAILSTICK]\n", argv[0]);
            return 2;
        }
    }
    char pattern[] = "/tmp/flailstick-startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    Figures ours, theirs;
    bool ok = true;
    for (int run = 0; run < kRuns && ok; ++run) {
        ok = Measure(FLAILSTICK_APP, root, run, ours);
        if (ok && !other.empty()) ok = Measure(other, root, run, theirs);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (!ok) return 1;
    fs::bench::PrintFigure("startup_cpu_ms_first_launch", Median(ours.first));
    fs::bench::PrintFigure("startup_cpu_ms", Median(ours.later));
    if (!other.empty()) {
        fs::bench::PrintFigure("startup_cpu_ms_first_launch_compared", Median(theirs.first));
        fs::bench::PrintFigure("startup_cpu_ms_compared", Median(theirs.later));
        fs::bench::PrintFigure("startup_cpu_ratio", Median(ours.later) / Median(theirs.later));
    }
    return 0;
}
