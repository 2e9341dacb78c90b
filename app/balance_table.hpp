#pragma once
// The balance report's arithmetic and wording, apart from the fights themselves: which levels and
// policies a report plays, the tallies of their outcomes, the goals they are judged against, and the
// lines printed. Thresholds are written for ten seeds and scale as fractions for any other count.
#include <cstdint>
#include <string>
#include <vector>

namespace fs::balance {

// A fight can run this long (game time after the countdown) before it counts as undecided.
inline constexpr double kFightLimitSeconds = 120.0;
inline constexpr int kFullSeeds = 10;
inline constexpr int kShortSeeds = 3;

enum class Steering { Bot, Idle, Circle };
enum class Outcome { Win, Loss, Undecided };

// One way of playing: who steers, at which frame rate.
struct PolicyRun {
    std::string name;  // as printed: "bot@60"
    Steering steering = Steering::Bot;
    int fps = 60;
};
std::vector<PolicyRun> FullPolicies();   // bot@60, idle@60, circle@60, bot@30, bot@120
std::vector<PolicyRun> ShortPolicies();  // bot@60, idle@60

struct LevelRef {
    std::string modeKey;
    int number = 0;  // 1-based within its mode
    int modeLevels = 0;
    std::string scene;
};
// The first, middle and last level of each mode, in table order (a short mode gives fewer).
std::vector<LevelRef> ShortSelection(const std::vector<LevelRef>& all);

// How long after FIGHT is offered the player presses it, in real seconds within 0..1: a fixed
// moment per seed, so that the seeds also sample the fight's start and not only its random draws.
double PressDelaySeconds(std::uint64_t seed);

struct FightResult {
    Outcome outcome = Outcome::Undecided;
    double seconds = 0.0;  // fight time until the outcome (the limit when undecided)
};

// The middle value; the mean of the two middle ones for an even count; 0 for none.
double Median(std::vector<double> values);

struct Tally {
    int wins = 0, losses = 0, undecided = 0;
    double medianSeconds = 0.0;
    int fights() const { return wins + losses + undecided; }
};
Tally Count(const std::vector<FightResult>& fights);

// Every level × every policy, each tallied over the seeds.
struct Report {
    std::vector<LevelRef> levels;
    std::vector<PolicyRun> policies;
    int seeds = 0;
    std::vector<std::vector<Tally>> tallies;  // [level][policy]

    // The tally of the named policy at a level; null when the report did not play it.
    const Tally* Find(size_t level, const std::string& policy) const;
};

struct Verdict {
    bool pass = false;
    std::string text;  // the goal, then the numbers behind the judgement
};
std::vector<Verdict> FullVerdicts(const Report& report);
std::vector<Verdict> ShortVerdicts(const Report& report);

// The report as printed: a heading, one line per level, then one line per verdict.
std::string Format(const Report& report, const std::vector<Verdict>& verdicts);

}  // namespace fs::balance
