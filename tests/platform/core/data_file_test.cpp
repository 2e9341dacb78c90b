/*
 * Checks that the JSON data readers either accept a text or refuse it with one exact message. A
 * table pairs short JSON texts with reader calls and the message expected from each, and a helper
 * passes them through the same parse-and-report entry point, so syntax errors, reader refusals and
 * the JSON library's own type errors all come out in one form. Two further tests cover turning a
 * byte offset into a line and column, and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/data_file.hpp"

using namespace fs;
using data::Json;

namespace {

// Reads `text` with `read` as a loader would and returns the refusal ("" when it was read).
std::string Refusal(const std::string& text, const std::function<void(const Json&)>& read) {
    // Success yields "" whatever `error` holds, so a row expecting "" checks only that the text
    // was accepted. "f.json" is just the label put before each message; no file is opened.
    std::string error;
    return data::ReadDataText(text, "f.json", error, read) ? "" : error;
}

TEST(DataFile, EachReaderRefusesInOneLineNamingTheField) {
    struct Case {
        const char* text;
        // Gets the parsed top-level object. It is const, so `d["x"]` cannot add a missing key: a
        // row that indexes "x" must have it in its text.
        std::function<void(const Json&)> read;
        const char* error;  // "" when the text reads
    };
    // Messages are compared whole, so rewording one in a reader means changing its row here. The
    // name passed to a reader is printed as given: "a.x" appears although the key is "x". In the
    // last row the stray bracket follows two spaces, `"x"`, a colon and a space, hence column 8.
    const Case cases[] = {
        {R"({"x": 2.5})", [](const Json& d) { data::ReadNumber(d["x"], "x", 0, 3); }, ""},
        {R"({"x": 1e39})", [](const Json& d) { data::ReadNumber(d["x"], "a.x", -100, 100); }, "f.json: a.x: should be within -100..100 (is 1e+39)"},
        {R"({"x": "1"})", [](const Json& d) { data::ReadNumber(d["x"], "x", 0, 3); }, "f.json: x: should be a number"},
        {R"({"x": 2.5})", [](const Json& d) { data::ReadInt(d["x"], "x", 0, 3); }, "f.json: x: should be a whole number"},
        // Judged without wrapping: 2^32 + 1 is not 1.
        {R"({"x": 4294967297})", [](const Json& d) { data::ReadInt(d["x"], "x", 0, 3); }, "f.json: x: should be within 0..3"},
        {R"({"x": -1})", [](const Json& d) { data::ReadInt(d["x"], "x", 0, 3); }, "f.json: x: should be within 0..3"},
        {R"({"x": 1})", [](const Json& d) { data::ReadFlag(d["x"], "x"); }, "f.json: x: should be true or false"},
        {R"({"x": ""})", [](const Json& d) { data::ReadName(d["x"], "x"); }, "f.json: x: should be a non-empty text"},
        {R"({"x": ""})", [](const Json& d) { data::ReadText(d["x"], "x"); }, ""},
        {R"({"x": "on"})", [](const Json& d) { data::ReadChoice(d["x"], "x", {"off", "slow", "fast"}); },
         "f.json: x: should be \"off\", \"slow\" or \"fast\""},
        {R"({"x": "#12345"})", [](const Json& d) { data::ReadColor(d["x"], "x"); }, "f.json: x: should be a colour like \"#2a3350\""},
        {R"({"x": "#11223344"})", [](const Json& d) { EXPECT_EQ(Color32(data::ReadColor(d["x"], "x")), Color32(0x11, 0x22, 0x33, 0x44)); }, ""},
        {R"({"x": [1, 9]})", [](const Json& d) { data::ReadPoint(d["x"], "x", {0, 0}, {5, 5}); }, "f.json: x[1]: should be within 0..5 (is 9)"},
        {R"({"x": [1]})", [](const Json& d) { data::ReadPoint(d["x"], "x", {0, 0}, {5, 5}); }, "f.json: x: should be a point [x, y]"},
        {R"({"x": [1, 2, 3]})", [](const Json& d) { data::ReadList(d["x"], "x", 0, 2); }, "f.json: x: should list 0 to 2 entries (has 3)"},
        {R"({"x": {}})", [](const Json& d) { data::ReadTable(d["x"], "x", 1, 4, "kinds"); }, "f.json: x: should name 1 to 4 kinds"},
        {R"({"x": 5})", [](const Json& d) { data::ReadObject(d["x"], "x", {"a"}); }, "f.json: x: should be an object"},
        {R"({"x": {"a": 1, "b": 2}})", [](const Json& d) { data::ReadObject(d["x"], "x", {"a"}); }, "f.json: x.b: is not a known field"},
        {R"({"x": 5})", [](const Json& d) { data::OnlyKnown(d["x"], {"a"}, "x"); }, "f.json: x: should be an object"},
        {R"({"x": 5})", [](const Json& d) { data::OnlyKnown(d, {"y"}, "(top)"); }, "f.json: (top).x: is not a known field"},
        {R"({"x": {}})", [](const Json& d) { data::Required(d["x"], "a", "x"); }, "f.json: x.a: is missing"},
        {R"({"x": {"a": true}})", [](const Json& d) { data::OptNumber(d["x"], "a", "x", 0, 1); }, "f.json: x.a: should be a number"},
        {R"({"x": {}})", [](const Json& d) { EXPECT_FALSE(data::OptColor(d["x"], "a", "x")); }, ""},
        // A wrong type that slipped past the readers is still one line, not a crash.
        {R"({"x": "a"})", [](const Json& d) { (void)d["x"].get<int>(); }, "f.json: [json.exception.type_error.302] type must be number, but is string"},
        {"[1]", [](const Json&) {}, "f.json: not a JSON object"},
        {"{\n  \"x\": ]\n}", [](const Json&) {}, "f.json: line 2, column 8: not valid JSON: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
    };
    // EXPECT rather than ASSERT lets later rows run after a mismatch, and the printed text tells
    // which row failed.
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.text, c.read), c.error) << c.text;
}

TEST(DataFile, LineAndColumnCountCharactersNotBytes) {
    // Offsets count from 0 and columns from 1: offset 4 is 'd', the second character after the
    // newline.
    EXPECT_EQ(data::LineColumn("ab\ncd", 4), "line 2, column 2");
    // Offset 6 is the space after the closing quote: four characters precede it, though they take
    // six bytes.
    EXPECT_EQ(data::LineColumn("\"\xc3\xa9\xc3\xa9\" ]", 6), "line 1, column 5");  // two two-byte characters
    // An offset past the end is held to the end, one column after the last character.
    EXPECT_EQ(data::LineColumn("ab", 99), "line 1, column 3");
}

TEST(DataFile, AFileThatCannotBeReadIsOneLine) {
    std::string error;
    bool called = false;
    // The callback must not run when there is nothing to parse, and here the path itself labels
    // the message.
    EXPECT_FALSE(data::LoadDataFile("/nonexistent/f.json", error, [&](const Json&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(error, "/nonexistent/f.json: cannot be read");
}

}  // namespace
