#pragma once
// Every text the player reads, by key, from content/data/strings.json. A key with no text reads as
// the key itself, so a missing entry shows up on screen instead of an empty label.
#include <string>
#include <string_view>

namespace fs {

class Strings {
public:
    static const std::string& Get(std::string_view key);
    static void Set(std::string key, std::string text);
    static bool Has(std::string_view key);
    static void Clear();
    // Reads a flat object of "key": "text". False with one line naming the file and entry on error.
    static bool Load(const std::string& path, std::string& error);
};

}  // namespace fs
