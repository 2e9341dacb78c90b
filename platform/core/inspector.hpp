#pragma once
// Named read-outs and handlers that scripted runs can reach: a class publishes readable members as
// "Class.member" (statics, or members of its live Instance) and handlers as "Class.handler".
// A read-out returns nothing while its owner does not exist (no live Instance).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fs {

using InspectValue = std::variant<bool, std::int64_t, double, std::string>;

class Inspector {
public:
    using Getter = std::function<std::optional<InspectValue>()>;
    // Returns false when the handler could not run (its owner is absent).
    using Handler = std::function<bool()>;
    // A handler that takes its arguments as written between the parentheses of "Class.handler(a, b)".
    using ArgumentHandler = std::function<bool(std::string_view arguments)>;

    // Registering a name again replaces it, so registration may run on every start-up.
    static void Field(std::string name, Getter getter);
    static void Call(std::string name, Handler handler);
    static void CallWith(std::string name, ArgumentHandler handler);
    // Splits "a, b ,c" at the commas, each piece trimmed of spaces.
    static std::vector<std::string_view> SplitArguments(std::string_view arguments);

    static bool HasField(std::string_view name);
    static bool HasCall(std::string_view name);
    // Empty when the name is unknown or its owner is absent.
    static std::optional<InspectValue> Read(std::string_view name);
    // "Class.handler" runs a plain handler; "Class.handler(arguments)" one registered with CallWith.
    enum class CallResult { Done, Unknown, OwnerAbsent };
    static CallResult Invoke(std::string_view name);
    static std::vector<std::string> FieldNames();

    // Shorthands for the common cases.
    template <typename T>
    static void Static(std::string name, const T& value) {
        Field(std::move(name), [&value]() -> std::optional<InspectValue> { return ToValue(value); });
    }
    // A member of the live T::Instance, read through `pick`; nothing while there is no instance.
    template <typename T, typename Pick>
    static Getter Member(Pick pick) {
        return [pick]() -> std::optional<InspectValue> {
            if (!T::Instance) return std::nullopt;
            return ToValue(pick(*T::Instance));
        };
    }
    // An operation of the live T::Instance; refused while there is no instance.
    template <typename T>
    static Handler Op(void (T::*op)()) {
        return [op]() {
            if (!T::Instance) return false;
            ((*T::Instance).*op)();
            return true;
        };
    }

    template <typename T>
    static InspectValue ToValue(const T& v) {
        if constexpr (std::is_same_v<T, bool>) return v;
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return static_cast<std::int64_t>(v);
        else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
        else return std::string(v);
    }
};

}  // namespace fs
