/*
 * Builds a list of fights from the mode table, runs each in a forked child and gets the outcome
 * back as one text line through a pipe. The parent fills free job slots, waits for a child to end,
 * then files its line under the fight's index, so completion order drops out. Once every fight has
 * a result, each run of seeds is folded into a tally, and the tallies are judged and printed. The
 * loop that builds the fights and the loop that tallies them share one nesting order and must
 * change together.
 */
#include "app/balance_report.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "app/balance_fight.hpp"
#include "app/balance_table.hpp"
#include "content/levels/mode_table.hpp"
#include "game/state/pref_keys.hpp"

namespace fs {

namespace {
using namespace balance;

// Counts the CPUs this process is allowed to use, so an affinity limit set from outside lowers the
// default number of jobs. The floor of 1 matters because hardware_concurrency may return 0, and
// with zero jobs PlayAll would start no fight.
int Cores() {
#ifndef __EMSCRIPTEN__  // a page has no affinity mask (nor the processes the report runs fights in)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// What a fight's process sends back: "win|loss|undecided SECONDS" or "error REASON", one line.
std::string Encode(bool ok, const FightResult& r, const std::string& error) {
    if (!ok) return "error " + error + "\n";
    char buf[64];
    const char* word = r.outcome == Outcome::Win ? "win" : r.outcome == Outcome::Loss ? "loss" : "undecided";
    // %a writes the double in hexadecimal, so Decode's %la reads back exactly the same value: 1.5
    // travels as 0x1.8p+0.
    std::snprintf(buf, sizeof buf, "%s %a\n", word, r.seconds);
    return buf;
}

// Touches r only after the word and the number have parsed and the word is known. Empty text, as
// from a child that exited early, fails the sscanf check and gets the "without a result" reason.
bool Decode(const std::string& text, FightResult& r, std::string& error) {
    if (text.rfind("error ", 0) == 0) {
        // The newline's position counts from the start of the text, so the 6 characters of "error
        // " come off: in "error no pipe\n" it sits at 13, leaving 7 characters, "no pipe".
        error = text.substr(6, text.find('\n') == std::string::npos ? std::string::npos : text.find('\n') - 6);
        return false;
    }
    char word[16] = {};
    double seconds = 0;
    // %15s leaves room for the terminator in the 16 bytes of word.
    if (std::sscanf(text.c_str(), "%15s %la", word, &seconds) != 2) {
        error = "the fight's process ended without a result";
        return false;
    }
    const std::string w = word;
    if (w == "win") r.outcome = Outcome::Win;
    else if (w == "loss") r.outcome = Outcome::Loss;
    else if (w == "undecided") r.outcome = Outcome::Undecided;
    else {
        error = "the fight's process sent \"" + w + "\"";
        return false;
    }
    r.seconds = seconds;
    return true;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, hence the offset, and a signal may interrupt it,
        // hence the retry.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// A child that has been forked but not yet reaped. fd is the read end of its pipe, which the
// parent closes after reading the result; fight indexes fights, results and failures alike.
struct Running {
    pid_t pid = -1;
    int fd = -1;
    size_t fight = 0;
};

// Plays every fight, at most `jobs` at once, each in a child process that starts from this
// process's untouched state and exits when its fight is over. Results land by fight index, so the
// order in which children finish never shows. False with the first failure when any fight fails.
bool PlayAll(const std::vector<FightRequest>& fights, int jobs, const ContentHooks& content, std::vector<FightResult>& results,
             std::string& error) {
    results.assign(fights.size(), {});
    // One slot per fight; an empty string means that no failure was recorded for it.
    std::vector<std::string> failures(fights.size());
    std::vector<Running> running;
    size_t next = 0;
    bool failed = false;
    // fork copies unwritten stdio buffers into the child, so pending text is flushed first to keep
    // it from coming out twice.
    std::fflush(nullptr);
    // Each round fills the free slots, then reaps one child. After a failure no new fight starts,
    // but the children already running are still waited for.
    while (next < fights.size() || !running.empty()) {
        while (!failed && next < fights.size() && static_cast<int>(running.size()) < jobs) {
            int pipeFds[2];
            if (pipe(pipeFds) != 0) {
                failures[next] = "no pipe for the fight's result";
                failed = true;
                break;
            }
            pid_t pid = fork();
            if (pid < 0) {
                close(pipeFds[0]);
                close(pipeFds[1]);
                failures[next] = "no process for the fight";
                failed = true;
                break;
            }
            if (pid == 0) {
                close(pipeFds[0]);
                // The child inherits the read ends of the other fights' pipes, which only the
                // parent uses.
                for (const Running& r : running) close(r.fd);
                // Whatever the game prints must not land in the report.
                if (int null = open("/dev/null", O_WRONLY); null >= 0) {
                    dup2(null, STDOUT_FILENO);
                    close(null);
                }
                FightResult result;
                std::string why;
                const bool ok = PlayFight(fights[next], content, result, why);
                // A fight that could not be played is reported through the pipe as well, so the
                // exit status below is 0 either way.
                WriteAll(pipeFds[1], Encode(ok, result, why));
                close(pipeFds[1]);
                // Leaves without running the exit handlers and static destructors copied from the
                // parent.
                _exit(0);
            }
            // The parent has to drop its own write end, or the read loop below would never see end
            // of file.
            close(pipeFds[1]);
            running.push_back({pid, pipeFds[0], next});
            ++next;
        }
        if (running.empty()) break;
        int status = 0;
        // Reaping before reading works because a result is one short line that the pipe can hold.
        // A child that sent more than the pipe's capacity would block in write and never exit.
        pid_t done = waitpid(-1, &status, 0);
        if (done < 0) {
            if (errno == EINTR) continue;
            error = "lost track of the fights' processes";
            return false;
        }
        auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
        if (it == running.end()) continue;
        std::string text;
        char buf[512];
        for (ssize_t n; (n = read(it->fd, buf, sizeof buf)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            text.append(buf, static_cast<size_t>(n));
        }
        close(it->fd);
        const size_t fight = it->fight;
        running.erase(it);
        std::string why;
        if (WIFSIGNALED(status)) {
            failures[fight] = "the fight's process died of signal " + std::to_string(WTERMSIG(status));
            failed = true;
        } else if (!Decode(text, results[fight], why)) {
            failures[fight] = why;
            failed = true;
        }
    }
    // Scans by fight index, so with several failures the one reported is the earliest in the list,
    // not the earliest in time.
    for (size_t i = 0; i < fights.size(); ++i)
        if (!failures[i].empty()) {
            const FightRequest& f = fights[i];
            error = f.scene + " " + f.policy.name + " seed " + std::to_string(f.seed) + ": " + failures[i];
            return false;
        }
    return true;
}
}  // namespace

int RunBalanceReport(const BalanceOptions& options, const LaunchOptions& launch, const ContentHooks& content, std::ostream& out,
                     std::ostream& err) {
    const auto began = std::chrono::steady_clock::now();
    const std::string contentDir = ResolveContentDir(launch.contentDir);
    std::string error;
    if (!LoadModeTable((std::filesystem::path(contentDir) / "data" / "modes.json").string(), error)) {
        err << "balance: " << error << "\n";
        return 2;
    }
    std::vector<LevelRef> levels;
    for (const ModeData& mode : ModeTable())
        for (const LevelData& level : mode.levels)
            levels.push_back({mode.info.key, level.number, mode.info.levelCount, PrefKeys::LevelScene(mode.info.key, level.number)});

    Report report;
    report.levels = options.quick ? ShortSelection(levels) : levels;
    report.policies = options.quick ? ShortPolicies() : FullPolicies();
    // A count of zero or less means none was chosen, and the default for the kind of report
    // applies.
    report.seeds = options.seeds > 0 ? options.seeds : options.quick ? kShortSeeds : kFullSeeds;
    const int jobs = options.jobs > 0 ? options.jobs : Cores();

    // Fight (level, policy, seed) sits at ((level * policies) + policy) * seeds + seed - 1.
    std::vector<FightRequest> fights;
    for (const LevelRef& level : report.levels)
        for (const PolicyRun& policy : report.policies)
            for (int seed = 1; seed <= report.seeds; ++seed)
                fights.push_back({level.scene, static_cast<std::uint64_t>(seed), policy, launch.contentDir});
    std::vector<FightResult> results;
    if (!PlayAll(fights, jobs, content, results, error)) {
        err << "balance: " << error << "\n";
        return 2;
    }

    // Walks the results in the order the fights were built. With 2 policies and 3 seeds, the
    // second level's first policy starts at (1 * 2 + 0) * 3 = 6 and covers 6 to 8.
    size_t at = 0;
    for (size_t l = 0; l < report.levels.size(); ++l) {
        report.tallies.emplace_back();
        for (size_t p = 0; p < report.policies.size(); ++p) {
            std::vector<FightResult> seeds(results.begin() + static_cast<std::ptrdiff_t>(at),
                                           results.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(report.seeds)));
            at += static_cast<size_t>(report.seeds);
            report.tallies.back().push_back(Count(seeds));
        }
    }
    const std::vector<Verdict> verdicts = options.quick ? ShortVerdicts(report) : FullVerdicts(report);
    out << Format(report, verdicts) << std::flush;

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char line[128];
    std::snprintf(line, sizeof line, "balance: %zu fights in %.1f s with %d jobs\n", fights.size(), seconds, jobs);
    // Elapsed time and job count differ between runs, so they go to err and leave the report in
    // out repeatable.
    err << line;
    if (!options.quick) return 0;
    for (const Verdict& v : verdicts)
        if (!v.pass) return 1;
    return 0;
}

}  // namespace fs
