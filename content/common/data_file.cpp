#include "content/common/data_file.hpp"

#include <cstdio>

#include "platform/core/text_file.hpp"

namespace fs::content {

bool ReadJsonObject(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    out = std::move(doc);
    return true;
}

std::optional<Color> ParseHexColor(std::string_view text) {
    const std::string s(text);
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) return std::nullopt;
    return Color(Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                         static_cast<std::uint8_t>(a)));
}

}  // namespace fs::content
