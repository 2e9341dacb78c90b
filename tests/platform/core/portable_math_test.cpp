// The game's own sin, cos, atan2, exp, tanh and acos (linked in here in place of the C library's):
// close to the true values over the ranges the game uses, and right at the edges. The long double
// functions, which they do not replace, give the true values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Distance in floats between a result and the true value rounded to float.
long long UlpsOff(float got, long double exact) {
    const float want = static_cast<float>(exact);
    std::int32_t a, b;
    std::memcpy(&a, &got, 4);
    std::memcpy(&b, &want, 4);
    if (a < 0) a = std::numeric_limits<std::int32_t>::min() - a;
    if (b < 0) b = std::numeric_limits<std::int32_t>::min() - b;
    return std::llabs(static_cast<long long>(a) - b);
}

TEST(PortableMath, FloatFunctionsWithinAnUlpOverTheGamesRanges) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(-50.0f, 50.0f), unit(-1.0f, 1.0f), exponent(-80.0f, 80.0f);
    long long worst[6] = {};
    for (int i = 0; i < 100000; ++i) {
        const float a = angle(rng), b = angle(rng), u = unit(rng), e = exponent(rng);
        const long long off[6] = {UlpsOff(std::sin(a), sinl(a)), UlpsOff(std::cos(a), cosl(a)),
                                  UlpsOff(std::atan2(a, b), atan2l(a, b)), UlpsOff(std::exp(e), expl(e)),
                                  UlpsOff(std::tanh(e / 8), tanhl(e / 8)), UlpsOff(std::acos(u), acosl(u))};
        for (int k = 0; k < 6; ++k) worst[k] = std::max(worst[k], off[k]);
    }
    const char* names[] = {"sinf", "cosf", "atan2f", "expf", "tanhf", "acosf"};
    for (int k = 0; k < 6; ++k) EXPECT_LE(worst[k], 1) << names[k];
}

TEST(PortableMath, DoubleFunctionsCloseToTheTrueValues) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> angle(-1000.0, 1000.0), unit(-1.0, 1.0), exponent(-700.0, 700.0);
    for (int i = 0; i < 20000; ++i) {
        const double a = angle(rng), b = angle(rng), u = unit(rng), e = exponent(rng);
        EXPECT_NEAR(std::sin(a), static_cast<double>(sinl(a)), 1e-15);
        EXPECT_NEAR(std::cos(a), static_cast<double>(cosl(a)), 1e-15);
        EXPECT_NEAR(std::atan2(a, b), static_cast<double>(atan2l(a, b)), 4e-16 * 4);
        EXPECT_NEAR(std::exp(e) / static_cast<double>(expl(e)), 1.0, 4e-16);
        EXPECT_NEAR(std::acos(u), static_cast<double>(acosl(u)), 1e-15);
        EXPECT_NEAR(std::tanh(a / 100), static_cast<double>(tanhl(a / 100)), 1e-15);
    }
}

TEST(PortableMath, EdgesAsTheCLibraryHasThem) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = 3.141592653589793;
    struct Case { double y, x, want; } atan2Cases[] = {
        {0.0, 1.0, 0.0},      {-0.0, 1.0, -0.0},     {0.0, -1.0, pi},        {-0.0, -1.0, -pi},
        {0.0, -0.0, pi},      {1.0, 0.0, pi / 2},    {-1.0, 0.0, -pi / 2},   {1.0, inf, 0.0},
        {1.0, -inf, pi},      {inf, 1.0, pi / 2},    {inf, inf, pi / 4},     {-inf, -inf, -3 * pi / 4},
        {1.0, 1.0, pi / 4},   {1.0, -1.0, 3 * pi / 4}};
    for (const Case& c : atan2Cases) {
        const double got = std::atan2(c.y, c.x);
        EXPECT_DOUBLE_EQ(got, c.want) << c.y << ", " << c.x;
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.y << ", " << c.x;
    }
    EXPECT_TRUE(std::isnan(std::atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(std::sin(inf)) && std::isnan(std::cos(-inf)) && std::isnan(std::sin(nan)));
    EXPECT_EQ(std::sin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(std::sin(-0.0)));
    EXPECT_EQ(std::cos(0.0), 1.0);
    EXPECT_EQ(std::exp(0.0), 1.0);
    EXPECT_EQ(std::exp(1000.0), inf);
    EXPECT_EQ(std::exp(-1000.0), 0.0);
    EXPECT_GT(std::exp(-744.0), 0.0);  // into the subnormals
    EXPECT_TRUE(std::isnan(std::exp(nan)));
    EXPECT_EQ(std::tanh(30.0), 1.0);
    EXPECT_EQ(std::tanh(-30.0), -1.0);
    EXPECT_TRUE(std::isnan(std::acos(1.5)));
    EXPECT_EQ(std::acos(1.0), 0.0);
    EXPECT_DOUBLE_EQ(std::acos(-1.0), pi);
    float s, c;
    sincosf(0.5f, &s, &c);
    EXPECT_EQ(s, std::sin(0.5f));
    EXPECT_EQ(c, std::cos(0.5f));
}

// sincosf keeps its last results: asked again, or asked for an argument sharing a kept slot, or for
// the zeros and the odd values, it still answers exactly as sinf and cosf do.
TEST(PortableMath, SincosfAnswersAsSinfAndCosfWhateverItKept) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-50.0f, 50.0f);
    std::vector<float> args = {0.0f, -0.0f, 1e-30f, -1e-30f, std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 20000; ++i) args.push_back(angle(rng));
    for (int i = 0; i < 2000; ++i) args.push_back(args[static_cast<size_t>(rng() % args.size())]);  // asked again
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    for (int pass = 0; pass < 2; ++pass)
        for (const float x : args) {
            float s, c;
            sincosf(x, &s, &c);
            ASSERT_TRUE(same(s, std::sin(x)) && same(c, std::cos(x))) << x << " on pass " << pass;
        }
}

}  // namespace
