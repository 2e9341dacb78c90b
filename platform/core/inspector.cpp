#include "platform/core/inspector.hpp"

#include <algorithm>
#include <map>

namespace fs {

namespace {
std::map<std::string, Inspector::Getter, std::less<>>& Fields() {
    static std::map<std::string, Inspector::Getter, std::less<>> fields;
    return fields;
}
std::map<std::string, Inspector::Handler, std::less<>>& Calls() {
    static std::map<std::string, Inspector::Handler, std::less<>> calls;
    return calls;
}
}  // namespace

void Inspector::Field(std::string name, Getter getter) { Fields()[std::move(name)] = std::move(getter); }
void Inspector::Call(std::string name, Handler handler) { Calls()[std::move(name)] = std::move(handler); }
bool Inspector::HasField(std::string_view name) { return Fields().find(name) != Fields().end(); }
bool Inspector::HasCall(std::string_view name) { return Calls().find(name) != Calls().end(); }

std::optional<InspectValue> Inspector::Read(std::string_view name) {
    auto it = Fields().find(name);
    if (it == Fields().end()) return std::nullopt;
    return it->second();
}

Inspector::CallResult Inspector::Invoke(std::string_view name) {
    auto it = Calls().find(name);
    if (it == Calls().end()) return CallResult::Unknown;
    return it->second() ? CallResult::Done : CallResult::OwnerAbsent;
}

std::vector<std::string> Inspector::FieldNames() {
    std::vector<std::string> names;
    for (const auto& [name, getter] : Fields()) names.push_back(name);
    return names;
}

}  // namespace fs
