/*
 * Passes malformed scenario texts to `RunScenarioText` and compares the complete refusal, with
 * output and errors captured in separate streams. Each text must give exit code 2, one exact line
 * on the error stream and nothing on the output stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/run/scenario_runner.hpp"

namespace fs {
namespace {

// A malformed scenario is refused before anything runs, in one line shaped like a data file's
// refusal: "FILE: <field or step>: <what is wrong>".
TEST(ScenarioFile, AMalformedFileIsOneLineNamingTheStepAndTheField) {
    // `error` is the whole expected text including its newline, so a second message or a changed
    // list of known fields fails the test.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\n  \"steps\": [\n    {\"wait\": 1},\n  ]\n}", "s.json: line 4, column 3: not valid JSON: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal\n"},
        {"[]", "s.json: not a JSON object\n"},
        {R"({"fps": 0})", "s.json: fps: should be a whole number 1..1000\n"},
        {R"({"step": []})", "s.json: step: is not a known field (seed, fps, date, prefs, bot, store, ads, scene, window, remote, remoteStatus, replay, steps)\n"},
        {R"({"steps": [{"jump": 1}]})", "s.json: steps[0]: has the unknown action \"jump\"\n"},
        {R"({"steps": [{"wait": 1, "frames": 2}]})", "s.json: steps[0]: should be an object with exactly one action\n"},
        {R"({"steps": [{"frames": 1}, {"wait": 1e300}]})", "s.json: steps[1].wait: should be seconds within 0..86400\n"},
        {R"({"steps": [{"click": ""}]})", "s.json: steps[0].click: should be an object path such as \"//btnPause\"\n"},
        {R"({"steps": [{"call": "nodot"}]})", "s.json: steps[0].call: should be Class.handler\n"},
        {R"({"steps": [{"bot": 1}]})", "s.json: steps[0].bot: should be true or false\n"},
        {R"({"steps": [{"expect": {"colour:x": 1}}]})",
         "s.json: steps[0].expect.colour:x: is not a known check (scene, timescale, pref:, active:, exists:, text:, field:, count:tag:)\n"},
        {R"({"steps": [{"remote": "x"}]})", "s.json: steps[0].remote: needs a top-level \"remote\" (the run serves no configuration to replace)\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // Default options and empty hooks are enough, because the text is refused before they
        // matter.
        EXPECT_EQ(RunScenarioText(c.text, "s.json", LaunchOptions{}, ContentHooks{}, out, err), 2) << c.text;
        EXPECT_EQ(err.str(), c.error);
        EXPECT_TRUE(out.str().empty()) << out.str();
    }
}

}  // namespace
}  // namespace fs
