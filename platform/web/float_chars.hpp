#pragma once
// Shortest round-trip decimal text of a float or double, laid out as std::to_chars lays it out: plain
// (fixed or scientific, whichever is shorter, fixed on a tie), fixed, or scientific. The web build's
// libc++ has no floating-point to_chars, so its <charconv> supplies these; the desktop tests compare
// them with the real thing. Plain C library only, so it compiles in either build.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fs::web {

enum class FloatLayout { Plain, Fixed, Scientific };

// Writes into [first, last); returns the end, or nullptr when the text does not fit.
template <typename T>
char* FormatShortest(char* first, char* last, T value, FloatLayout layout) {
    char out[512];
    std::size_t n = 0;
    auto put = [&](char c) {
        if (n < sizeof out) out[n++] = c;
    };
    auto puts = [&](const char* s) {
        while (*s) put(*s++);
    };
    if (std::signbit(value) && !std::isnan(value)) put('-');
    if (std::isnan(value)) {
        puts(std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        puts("inf");
    } else if (value == 0) {
        puts(layout == FloatLayout::Scientific ? "0e+00" : "0");
    } else {
        const T magnitude = std::fabs(value);
        // The fewest significant digits that read back as the same value; printf rounds correctly,
        // so the first precision that round-trips gives the digits to_chars would choose.
        const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
        char sci[64];
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(magnitude));
            const bool same = sizeof(T) == sizeof(float) ? std::strtof(sci, nullptr) == static_cast<float>(magnitude)
                                                         : std::strtod(sci, nullptr) == static_cast<double>(magnitude);
            if (same) break;
        }
        char digits[32];
        int count = 0;
        const char* p = sci;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') digits[count++] = *p;
        const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
        while (count > 1 && digits[count - 1] == '0') --count;

        char fixed[400];
        std::size_t f = 0;
        if (exponent >= count) {
            // A whole number longer than its shortest digits: to_chars writes its exact value.
            f = static_cast<std::size_t>(std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(magnitude)));
        } else if (exponent >= 0) {
            for (int i = 0; i <= exponent || i < count; ++i) {
                if (i == exponent + 1) fixed[f++] = '.';
                fixed[f++] = i < count ? digits[i] : '0';
            }
        } else {
            fixed[f++] = '0';
            fixed[f++] = '.';
            for (int i = 0; i < -exponent - 1; ++i) fixed[f++] = '0';
            for (int i = 0; i < count; ++i) fixed[f++] = digits[i];
        }
        fixed[f] = '\0';
        char scientific[48];
        std::size_t s = 0;
        scientific[s++] = digits[0];
        if (count > 1) {
            scientific[s++] = '.';
            for (int i = 1; i < count; ++i) scientific[s++] = digits[i];
        }
        s += static_cast<std::size_t>(std::snprintf(scientific + s, sizeof scientific - s, "e%c%02d",
                                                    exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent));
        const bool useFixed = layout == FloatLayout::Fixed || (layout == FloatLayout::Plain && f <= s);
        puts(useFixed ? fixed : scientific);
    }
    if (n > static_cast<std::size_t>(last - first)) return nullptr;
    std::memcpy(first, out, n);
    return first + n;
}

}  // namespace fs::web
