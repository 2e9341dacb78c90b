// The same elementary functions on every build. The C libraries round sin, cos, atan2, exp, tanh and
// acos differently in their last bit (glibc on the desktop, musl in the browser: about one input in a
// hundred for sinf), and a physics simulation turns one bit into a different fight. Linked into the
// game's executable, these definitions take the place of the C library's for the game and for the
// physics library alike, so a seeded run is the same fight everywhere.
//
// Each function is computed in double precision from additions, multiplications, divisions and square
// roots only (all exactly rounded by IEEE 754, and never fused: this file is built with
// -ffp-contract=off), after an argument reduction exact for the game's ranges. They are within an ulp or
// two of the true value; the float versions round a double result once, from series shorter than
// the double versions use but still far inside a float's last bit.
//
// No C library header is included: the definitions must not meet the library's own declarations.

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kThreeQuarterPi = 2.356194490192345;
constexpr double kTwoOverPi = 0.6366197723675814;
// π/2 in three parts of 33 significant bits: k * part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kLn2Hi = 0.6931471803691238;  // 32 significant bits
constexpr double kLn2Lo = 1.9082149292705877e-10;

bool IsNan(double x) { return x != x; }
bool IsInf(double x) { return x > 1.7976931348623157e308 || x < -1.7976931348623157e308; }
double Abs(double x) { return IsNan(x) ? x : __builtin_fabs(x); }  // the sign bit cleared: exact everywhere
bool SignBit(double x) { return x < 0 || (x == 0 && 1 / x < 0); }
double CopySign(double magnitude, double sign) { return SignBit(sign) ? -Abs(magnitude) : Abs(magnitude); }
double Sqrt(double x) { return __builtin_sqrt(x); }  // one IEEE instruction on both targets

// The nearest whole number (halves away from zero), for |x| < 2^52.
[[gnu::always_inline]] inline double Nearest(double x) {
    const double big = 4503599627370496.0;  // 2^52
    if (Abs(x) >= big) return x;
    const double r = x < 0 ? -((-x + big) - big) : (x + big) - big;
    // (x + 2^52) - 2^52 rounds to even on halves; move halves away from zero as promised.
    const double d = x - r;
    if (d == 0.5) return r + 1;
    if (d == -0.5) return r - 1;
    return r;
}

// x * 2^k, exactly unless the result leaves the normal range.
double Scale(double x, int k) {
    auto power = [](int e) {  // 2^e for -1022 <= e <= 1023, built from its bits
        unsigned long long bits = static_cast<unsigned long long>(e + 1023) << 52;
        double p;
        __builtin_memcpy(&p, &bits, sizeof p);
        return p;
    };
    while (k > 1023) {
        x *= power(1023);
        k -= 1023;
        if (IsInf(x)) return x;
    }
    while (k < -1022) {
        x *= power(-1022);
        k += 1022;
        if (x == 0) return x;
    }
    return x * power(k);
}

// sin and cos on [-π/4, π/4] by their Taylor series: sin r = r + r·r²·Σ kSinTerms[i]·r²ⁱ and
// cos r = 1 + r²·Σ kCosTerms[i]·r²ⁱ, lowest power first, summed by Horner's rule from the highest.
// All ten terms (to the 21st and 20th powers) are within 1e-19 there; the float functions, whose
// results are rounded to float, take six (to the 13th and 12th powers, within 1e-13: far inside a
// float's last bit).
constexpr double kSinTerms[] = {-1.0 / 6.0,           1.0 / 120.0,
                                -1.0 / 5040.0,        1.0 / 362880.0,
                                -1.0 / 39916800.0,    1.0 / 6227020800.0,
                                -1.0 / 1307674368000.0, 1.0 / 355687428096000.0,
                                -1.0 / 121645100408832000.0, 1.0 / 51090942171709440000.0};
constexpr double kCosTerms[] = {-0.5,                 1.0 / 24.0,
                                -1.0 / 720.0,         1.0 / 40320.0,
                                -1.0 / 3628800.0,     1.0 / 479001600.0,
                                -1.0 / 87178291200.0, 1.0 / 20922789888000.0,
                                -1.0 / 6402373705728000.0, 1.0 / 2432902008176640000.0};
constexpr int kAllTerms = 10;
constexpr int kFloatTerms = 6;

template <int count>
[[gnu::always_inline]] inline double Horner(const double (&terms)[kAllTerms], double r2) {
    double p = terms[count - 1];
    for (int i = count - 2; i >= 0; --i) p = p * r2 + terms[i];
    return p;
}
template <int count>
double SinKernel(double r) {
    const double r2 = r * r;
    return r + r * r2 * Horner<count>(kSinTerms, r2);
}
template <int count>
double CosKernel(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * Horner<count>(kCosTerms, r2);
}

// x = k·π/2 + r with |r| <= π/4 (about); quadrant = k mod 4.
[[gnu::always_inline]] inline double Reduce(double x, int& quadrant) {
    if (Abs(x) <= kQuarterPi) {
        quadrant = 0;
        return x;
    }
    const double k = Nearest(x * kTwoOverPi);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    if (Abs(k) < 2147483648.0) {
        quadrant = static_cast<int>(static_cast<long long>(k) & 3);  // two's complement: k mod 4 in 0..3
    } else {
        const double m = k - 4 * Nearest(k / 4);  // -2..2
        quadrant = static_cast<int>(m < 0 ? m + 4 : m);
    }
    return r;
}

template <double (*Sin)(double), double (*Cos)(double)>
[[gnu::always_inline]] inline void SinCosWith(double x, double& s, double& c) {
    if (IsNan(x) || IsInf(x)) {
        s = c = x - x;  // NaN
        return;
    }
    int q = 0;
    const double r = Reduce(x, q);
    const double sr = Sin(r), cr = Cos(r);
    switch (q) {
        case 0: s = sr; c = cr; break;
        case 1: s = cr; c = -sr; break;
        case 2: s = -sr; c = -cr; break;
        default: s = -cr; c = sr; break;
    }
}
void SinCos(double x, double& s, double& c) { SinCosWith<SinKernel<kAllTerms>, CosKernel<kAllTerms>>(x, s, c); }
[[gnu::always_inline]] inline void SinCosForFloat(double x, double& s, double& c) { SinCosWith<SinKernel<kFloatTerms>, CosKernel<kFloatTerms>>(x, s, c); }

// atan for x >= 0: past 1 by atan(x) = π/2 - atan(1/x), then twice atan(x) = 2·atan(x / (1 + √(1 + x²)))
// down to |t| <= tan(π/16), where the series is within 1e-21 by the 27th power.
double AtanPositive(double x) {
    const bool inverted = x > 1;
    if (inverted) x = 1 / x;
    double t = x / (1 + Sqrt(1 + x * x));
    t = t / (1 + Sqrt(1 + t * t));
    const double t2 = t * t;
    double p = 1.0 / 27;
    for (int n = 25; n >= 3; n -= 2) p = p * -t2 + 1.0 / n;
    const double a = 4 * (t + t * (-t2) * p);
    return inverted ? kHalfPi - a : a;
}

double Atan2(double y, double x) {
    if (IsNan(x) || IsNan(y)) return x + y;
    if (y == 0) return (x > 0 || (x == 0 && !SignBit(x))) ? y : CopySign(kPi, y);
    if (x == 0) return CopySign(kHalfPi, y);
    if (IsInf(x) && IsInf(y)) return CopySign(x > 0 ? kQuarterPi : kThreeQuarterPi, y);
    if (IsInf(x)) return x > 0 ? CopySign(0.0, y) : CopySign(kPi, y);
    if (IsInf(y)) return CopySign(kHalfPi, y);
    const double a = AtanPositive(Abs(y) / Abs(x));
    return CopySign(x > 0 ? a : kPi - a, y);
}

// e^x = 2^k · e^r with |r| <= ln2/2, the series within 1e-22 by the 17th power.
double Exp(double x) {
    if (IsNan(x)) return x;
    if (x > 709.782712893384) return 1.7976931348623157e308 * 2;  // +inf
    if (x < -745.1332191019412) return 0;
    const double k = Nearest(x * kInvLn2);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    double factorial = 355687428096000.0;
    for (int n = 16; n >= 1; --n) {
        factorial /= (n + 1);
        p = p * r + 1.0 / factorial;
    }
    return Scale(1 + r * p, static_cast<int>(k));
}

double Tanh(double x) {
    if (IsNan(x)) return x;
    const double a = Abs(x);
    if (a > 22) return CopySign(1.0, x);
    if (a < 1e-9) return x;
    double t;
    if (a < 0.5) {
        // Near zero 1 - 2/(e^2a + 1) cancels; e^2a - 1 is summed directly there instead.
        const double a2 = 2 * a;
        double em1 = 0, term = 1;
        for (int n = 1; n <= 24; ++n) {
            term = term * a2 / n;
            em1 += term;
        }
        t = em1 / (em1 + 2);
    } else {
        t = 1 - 2 / (Exp(2 * a) + 1);
    }
    return CopySign(t, x);
}

double Acos(double x) {
    if (IsNan(x) || x > 1 || x < -1) return (x - x) / (x - x);  // NaN
    if (x == -1) return kPi;
    return 2 * AtanPositive(Sqrt((1 - x) / (1 + x)));
}

// The physics asks for the same angles again and again within a step (a body's angle for its pose,
// then for its shapes; each joint for both of its bodies): the last results are kept by the bits of
// their argument, one table a thread. A kept result is the one computing it again would give.
struct KeptSinCos {
    unsigned bits = 0;  // +0, whose sine and cosine are exactly 0 and 1
    float s = 0.0f, c = 1.0f;
};
thread_local KeptSinCos keptSinCos[1024];

}  // namespace

extern "C" {
double sin(double x) { double s, c; SinCos(x, s, c); return s; }
double cos(double x) { double s, c; SinCos(x, s, c); return c; }
void sincos(double x, double* s, double* c) { SinCos(x, *s, *c); }
double atan2(double y, double x) { return Atan2(y, x); }
double exp(double x) { return Exp(x); }
double tanh(double x) { return Tanh(x); }
double acos(double x) { return Acos(x); }

float sinf(float x) { double s, c; SinCosForFloat(x, s, c); return static_cast<float>(s); }
float cosf(float x) { double s, c; SinCosForFloat(x, s, c); return static_cast<float>(c); }
void sincosf(float x, float* s, float* c) {
    unsigned bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    KeptSinCos& kept = keptSinCos[bits & 1023u];  // the low bits: the ones that differ between near angles
    if (kept.bits != bits) {
        double sd, cd;
        SinCosForFloat(x, sd, cd);
        kept = {bits, static_cast<float>(sd), static_cast<float>(cd)};
    }
    *s = kept.s;
    *c = kept.c;
}
float atan2f(float y, float x) { return static_cast<float>(Atan2(y, x)); }
float expf(float x) { return static_cast<float>(Exp(x)); }
float tanhf(float x) { return static_cast<float>(Tanh(x)); }
float acosf(float x) { return static_cast<float>(Acos(x)); }
}
