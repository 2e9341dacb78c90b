#include "game/state/strings.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs {

namespace {
std::map<std::string, std::string, std::less<>>& Table() {
    static std::map<std::string, std::string, std::less<>> table;
    return table;
}
}  // namespace

const std::string& Strings::Get(std::string_view key) {
    auto& t = Table();
    auto it = t.find(key);
    if (it == t.end()) it = t.emplace(std::string(key), std::string(key)).first;
    return it->second;
}

void Strings::Set(std::string key, std::string text) { Table()[std::move(key)] = std::move(text); }
bool Strings::Has(std::string_view key) { return Table().find(key) != Table().end(); }
void Strings::Clear() { Table().clear(); }

bool Strings::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": should be a JSON object of \"key\": \"text\"";
        return false;
    }
    std::map<std::string, std::string, std::less<>> loaded;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_string()) {
            error = path + ": " + it.key() + " should be a text";
            return false;
        }
        loaded[it.key()] = it->get<std::string>();
    }
    Table() = std::move(loaded);
    return true;
}

}  // namespace fs
