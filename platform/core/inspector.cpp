/*
 * Keeps three process-wide name tables, one each for read-outs, plain handlers and handlers that
 * take arguments, and looks names up in them. The spelling of a call picks its table: a name with
 * an opening parenthesis that ends in a closing one goes to the argument handlers, any other to
 * the plain ones. The tables have no lock, so registration and lookup must not run at the same
 * time on different threads.
 */
#include "platform/core/inspector.hpp"

#include <algorithm>
#include <map>

namespace fs {

namespace {
// Built on first use, so a registration made during static initialisation finds a live table. The
// transparent std::less<> lets find take a string_view without building a std::string.
std::map<std::string, Inspector::Getter, std::less<>>& Fields() {
    static std::map<std::string, Inspector::Getter, std::less<>> fields;
    return fields;
}
std::map<std::string, Inspector::Handler, std::less<>>& Calls() {
    static std::map<std::string, Inspector::Handler, std::less<>> calls;
    return calls;
}
std::map<std::string, Inspector::ArgumentHandler, std::less<>>& ArgumentCalls() {
    static std::map<std::string, Inspector::ArgumentHandler, std::less<>> calls;
    return calls;
}

// "Name(arguments)" split into its name and what is between the parentheses.
bool SplitCall(std::string_view call, std::string_view& name, std::string_view& arguments) {
    const size_t open = call.find('(');
    if (open == std::string_view::npos || call.empty() || call.back() != ')') return false;
    name = call.substr(0, open);
    // For "Door.open(a, b)" open is 9 and the size 15, so 4 characters from index 10 give "a, b";
    // "Door.open()" gives an empty view. Both results point into the caller's text.
    arguments = call.substr(open + 1, call.size() - open - 2);
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
}  // namespace

void Inspector::CallWith(std::string name, ArgumentHandler handler) { ArgumentCalls()[std::move(name)] = std::move(handler); }

std::vector<std::string_view> Inspector::SplitArguments(std::string_view arguments) {
    std::vector<std::string_view> out;
    // Blank text means no arguments, not one empty argument. Empty pieces between commas are kept:
    // "a,," gives three.
    if (Trim(arguments).empty()) return out;
    for (;;) {
        const size_t comma = arguments.find(',');
        out.push_back(Trim(arguments.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        arguments.remove_prefix(comma + 1);
    }
    return out;
}

void Inspector::Field(std::string name, Getter getter) { Fields()[std::move(name)] = std::move(getter); }
void Inspector::Call(std::string name, Handler handler) { Calls()[std::move(name)] = std::move(handler); }
bool Inspector::HasField(std::string_view name) { return Fields().find(name) != Fields().end(); }
bool Inspector::HasCall(std::string_view name) {
    std::string_view base, arguments;
    if (SplitCall(name, base, arguments)) return ArgumentCalls().find(base) != ArgumentCalls().end();
    return Calls().find(name) != Calls().end();
}

std::optional<InspectValue> Inspector::Read(std::string_view name) {
    auto it = Fields().find(name);
    if (it == Fields().end()) return std::nullopt;
    return it->second();
}

Inspector::CallResult Inspector::Invoke(std::string_view name) {
    std::string_view base, arguments;
    if (SplitCall(name, base, arguments)) {
        auto with = ArgumentCalls().find(base);
        // There is no fallback to the plain table: "Door.open()" is Unknown when "Door.open" was
        // registered through Call alone.
        if (with == ArgumentCalls().end()) return CallResult::Unknown;
        return with->second(arguments) ? CallResult::Done : CallResult::OwnerAbsent;
    }
    auto it = Calls().find(name);
    if (it == Calls().end()) return CallResult::Unknown;
    return it->second() ? CallResult::Done : CallResult::OwnerAbsent;
}

std::vector<std::string> Inspector::FieldNames() {
    std::vector<std::string> names;
    // The map keeps its keys ordered, so the names come out sorted.
    for (const auto& [name, getter] : Fields()) names.push_back(name);
    return names;
}

}  // namespace fs
