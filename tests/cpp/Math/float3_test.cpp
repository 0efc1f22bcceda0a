/*
 * Pins down float3's observable contract as GoogleTest cases: layout, constants, indexing,
 * rounding order of sums and divisions, thresholds in normalisation, predicates, directions,
 * bases, shape distances, random sampling, spherical conversion and text output. Most checks
 * compare whole vectors through SameBits, so a result that differs only in the last bit, the sign
 * of zero or a NaN payload fails. Expected values are rebuilt from scalar expressions written in
 * the order the vector code must follow, sometimes with an ASSERT first to prove that a different
 * order would give a different float. Eigen, AABB and LCG serve as independent references for
 * products and random points.
 */
#include "Math/float3.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"
#include "Math/float2.h"
#include "Math/float3x3.h"

using math::float2;
using math::float3;

namespace {

// Quiet NaN used to feed invalid components into comparisons, normalisation and text output.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Copies the float's bit pattern out so two values compare bitwise, which tells -0 from +0 and
// keeps NaNs comparable.
uint32_t bits(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

::testing::AssertionResult SameBits(const float3 &actual, const float3 &expected) {
    // Defers to float3::BitEquals, so NaN matches NaN with the same bits and 0 does not match -0;
    // on failure both vectors are printed.
    if (actual.BitEquals(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

}  // namespace

TEST(Float3Layout, IsThreeContiguousFloats) {
    // Twelve bytes with float alignment means no padding, so x, y and z sit back to back like a
    // float[3].
    static_assert(sizeof(float3) == 12 && alignof(float3) == alignof(float), "packed layout");
    static_assert(std::is_trivially_copyable<float3>::value, "plain value type");
}

TEST(Float3Constants, NanIsTheQuietBitPatternInEveryComponent) {
    // The test name puts the quiet bit pattern in every component, so At(i) is checked for i = 0,
    // 1, 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bits(float3::nan.At(i)), 0x7FC00000u);
    EXPECT_EQ(float3::inf.x, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(SameBits(float3::unitY, float3(0, 1, 0)));
}

TEST(Float3Construction, NullPointerGivesNanAndPointerIsCopied) {
    // A null pointer yields float3::nan instead of a read; a valid pointer's three floats are
    // taken in order.
    EXPECT_TRUE(SameBits(float3(static_cast<const float *>(nullptr)), float3::nan));
    const float data[3] = {1, 2, 3};
    EXPECT_TRUE(SameBits(float3(data), float3(1, 2, 3)));
}

TEST(Float3Construction, FromAPlanarVectorAndZ) {
    EXPECT_TRUE(SameBits(float3(float2(1.5f, -2), 3), float3(1.5f, -2, 3)));
}

TEST(Float3Access, PairsAndTwoIndexSwizzles) {
    const float3 v(1, 2, 3);
    struct Case {
        float2 pair;
        int i, j;
    };
    const Case cases[] = {{v.xx(), 0, 0}, {v.xy(), 0, 1}, {v.xz(), 0, 2}, {v.yx(), 1, 0}, {v.yy(), 1, 1},
                          {v.yz(), 1, 2}, {v.zx(), 2, 0}, {v.zy(), 2, 1}, {v.zz(), 2, 2}};
    for (const Case &c : cases) {
        // Each named pair must read components i and j in that order, and Swizzled(i, j) must
        // agree with it.
        EXPECT_EQ(c.pair.x, v.At(c.i)) << c.i << c.j;
        EXPECT_EQ(c.pair.y, v.At(c.j)) << c.i << c.j;
        const float2 s = v.Swizzled(c.i, c.j);
        EXPECT_TRUE(s.x == c.pair.x && s.y == c.pair.y) << c.i << c.j;
    }
    // Each index is checked on its own: both invalid gives two NaNs, while Swizzled(2, 7) still
    // takes z for its first component.
    const float2 bad = v.Swizzled(3, -1);
    EXPECT_TRUE(std::isnan(bad.x) && std::isnan(bad.y));
    EXPECT_EQ(v.Swizzled(2, 7).x, 3);
}

TEST(Float3Access, OutOfRangeIndicesGiveNanOrX) {
    const float3 v(1, 2, 3);
    struct Case {
        int index;
        float expected;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}};
    for (const Case &c : cases) EXPECT_EQ(v.At(c.index), c.expected) << c.index;
    // The const At answers NaN for any index outside 0..2, including both int extremes.
    for (int index : {3, -1, INT32_MIN, INT32_MAX}) EXPECT_TRUE(std::isnan(v.At(index))) << index;

    float3 w(1, 2, 3);
    // Writable At maps an out-of-range index onto x: x becomes 7, then 7 + 1 = 8, leaving y and z
    // untouched.
    w.At(3) = 7;
    w.At(-1) += 1;
    EXPECT_TRUE(SameBits(w, float3(8, 2, 3)));
    EXPECT_TRUE(SameBits(v.Swizzled(2, 0, 1), float3(3, 1, 2)));
    // Index 1 gives 2, while 5 and -1 give NaN in their own slots only.
    const float3 s = v.Swizzled(1, 5, -1);
    EXPECT_EQ(s.x, 2);
    EXPECT_TRUE(std::isnan(s.y) && std::isnan(s.z));
}

// Each case differs in the last bit when summed or divided in another order than the fixed one.
TEST(Float3Order, SumsAccumulateInComponentOrder) {
    const float3 v(4096, 1, 1);  // (2^24 + 1) + 1 rounds down twice; 2^24 + (1 + 1) does not
    EXPECT_EQ(v.LengthSq(), 16777216.f);
    EXPECT_EQ(v.Dot(v), 16777216.f);
    EXPECT_EQ(float3(1, 1e8f, -1e8f).Dot(float3::one), 0.f);  // 1 + (1e8 - 1e8) would be 1
    // Differences (4096, 1, -1) square to 2^24, 1 and 1, so the same left-to-right rounding gives
    // exactly 2^24.
    EXPECT_EQ(float3(4096, 0, 0).DistanceSq(float3(0, -1, 1)), 16777216.f);
    // (2^24 + 1) rounds back to 2^24 and so does the next + 1.
    EXPECT_EQ(float3(16777216.f, 1, 1).SumOfElements(), 16777216.f);
}

TEST(Float3Order, DivisionByScalarMultipliesByReciprocal) {
    // Division by a scalar must equal multiplying by 1/7 computed once, which the ASSERT shows is
    // a different float from 3/7.
    const float reciprocal = 3.f * (1.f / 7.f);
    ASSERT_NE(reciprocal, 3.f / 7.f);
    EXPECT_TRUE(SameBits(float3(3, 3, 3) / 7.f, float3(reciprocal)));
    float3 v(3, 3, 3);
    v /= 7.f;
    EXPECT_TRUE(SameBits(v, float3(reciprocal)));
}

TEST(Float3Order, AverageIsATrueDivisionByThree) {
    // Unlike the scalar division rule: (1 + 2 + 2) / 3 and 5 * (1 / 3) differ in the last bit.
    ASSERT_NE(5.f / 3.f, 5.f * (1.f / 3.f));
    EXPECT_EQ(float3(1, 2, 2).AverageOfElements(), 5.f / 3.f);
}

TEST(Float3Order, LerpWeighsBothEnds) {
    const float t = 0.4f;
    // Lerp must compute (1 - t) a + t b rather than a + (b - a) t; with t = 0.4 the two forms
    // differ, as the ASSERT confirms.
    const float expected = (1.f - t) * 1.f + t * 2.f;
    ASSERT_NE(expected, 1.f + (2.f - 1.f) * t);
    EXPECT_TRUE(SameBits(float3(1, 1, 1).Lerp(float3(2, 2, 2), t), float3(expected)));
    EXPECT_TRUE(SameBits(float3::Lerp(float3(1, 1, 1), float3(2, 2, 2), t), float3(expected)));
}

TEST(Float3Order, ProjectToScalesByReciprocalOfSquaredLength) {
    // These components were picked so that grouping the product as d * dot * inverseSq, left to
    // right, differs from d * (dot * inverseSq).
    const float3 v(3.40934944f, 8.27923965f, -1.65390396f);
    const float3 d(-0.855903625f, 1.17379665f, -1.38602829f);
    const float dot = (v.x * d.x + v.y * d.y) + v.z * d.z;
    // The squared length is summed x, y then z and inverted once, matching the
    // scalar-by-reciprocal rule.
    const float inverseSq = 1.f / ((d.x * d.x + d.y * d.y) + d.z * d.z);
    const float3 expected(d.x * dot * inverseSq, d.y * dot * inverseSq, d.z * dot * inverseSq);
    ASSERT_NE(expected.x, d.x * (dot * inverseSq));
    EXPECT_TRUE(SameBits(v.ProjectTo(d), expected));
}

TEST(Float3Products, CrossAndTripleProductMatchEigen) {
    // The second pair mixes 1e8 with 1e-3 so that any reordering of the cross-product terms would
    // show up in the bits.
    const float3 cases[][2] = {{{1, 2, 3}, {-4, 5, 0.5f}}, {{1e8f, 1, -3}, {7, 1e-3f, 2}}};
    for (const auto &c : cases) {
        const Eigen::Vector3f a(c[0].x, c[0].y, c[0].z), b(c[1].x, c[1].y, c[1].z);
        const Eigen::Vector3f e = a.cross(b);
        EXPECT_TRUE(SameBits(c[0].Cross(c[1]), float3(e.x(), e.y(), e.z())));
        // The triple product is (a x b) . c, checked with EXPECT_FLOAT_EQ rather than bitwise
        // against Eigen's dot.
        EXPECT_FLOAT_EQ(float3::ScalarTripleProduct(c[0], c[1], float3(1, -1, 2)), e.dot(Eigen::Vector3f(1, -1, 2)));
    }
}

TEST(Float3Products, OuterProductMatchesEigen) {
    const float3 a(1.5f, -2.25f, 0.1f), b(-3.f, 0.7f, 11.f);
    const Eigen::Matrix3f expected = Eigen::Vector3f(a.x, a.y, a.z) * Eigen::RowVector3f(b.x, b.y, b.z);
    // Entry (r, c) must equal a[r] * b[c] bit for bit, the column-times-row product Eigen forms.
    const math::float3x3 m = a.OuterProduct(b);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(bits(m.At(r, c)), bits(expected(r, c))) << r << c;
}

TEST(Float3Length, NormalizeComparesTheLengthWith1em6) {
    // Precondition for the threshold case: the length of (1e-6, 0, 0) must come out as exactly
    // 1e-6.
    ASSERT_EQ(float3(1e-6f, 0, 0).Length(), 1e-6f);
    struct Case {
        float3 v;
        float3 expected;
        float returned;
    };
    // Normalize only scales when the length is strictly above 1e-6; otherwise, NaN included since
    // the comparison fails, the vector becomes (1, 0, 0) and 0 is returned. (3, 4, 0) is
    // multiplied by 1/5 and returns 5.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{1e-7f, 0, 0}, {1, 0, 0}, 0},
        {{1e-6f, 0, 0}, {1, 0, 0}, 0},  // the length equals the threshold: not above it
        {{2e-6f, 0, 0}, {1, 0, 0}, 2e-6f},
        {{0, kNaN, 0}, {1, 0, 0}, 0},
        {{3, 4, 0}, {3 * (1.f / 5), 4 * (1.f / 5), 0}, 5},
    };
    for (const Case &c : cases) {
        float3 v = c.v;
        EXPECT_EQ(v.Normalize(), c.returned) << c.v;
        EXPECT_TRUE(SameBits(v, c.expected)) << c.v;
        EXPECT_TRUE(SameBits(c.v.Normalized(), c.expected)) << c.v;
    }
}

TEST(Float3Length, ScaleToLengthComparesTheSquaredLengthWith1em6) {
    float3 v(0.0005f, 0, 0);  // squared length 2.5e-7: too short to scale, long enough to normalise
    // 2.5e-7 is below the 1e-6 squared threshold, so the vector is replaced by (5, 0, 0) and 0 is
    // returned, while Normalize, testing the length 0.0005 against 1e-6, scales it normally.
    EXPECT_EQ(v.ScaleToLength(5), 0.f);
    EXPECT_TRUE(SameBits(v, float3(5, 0, 0)));
    EXPECT_EQ(float3(0.0005f, 0, 0).Normalize(), 0.0005f);

    float3 w(3, 0, 4);
    // Length 5 scaled to 10 doubles each component, giving (6, 0, 8) and returning the old length.
    EXPECT_EQ(w.ScaleToLength(10), 5.f);
    EXPECT_TRUE(SameBits(w, float3(6, 0, 8)));
    EXPECT_TRUE(SameBits(float3(3, 0, 4).ScaledToLength(10), float3(6, 0, 8)));

    float3 n(kNaN, 0, 0);  // a NaN squared length is scaled, not replaced
    // NaN fails the short-vector comparison, so the scaling path runs and spreads NaN into the
    // result.
    EXPECT_TRUE(std::isnan(n.ScaleToLength(1)));
    EXPECT_TRUE(std::isnan(n.x));
}

TEST(Float3Length, ClampLength) {
    struct Case {
        float3 v;
        float3 expected;
    };
    // With bounds 1 and 2, length 3 shrinks to 2, length 0.5 grows to 1, and 1.5 is left alone.
    const Case cases[] = {{{3, 0, 0}, {2, 0, 0}}, {{0.5f, 0, 0}, {1, 0, 0}}, {{0, 1.5f, 0}, {0, 1.5f, 0}}};
    for (const Case &c : cases) EXPECT_TRUE(SameBits(c.v.ClampLength(1, 2), c.expected)) << c.v;
    EXPECT_TRUE(std::isnan(float3::zero.ClampLength(1, 2).x));  // 0 / 0: the invalid marker
    // The one-argument form only caps the length: -4 becomes -2, while length 1 is unchanged.
    EXPECT_TRUE(SameBits(float3(0, 0, -4).ClampLength(2), float3(0, 0, -2)));
    EXPECT_TRUE(SameBits(float3(0, 0, 1).ClampLength(2), float3(0, 0, 1)));
}

// The "Sq" tolerances bound squared quantities and accept equality.
TEST(Float3Predicates, SquaredTolerancesAcceptTheirBound) {
    // IsNormalized passes when |LengthSq - 1| <= eps, so an exact unit vector passes even with eps
    // 0.
    EXPECT_TRUE(float3::unitX.IsNormalized(0));
    const float3 slightlyLong(1.00001f, 0, 0);  // squared excess ~2e-5, length excess ~1e-5
    // The squared excess (~2e-5) is compared, not the length excess (~1e-5), so 1.5e-5 rejects it.
    EXPECT_FALSE(slightlyLong.IsNormalized(1.5e-5f));
    const float excess = fabsf(slightlyLong.LengthSq() - 1.f);
    EXPECT_TRUE(slightlyLong.IsNormalized(excess));
    // The bound is inclusive: the exact excess passes and the next float below fails.
    EXPECT_FALSE(slightlyLong.IsNormalized(std::nextafter(excess, 0.f)));

    const float3 small(0, 3e-4f, 0);
    // IsZero compares LengthSq with the given squared bound inclusively; 3e-4 squared is 9e-8.
    EXPECT_TRUE(small.IsZero(small.LengthSq()));
    EXPECT_FALSE(small.IsZero(std::nextafter(small.LengthSq(), 0.f)));

    // Dot² = 1 against (|a|² eps) |b|² = (1 * 0.5) * 2.
    EXPECT_TRUE(float3(1, 0, 0).IsPerpendicular(float3(1, 1, 0), 0.5f));
    EXPECT_FALSE(float3(1, 0, 0).IsPerpendicular(float3(1, 1, 0), std::nextafter(0.5f, 0.f)));
    // An exact dot of 0 passes with eps 0 because the comparison accepts equality.
    EXPECT_TRUE(float3::unitX.IsPerpendicular(float3::unitZ, 0));

    // |(1, 1, 0) x (2, 0, 0)|² = 4.
    EXPECT_TRUE(float3::AreCollinear(float3::zero, float3(1, 1, 0), float3(2, 0, 0), 4));
    // The bound applies to the squared cross-product length of the two edges from the first point,
    // so 4 passes and 3.99 fails.
    EXPECT_FALSE(float3::AreCollinear(float3::zero, float3(1, 1, 0), float3(2, 0, 0), 3.99f));
}

TEST(Float3Predicates, OrthogonalAndOrthonormalSets) {
    // Orthonormal sets must also have unit length: the axes scaled by 2, 3, 4 are orthogonal but
    // not orthonormal.
    EXPECT_TRUE(float3::AreOrthonormal(float3::unitX, float3::unitY, float3::unitZ, 1e-4f));
    EXPECT_TRUE(float3::AreOrthogonal(float3(2, 0, 0), float3(0, 3, 0), float3(0, 0, 4), 1e-4f));
    EXPECT_FALSE(float3::AreOrthonormal(float3(2, 0, 0), float3(0, 3, 0), float3(0, 0, 4), 1e-4f));
    // (1, 0, 1) has a dot of 1 with unitX, so the set is not orthogonal.
    EXPECT_FALSE(float3::AreOrthogonal(float3::unitX, float3::unitY, float3(1, 0, 1), 1e-4f));
    EXPECT_TRUE(float3::AreOrthonormal(float3::unitX, float3::unitZ, 1e-4f));
    EXPECT_FALSE(float3::AreOrthonormal(float3::unitX, float3(0, 0, 1.1f), 1e-2f));
}

TEST(Float3Predicates, EqualsIsStrictAndBitEqualsComparesPatterns) {
    const float3 v(1, 2, 3);
    // Equals requires each difference to be strictly below epsilon, so even v against itself fails
    // with epsilon 0.
    EXPECT_FALSE(v.Equals(v, 0));
    // 3.4 - 3 is below 0.5, while 3.5 - 3 is exactly 0.5 and fails.
    EXPECT_TRUE(v.Equals(1, 2, 3.4f, 0.5f));
    EXPECT_FALSE(v.Equals(float3(1, 2, 3.5f), 0.5f));  // a difference of exactly epsilon
    EXPECT_FALSE(float3(0.f, 0, 0).BitEquals(float3(-0.f, 0, 0)));
    EXPECT_TRUE(float3::nan.BitEquals(float3::nan));
}

TEST(Float3Predicates, IsFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float3 v;
        bool finite;
    };
    // 3e38 is still finite; any infinity of either sign or any NaN component makes the vector
    // non-finite.
    const Case cases[] = {{{1, -2, 3e38f}, true}, {{0, 0, inf}, false}, {{-inf, 0, 0}, false}, {{0, kNaN, 0}, false}};
    for (const Case &c : cases) EXPECT_EQ(c.v.IsFinite(), c.finite) << c.v;
}

TEST(Float3Components, MinMaxFollowTheFirstOperandRule) {
    const float3 v(kNaN, 5, -1);
    // NaN in x against 2 gives 2, and against 0 in Max gives 0.
    EXPECT_TRUE(SameBits(v.Min(2), float3(2, 2, -1)));  // a NaN first operand yields the second
    EXPECT_TRUE(SameBits(v.Max(float3(0, 6, -2)), float3(0, 6, -1)));
    // Clamp applies the ceiling first and then the floor, so with floor 2 above ceiling 1 every
    // component ends at 2.
    EXPECT_TRUE(SameBits(float3(0, 5, -1).Clamp(2, 1), float3(2)));  // floor wins over ceil
    EXPECT_TRUE(SameBits(float3(-1, 0.5f, 3).Clamp01(), float3(0, 0.5f, 1)));
    EXPECT_TRUE(SameBits(float3(5, 5, 5).Clamp(float3(0, 6, 0), float3(4, 9, 9)), float3(4, 6, 5)));
    EXPECT_EQ(float3(3, -2, 1).MinElement(), -2);
    EXPECT_EQ(float3(3, -2, 7).MaxElement(), 7);
}

TEST(Float3Components, ElementIndexTiesGoLow) {
    struct Case {
        float3 v;
        int minIndex;
        int maxIndex;
    };
    // On ties the lowest index wins for both minimum and maximum, e.g. (3, 3, 0) reports max index
    // 0.
    const Case cases[] = {{{1, 1, 1}, 0, 0}, {{2, 1, 1}, 1, 0}, {{0, 2, 2}, 0, 1}, {{3, 3, 0}, 2, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.v.MinElementIndex(), c.minIndex) << c.v;
        EXPECT_EQ(c.v.MaxElementIndex(), c.maxIndex) << c.v;
    }
}

TEST(Float3Components, ScalarOperandSides) {
    const float3 v(1, 2, 4);
    // SubLeft and DivLeft put the scalar on the left: 8 - v and 8 / v.
    EXPECT_TRUE(SameBits(v.SubLeft(8), float3(7, 6, 4)));
    EXPECT_TRUE(SameBits(v.DivLeft(8), float3(8, 4, 2)));
    EXPECT_TRUE(SameBits(v.Div(float3(2, 2, 2)), float3(0.5f, 1, 2)));
    EXPECT_TRUE(SameBits(2.f * v, v * 2.f));
    EXPECT_TRUE(SameBits(v.Recip(), float3(1, 0.5f, 0.25f)));
}

TEST(Float3Directions, AngleBetweenClampsToZeroAndPi) {
    // Antiparallel vectors give the float nearest to pi and parallel ones give exactly 0.
    EXPECT_EQ(float3(1, 0, 0).AngleBetween(float3(-2, 0, 0)), 3.14159274f);
    EXPECT_EQ(float3(1, 0, 0).AngleBetween(float3(3, 0, 0)), 0.f);
    // A zero vector has no direction, so the angle is NaN.
    EXPECT_TRUE(std::isnan(float3::zero.AngleBetween(float3::unitX)));
    const float3 u = float3(1, 1, 4).Normalized();
    // The normalised vector's self-dot rounds above 1; AngleBetweenNorm still returns 0 and pi, so
    // the cosine is clamped before the arc cosine.
    ASSERT_GT(u.Dot(u), 1.f);  // rounding pushes the cosine above 1
    EXPECT_EQ(u.AngleBetweenNorm(u), 0.f);
    EXPECT_EQ(u.AngleBetweenNorm(-u), 3.14159274f);
}

TEST(Float3Directions, PerpendicularFallsBackToHint2) {
    // v parallel to hint gives hint2; for unitX with hint unitY, x cross y is unitZ.
    EXPECT_TRUE(SameBits(float3::unitY.Perpendicular(float3::unitY, float3::unitZ), float3::unitZ));
    EXPECT_TRUE(SameBits(float3::unitX.Perpendicular(float3::unitY, float3::unitZ), float3::unitZ));
    EXPECT_TRUE(SameBits(float3(0, 0, 2).Perpendicular(float3::unitX, float3::unitX), float3::unitY));
    const float3 p = float3::unitZ.AnotherPerpendicular(float3::unitX, float3::unitZ);
    // Perpendicular of z with hint x is y, and AnotherPerpendicular crosses z with it: z x y = -x.
    EXPECT_TRUE(SameBits(p, float3(-1, 0, 0)));  // z x y
}

TEST(Float3Directions, PerpendicularBasisCrossesWithTheSmallestAxis) {
    struct Case {
        float3 v;
        float3 axis;
    };
    // The axis crossed is the one with the smallest absolute component, ties going low: (2, 1, 1)
    // picks y and (-3, 2, -2) picks y over z.
    const Case cases[] = {{{1, 1, 1}, float3::unitX},
                          {{2, 1, 1}, float3::unitY},
                          {{1, 2, 0.5f}, float3::unitZ},
                          {{-3, 2, -2}, float3::unitY}};
    for (const Case &c : cases) {
        float3 b, d;
        c.v.PerpendicularBasis(b, d);
        EXPECT_TRUE(SameBits(b, c.v.Cross(c.axis).Normalized())) << c.v;
        // The second basis vector is v crossed with the first, then normalised.
        EXPECT_TRUE(SameBits(d, c.v.Cross(b).Normalized())) << c.v;
    }
}

TEST(Float3Directions, DecomposeAndReflect) {
    float3 parallel, perpendicular;
    const float3 v(3, 4, 5);
    v.Decompose(float3::unitZ, parallel, perpendicular);
    // The part along unitZ is (0, 0, 5) and the rest (3, 4, 0); Reflect keeps the normal part and
    // negates the rest.
    EXPECT_TRUE(SameBits(parallel, float3(0, 0, 5)));
    EXPECT_TRUE(SameBits(perpendicular, float3(3, 4, 0)));
    EXPECT_TRUE(SameBits(v.Reflect(float3::unitZ), float3(-3, -4, 5)));
    EXPECT_TRUE(SameBits(v.ProjectToNorm(float3::unitY), float3(0, 4, 0)));
}

// The refracted direction keeps its specified form eta v - (eta + sqrt(1 - k)) n, which has no
// cosine term: straight through at eta 1 it comes out three times as long.
TEST(Float3Directions, RefractKeepsItsFormAndReflectsBeyondTheCriticalAngle) {
    // With v = (0, -1, 0) and eta 1, k is 0: -v is 1 and eta + 1 is 2, so the result is -1 - 2 =
    // -3 in y.
    EXPECT_TRUE(SameBits(float3(0, -1, 0).Refract(float3::unitY, 1, 1), float3(0, -3, 0)));
    const float3 grazing(1, -0.1f, 0);  // k = (1 - 0.01) * 4 > 1
    // Beyond the critical angle the y component flips sign while x is kept, giving (1, 0.1, 0).
    EXPECT_TRUE(SameBits(grazing.Refract(float3::unitY, 2, 1), float3(1, 0.1f, 0)));
}

TEST(Float3Bases, OrthogonalizeUsesTheUpdatedSecondVector) {
    float3 b(1, 1, 0), c(1, 1, 1);
    // b loses its a part and becomes (0, 1, 0); c loses its a part, (0, 1, 1), then its part along
    // the new b, leaving (0, 0, 1).
    float3::Orthogonalize(float3(2, 0, 0), b, c);
    EXPECT_TRUE(SameBits(b, float3(0, 1, 0)));
    EXPECT_TRUE(SameBits(c, float3(0, 0, 1)));

    float3 b2(0, 2, 0), c2(0, 3, 3);  // a too short: only c is projected, against b
    float3::Orthogonalize(float3(1e-4f, 0, 0), b2, c2);
    EXPECT_TRUE(SameBits(b2, float3(0, 2, 0)));
    EXPECT_TRUE(SameBits(c2, float3(0, 0, 3)));
}

TEST(Float3Bases, OrthonormalizeGivesAnOrthonormalSet) {
    float3 a(3, 1, 0), b(1, 2, 0.5f), c(-1, 1, 4);
    float3::Orthonormalize(a, b, c);
    EXPECT_TRUE(float3::AreOrthonormal(a, b, c, 1e-3f));
    EXPECT_TRUE(SameBits(a, float3(3, 1, 0).Normalized()));

    float3 zeroA(0, 0, 0), d(0, 5, 0);  // the zero vector falls back to the X axis
    float3::Orthonormalize(zeroA, d);
    EXPECT_TRUE(SameBits(zeroA, float3::unitX));
    EXPECT_TRUE(SameBits(d, float3::unitY));
}

// Each shape answers for the point; the point (3, 0, -5) lies off every shape's nearest feature
// in a different way (behind the ray's origin, beyond the segment's end, off the triangle's corner).
TEST(Float3Distance, EachShapeGivesItsOwnDistance) {
    // The expected distances below are to the nearest points: (0, 0, -5), the ray origin, (0, 0,
    // -8), the plane at z = 2, corner (1, 0, 0), (1, 0, -4) and (1, 0, -5).
    const float3 p(3, 0, -5);
    const float3 up(0, 0, 1);
    struct Case {
        const char *shape;
        float distance, ownDistance, expected;
    };
    const math::Line line(float3::zero, up);
    const math::Ray ray(float3::zero, up);
    const math::LineSegment segment(float3(0, 0, -10), float3(0, 0, -8));
    const math::Plane plane(up, 2.f);
    const math::Triangle triangle(float3::zero, float3::unitX, float3::unitY);
    const math::AABB aabb(float3(-1, -1, -4), float3(1, 1, -1));
    const math::OBB obb(float3(0, 0, -5), float3(1, 1, 1), float3::unitX, float3::unitY, float3::unitZ);
    const Case cases[] = {
        {"line", p.Distance(line), line.Distance(p), 3.f},
        {"ray", p.Distance(ray), ray.Distance(p), sqrtf(34.f)},
        {"segment", p.Distance(segment), segment.Distance(p), sqrtf(18.f)},
        {"plane", p.Distance(plane), plane.Distance(p), 7.f},
        {"triangle", p.Distance(triangle), triangle.Distance(p), sqrtf(29.f)},
        {"aabb", p.Distance(aabb), aabb.Distance(p), sqrtf(5.f)},
        {"obb", p.Distance(obb), obb.Distance(p), 2.f},
    };
    for (const Case &c : cases) {
        // The point-side and shape-side calls must return the same bits.
        EXPECT_EQ(bits(c.distance), bits(c.ownDistance)) << c.shape;
        EXPECT_NEAR(c.distance, c.expected, 1e-5f) << c.shape;
    }
}

// Every form draws AABB::RandomPointInside's three values from the box its bounds describe.
TEST(Float3Random, BoxFormsDrawFromTheSameBox) {
    math::LCG lcg;
    lcg.Seed(12345, 69621, 0, 2147483647);
    for (int n = 0; n < 200; ++n) {
        // Each copy starts from the same state, so every form must consume the same draws as
        // AABB::RandomPointInside on lcg.
        math::LCG a = lcg, b = lcg, c = lcg, d = lcg;
        const float3 lo(1, -3, 5), hi(2, 4, 5.5f);
        const float3 expected = math::AABB(lo, hi).RandomPointInside(lcg);
        EXPECT_TRUE(SameBits(float3::RandomBox(a, lo.x, hi.x, lo.y, hi.y, lo.z, hi.z), expected));
        EXPECT_TRUE(SameBits(float3::RandomBox(b, lo, hi), expected));
        EXPECT_TRUE(math::AABB(lo, hi).Contains(expected));
        const float3 cube = float3::RandomBox(c, -2.f, 3.f);
        EXPECT_TRUE(SameBits(cube, math::AABB(float3(-2.f), float3(3.f)).RandomPointInside(d)));
        // Identical lastNumber after the call shows each form drew the same count of numbers.
        for (math::LCG *used : {&a, &b, &c}) EXPECT_EQ(used->lastNumber, lcg.lastNumber);
    }
}

TEST(Float3Spherical, NormalizedFormGivesAzimuthAndInclination) {
    struct Case {
        float azimuth, inclination;
    };
    // Azimuths stay within (-pi, pi] and inclinations within [-pi/2, pi/2], where the inverse is
    // single-valued.
    const Case cases[] = {{0.7f, -0.3f}, {-2.5f, 1.2f}, {3.1f, 0.f}, {0.f, -1.5f}};
    for (const Case &c : cases) {
        const float3 unit = float3::FromSphericalCoordinates(c.azimuth, c.inclination);
        const float2 angles = unit.ToSphericalCoordinatesNormalized();
        // The normalised form reads azimuth as atan2(x, z) and inclination as asin(-y), bit for
        // bit.
        EXPECT_EQ(bits(angles.x), bits(atan2f(unit.x, unit.z)));
        EXPECT_EQ(bits(angles.y), bits(asinf(-unit.y)));
        EXPECT_NEAR(angles.x, c.azimuth, 1e-5f);
        EXPECT_NEAR(angles.y, c.inclination, 1e-5f);
    }
}

TEST(Float3Spherical, FormsAndRoundTrip) {
    const float azimuth = 0.7f, inclination = -0.3f, radius = 2.5f;
    const float3 unit = float3::FromSphericalCoordinates(azimuth, inclination);
    EXPECT_TRUE(SameBits(
        unit, float3(sinf(azimuth) * cosf(inclination), -sinf(inclination), cosf(inclination) * cosf(azimuth))));
    const float3 scaled = float3::FromSphericalCoordinates(azimuth, inclination, radius);
    // The radius multiplies each finished unit component, and y is negated after that
    // multiplication.
    EXPECT_TRUE(SameBits(scaled, float3((sinf(azimuth) * cosf(inclination)) * radius, -(sinf(inclination) * radius),
                                        (cosf(inclination) * cosf(azimuth)) * radius)));
    EXPECT_TRUE(scaled.ToSphericalCoordinates().Equals(azimuth, inclination, radius, 1e-5f));
    // A vector of length 1e-5, and one with a NaN, both convert to all-zero coordinates.
    EXPECT_TRUE(SameBits(float3(0, 0, 1e-5f).ToSphericalCoordinates(), float3::zero));
    EXPECT_TRUE(SameBits(float3(kNaN, 0, 0).ToSphericalCoordinates(), float3::zero));
}

TEST(Float3Text, ThreeDecimalsAndUnsignedNan) {
    struct Case {
        float3 v;
        const char *text;
    };
    // Each component uses three decimals; NaN prints as "nan" whatever its sign, and infinity as
    // "inf".
    const Case cases[] = {
        {{1, 2, 3}, "(1.000, 2.000, 3.000)"},
        {{-0.0005f, 1234.5678f, 0.f}, "(-0.001, 1234.568, 0.000)"},
        {{kNaN, -kNaN, std::numeric_limits<float>::infinity()}, "(nan, nan, inf)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.v.ToString(), c.text);
        std::ostringstream out;
        out << c.v;
        EXPECT_EQ(out.str(), c.text);
    }
    // -3.4e38 at three decimals is a sign, 39 digits, a point and three digits, 44 characters;
    // three of them plus "(", two ", " and ")" give 3 * 44 + 6.
    EXPECT_EQ(float3(-3.4e38f).ToString().size(), 3 * 44 + 6);  // the widest form fits the buffer
}
