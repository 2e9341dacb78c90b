/*
 * Holds the texts in one table shared by the whole program, created on first use. Load fills it
 * from a file, Set changes single entries, and Get reads it, adding an entry for a key it does not
 * find.
 */
#include "game/state/strings.hpp"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/core/text_file.hpp"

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
    // The key is stored as its own text so that the returned reference has something lasting to
    // point to; Has then reports it as present.
    if (it == t.end()) it = t.emplace(std::string(key), std::string(key)).first;
    return it->second;
}

void Strings::Set(std::string key, std::string text) { Table()[std::move(key)] = std::move(text); }
bool Strings::Has(std::string_view key) { return Table().find(key) != Table().end(); }
void Strings::Clear() { Table().clear(); }

bool Strings::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": should be a JSON object of \"key\": \"text\"";
        return false;
    }
    std::map<std::string, std::string, std::less<>> loaded;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_string()) {
            error = path + ": " + OneLine(it.key()) + " should be a text";
            return false;
        }
        loaded[it.key()] = it->get<std::string>();
    }
    // Swapped in only after the whole file has passed, so a bad entry leaves the old texts in
    // place.
    Table() = std::move(loaded);
    return true;
}

}  // namespace fs
