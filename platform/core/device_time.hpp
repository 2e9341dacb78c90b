#pragma once
// The device's local date and time, as the game sees it (daily rewards, timers across launches).
// Scripted runs set it; it then moves on with the engine's real-time clock, so a run is reproducible.
#include <cstdint>
#include <optional>
#include <string>

namespace fs {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class DeviceTime {
public:
    // Seconds since 1970-01-01 00:00 of the local calendar (no time zone arithmetic on top).
    static std::int64_t NowSeconds();
    static LocalDateTime Now();
    // "2027-01-15T10:00:00"
    static std::string NowIso();

    // Pins the local date and time to `seconds` as of the current real time of the engine.
    static void Override(std::int64_t seconds);
    static void ClearOverride();
    static bool overridden();

    static std::optional<std::int64_t> ParseIso(const std::string& text);
    static LocalDateTime FromSeconds(std::int64_t seconds);
    static std::int64_t ToSeconds(const LocalDateTime& t);
    static std::string FormatIso(std::int64_t seconds);
};

}  // namespace fs
