/*
 * Checks how a balance report is judged: which levels a short run picks, how win counts become
 * pass or fail verdicts, and how the result prints. No fight is played here. Uniform builds a
 * Report by hand, At overwrites single tallies in it, and Passes looks up one verdict by its goal
 * number, so a test can sit a report exactly on a limit and then push it one step past.
 */
#include <gtest/gtest.h>

#include "app/balance_table.hpp"

using namespace fs::balance;

namespace {
// Levels are numbered from 1, and the scene name is the key plus that number: "Street" with 12
// levels ends in "Street_12".
std::vector<LevelRef> Mode(const std::string& key, int levels) {
    std::vector<LevelRef> out;
    for (int n = 1; n <= levels; ++n) out.push_back({key, n, levels, key + "_" + std::to_string(n)});
    return out;
}

// A full report in which every policy wins `wins[i]` of the seeds at level i, unless changed after.
Report Uniform(const std::vector<LevelRef>& levels, int seeds, const std::vector<int>& wins, double seconds = 30.0) {
    // wins needs an entry for each level. Policies that the bot does not steer get no wins, so
    // their seeds all count as losses.
    Report r;
    r.levels = levels;
    r.policies = FullPolicies();
    r.seeds = seeds;
    for (size_t i = 0; i < levels.size(); ++i) {
        r.tallies.emplace_back();
        for (const PolicyRun& p : r.policies) {
            const int w = p.steering == Steering::Bot ? wins[i] : 0;
            r.tallies.back().push_back({w, seeds - w, 0, seconds});
        }
    }
    return r;
}

// Returns a reference into the report, so a test can overwrite one number in place; the other
// counts are not adjusted to match. The name must be one of the report's policies, since the loop
// stops only on a match.
Tally& At(Report& r, size_t level, const std::string& policy) {
    size_t p = 0;
    while (r.policies[p].name != policy) ++p;
    return r.tallies[level][p];
}
// Goals count from 1 and the verdict list from 0; at() throws if there is no such goal.
bool Passes(const Report& r, size_t goal) { return FullVerdicts(r).at(goal - 1).pass; }
}  // namespace

TEST(BalanceTable, Median) {
    EXPECT_DOUBLE_EQ(Median({}), 0.0);
    EXPECT_DOUBLE_EQ(Median({5.0, 1.0, 3.0}), 3.0);
    // With an even count the two middle values are averaged: 1, 3, 4, 10 gives (3 + 4) / 2.
    EXPECT_DOUBLE_EQ(Median({4.0, 1.0, 3.0, 10.0}), 3.5);
    Tally t = Count({{Outcome::Win, 10}, {Outcome::Loss, 20}, {Outcome::Undecided, kFightLimitSeconds}});
    EXPECT_EQ(t.wins, 1);
    EXPECT_EQ(t.losses, 1);
    EXPECT_EQ(t.undecided, 1);
    // The undecided fight counts with its full length. Without it the median of 10 and 20 would be
    // 15.
    EXPECT_DOUBLE_EQ(t.medianSeconds, 20.0);
}

TEST(BalanceTable, ShortPlaysFirstMiddleAndLastOfEachMode) {
    std::vector<LevelRef> all = Mode("Street", 12);
    for (const LevelRef& l : Mode("Harbor", 6)) all.push_back(l);
    for (const LevelRef& l : Mode("Dock", 1)) all.push_back(l);
    std::vector<std::string> picked;
    for (const LevelRef& l : ShortSelection(all)) picked.push_back(l.scene);
    // The middle of 12 levels is the 6th and of 6 the 3rd. A mode with one level is listed once,
    // not three times.
    EXPECT_EQ(picked, (std::vector<std::string>{"Street_1", "Street_6", "Street_12", "Harbor_1", "Harbor_3", "Harbor_6", "Dock_1"}));
}

TEST(BalanceTable, WinThresholdsScaleWithTheSeeds) {
    // Ten seeds: the first half needs 8, the rest 5.
    EXPECT_TRUE(Passes(Uniform(Mode("Street", 4), 10, {8, 8, 6, 5}), 2));
    EXPECT_FALSE(Passes(Uniform(Mode("Street", 4), 10, {8, 7, 6, 5}), 2));
    EXPECT_FALSE(Passes(Uniform(Mode("Street", 4), 10, {8, 8, 6, 4}), 2));
    // Three seeds: 8/10 of them is all three, 5/10 is two.
    EXPECT_TRUE(Passes(Uniform(Mode("Street", 4), 3, {3, 3, 2, 2}), 2));
    // The need is rounded up: 0.8 of 3 is 2.4, so two wins on the second level are one short.
    EXPECT_FALSE(Passes(Uniform(Mode("Street", 4), 3, {3, 2, 2, 2}), 2));
    EXPECT_FALSE(Passes(Uniform(Mode("Street", 4), 3, {3, 3, 2, 1}), 2));
}

TEST(BalanceTable, StepsFrameRatesAndTheCircle) {
    // From one level to the next at most 4/10; a new mode starts afresh.
    std::vector<LevelRef> two = Mode("Street", 2);
    for (const LevelRef& l : Mode("Harbor", 2)) two.push_back(l);
    EXPECT_TRUE(Passes(Uniform(two, 10, {10, 6, 10, 6}), 5));
    // Street now falls by 5 of 10; the fall from 10 to 6 above sits exactly on the limit and
    // passes.
    EXPECT_FALSE(Passes(Uniform(two, 10, {10, 5, 10, 6}), 5));
    // Other frame rates within 2/10 of 60 fps.
    Report fps = Uniform(Mode("Street", 1), 10, {8});
    // The 60 fps run has 8 wins, so 6 and 10 are both exactly 2 away: the difference counts in
    // both directions.
    At(fps, 0, "bot@30").wins = 6;
    At(fps, 0, "bot@120").wins = 10;
    EXPECT_TRUE(Passes(fps, 6));
    At(fps, 0, "bot@120").wins = 5;
    EXPECT_FALSE(Passes(fps, 6));
    // The bot at least 1.5x the circle's wins.
    Report circle = Uniform(Mode("Street", 1), 10, {6});
    // 6 wins against 4 is exactly 1.5; against 5 it is only 1.2.
    At(circle, 0, "circle@60").wins = 4;
    EXPECT_TRUE(Passes(circle, 7));
    At(circle, 0, "circle@60").wins = 5;
    EXPECT_FALSE(Passes(circle, 7));
}

TEST(BalanceTable, IdleUndecidedAndFightLength) {
    Report r = Uniform(Mode("Street", 2), 10, {9, 9});
    EXPECT_TRUE(Passes(r, 1));
    EXPECT_TRUE(Passes(r, 3));
    EXPECT_TRUE(Passes(r, 4));
    // The changes are spread over different levels and policies, so finding them means looking
    // past the first tally.
    At(r, 1, "idle@60").wins = 1;
    At(r, 0, "circle@60").undecided = 1;
    At(r, 0, "bot@60").medianSeconds = 61.0;
    EXPECT_FALSE(Passes(r, 1));
    EXPECT_FALSE(Passes(r, 3));
    EXPECT_FALSE(Passes(r, 4));
}

TEST(BalanceTable, ShortVerdictsAndLines) {
    Report r;
    r.levels = Mode("Street", 1);
    r.policies = ShortPolicies();
    r.seeds = 4;
    // One level with two policies, each tally holding wins, losses, undecided and median seconds.
    // Two wins of 4 in the first column and none in the idle one are enough for both short goals.
    r.tallies = {{{2, 2, 0, 25.0}, {0, 4, 0, 9.5}}};
    std::vector<Verdict> v = ShortVerdicts(r);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[0].pass);
    EXPECT_TRUE(v[1].pass);
    r.tallies[0][0] = {1, 3, 0, 25.0};
    r.tallies[0][1] = {1, 3, 0, 9.5};
    v = ShortVerdicts(r);
    EXPECT_FALSE(v[0].pass);
    EXPECT_FALSE(v[1].pass);
    const std::string text = Format(r, v);
    // The padding is part of the check: counts take two places and seconds one decimal, which
    // keeps the columns aligned.
    EXPECT_NE(text.find("Street 1   1/ 3/ 0   25.0 s    1/ 3/ 0    9.5 s\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FAIL an idle player wins no fight: 1 of 4\n"), std::string::npos) << text;
}

TEST(BalanceTable, PressMomentIsFixedPerSeedWithinASecond) {
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        const double d = PressDelaySeconds(seed);
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        EXPECT_EQ(d, PressDelaySeconds(seed));
    }
    // Keeps a constant delay from passing, which the loop above would accept.
    EXPECT_NE(PressDelaySeconds(1), PressDelaySeconds(2));
}
