/*
 * Tests pin down the float and integer helpers of Math/MathFunc by exact equality against cases
 * worked by hand, so any change in rounding, order of operations or wrapping shows up as a
 * failure. Most tests keep a table of Case structs and loop over it, streaming the inputs after
 * each expectation so that a failure names its row. The logging checks run the call under StderrOf
 * and strip the call-stack lines with WithoutStackLines, so the expected text holds only the
 * assumption message with its file and line.
 */
#include "Math/MathFunc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "log_capture.h"

namespace {

// NaN and infinity serve as inputs that no int can hold and that have no sign.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(SolveQuadratic, CountsRootsAroundTheDiscriminantThresholds) {
    struct Case {
        float a, b, c;
        int count;
        float root1, root2;
    };
    // Roots use +sqrt(D) first: (2, -2, -4) gives (2 + 6) / 4 = 2, then (2 - 6) / 4 = -1; a single
    // root -b / 2a goes to r1 alone, and no root leaves both outputs at 0.
    const Case cases[] = {
        {1, -2, 1, 1, 1, 0},          {1, 0, -1, 2, 1, -1},         {1, 0, 1, 0, 0, 0},
        {2, -2, -4, 2, 2, -1},        {1, 2, 0.9999999f, 1, -1, 0},  // D ~ 4.8e-7: below 1e-6, one root
        {1, 2, 1.0000001f, 1, -1, 0},                                // D ~ -4.8e-7: above -1e-6, still one root
    };
    for (const Case &c : cases) {
        float r1 = 0, r2 = 0;
        EXPECT_EQ(math::Polynomial::SolveQuadratic(c.a, c.b, c.c, r1, r2), c.count) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(r1, c.root1);
        EXPECT_EQ(r2, c.root2);  // unwritten outputs keep their value
    }
}

TEST(Rounding, RoundAddsTheHalfWithoutLosingBits) {
    struct Case {
        float x, rounded;
    };
    // -2.5 giving -2 shows halves round toward +infinity; for 0.49999997f and 8388609 (2^23 + 1) a
    // plain floor(x + 0.5f) would round the sum up and return 1 and 8388610.
    const Case cases[] = {
        {-2.5f, -2},   {2.5f, 3}, {-0.5f, 0}, {0.49999997f, 0}, {8388609.f, 8388609.f}, {-8388609.f, -8388609.f},
        {1e30f, 1e30f}};
    for (const Case &c : cases) {
        EXPECT_EQ(math::Round(c.x), c.rounded) << c.x;
        // RoundInt is checked only where the result fits an int, so 1e30 is skipped.
        if (std::fabs(c.rounded) < 2e9f) { EXPECT_EQ(math::RoundInt(c.x), static_cast<int>(c.rounded)) << c.x; }
    }
}

TEST(Rounding, IntConversionsGiveIntMinOutsideTheIntRange) {
    struct Case {
        float x;
        int ceil, floor, round;
    };
    // 2147483520 is 2^31 - 128, the largest float below 2^31; one float step up, 2^31, already
    // gives INT_MIN, the same value as the in-range -2^31, so INT_MIN alone cannot tell failure
    // from success.
    const Case cases[] = {
        {1.5f, 2, 1, 2},
        {-1.5f, -1, -2, -1},
        {-2147483648.f, INT_MIN, INT_MIN, INT_MIN},  // in range: exactly INT_MIN
        {2147483520.f, 2147483520, 2147483520, 2147483520},
        {2147483648.f, INT_MIN, INT_MIN, INT_MIN},
        {-3e9f, INT_MIN, INT_MIN, INT_MIN},
        {kInf, INT_MIN, INT_MIN, INT_MIN},
        {kNaN, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(math::CeilInt(c.x), c.ceil) << c.x;
        EXPECT_EQ(math::FloorInt(c.x), c.floor) << c.x;
        EXPECT_EQ(math::RoundInt(c.x), c.round) << c.x;
    }
}

TEST(Rounding, SignAndFraction) {
    struct Case {
        float x, sign, signOrZero;
    };
    // Sign gives 1 for -0 and -1 for NaN; SignOrZero gives 0 for 0.0001, so a magnitude equal to
    // the tolerance still counts as zero.
    const Case cases[] = {{-0.f, 1, 0},    {kNaN, -1, -1},  {-3, -1, -1},      {0.00001f, 1, 0},
                          {0.0001f, 1, 0}, {0.0002f, 1, 1}, {-0.0002f, -1, -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(math::Sign(c.x), c.sign) << c.x;
        EXPECT_EQ(math::SignOrZero(c.x, 0.0001f), c.signOrZero) << c.x;
    }
    // The fraction is measured from the floor: -1.25 - (-2) = 0.75.
    EXPECT_EQ(math::Frac(-1.25f), 0.75f);
}

TEST(Interpolation, LinearRampsAndSteps) {
    EXPECT_EQ(math::SmoothStep(0, 2, 1), 0.5f);
    EXPECT_EQ(math::SmoothStep(0, 2, 0.5f), 0.25f);  // linear, where a cubic would give 0.15625
    EXPECT_EQ(math::SmoothStep(0, 2, -1), 0.f);
    // SmoothStep clamps to [0, 1] outside the edges, and Step treats x equal to the edge as
    // reached.
    EXPECT_EQ(math::SmoothStep(0, 2, 2), 1.f);
    EXPECT_EQ(math::Step(1, 1), 1.f);
    EXPECT_EQ(math::Step(1, 0.99f), 0.f);
    // (5 - 2) / (6 - 2) = 0.75.
    EXPECT_EQ(math::InvLerp(2, 6, 5), 0.75f);
    const float t = 0.4f;  // a + (b - a) t, which differs from (1 - t) a + t b here
    // Guards the check below: if the two forms agreed for this t, the test could not tell which
    // one Lerp uses.
    ASSERT_NE(1.f + (2.f - 1.f) * t, (1.f - t) * 1.f + t * 2.f);
    EXPECT_EQ(math::Lerp(1, 2, t), 1.f + (2.f - 1.f) * t);
}

TEST(Interpolation, LerpModTakesTheShorterWayRound) {
    struct Case {
        float a, b, mod, t, expected;
    };
    // 10 to 350 goes back 20 through 0, so a quarter gives 10 - 5 = 5; -10 to 20 spans 30, and
    // half of it gives 5.
    const Case cases[] = {
        {350, 10, 360, 0.5f, 0},                             // through the wrap
        {90, 270, 360, 0.5f, 180},                           // a tie goes the direct way
        {10, 350, 360, 0.25f, 5},  {-10, 20, 360, 0.5f, 5},  // -10 is 350
        {30, 60, 360, 0.5f, 45},
    };
    for (const Case &c : cases) EXPECT_EQ(math::LerpMod(c.a, c.b, c.mod, c.t), c.expected) << c.a << " " << c.b;
}

TEST(Interpolation, Remainders) {
    EXPECT_EQ(math::Mod(5.5f, 2.f), 1.5f);
    // The int modulus is widened to float first: 16777217 becomes 16777216.
    EXPECT_EQ(math::Mod(16777216.f, 16777217), 0.f);
    // ModPos keeps the result in [0, mod), unlike Mod, whose 5.5 case shows only a positive input.
    EXPECT_EQ(math::ModPos(-1.f, 360.f), 359.f);
    EXPECT_EQ(math::ModPos(-1.f, 3), 2.f);
    EXPECT_EQ(math::PingPongMod(3, 2), 1.f);
    EXPECT_EQ(math::PingPongMod(1, 2), 1.f);
    EXPECT_EQ(math::PingPongMod(-1, 2), -1.f);  // the formula leaves negative inputs negative
}

TEST(PlatformMath, DoublePrecisionForms) {
    EXPECT_EQ(math::Log2(8), 3.f);
    EXPECT_EQ(math::Log10(1000), 3.f);
    // The base comes first: log base 2 of 1024.
    EXPECT_EQ(math::Log(2, 1024), 10.f);
    EXPECT_EQ(math::Pow(2, 0.5f), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(math::Ln(1), 0.f);
    float s, c;
    math::SinCos(0.5f, s, c);
    // SinCos must agree to the bit with the float library calls.
    EXPECT_EQ(s, sinf(0.5f));
    EXPECT_EQ(c, cosf(0.5f));
}

TEST(PowersOfTwo, RoundUpAndDown) {
    struct Case {
        unsigned long long n, up, down;
        bool pow2;
    };
    // Zero maps to 0 both ways and counts as a power of two; 0x80000001 reaches 2^32 only in 64
    // bits.
    const Case cases[] = {{0, 0, 0, true},
                          {1, 1, 1, true},
                          {5, 8, 4, false},
                          {8, 8, 8, true},
                          {0x80000001ull, 0x100000000ull, 0x80000000ull, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(math::RoundUpPow2(c.n), c.up) << c.n;
        EXPECT_EQ(math::RoundDownPow2(c.n), c.down) << c.n;
        EXPECT_EQ(math::IsPow2(c.n), c.pow2) << c.n;
    }
    EXPECT_EQ(math::RoundUpPow2(5u), 8u);
    EXPECT_EQ(math::RoundUpPow2(0u), 0u);
    EXPECT_EQ(math::RoundUpPow2(0x80000001u), 0u);  // above the largest power of two: wraps
    EXPECT_EQ(math::RoundUpPow2(0x8000000000000001ull), 0ull);
    EXPECT_EQ(math::RoundDownPow2(0xFFFFFFFFu), 0x80000000u);
    EXPECT_TRUE(math::IsPow2(0u));
    EXPECT_FALSE(math::IsPow2(6u));
}

TEST(PowersOfTwo, RoundIntUpToMultipleWrapsAndLogsBadMultiples) {
    EXPECT_EQ(math::RoundIntUpToMultipleOfPow2(5, 4), 8);
    EXPECT_EQ(math::RoundIntUpToMultipleOfPow2(8, 4), 8);
    EXPECT_EQ(math::RoundIntUpToMultipleOfPow2(-5, 4), -4);
    // Rounding is toward +infinity (-5 to -4), and overflow past the largest multiple wraps to the
    // minimum.
    EXPECT_EQ(math::RoundIntUpToMultipleOfPow2(INT_MAX, 16), INT_MIN);
    EXPECT_EQ(math::RoundIntUpToMultipleOfPow2(5ll, 8ll), 8ll);
    EXPECT_EQ(math::RoundIntUpToMultipleOfPow2(LLONG_MAX, 2ll), LLONG_MIN);
    EXPECT_EQ(StderrOf([] { math::RoundIntUpToMultipleOfPow2(5, 4); }), "");

    struct Case {
        int n;
        bool wide;
        const char *errors;
    };
    // The texts carry the file and line of each check in Math/MathFunc, so moving those checks
    // changes these strings; a negative multiple fails two checks, a non-power of two one.
    const Case cases[] = {
        {3, false, "Error: IsPow2(n) in Math/MathFunc:298\n"},
        {-4, false, "Error: number >= 0 in Math/MathFunc:169\nError: IsPow2(n) in Math/MathFunc:298\n"},
        {3, true, "Error: IsPow2(n) in Math/MathFunc:304\n"},
        {-4, true, "Error: number >= 0 in Math/MathFunc:170\nError: IsPow2(n) in Math/MathFunc:304\n"},
    };
    for (const Case &c : cases) {
        const std::string log = StderrOf([&] {
            if (c.wide)
                math::RoundIntUpToMultipleOfPow2(5ll, static_cast<long long>(c.n));
            else
                math::RoundIntUpToMultipleOfPow2(5, c.n);
        });
        EXPECT_EQ(WithoutStackLines(log), c.errors) << c.n << (c.wide ? " long long" : " int");
    }
}

TEST(Integers, FactorialWrapsIn32Bits) {
    struct Case {
        int n, expected;
    };
    // 13! = 6227020800 minus 2^32 gives 1932053504; a negative n gives 1.
    const Case cases[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 120}, {12, 479001600}, {13, 1932053504}};
    for (const Case &c : cases) EXPECT_EQ(math::Factorial(c.n), c.expected) << c.n;
}

TEST(Integers, CombinatorialFormsAreTheBinomialCoefficient) {
    for (int n = 0; n <= 12; ++n) {
        long long binomial = 1;  // n over k, for k from 0 up
        // k runs one past each end so that the zero results outside [0, n] are checked too.
        for (int k = -1; k <= n + 1; ++k) {
            const long long expected = (k < 0 || k > n) ? 0 : binomial;
            EXPECT_EQ(math::CombinatorialTab(n, k), expected) << n << " over " << k;
            EXPECT_EQ(math::CombinatorialRec(n, k), expected) << n << " over " << k;
            // C(n, k + 1) = C(n, k) (n - k) / (k + 1); the product is always divisible, so the
            // division is exact.
            if (k >= 0 && k < n) binomial = binomial * (n - k) / (k + 1);
        }
    }
    EXPECT_EQ(math::CombinatorialRec(3, 5), 0);  // the binomial coefficient, like the table form
    EXPECT_EQ(math::CombinatorialTab(30, 15), 155117520);
}

TEST(Integers, PowersBySquaring) {
    const float b = 1.005f;  // squaring first differs from multiplying five times
    // Squaring takes 5 = 101 in binary as (b^2)^2 b, a different rounding order from five plain
    // products.
    ASSERT_NE((b * b) * (b * b) * b, b * b * b * b * b);
    EXPECT_EQ(math::PowUInt(b, 5), (b * b) * (b * b) * b);
    EXPECT_EQ(math::PowUInt(3, 0), 1.f);
    EXPECT_EQ(math::PowUInt(2, 10), 1024.f);
    EXPECT_EQ(math::PowInt(2, -2), 0.25f);
    EXPECT_EQ(math::PowInt(7, 0), 1.f);
    // Even INT_MIN, whose magnitude has no int form, gives 0, the underflowed value.
    EXPECT_EQ(math::PowInt(2, INT_MIN), 0.f);
    EXPECT_EQ(math::PowInt(b, -5), 1.f / ((b * b) * (b * b) * b));
}

TEST(Integers, BinaryStringToValue) {
    struct Case {
        const char *text;
        unsigned expected;
    };
    const std::string top = "1" + std::string(31, '0');
    const std::string beyond = "1" + std::string(32, '0');
    const Case cases[] = {
        {"101", 5}, {"1x1", 7}, {"", 0}, {nullptr, 0}, {"0000", 0}, {top.c_str(), 0x80000000u}, {beyond.c_str(), 0}};
    for (const Case &c : cases) EXPECT_EQ(math::BinaryStringToValue(c.text), c.expected) << (c.text ? c.text : "null");
}
