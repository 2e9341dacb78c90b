// The web build's floating-point to_chars against the desktop library's: the same text for every
// value the game prints and for a wide sample of others.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/web/float_chars.hpp"

namespace {

using fs::web::FloatLayout;

// 512 bytes hold the longest text here, such as 1e300 in full or 5e-324 with its zeros. A null
// return becomes a text that matches no library output.
template <typename T>
std::string Ours(T v, FloatLayout layout) {
    char buf[512];
    char* end = fs::web::FormatShortest(buf, buf + sizeof buf, v, layout);
    return end ? std::string(buf, end) : "<too long>";
}

// Plain uses the overload with no format, which picks the shorter of fixed and scientific.
// to_chars writes no terminator, so the string ends at r.ptr.
template <typename T>
std::string Library(T v, FloatLayout layout) {
    char buf[512];
    std::to_chars_result r = layout == FloatLayout::Plain ? std::to_chars(buf, buf + sizeof buf, v)
                             : layout == FloatLayout::Fixed
                                 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return std::string(buf, r.ptr);
}

constexpr FloatLayout kLayouts[] = {FloatLayout::Plain, FloatLayout::Fixed, FloatLayout::Scientific};

TEST(FloatChars, MatchesTheLibraryOnChosenValues) {
    // Among these are both zeros, the smallest subnormal (1e-45f rounds to it), the limits and the
    // infinities.
    const float values[] = {0.0f,   -0.0f,   1.0f,   0.99f,  1.5f,    0.1f,    100.0f,   1e6f,  1e7f,    123456789.0f,
                            0.001f, 1e-5f,   2.5f,   -3.75f, 0.3333f, 4.99f,   1e-45f,   3.4e38f, 1e21f, 65536.0f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::max()};
    for (float v : values)
        for (FloatLayout layout : kLayouts) EXPECT_EQ(Ours(v, layout), Library(v, layout)) << v;
    // 1e22 is the largest power of ten a double holds exactly; 1e23 has to be rounded.
    for (double v : {0.1, 1.0 / 3.0, 1e300, 5e-324, 123.456, -2.0, 1e22, 1e23})
        for (FloatLayout layout : kLayouts) EXPECT_EQ(Ours(v, layout), Library(v, layout)) << v;
}

TEST(FloatChars, MatchesTheLibraryOnRandomBitPatterns) {
    // The fixed seed gives the same bit patterns on every run.
    std::mt19937 rng(12345);
    int mismatches = 0;
    // The limit is checked between values and each layout can add one, so the loop can end with up
    // to 7 mismatches.
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        const std::uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // About 1 pattern in 256 has the all-ones exponent, nearly all of them NaN; those are left
        // out, while the infinities stay in.
        if (std::isnan(v)) continue;
        for (FloatLayout layout : kLayouts) {
            const std::string ours = Ours(v, layout), library = Library(v, layout);
            if (ours != library) {
                ++mismatches;
                ADD_FAILURE() << "bits " << bits << ": " << ours << " vs " << library;
            }
        }
    }
}

TEST(FloatChars, RefusesATooSmallBuffer) {
    char buf[3];
    // 0.125 needs five characters and 0.5 exactly three, so a text may fill the buffer: no room is
    // kept for a terminator.
    EXPECT_EQ(fs::web::FormatShortest(buf, buf + sizeof buf, 0.125f, FloatLayout::Plain), nullptr);
    EXPECT_NE(fs::web::FormatShortest(buf, buf + sizeof buf, 0.5f, FloatLayout::Plain), nullptr);
}

}  // namespace
