// The two sides must stay apart for players who do not see every colour: each enemy kind's colour
// against the player's, as protanopes, deuteranopes and tritanopes see them (Machado, Oliveira and
// Fernandes 2009, full severity, applied to linear sRGB), measured with CIEDE2000.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "content/fighters/fighters_content.hpp"
#include "platform/core/tags.hpp"
#include "platform/run/headless_driver.hpp"

namespace fs {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Each row of m holds the weights of linear red, green and blue for one output channel. Each row
// sums to about 1, so greys stay grey: 0.152286 + 1.052583 - 0.204868 = 1.000001.
struct Deficiency {
    const char* name;
    Mat3 m;
};
const Deficiency kDeficiencies[] = {
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// Undoes the sRGB curve for a channel in 0..1, so 0.5 becomes about 0.214. Simulate and Lab both
// expect linear values.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Vec3 LinearRgb(const Color& c) { return {Linear(c.r), Linear(c.g), Linear(c.b)}; }

Vec3 Simulate(const Vec3& rgb, const Mat3& m) {
    Vec3 out{};
    // Some weights are negative or above 1, hence the clamp: pure green under protanopia gives red
    // 1.052583 and blue -0.048116, which become 1 and 0.
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    return out;
}

// CIE L*a*b* under D65 from linear sRGB.
Vec3 Lab(const Vec3& l) {
    const double x = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
    const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
    const double z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
    // A straight line replaces the cube root near black, where its slope grows without bound. Both
    // branches give 6/29 at the threshold, so there is no jump, and black gets L = 0.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Deg(double rad) { return rad * 180.0 / std::numbers::pi; }
double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// Sharma, Wu and Dalal's formulation of CIEDE2000 (kL = kC = kH = 1).
double DeltaE2000(const Vec3& p, const Vec3& q) {
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
    const double cBar7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches a for dull colours and fades out for vivid ones. It uses the mean chroma, so both
    // colours get the same factor: nearly 0.5 for the grey pair tested below, turning a = -1 into
    // about -1.5.
    const double g = 0.5 * (1.0 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p[1], a2 = (1.0 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = Deg(std::atan2(b, a));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
    const double dL = q[0] - p[0], dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        // Goes the short way round the circle: the third tested pair has hues near 359.985 and
        // 179.983, so -180.0015 becomes 179.998.
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2.0));
    const double lBar = (p[0] + q[0]) / 2.0, cBarP = (c1p + c2p) / 2.0;
    // If either colour is grey its hue is 0, so the plain sum is already the other colour's hue
    // and must not be halved. Otherwise the mean has to lie on the shorter arc: 350 and 20 give
    // (370 - 360) / 2 = 5, not 185.
    double hBar = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) hBar = (h1 + h2) / 2.0;
        else hBar = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
    }
    const double t = 1 - 0.17 * std::cos(Rad(hBar - 30)) + 0.24 * std::cos(Rad(2 * hBar)) + 0.32 * std::cos(Rad(3 * hBar + 6)) -
                     0.20 * std::cos(Rad(4 * hBar - 63));
    const double dTheta = 30.0 * std::exp(-std::pow((hBar - 275.0) / 25.0, 2.0));
    const double cBarP7 = std::pow(cBarP, 7.0);
    const double rc = 2.0 * std::sqrt(cBarP7 / (cBarP7 + std::pow(25.0, 7.0)));
    const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sc = 1 + 0.045 * cBarP, sh = 1 + 0.015 * cBarP * t;
    // Couples the chroma and hue differences around hue 275. dTheta is at most 30 and rc stays
    // below 2, so rt stays above -1.74 and the sum under the final root cannot turn negative.
    const double rt = -std::sin(Rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

TEST(ColourVision, TheColourDifferenceMatchesPublishedPairs) {
    // From Sharma, Wu and Dalal's table of test data: a hue near the blue rotation term, a grey pair
    // and a pair across the hue's wrap-around.
    struct Pair {
        Vec3 a, b;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Pair& p : pairs) EXPECT_NEAR(DeltaE2000(p.a, p.b), p.expected, 1e-4);
    // The simulations keep white white and black black, as Machado's matrices are built to.
    for (const Deficiency& d : kDeficiencies) {
        const Vec3 w = Simulate({1, 1, 1}, d.m);
        for (double c : w) EXPECT_NEAR(c, 1.0, 1e-3) << d.name;
    }
}

TEST(ColourVision, EveryEnemyKindStandsApartFromThePlayerForColourBlindPlayers) {
    HeadlessDriver driver;
    // The loader rejects a kind whose layer name is not registered, so the layers come before the
    // load.
    LayerMask::Register(8, "Player");
    LayerMask::Register(9, "Enemy");
    std::string error;
    ASSERT_TRUE(LoadFightersData(FLAILSTICK_SOURCE_DIR "/content/data/fighters.json", error)) << error;
    std::vector<const FighterKind*> players, enemies;
    for (const FighterKind& k : Fighters().kinds) (k.side == "Player" ? players : enemies).push_back(&k);
    // With either list empty the loops below would compare nothing and the test would pass.
    ASSERT_FALSE(players.empty());
    ASSERT_FALSE(enemies.empty());
    for (const FighterKind* p : players)
        for (const FighterKind* e : enemies)
            for (const Deficiency& d : kDeficiencies) {
                // The simulation works on linear colour, so it sits between LinearRgb and Lab, and
                // both colours go through the same matrix.
                const double de = DeltaE2000(Lab(Simulate(LinearRgb(p->colorNormal), d.m)), Lab(Simulate(LinearRgb(e->colorNormal), d.m)));
                EXPECT_GE(de, 20.0) << e->name << " against " << p->name << " under " << d.name;
            }
}

}  // namespace
}  // namespace fs
