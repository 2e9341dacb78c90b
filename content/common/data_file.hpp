#pragma once
// What every content loader does the same way: read a JSON file, and read colours written "#rrggbb"
// or "#rrggbbaa". Include only from loader .cpp files (it brings in the JSON library).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace fs::content {

// The file's top-level object. False with "PATH: reason" in `error` when it cannot be read or is not
// a JSON object.
bool ReadJsonObject(const std::string& path, nlohmann::json& out, std::string& error);

// A colour from its text, or nothing when the text is not "#rrggbb" / "#rrggbbaa".
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace fs::content
