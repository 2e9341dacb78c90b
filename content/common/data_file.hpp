#pragma once
// What every content loader does the same way: read a JSON file, and read colours written "#rrggbb"
// or "#rrggbbaa". Include only from loader .cpp files (it brings in the JSON library).
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace fs::content {

// The file's top-level object. False with "PATH: reason" in `error` when it cannot be read or is not
// a JSON object; a syntax error names its line and column.
bool ReadJsonObject(const std::string& path, nlohmann::json& out, std::string& error);
// The text as JSON; on a syntax error false with "PATH: line L, column C: reason" in `error`.
bool ParseJsonText(const std::string& text, const std::string& path, nlohmann::json& out, std::string& error);
// "line L, column C" (both from 1) of the character at `byte`: what the parser reports is a byte count.
std::string LineColumn(const std::string& text, std::size_t byte);

// A colour from its text, or nothing when the text is not "#rrggbb" / "#rrggbbaa".
std::optional<Color> ParseHexColor(std::string_view text);

// The strict readers of the data files: each failure throws DataError "<entry>.<field>: <what is
// wrong>", which the loader prefixes with the file's path.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& where, const std::string& what);
// Every member of an object must be one the game reads: a misspelt field is an error, not a default.
void OnlyKnown(const nlohmann::json& obj, std::initializer_list<const char*> known, const std::string& where);
const nlohmann::json& Required(const nlohmann::json& obj, const char* key, const std::string& where);
// A list of at most `most` entries (and at least `least`): every list in the data has a ceiling, so a
// runaway file is refused instead of building a scene the game cannot run.
const nlohmann::json& ReadList(const nlohmann::json& v, const std::string& where, std::size_t least, std::size_t most);
// Numbers are finite and within lo..hi; whole numbers are integers without a fraction.
float ReadNumber(const nlohmann::json& v, const std::string& where, float lo, float hi);
int ReadInt(const nlohmann::json& v, const std::string& where, int lo, int hi);
bool ReadFlag(const nlohmann::json& v, const std::string& where);
std::string ReadName(const nlohmann::json& v, const std::string& where);
Color ReadColor(const nlohmann::json& v, const std::string& where);
Vector2 ReadPoint(const nlohmann::json& v, const std::string& where, Vector2 lo, Vector2 hi);
std::optional<float> OptNumber(const nlohmann::json& obj, const char* key, const std::string& where, float lo, float hi);
// A number as short as it reads: 0.5, not 0.500000.
std::string Num(float v);

}  // namespace fs::content
