#pragma once
// The one reader of the game's data files (settings, fights, fighters, modes, weapons, menus, shop,
// daily rewards, texts). Every loader reads through it, so every file is held to the same rules:
// numbers finite and within a range, whole numbers without a fraction, flags true or false, colours
// "#rrggbb" or "#rrggbbaa", lists and tables with a ceiling, and only the fields the game reads. A
// refusal is one line: "FILE: <entry>.<field>: <what is wrong>", and a syntax error gives the line and
// column. Include only from loader .cpp files (it brings in the JSON library).
#include <nlohmann/json.hpp>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/math.hpp"
#include "platform/core/text_file.hpp"

namespace fs::data {

using Json = nlohmann::json;

// The file's top-level object. False with "PATH: reason" in `error` when it cannot be read or is not
// a JSON object; a syntax error names its line and column.
bool ReadJsonObject(const std::string& path, Json& out, std::string& error);
// The text as JSON; on a syntax error false with "PATH: line L, column C: not valid JSON: reason".
bool ParseJsonText(const std::string& text, const std::string& path, Json& out, std::string& error);
// The text as a top-level object, as ReadJsonObject reads a file.
bool ParseJsonObject(const std::string& text, const std::string& path, Json& out, std::string& error);
// "line L, column C" (both from 1) of the character at `byte`: what the parser reports is a byte count.
std::string LineColumn(const std::string& text, std::size_t byte);
// "line L, column C: not valid JSON: reason" for the parser's complaint about `text`.
// "line L, column C: not valid JSON: number overflow parsing '1e999'" from the parser's message for
// a number too large for a double (it names the number but not its place).
std::string NumberOverflow(const std::string& text, std::string why);
std::string SyntaxError(const std::string& text, const Json::parse_error& e);

// A colour from its text, or nothing when the text is not "#rrggbb" / "#rrggbbaa".
std::optional<Color> ParseHexColor(std::string_view text);

// Each reader below throws DataError "<entry>.<field>: <what is wrong>" on a failure; LoadDataFile
// and ReadDataText prefix it with the file's path.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& where, const std::string& what);

// Every member of an object must be one the game reads: a misspelt field is an error, not a default.
void OnlyKnown(const Json& obj, std::initializer_list<const char*> known, const std::string& where);
// An object whose members are all among `known`.
const Json& ReadObject(const Json& v, const std::string& where, std::initializer_list<const char*> known);
const Json& Required(const Json& obj, const char* key, const std::string& where);
// The member, or null when the object does not have it.
const Json* Find(const Json& obj, const char* key);
// A list of at least `least` and at most `most` entries: every list in the data has a ceiling, so a
// runaway file is refused instead of building a scene the game cannot run.
const Json& ReadList(const Json& v, const std::string& where, std::size_t least, std::size_t most);
// An object naming `least` to `most` entries by key ("kinds": {"hero": {...}, ...}); `what` names them.
const Json& ReadTable(const Json& v, const std::string& where, std::size_t least, std::size_t most, const std::string& what);
// Numbers are finite and within lo..hi; whole numbers are integers without a fraction.
float ReadNumber(const Json& v, const std::string& where, float lo, float hi);
int ReadInt(const Json& v, const std::string& where, int lo, int hi);
bool ReadFlag(const Json& v, const std::string& where);
// Any text, and a text that is not empty.
std::string ReadText(const Json& v, const std::string& where);
std::string ReadName(const Json& v, const std::string& where);
// One of the given words.
std::string ReadChoice(const Json& v, const std::string& where, std::initializer_list<const char*> choices);
Color ReadColor(const Json& v, const std::string& where);
Vector2 ReadPoint(const Json& v, const std::string& where, Vector2 lo, Vector2 hi);
// The optional forms: nothing when the object lacks the key, else read as above.
std::optional<float> OptNumber(const Json& obj, const char* key, const std::string& where, float lo, float hi);
std::optional<int> OptInt(const Json& obj, const char* key, const std::string& where, int lo, int hi);
std::optional<bool> OptFlag(const Json& obj, const char* key, const std::string& where);
std::optional<std::string> OptText(const Json& obj, const char* key, const std::string& where);
std::optional<Color> OptColor(const Json& obj, const char* key, const std::string& where);
// A number as short as it reads: 0.5, not 0.500000.
std::string Num(float v);

// Reads the file's top-level object and hands it to `read(const Json&)`; whatever `read` refuses
// comes back in `error` as "PATH: <entry>.<field>: <what is wrong>". True when all of it was read.
template <class Read>
bool ReadDataText(const std::string& text, const std::string& path, std::string& error, Read&& read);
template <class Read>
bool LoadDataFile(const std::string& path, std::string& error, Read&& read);

// ---- implementation ---------------------------------------------------------------------------

template <class Read>
bool ReadDataText(const std::string& text, const std::string& path, std::string& error, Read&& read) {
    Json doc;
    if (!ParseJsonObject(text, path, doc, error)) return false;
    try {
        read(static_cast<const Json&>(doc));
    } catch (const DataError& e) {
        error = path + ": " + e.what();
        return false;
    } catch (const std::exception& e) {
        // A reader above should have refused it first (a wrong type the JSON library noticed, say);
        // still one line, never a crash.
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

template <class Read>
bool LoadDataFile(const std::string& path, std::string& error, Read&& read) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    return ReadDataText(text, path, error, std::forward<Read>(read));
}

}  // namespace fs::data
