/*
 * Feeds argument lists to `ParseCommandLine` and checks the action it picks, the options it fills
 * in and the text of its refusals. A first word such as `scenario`, `icons` or `balance` selects a
 * mode with its own arguments; without one the result is a normal run. Callers look at `action`
 * first: the options matter for a successful parse, and `error` explains an `Error`. No game is
 * started, so the tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/run/launch_options.hpp"

using namespace fs;

TEST(CommandLine, ReadsEveryOption) {
    // Values are given both as a separate argument and after an equals sign, as in `--frames=120`,
    // and flags stand between them, so a flag that swallowed its neighbour would show up here.
    auto r = ParseCommandLine({"--scene", "Street_1", "--headless", "--frames=120", "--screenshot", "s.png", "--data-dir", "d",
                               "--content", "c", "--seed", "7", "--fullscreen", "--window", "800x600", "--ads", "off",
                               "--config-url", "http://127.0.0.1:1/c.json", "--font", "f.ttf", "--bot",
                               "--render-every-frame", "--record", "frames"});
    ASSERT_EQ(r.action, LaunchAction::Run) << r.error;
    const LaunchOptions& o = r.options;
    EXPECT_EQ(o.scene, "Street_1");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.contentDir, "c");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.ads, "off");
    EXPECT_EQ(o.configUrl, "http://127.0.0.1:1/c.json");
    EXPECT_EQ(o.font, "f.ttf");
    EXPECT_TRUE(o.bot);
    EXPECT_TRUE(o.renderEveryFrame);
    EXPECT_EQ(o.recordDir, "frames");
    // `--record` needs `--headless` beside it; alone it is refused, as the table of bad input
    // shows.
    EXPECT_EQ(ParseCommandLine({"--headless", "--record=out/run"}).options.recordDir, "out/run");
}

TEST(CommandLine, BadInputNamesTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Numbers must be digits from end to end, so a leading space, tab or plus sign and a trailing
    // letter are all refused. `10x10` has the right shape but is still refused as a size. Flags
    // take no value, and a mode's options do not cross over: `--scene` fails after `balance`, and
    // `--seeds` fails without it.
    const Case cases[] = {
        {{"--nope"}, "'--nope'"},
        {{"--frames"}, "--frames"},
        {{"--frames", "-3"}, "'-3'"},
        {{"--frames", "10x"}, "'10x'"},
        {{"--frames", " 5"}, "' 5'"},
        {{"--frames", "+5"}, "'+5'"},
        {{"--seed", "\t7"}, "--seed"},
        {{"--window", " 800x600"}, "--window"},
        {{"--seed", "many"}, "--seed"},
        {{"--window", "800"}, "--window"},
        {{"--window", "10x10"}, "--window"},
        {{"--ads", "loud"}, "'loud'"},
        {{"--scene"}, "--scene"},
        {{"--headless=yes"}, "--headless=yes"},
        {{"scenario"}, "scenario"},
        {{"balance", "--seeds"}, "--seeds"},
        {{"balance", "--seeds", "0"}, "'0'"},
        {{"balance", "--jobs", "many"}, "'many'"},
        {{"balance", "--scene", "Arena"}, "'--scene'"},
        {{"balance", "--short=yes"}, "--short=yes"},
        {{"icons"}, "icons"},
        {{"icons", "phone", "out"}, "desktop|android"},
        {{"icons", "desktop"}, "DIR"},
        {{"--seeds", "3"}, "--seeds"},
        {{"--short"}, "--short"},
        {{"--headless", "--record"}, "--record"},
        {{"--headless", "--record="}, "--record"},
        {{"--record", "frames"}, "--headless"},
        {{"--render-every-frame"}, "--headless"},
        {{"--headless", "--render-every-frame=yes"}, "--render-every-frame=yes"},
        {{"scenario", "x.json", "--record", "frames"}, "--record"},
        {{"balance", "--record", "frames"}, "'--record'"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_EQ(r.action, LaunchAction::Error) << c.args[0];
        // Only a fragment is compared, so the wording can change as long as the message still
        // names the offending option or value.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(CommandLine, HelpVersionAndScenario) {
    EXPECT_EQ(ParseCommandLine({"--help"}).action, LaunchAction::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}).action, LaunchAction::Version);
    auto s = ParseCommandLine({"scenario", "tests/x.json", "--data-dir", "/tmp/d"});
    EXPECT_EQ(s.action, LaunchAction::Scenario);
    EXPECT_EQ(s.scenarioFile, "tests/x.json");
    EXPECT_EQ(s.options.dataDir, "/tmp/d");
    // A scenario runs headless although the flag was not given.
    EXPECT_TRUE(s.options.headless);
}

TEST(CommandLine, IconsTakeTheirKindAndFolder) {
    ParsedCommandLine r = ParseCommandLine({"icons", "android", "res"});
    ASSERT_EQ(r.action, LaunchAction::Icons) << r.error;
    EXPECT_EQ(r.iconsKind, "android");
    EXPECT_EQ(r.iconsDir, "res");
}

// Zero for `seeds` or `jobs` means the option was absent. It cannot be confused with a typed value
// for seeds, because `--seeds 0` is refused. The report also turns `headless` on by itself.
TEST(CommandLine, BalanceReport) {
    struct Case {
        std::vector<std::string> args;
        bool quick;
        int seeds, jobs;
        std::string content;
    };
    const Case cases[] = {
        {{"balance"}, false, 0, 0, ""},
        {{"balance", "--short"}, true, 0, 0, ""},
        {{"balance", "--seeds", "4", "--jobs=2"}, false, 4, 2, ""},
        {{"balance", "--content", "c", "--short", "--seeds=1", "--jobs", "16"}, true, 1, 16, "c"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        // Stops at the first bad parse, since the remaining checks would compare fields of a
        // refused command line.
        ASSERT_EQ(r.action, LaunchAction::Balance) << r.error;
        EXPECT_EQ(r.balance.quick, c.quick);
        EXPECT_EQ(r.balance.seeds, c.seeds);
        EXPECT_EQ(r.balance.jobs, c.jobs);
        EXPECT_EQ(r.options.contentDir, c.content);
        EXPECT_TRUE(r.options.headless);
    }
    EXPECT_EQ(ParseCommandLine({"balance", "--help"}).action, LaunchAction::Help);
}
