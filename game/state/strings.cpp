#include "game/state/strings.hpp"

#include <map>

#include "platform/core/data_file.hpp"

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
    // An object of "key": "text", nothing else.
    std::map<std::string, std::string, std::less<>> loaded;
    if (!data::LoadDataFile(path, error, [&](const data::Json& doc) {
            for (auto it = doc.begin(); it != doc.end(); ++it) loaded[it.key()] = data::ReadText(it.value(), it.key());
        }))
        return false;
    Table() = std::move(loaded);
    return true;
}

}  // namespace fs
