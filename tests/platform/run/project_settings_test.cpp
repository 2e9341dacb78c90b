/*
 * Parses settings text and checks both places its contents go: tags and layers land in the global
 * `Tags` and `LayerMask` registries, while gravity, bindings and the ads mode are stored in the
 * `ProjectSettings` passed in. A refusal returns false and fills `error` with the file name, the
 * path of the faulty entry and the reason. The last test runs the shipped settings file through
 * the loader, so a mistake in that file fails here too.
 */
#include <gtest/gtest.h>

#include "platform/core/tags.hpp"
#include "platform/run/headless_driver.hpp"
#include "platform/run/project_settings.hpp"

using namespace fs;

TEST(ProjectSettings, RegistersTagsAndLayersAndReadsTheRest) {
    HeadlessDriver d;
    ProjectSettings s;
    std::string error;
    ASSERT_TRUE(ParseProjectSettings(R"({
        "tags": ["Player", "Enemy", "Head", "Leg", "Hand", "Weapon", "Boundary", "Music", "PlayerAttack", "EnemyAttack",
                 "PlayerPart", "EnemyPart", "Body", "Neck", "Partner", "Outline", "HitZoneActive", "HitZoneIdle"],
        "layers": {"8": "Player", "9": "Enemy"},
        "physics": {"gravity": [0, -20], "ignoreLayerPairs": [["Player", "Enemy"]]},
        "input": {"keys": [{"axis": "MoveX", "key": "D", "value": 1}],
                  "gamepad": [{"axis": "MoveY", "pad": 1, "stick": "lefty", "scale": -1}, {"axis": "Pause", "button": "start"}]},
        "ads": "off", "remoteConfigUrl": "http://127.0.0.1:8080/config.json"})",
                                     "settings.json", s, error))
        << error;
    EXPECT_TRUE(Tags::Exists("Head"));
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9);
    EXPECT_FLOAT_EQ(s.gravityY, -20.0f);
    ASSERT_EQ(s.ignoredLayerPairs.size(), 1u);
    // Layer names are resolved to numbers while parsing: "Player" is layer 8 and "Enemy" is 9, so
    // the pair is stored as (8, 9).
    EXPECT_EQ(s.ignoredLayerPairs[0], std::make_pair(8, 9));
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys[0].key, "D");
    ASSERT_EQ(s.gamepad.size(), 2u);
    EXPECT_EQ(s.gamepad[0].pad, 1);
    EXPECT_FLOAT_EQ(s.gamepad[0].scale, -1.0f);
    EXPECT_EQ(s.gamepad[1].button, "start");
    // A gamepad entry may name a stick or a button; the one left out stays empty, which tells the
    // two kinds apart.
    EXPECT_TRUE(s.gamepad[1].stick.empty());
    EXPECT_EQ(s.adsMode, "off");
}

TEST(ProjectSettings, ErrorsNameTheFileTheEntryAndTheField) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // List positions in a path count from zero, so the second tag is `tags[1]`. The two huge
    // numbers fail at different stages: 1e39 fits a double and reaches the range check, while
    // -9.1e308 is beyond a double and is stopped by the JSON reader. Columns count from one. For
    // the missing comma the column is the end of the unexpected token, 27 being the closing quote
    // of "Enemy"; for the overflow it is the start of the number, 29 being its minus sign.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"tags": "Enemy"})", "tags: should be a list"},
        {R"({"tags": ["Enemy", 3]})", "tags[1]"},
        {R"({"layers": {"40": "Far"}})", "layers.40"},
        {R"({"layers": {"8": "A", "9": "A"}})", "repeats"},
        {R"({"physics": {"gravity": [0]}})", "physics.gravity"},
        {R"({"physics": {"ignoreLayerPairs": [["Nope", "Default"]]}})", "physics.ignoreLayerPairs[0][0]"},
        {R"({"input": {"keys": [{"axis": "MoveX"}]}})", "input.keys[0].key"},
        {R"({"input": {"gamepad": [{"axis": "Pause", "button": 7}]}})", "input.gamepad[0].button"},
        {R"({"ads": "loud"})", "ads"},
        {R"({"physics": {"gravity": [0, 1e39]}})", "physics.gravity[1]: should be within -1000..1000 (is 1e+39)"},
        {R"({"physics": {"gravity": [0, -20], "drag": 1}})", "physics.drag: is not a known field"},
        {R"({"sound": true})", "(top).sound: is not a known field"},
        {R"({"input": {"keys": [{"axis": "MoveX", "key": "D", "vlaue": 1}]}})", "input.keys[0].vlaue: is not a known field"},
        {R"({"input": {"gamepad": [{"axis": "MoveX", "stick": "leftx", "pad": 2.5}]}})", "input.gamepad[0].pad: should be a whole number"},
        {R"({"input": {"gamepad": [{"axis": "MoveX", "stick": "leftx", "scale": 1e39}]}})", "input.gamepad[0].scale: should be within -100..100"},
        {R"({"tags": ["Player", "Enemy"]})", "tags: should include \"Head\""},
        {"{\n  \"ads\": \"off\",\n  \"tags\": [\"Player\" \"Enemy\"]\n}", "line 3, column 27: not valid JSON"},
        {"{\"physics\": {\"gravity\": [0, -9.1e308]}}", "line 1, column 29: not valid JSON: number overflow parsing '-9.1e308'"},
    };
    for (const Case& c : cases) {
        HeadlessDriver d;
        ProjectSettings s;
        std::string error;
        EXPECT_FALSE(ParseProjectSettings(c.text, "settings.json", s, error)) << c.text;
        // `rfind` with position 0 can match only at the start, so this tests that the message
        // begins with the file name.
        EXPECT_EQ(error.rfind("settings.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(ProjectSettings, TheShippedFileLoads) {
    HeadlessDriver d;
    ProjectSettings s;
    std::string error;
    // `FLAILSTICK_CONTENT_DIR` has to be a string literal defined by the build, because it is
    // joined to the path at compile time.
    EXPECT_TRUE(LoadProjectSettings(FLAILSTICK_CONTENT_DIR "/data/settings.json", s, error)) << error;
    EXPECT_GE(LayerMask::NameToLayer("PlayerWeapon"), 8);
}
