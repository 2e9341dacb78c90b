/*
 * Turns calendar fields into seconds since 1970 and back, and uses those conversions to read the
 * clock and to parse and print ISO text. The seconds carry local wall-clock fields with no zone
 * offset, so they compare with each other but not with UTC timestamps. NowSeconds takes the
 * overridden base when one is set and the system clock otherwise; Now and NowIso build on it.
 */
#include "platform/core/device_time.hpp"

#include <cstdio>
#include <ctime>

#include "platform/core/time.hpp"

namespace fs {

namespace {
std::optional<std::int64_t> g_base;  // overridden local seconds
// Read only while g_base holds a value; Override sets the two together.
double g_baseRealtime = 0.0;         // engine real time when it was set

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For 1970-01-01 the shifted year is 1969 and this gives day 306; with era 4 and year 369 of
    // it the total is 719468, which the last line subtracts to reach 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

std::int64_t DeviceTime::ToSeconds(const LocalDateTime& t) {
    return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 + t.hour * 3600 +
           t.minute * 60 + t.second;
}

LocalDateTime DeviceTime::FromSeconds(std::int64_t s) {
    // Rounds down for negative times too: -1 gives day -1 and rem 86399, which is 1969-12-31
    // 23:59:59.
    std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    std::int64_t rem = s - days * 86400;
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing, so the last day of an era, 146096, becomes 145999
    // and yields year 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

std::int64_t DeviceTime::NowSeconds() {
    // The cast drops fractions: a base of 1000 set at real time 5.0 reads 1002 at 7.9.
    if (g_base) return *g_base + static_cast<std::int64_t>(Time::realtimeSinceStartup - g_baseRealtime);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ToSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

LocalDateTime DeviceTime::Now() { return FromSeconds(NowSeconds()); }
std::string DeviceTime::NowIso() { return FormatIso(NowSeconds()); }

void DeviceTime::Override(std::int64_t seconds) {
    g_base = seconds;
    g_baseRealtime = Time::realtimeSinceStartup;
}
void DeviceTime::ClearOverride() { g_base.reset(); }
bool DeviceTime::overridden() { return g_base.has_value(); }

std::optional<std::int64_t> DeviceTime::ParseIso(const std::string& text) {
    LocalDateTime t;
    char sep = 0;
    int consumed = 0;
    // %n is not counted in the result and is written only if all before it matched; comparing it
    // with the length rejects trailing text.
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &sep, &t.hour, &t.minute,
                        &t.second, &consumed);
    if (n != 7 || (sep != 'T' && sep != ' ') || static_cast<size_t>(consumed) != text.size()) {
        consumed = 0;
        n = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &consumed);
        if (n != 3 || static_cast<size_t>(consumed) != text.size()) return std::nullopt;
        t.hour = t.minute = t.second = 0;
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 59)
        return std::nullopt;
    // Days above the month's length spill over: 2023-02-31 comes back as 3 March, so the round
    // trip exposes it.
    std::int64_t s = ToSeconds(t);
    LocalDateTime back = FromSeconds(s);
    if (back.day != t.day || back.month != t.month) return std::nullopt;  // 31 February and the like
    return s;
}

std::string DeviceTime::FormatIso(std::int64_t seconds) {
    LocalDateTime t = FromSeconds(seconds);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace fs
