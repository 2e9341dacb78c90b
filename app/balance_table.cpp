/*
 * Picks what a report plays, condenses the fights into tallies, judges those against the goals and
 * lays out the text. Count makes one Tally from the seeds of a level and policy; the report stores
 * them in the order of its levels and policies, and the verdicts fetch most of them by policy name
 * through Find. Win thresholds are compared in whole numbers, so a result exactly on the line is
 * not lost to rounding. Format prints verdicts as it gets them and judges nothing itself.
 */
#include "app/balance_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fs::balance {

namespace {
// wins out of seeds reaches tenths/10 of them, compared exactly.
bool Reaches(int wins, int seeds, int tenths) { return wins * 10 >= tenths * seeds; }
// The same exact comparison for a gap in either direction. With 3 seeds and 4 tenths, a gap of 1
// passes (10 <= 12) and a gap of 2 does not (20 > 12).
bool WithinTenths(int difference, int seeds, int tenths) { return std::abs(difference) * 10 <= tenths * seeds; }

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}
std::string Label(const LevelRef& l) { return l.modeKey + " " + std::to_string(l.number); }
std::string OutOf(int n, int seeds) { return std::to_string(n) + "/" + std::to_string(seeds); }

// A list of findings joined by commas, or `none` when there are none.
std::string Join(const std::vector<std::string>& items, const char* none) {
    if (items.empty()) return none;
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}
}  // namespace

// The names double as lookup keys: FullVerdicts asks for these exact strings, so a renamed policy
// would no longer be found there. The frame rate a fight runs at comes from the number field, not
// from the name.
std::vector<PolicyRun> FullPolicies() {
    return {{"bot@60", Steering::Bot, 60},
            {"idle@60", Steering::Idle, 60},
            {"circle@60", Steering::Circle, 60},
            {"bot@30", Steering::Bot, 30},
            {"bot@120", Steering::Bot, 120}};
}

// Just the two policies that ShortVerdicts looks up.
std::vector<PolicyRun> ShortPolicies() { return {{"bot@60", Steering::Bot, 60}, {"idle@60", Steering::Idle, 60}}; }

std::vector<LevelRef> ShortSelection(const std::vector<LevelRef>& all) {
    std::vector<LevelRef> out;
    for (const LevelRef& l : all) {
        // Rounds up: 5 levels give 3, 10 give 5. With 2 levels the middle is 1, the same as the
        // first, and the single condition below still adds that level only once.
        const int middle = (l.modeLevels + 1) / 2;
        if (l.number == 1 || l.number == middle || l.number == l.modeLevels) out.push_back(l);
    }
    return out;
}

// Depends on nothing but the seed, so a fight can be repeated exactly. The additions and
// multiplications are meant to wrap around, which unsigned arithmetic guarantees.
double PressDelaySeconds(std::uint64_t seed) {
    // One step of splitmix64: neighbouring seeds land far apart.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Dropping 11 bits leaves 53, as many as a double holds exactly, so the result can be 0 but
    // stays below 1.
    return static_cast<double>(z >> 11) / 9007199254740992.0;  // 2^53
}

// Takes its own copy because it sorts. For 5, 9, 2, 4 the sorted middle pair is 4 and 5, giving
// 4.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Undecided fights enter the median too, at whatever seconds they carry. PlayFight gives them the
// full limit, so 30, 40 and 120 yield 40, while two undecided fights out of three push the median
// to 120.
Tally Count(const std::vector<FightResult>& fights) {
    Tally t;
    std::vector<double> seconds;
    for (const FightResult& f : fights) {
        if (f.outcome == Outcome::Win) ++t.wins;
        else if (f.outcome == Outcome::Loss) ++t.losses;
        else ++t.undecided;
        seconds.push_back(f.seconds);
    }
    t.medianSeconds = Median(std::move(seconds));
    return t;
}

// The size checks make an unknown name, a level out of range or a row not yet filled come back as
// null. The pointer leads into tallies and is good only until that vector changes.
const Tally* Report::Find(size_t level, const std::string& policy) const {
    for (size_t p = 0; p < policies.size(); ++p)
        if (policies[p].name == policy && level < tallies.size() && p < tallies[level].size()) return &tallies[level][p];
    return nullptr;
}

// Each block judges one goal on its own and appends one verdict, so the order of the blocks is the
// order of the numbers in the printed text.
std::vector<Verdict> FullVerdicts(const Report& r) {
    std::vector<Verdict> out;
    const int seeds = r.seeds;
    const size_t n = r.levels.size();
    // A policy that was not played counts as zero wins here; blocks that must skip it instead ask
    // Find first.
    auto wins = [&](size_t level, const char* policy) {
        const Tally* t = r.Find(level, policy);
        return t ? t->wins : 0;
    };

    {  // an idle player must lose or at least not win
        int total = 0, fights = 0;
        std::vector<std::string> where;
        for (size_t i = 0; i < n; ++i) {
            const Tally* t = r.Find(i, "idle@60");
            if (!t) continue;
            total += t->wins;
            fights += t->fights();
            if (t->wins > 0) where.push_back(Label(r.levels[i]) + " " + OutOf(t->wins, seeds));
        }
        out.push_back({total == 0, "(1) an idle player wins no level: " + std::to_string(total) + " wins in " +
                                       std::to_string(fights) + " fights; won on " + Join(where, "no level")});
    }
    {  // the bot can win: easily early in a mode, at least half the time anywhere
        std::vector<std::string> shortEarly, shortAny;
        for (size_t i = 0; i < n; ++i) {
            const LevelRef& l = r.levels[i];
            const int w = wins(i, "bot@60");
            // Integer division leaves the middle level of an odd mode out of the first half: of 5
            // levels, 1 and 2 count. With 3 seeds, 8 tenths takes all 3 wins, since 2 gives 20 <
            // 24.
            if (l.number <= l.modeLevels / 2 && !Reaches(w, seeds, 8)) shortEarly.push_back(Label(l) + " " + OutOf(w, seeds));
            // Checked for every level, so a weak early level can appear in both lists.
            if (!Reaches(w, seeds, 5)) shortAny.push_back(Label(l) + " " + OutOf(w, seeds));
        }
        out.push_back({shortEarly.empty() && shortAny.empty(),
                       "(2) the bot wins the first half of each mode on >= 8/10 seeds and every level on >= 5/10: "
                       "first half short on " + Join(shortEarly, "none") + "; under 5/10 on " + Join(shortAny, "none")});
    }
    {  // every fight ends one way or the other
        int total = 0;
        std::vector<std::string> byPolicy;
        for (size_t p = 0; p < r.policies.size(); ++p) {
            int u = 0;
            // Indexes the tallies directly, without Find, so every level must have a tally for
            // every policy.
            for (size_t i = 0; i < n; ++i) u += r.tallies[i][p].undecided;
            total += u;
            if (u > 0) byPolicy.push_back(r.policies[p].name + " " + std::to_string(u));
        }
        // Goes over the same tallies by level, to name a level once however many policies left it
        // undecided.
        std::vector<std::string> levels;
        for (size_t i = 0; i < n; ++i) {
            int u = 0;
            for (const Tally& t : r.tallies[i]) u += t.undecided;
            if (u > 0) levels.push_back(Label(r.levels[i]));
        }
        out.push_back({total == 0, "(3) no level ends undecided after " + Fixed(kFightLimitSeconds) + " s: " +
                                       std::to_string(total) + " undecided (" + Join(byPolicy, "none") + ") on " +
                                       Join(levels, "no level")});
    }
    {  // fights last long enough to be fights, and not so long they drag
        std::vector<std::string> outside;
        std::vector<double> all;
        for (size_t i = 0; i < n; ++i) {
            const Tally* t = r.Find(i, "bot@60");
            if (!t) continue;
            // Each level weighs the same in the overall median, which is only printed; the verdict
            // rests on the single levels.
            all.push_back(t->medianSeconds);
            // Both bounds are inclusive: a median of exactly 20 or 60 seconds passes.
            if (t->medianSeconds < 20.0 || t->medianSeconds > 60.0) outside.push_back(Label(r.levels[i]) + " " + Fixed(t->medianSeconds) + " s");
        }
        out.push_back({outside.empty(), "(4) the bot's median fight is 20-60 s on every level: median of the levels' medians " +
                                            Fixed(Median(all)) + " s; outside on " + Join(outside, "no level")});
    }
    {  // a steady climb: no wall, and no trivial level right after a hard one
        std::vector<std::string> steps;
        int largest = 0;
        std::string largestAt = "none";
        // Compares each level with the one before it, so the levels must be in order within their
        // mode.
        for (size_t i = 1; i < n; ++i) {
            // The last level of one mode and the first of the next are not a step.
            if (r.levels[i].modeKey != r.levels[i - 1].modeKey) continue;
            const int d = wins(i, "bot@60") - wins(i - 1, "bot@60");
            const std::string at = Label(r.levels[i - 1]) + " -> " + std::to_string(r.levels[i].number) + " " +
                                   (d > 0 ? "+" : "") + std::to_string(d) + "/" + std::to_string(seeds);
            // Strictly greater, so the first of several equal steps is named, and "none" stays
            // when the wins never change.
            if (std::abs(d) > largest) {
                largest = std::abs(d);
                largestAt = at;
            }
            if (!WithinTenths(d, seeds, 4)) steps.push_back(at);
        }
        out.push_back({steps.empty(), "(5) the bot's wins change by at most 4/10 from one level to the next: largest step " +
                                          largestAt + "; over it: " + Join(steps, "none")});
    }
    {  // the frame rate must not decide fights
        std::vector<std::string> apart;
        int largest = 0;
        for (size_t i = 0; i < n; ++i) {
            const int base = wins(i, "bot@60");
            for (const char* other : {"bot@30", "bot@120"}) {
                // Without this check a policy that was not played would read as zero wins and show
                // up as a gap.
                if (!r.Find(i, other)) continue;
                const int d = wins(i, other) - base;
                largest = std::max(largest, std::abs(d));
                // For example, 4 wins against 7 at 60 fps over 10 seeds is a gap of 3, and 30 > 20
                // puts the level on the list.
                if (!WithinTenths(d, seeds, 2))
                    apart.push_back(Label(r.levels[i]) + " " + other + " " + OutOf(wins(i, other), seeds) + " vs " + OutOf(base, seeds));
            }
        }
        out.push_back({apart.empty(), "(6) the bot at 30 and 120 fps wins within 2/10 of 60 fps: largest gap " +
                                          OutOf(largest, seeds) + "; apart on " + Join(apart, "no level")});
    }
    {  // steering with intent beats stirring the stick
        int bot = 0, circle = 0;
        for (size_t i = 0; i < n; ++i) {
            bot += wins(i, "bot@60");
            circle += wins(i, "circle@60");
        }
        std::string ratio = circle > 0 ? Fixed(static_cast<double>(bot) / circle) + "x" : std::string("no circle wins");
        // 1.5 times in whole numbers: 45 against 30 passes, as 90 >= 90. Zero wins on both sides
        // pass too.
        out.push_back({2 * bot >= 3 * circle, "(7) the bot wins at least 1.5x as many fights as the circle policy: bot " +
                                                   std::to_string(bot) + ", circle " + std::to_string(circle) + " (" + ratio + ")"});
    }
    return out;
}

// RunBalanceReport turns a failed verdict from here into exit status 1. The bot's half is compared
// by doubling: 5 wins of 9 pass (10 >= 9), 4 do not (8 < 9).
std::vector<Verdict> ShortVerdicts(const Report& r) {
    int idleWins = 0, idleFights = 0, botWins = 0, botFights = 0;
    for (size_t i = 0; i < r.levels.size(); ++i) {
        if (const Tally* t = r.Find(i, "idle@60")) {
            idleWins += t->wins;
            idleFights += t->fights();
        }
        if (const Tally* t = r.Find(i, "bot@60")) {
            botWins += t->wins;
            botFights += t->fights();
        }
    }
    return {{idleWins == 0, "an idle player wins no fight: " + std::to_string(idleWins) + " of " + std::to_string(idleFights)},
            {2 * botWins >= botFights, "the bot wins at least half its fights: " + std::to_string(botWins) + " of " +
                                           std::to_string(botFights)}};
}

std::string Format(const Report& r, const std::vector<Verdict>& verdicts) {
    std::string out;
    char buf[160];
    const size_t fights = r.levels.size() * r.policies.size() * static_cast<size_t>(r.seeds);
    out += "Balance report: " + std::to_string(r.levels.size()) + " levels x " + std::to_string(r.policies.size()) +
           " policies x " + std::to_string(r.seeds) + " seeds = " + std::to_string(fights) + " fights, each at most " +
           Fixed(kFightLimitSeconds) + " s of fight time\n";
    out += "per policy: wins/losses/undecided, median fight in seconds\n\n";
    // The width of the word "level", so the heading fits even when every label is shorter.
    size_t labelWidth = 5;
    for (const LevelRef& l : r.levels) labelWidth = std::max(labelWidth, Label(l).size());
    std::snprintf(buf, sizeof buf, "%-*s", static_cast<int>(labelWidth), "level");
    out += buf;
    for (const PolicyRun& p : r.policies) {
        // Two spaces and 18 characters make 20, the width of a tally cell in the rows below;
        // change one format and the other must follow.
        std::snprintf(buf, sizeof buf, "  %-18s", p.name.c_str());
        out += buf;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
    for (size_t i = 0; i < r.levels.size(); ++i) {
        std::string line;
        std::snprintf(buf, sizeof buf, "%-*s", static_cast<int>(labelWidth), Label(r.levels[i]).c_str());
        line += buf;
        // Tallies sit in the order of the policies, which is what puts them under the right
        // headings.
        for (const Tally& t : r.tallies[i]) {
            std::snprintf(buf, sizeof buf, "  %2d/%2d/%2d %6.1f s ", t.wins, t.losses, t.undecided, t.medianSeconds);
            line += buf;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    out += "\n";
    for (const Verdict& v : verdicts) out += std::string(v.pass ? "PASS " : "FAIL ") + v.text + "\n";
    return out;
}

}  // namespace fs::balance
