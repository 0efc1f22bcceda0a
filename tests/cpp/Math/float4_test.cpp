/*
 * Checks float4 with GoogleTest across construction, indexing and swizzles, length and
 * normalisation rules, predicates, reductions, products, component-wise arithmetic, directions,
 * spherical coordinates, random draws, text output and the SinCos helpers. Most checks use
 * BitEquals or Bits, so they pin exact float bits, including signed zeros and NaN patterns, rather
 * than tolerances. Several tests set float4 beside float3 where thresholds or tie rules differ.
 * Eigen and the oracle Sampler serve as independent references, and SeededLCG gives equal streams
 * for equal seeds so draws can be compared bit for bit.
 */
#include "Math/float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Algorithm/Random/LCG.h"
#include "Math/MathFunc.h"
#include "Math/float2.h"
#include "Math/float3.h"
#include "Math/float4x4.h"
#include "Math/matrix_oracle.h"

using math::float2;
using math::float3;
using math::float4;
using math::float4x4;
using oracle::Bits;

namespace {

const float kPi = 3.14159274f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// True only when all four components are NaN; used where a whole result is expected to degrade to
// NaNs.
bool AllNaN(const float4 &v) { return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z) && std::isnan(v.w); }

// Seeds with fixed constants so two generators made from one seed give identical draws; each
// returned LCG has its own state.
math::LCG SeededLCG(uint32_t seed) {
    math::LCG lcg;
    lcg.Seed(seed, 69621u, 0u, 2147483647u);
    return lcg;
}

}  // namespace

// Every mixed constructor must place its pieces in argument order, e.g. float4(1, float2(2, 3), 4)
// gives (1, 2, 3, 4).
TEST(float4Construction, ComponentsInTheOrderTheArgumentsNameThem) {
    const float4 expected(1, 2, 3, 4);
    const float4 forms[] = {
        float4(float3(1, 2, 3), 4), float4(1, 2, float2(3, 4)), float4(1, float2(2, 3), 4),
        float4(1, float3(2, 3, 4)), float4(float2(1, 2), 3, 4), float4(float2(1, 2), float2(3, 4)),
    };
    for (const float4 &v : forms) EXPECT_TRUE(v.BitEquals(expected)) << v;
    // The pointer constructor reads four consecutive floats as x, y, z, w.
    const float data[4] = {1, 2, 3, 4};
    EXPECT_TRUE(float4(data).BitEquals(expected));
    // FromScalar(2, 5) fills x, y and z with the first argument and puts the second in w.
    EXPECT_TRUE(float4::FromScalar(2, 5).BitEquals(float4(2, 2, 2, 5)));
    float4 v;
    v.SetFromScalar(7);
    EXPECT_TRUE(v.BitEquals(float4(7, 7, 7, 7)));
    v.SetFromScalar(7, 1);
    EXPECT_TRUE(v.BitEquals(float4(7, 7, 7, 1)));
}

TEST(float4Construction, NullPointerGivesNaNAndConstantsHoldTheirPatterns) {
    // A null data pointer yields the nan constant instead of being read.
    EXPECT_TRUE(float4(static_cast<const float *>(nullptr)).BitEquals(float4::nan));
    // Each component of nan must carry this exact bit pattern, which isnan alone would not check.
    for (float c : {float4::nan.x, float4::nan.y, float4::nan.z, float4::nan.w}) EXPECT_EQ(Bits(c), 0x7FC00000u);
    EXPECT_TRUE(float4::unitW.BitEquals(float4(0, 0, 0, 1)));
    EXPECT_TRUE(std::isinf(float4::inf.w));
    EXPECT_TRUE(float4::one.BitEquals(float4::FromScalar(1)));
}

TEST(float4Access, IndicesAndSwizzles) {
    float4 v(1, 2, 3, 4);
    EXPECT_EQ(v.At(3), 4.f);
    // The const At returns NaN for indices outside 0..3.
    EXPECT_TRUE(std::isnan(static_cast<const float4 &>(v).At(4)));
    EXPECT_TRUE(std::isnan(static_cast<const float4 &>(v).At(-1)));
    // The non-const At still returns a reference out of range: -1 maps onto x, so a stray write
    // lands on a real component.
    EXPECT_EQ(&v.At(-1), &v.x);
    EXPECT_EQ(&v.At(3), &v.w);
    EXPECT_TRUE(v.xy().Equals(1, 2, 1e-9f));
    EXPECT_TRUE(v.xyz().Equals(1, 2, 3, 1e-9f));
    // Swizzled(3, 0, 2, 1) reads w, x, z, y in turn, giving (4, 1, 3, 2); the two- and
    // three-argument forms give float2 and float3.
    EXPECT_TRUE(v.Swizzled(3, 0, 2, 1).BitEquals(float4(4, 1, 3, 2)));
    EXPECT_TRUE(v.Swizzled(2, 3).Equals(3, 4, 1e-9f));
    EXPECT_TRUE(v.Swizzled(3, 3, 0).Equals(4, 4, 1, 1e-9f));
    // Bad indices 4 and -1 put NaN in their slots while valid ones still copy, so x is 1 and y and
    // w are NaN.
    const float4 bad = v.Swizzled(0, 4, 1, -1);
    EXPECT_EQ(bad.x, 1.f);
    EXPECT_TRUE(std::isnan(bad.y) && std::isnan(bad.w));
    EXPECT_TRUE(v.yyyy().BitEquals(float4(2, 2, 2, 2)));
    EXPECT_TRUE(v.wwww().BitEquals(float4(4, 4, 4, 4)));
    EXPECT_TRUE(v.zzzw().BitEquals(float4(3, 3, 3, 4)));
    EXPECT_TRUE(v.xxxw().BitEquals(float4(1, 1, 1, 4)));
}

TEST(float4Lengths, NormalizeTouchesOnlyTheNamedComponents) {
    // Zero xyz with w 1: Normalize3 returns 0 and falls back to (1, 0, 0) in xyz, keeping w, while
    // Normalize4 sees length 1 and changes nothing.
    float4 v(0, 0, 0, 1);
    EXPECT_EQ(v.Normalize3(), 0.f);
    EXPECT_TRUE(v.BitEquals(float4(1, 0, 0, 1)));
    v = float4(0, 0, 0, 1);
    EXPECT_EQ(v.Normalize4(), 1.f);
    EXPECT_TRUE(v.BitEquals(float4(0, 0, 0, 1)));
    // (3, 0, 4) has length 5, so xyz becomes (0.6, 0, 0.8) and w stays 9.
    v = float4(3, 0, 4, 9);
    EXPECT_EQ(v.Normalize3(), 5.f);
    EXPECT_TRUE(v.Equals(0.6f, 0, 0.8f, 9, 1e-6f));
    EXPECT_TRUE(float4(1, 2, 2, 4).Normalized4().Equals(0.2f, 0.4f, 0.4f, 0.8f, 1e-6f));
    // A zero vector falls back to unitX rather than dividing by zero.
    EXPECT_TRUE(float4(0, 0, 0, 0).Normalized4().BitEquals(float4::unitX));
}

// float4 compares the squared length with 1e-6, where float3 compares the length: a
// vector of length 9e-4 falls back here but is normalised there.
TEST(float4Lengths, NormalizationThresholdIsOnTheSquaredLength) {
    // 9e-4 squared is 8.1e-7, under 1e-6, so the fallback sets x to 1; 1.1e-3 squared is 1.21e-6,
    // over it, so that vector is scaled.
    const float4 shortVector(9e-4f, 0, 0, 0);
    EXPECT_EQ(shortVector.Normalized3().x, 1.f);
    float4 copy = float4(0, 9e-4f, 0, 0);
    EXPECT_EQ(copy.Normalize4(), 0.f);
    EXPECT_TRUE(copy.BitEquals(float4::unitX));
    copy = float4(0, 9e-4f, 0, 2);
    EXPECT_EQ(copy.Normalize3(), 0.f);
    EXPECT_TRUE(copy.BitEquals(float4(1, 0, 0, 2)));
    float3 v3(0, 9e-4f, 0);
    // The same length in float3 is normalised, so Normalize reports a positive length.
    EXPECT_GT(v3.Normalize(), 0.f);
    const float4 longEnough(0, 1.1e-3f, 0, 0);
    EXPECT_TRUE(longEnough.Normalized4().Equals(0, 1, 0, 0, 1e-6f));
}

TEST(float4Lengths, NormalizeWAndScaling) {
    float4 v(2, 4, 6, 2);
    // NormalizeW divides all four by w, so (2, 4, 6, 2) becomes (1, 2, 3, 1); with w 0 the vector
    // is left as is.
    v.NormalizeW();
    EXPECT_TRUE(v.BitEquals(float4(1, 2, 3, 1)));
    v = float4(2, 4, 6, 0);
    v.NormalizeW();
    EXPECT_TRUE(v.BitEquals(float4(2, 4, 6, 0)));

    v = float4(3, 0, 4, 7);
    // ScaleToLength3 returns the old xyz length 5 and scales xyz by 10 / 5 to (6, 0, 8), keeping w
    // 7.
    EXPECT_EQ(v.ScaleToLength3(10), 5.f);
    EXPECT_TRUE(v.Equals(6, 0, 8, 7, 1e-5f));
    // A length of 1e-4 counts as too short: the call returns 0 and leaves all four components
    // unchanged.
    float4 tiny(1e-4f, 0, 0, 7);
    EXPECT_EQ(tiny.ScaleToLength3(10), 0.f);
    EXPECT_TRUE(tiny.BitEquals(float4(1e-4f, 0, 0, 7)));
    // ScaledToLength uses all four components: (0, 3, 0, 4) has length 5 and doubles to (0, 6, 0,
    // 8).
    EXPECT_TRUE(float4(0, 3, 0, 4).ScaledToLength(10).Equals(0, 6, 0, 8, 1e-5f));
    // Unguarded: the zero vector turns into NaNs.
    EXPECT_TRUE(AllNaN(float4::zero.ScaledToLength(1)));
    float4 s(1, 2, 3, 4);
    // Scale3 multiplies xyz only; w stays 4.
    s.Scale3(2);
    EXPECT_TRUE(s.BitEquals(float4(2, 4, 6, 4)));
    EXPECT_EQ(float4(1, 2, 2, 4).Length4(), 5.f);
    EXPECT_EQ(float4(1, 2, 2, 4).Length3(), 3.f);
}

TEST(float4Predicates, PerpendicularAndNormalizedTests) {
    // IsPerpendicular3 ignores w, so these pass, while the four-component test sees the w product
    // of 1.
    EXPECT_TRUE(float4(1, 0, 0, 1).IsPerpendicular3(float4(0, 1, 0, 1), 0.f));
    EXPECT_FALSE(float4(1, 0, 0, 1).IsPerpendicular(float4(0, 1, 0, 1), 0.f));
    // The dot here is 1, yet epsilon 0.25 fails and 0.5 passes, so epsilon is not compared with
    // the raw dot alone.
    EXPECT_FALSE(float4(1, 1, 0, 0).IsPerpendicular3(float4(1, 0, 0, 0), 0.25f));
    EXPECT_TRUE(float4(1, 1, 0, 0).IsPerpendicular3(float4(1, 0, 0, 0), 0.5f));
    EXPECT_TRUE(float4(0, 0, 0, 1).IsNormalized4(1e-6f));
    EXPECT_FALSE(float4(0, 0, 0, 1).IsNormalized3(1e-6f));
    EXPECT_TRUE(float4(0, 0, 0, 1).IsZero3(0.f));
    EXPECT_FALSE(float4(0, 0, 0, 1).IsZero4(0.5f));
    // 0.999 lies within 1e-2 of 1, while 0.5 is near neither 0 nor 1.
    EXPECT_TRUE(float4(1, 2, 3, 0.999f).IsWZeroOrOne(1e-2f));
    EXPECT_FALSE(float4(1, 2, 3, 0.5f).IsWZeroOrOne(1e-2f));
    EXPECT_FALSE(float4(1, kNaN, 3, 1).IsFinite());
    // The three points lie on one line in xyz while their w values differ, and they still count as
    // collinear.
    EXPECT_TRUE(float4::AreCollinear(float4(0, 0, 0, 5), float4(1, 1, 1, -2), float4(2, 2, 2, 9), 1e-6f));
    // AreOrthonormal takes two or three vectors; (0, 2, 0, 0) is orthogonal to unitX but not unit
    // length.
    EXPECT_TRUE(float4::AreOrthonormal(float4::unitX, float4::unitW, float4::unitZ, 1e-5f));
    EXPECT_FALSE(float4::AreOrthonormal(float4::unitX, float4(0, 2, 0, 0), 1e-5f));
    EXPECT_TRUE(float4::AreOrthogonal(float4::unitX, float4(0, 2, 0, 0), 1e-5f));
    EXPECT_FALSE(float4(1, 2, 3, 4).Equals(1, 2, 3, 4.5f, 0.5f));  // strictly within
    // +0 and -0 compare equal as floats but differ in bits, so BitEquals rejects them.
    EXPECT_FALSE(float4(0.f, 0, 0, 0).BitEquals(float4(-0.f, 0, 0, 0)));
}

TEST(float4Reductions, ElementsAndTheirIndices) {
    EXPECT_EQ(float4(1, 2, 3, 4).MaxElement(), 4.f);
    EXPECT_EQ(float4(1, 2, 3, 4).MinElement(), 1.f);
    EXPECT_EQ(float4(1, 2, 3, 4).SumOfElements(), 10.f);
    EXPECT_EQ(float4(1, 2, 3, 4).ProductOfElements(), 24.f);
    EXPECT_EQ(float4(1, 2, 3, 4).AverageOfElements(), 2.5f);
    // Expected indices of the smallest and largest component for one vector.
    struct Case {
        float4 v;
        int minIndex;
        int maxIndex;
    };
    // Ties go to the higher index, unlike float3.
    const Case cases[] = {
        {float4(5, 5, 5, 5), 3, 3}, {float4(1, 1, 2, 2), 1, 3},  {float4(2, 1, 1, 2), 2, 3}, {float4(4, 3, 2, 1), 3, 0},
        {float4(1, 2, 3, 4), 0, 3}, {float4(3, 9, -1, 9), 2, 3}, {float4(0, 7, 0, 7), 2, 3},
    };
    // For (1, 1, 2, 2) the minimum sits at 0 and 1 and the maximum at 2 and 3, so the expected
    // pair is (1, 3).
    for (const Case &c : cases) {
        EXPECT_EQ(c.v.MinElementIndex(), c.minIndex) << c.v;
        EXPECT_EQ(c.v.MaxElementIndex(), c.maxIndex) << c.v;
    }
    // float3 resolves the same all-equal tie to index 0.
    EXPECT_EQ(float3(5, 5, 5).MinElementIndex(), 0);
}

TEST(float4Products, DotsCrossesAndOuterProduct) {
    const float4 a(1, 2, 3, 4), b(5, 6, 7, 8);
    // Dot3 is 5 + 12 + 21 = 38; Dot4 adds 4 * 8 for 70.
    EXPECT_EQ(a.Dot3(b), 38.f);
    EXPECT_EQ(a.Dot3(float3(5, 6, 7)), 38.f);
    EXPECT_EQ(a.Dot4(b), 70.f);
    // Cross3 matches the float3 cross product on xyz and sets w to 0.
    EXPECT_TRUE(a.Cross3(b).BitEquals(float4(float3(1, 2, 3).Cross(float3(5, 6, 7)), 0)));
    EXPECT_TRUE(a.Cross3(float3(5, 6, 7)).BitEquals(a.Cross3(b)));
    // Component order: (1e8 + 1) - 1e8 + 1 is 1 in float, not 2.
    EXPECT_EQ(float4(1e8f, 1, -1e8f, 1).Dot4(float4::one), 1.f);
    // SumOfElements adds in the same x, y, z, w order and loses the 1 the same way.
    EXPECT_EQ(float4(1e8f, 1, -1e8f, 1).SumOfElements(), 1.f);

    // Element [r][c] must be a[r] * b[c]; each is a single product, so exact equality with Eigen's
    // column-times-row result holds.
    const float4x4 outer = a.OuterProduct(b);
    const Eigen::Vector4f ea(1, 2, 3, 4), eb(5, 6, 7, 8);
    const Eigen::Matrix4f expected = ea * eb.transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(outer.elements[r][c], expected(r, c));
}

TEST(float4ComponentWise, ArithmeticAndLimits) {
    const float4 a(1, -2, 4, -8);
    // Neg3 and Recip3 act on xyz only, which is why w stays -8 in both.
    EXPECT_TRUE(a.Abs().BitEquals(float4(1, 2, 4, 8)));
    EXPECT_TRUE(a.Neg3().BitEquals(float4(-1, 2, -4, -8)));
    EXPECT_TRUE((-a).BitEquals(a.Neg4()));
    EXPECT_TRUE(a.Recip3().BitEquals(float4(1, -0.5f, 0.25f, -8)));
    EXPECT_TRUE(a.Recip4().BitEquals(float4(1, -0.5f, 0.25f, -0.125f)));
    // For these inputs the fast reciprocal must match the exact one bit for bit.
    EXPECT_TRUE(a.RecipFast4().BitEquals(a.Recip4()));
    EXPECT_TRUE(a.Min(0).BitEquals(float4(0, -2, 0, -8)));
    EXPECT_TRUE(a.Max(float4(0, 0, 5, 0)).BitEquals(float4(1, 0, 5, 0)));
    // Clamp(-1, 2) turns (1, -2, 4, -8) into (1, -1, 2, -1).
    EXPECT_TRUE(a.Clamp(-1, 2).BitEquals(float4(1, -1, 2, -1)));
    EXPECT_TRUE(a.Clamp01().BitEquals(float4(1, 0, 1, 0)));
    EXPECT_TRUE(a.Clamp(float4(0, 0, 0, 0), float4(0.5f, 1, 1, 1)).BitEquals(float4(0.5f, 0, 1, 0)));
    // A NaN component takes the bound: Min(a, b) is b unless a <= b.
    EXPECT_EQ(float4(kNaN, 0, 0, 0).Min(3).x, 3.f);
    EXPECT_TRUE(a.Add(1).BitEquals(float4(2, -1, 5, -7)));
    EXPECT_TRUE(a.Sub(1).BitEquals(float4(0, -3, 3, -9)));
    // SubLeft computes the scalar minus each component, and DivLeft divides the scalar by each
    // component.
    EXPECT_TRUE(a.SubLeft(1).BitEquals(float4(0, 3, -3, 9)));
    EXPECT_TRUE(a.Mul(a).BitEquals(float4(1, 4, 16, 64)));
    EXPECT_TRUE(a.Div(a).BitEquals(float4::one));
    EXPECT_TRUE(a.DivLeft(8).BitEquals(float4(8, -4, 2, -1)));
    // Scalar division must produce the same bits as multiplying by 1 / 3.
    EXPECT_TRUE((a / 3.f).BitEquals(a * (1.f / 3.f)));
    EXPECT_TRUE((2.f * a).BitEquals(a * 2.f));
    // Trace: a + a = (2, -4, 8, -16), minus one gives (1, -5, 7, -17), halved gives (0.5, -2.5,
    // 3.5, -8.5), halved again gives the expected values.
    float4 b = a;
    b += a;
    b -= float4::one;
    b *= 0.5f;
    b /= 2.f;
    EXPECT_TRUE(b.Equals(0.25f, -1.25f, 1.75f, -4.25f, 1e-6f));
    // Distance3Sq ignores w: 1 + 4 + 4 = 9 despite w 100.
    EXPECT_EQ(float4(1, 2, 3, 4).Distance3Sq(float4(2, 4, 5, 100)), 9.f);
    // Each of the four differences is 1, so the distance is sqrt(4) = 2.
    EXPECT_EQ(float4(1, 2, 3, 4).Distance4(float4(2, 3, 4, 5)), 2.f);
    EXPECT_EQ(float4(1, 2, 3, 4).Distance3(float4(1, 2, 7, 0)), 4.f);
    EXPECT_EQ(float4(1, 2, 3, 4).Distance4Sq(float4(1, 2, 3, 0)), 16.f);
}

TEST(float4Directions, PerpendicularsFallBackForParallelHints) {
    const float4 z(0, 0, 2, 0);
    // Crossing with the unitX hint gives the normalised (0, 1, 0, 0); a hint parallel to the
    // vector makes the result the second hint, unitW, as given.
    EXPECT_TRUE(z.Perpendicular(float4::unitX, float4::unitW).Equals(0, 1, 0, 0, 1e-6f));
    EXPECT_TRUE(z.Perpendicular(float4::unitZ, float4::unitW).BitEquals(float4::unitW));
    EXPECT_TRUE(z.Perpendicular3(float3::unitX, float3::unitZ).Equals(0, 1, 0, 1e-6f));
    // The fallback hint comes back unchanged, even unnormalised, as (7, 7, 7) shows.
    EXPECT_TRUE(z.Perpendicular3(float3::unitZ, float3(7, 7, 7)).Equals(7, 7, 7, 1e-9f));
    // AnotherPerpendicular gives the second axis, here (-1, 0, 0), orthogonal to both the vector
    // and the first perpendicular.
    EXPECT_TRUE(z.AnotherPerpendicular3(float3::unitX, float3::unitZ).Equals(-1, 0, 0, 1e-6f));
    EXPECT_TRUE(z.AnotherPerpendicular(float4::unitX, float4::unitW).Equals(-1, 0, 0, 0, 1e-6f));
    // hint2 parallel to the vector too: the second cross product is zero.
    EXPECT_TRUE(z.AnotherPerpendicular(float4::unitZ, float4::unitZ).BitEquals(float4::unitX));

    // Fifty random vectors of length 3 with w 1: the basis must be orthonormal, orthogonal to xyz,
    // and have w exactly 0.
    oracle::Sampler sampler(67);
    for (int i = 0; i < 50; ++i) {
        const float4 v(sampler.UnitVector() * 3.f, 1.f);
        float4 b, c;
        v.PerpendicularBasis(b, c);
        EXPECT_TRUE(float4::AreOrthonormal(b, c, 1e-3f));
        EXPECT_NEAR(b.Dot3(v), 0.f, 1e-5f);
        EXPECT_NEAR(c.Dot3(v), 0.f, 1e-5f);
        EXPECT_EQ(b.w, 0.f);
        EXPECT_EQ(c.w, 0.f);
    }
    float4 b, c;
    float4(1, 1, 1, 0).PerpendicularBasis(b, c);
    EXPECT_TRUE(b.Equals(0, 0.70710677f, -0.70710677f, 0, 1e-6f));  // ties pick the X axis
    float4(2, 1, 1, 0).PerpendicularBasis(b, c);
    EXPECT_TRUE(b.Equals(-0.4472136f, 0, 0.8944272f, 0, 1e-6f));  // then the Y axis
}

TEST(float4Directions, ProjectionsAndReflectionsKeepWWhereTheyWorkOnThree) {
    const float4 v(1, 2, 3, 9);
    // Projecting onto (0, 0, 2) keeps only z, giving (0, 0, 3), and w 9 passes through.
    EXPECT_TRUE(v.ProjectTo3(float3(0, 0, 2)).Equals(0, 0, 3, 9, 1e-6f));
    EXPECT_TRUE(v.ProjectToNorm3(float3::unitY).Equals(0, 2, 0, 9, 1e-6f));
    // The four-component projection onto the w axis keeps only w.
    EXPECT_TRUE(v.ProjectTo(float4(0, 0, 0, 3)).Equals(0, 0, 0, 9, 1e-6f));
    EXPECT_TRUE(v.ProjectToNorm(float4::unitW).Equals(0, 0, 0, 9, 1e-6f));
    // Reflecting about unitZ keeps z and negates x and y, leaving w 9.
    EXPECT_TRUE(v.Reflect3(float3::unitZ).BitEquals(float4(-1, -2, 3, 9)));
    EXPECT_TRUE(v.Reflect(float4::unitW).BitEquals(float4(-1, -2, -3, 9)));
    // The factor of the normal is eta plus the root, without a cosine term, as for float3;
    // a ray beyond the critical angle reflects.
    const float4 down(0, 0, -1, 0);
    EXPECT_TRUE(down.Refract(float4::unitZ, 1.f, 1.f).Equals(0, 0, -3, 0, 1e-6f));
    const float4 grazing(0.8f, 0, -0.6f, 0);
    EXPECT_TRUE(grazing.Refract(float4::unitZ, 1.5f, 1.f).Equals(0.8f, 0, 0.6f, 0, 1e-6f));
}

TEST(float4Directions, AnglesAreClampedAgainstRounding) {
    // AngleBetween3 ignores w and the lengths, so unitX against a scaled unitY gives a right
    // angle.
    EXPECT_NEAR(float4(1, 0, 0, 5).AngleBetween3(float4(0, 2, 0, -1)), kPi / 2, 1e-6f);
    EXPECT_NEAR(float4(0, 0, 0, 1).AngleBetween4(float4(0, 0, 0, -3)), kPi, 1e-6f);
    // Opposite unit vectors must give exactly kPi.
    EXPECT_EQ(float4::unitX.AngleBetweenNorm4(-float4::unitX), kPi);
    // Normalised vectors whose dot product with themselves rounds above 1.
    oracle::Sampler sampler(71);
    // Counts samples whose self-dot rounds above 1; for those the angle must be exactly 0, not the
    // NaN acos would give unclamped.
    int roundedAbove = 0;
    for (int i = 0; i < 2000; ++i) {
        const float4 v = float4(sampler.Vector(-1.f, 1.f), sampler.Uniform(-1.f, 1.f)).Normalized4();
        if (v.Dot4(v) > 1.f) {
            ++roundedAbove;
            EXPECT_EQ(v.AngleBetweenNorm4(v), 0.f);
        }
        EXPECT_FALSE(std::isnan(v.AngleBetweenNorm4(v)));
        EXPECT_FALSE(std::isnan(v.AngleBetweenNorm3(v)));
        EXPECT_FALSE(std::isnan(v.AngleBetween4(v)));
    }
    EXPECT_GT(roundedAbove, 0);  // the loop did meet the case
}

TEST(float4Directions, LerpAndOrthonormalize) {
    // Lerp exists as a static and a member; t 1 must give the end point exactly.
    EXPECT_TRUE(float4::Lerp(float4(0, 0, 0, 0), float4(2, 4, 6, 8), 0.5f).BitEquals(float4(1, 2, 3, 4)));
    EXPECT_TRUE(float4(0, 0, 0, 0).Lerp(float4(2, 4, 6, 8), 1.f).BitEquals(float4(2, 4, 6, 8)));
    float4 a(2, 0, 0, 0), b(1, 1, 0, 1), c(1, 1, 1, 1);
    // a is only scaled, so it becomes exactly unitX; b and c are then adjusted against it.
    float4::Orthonormalize(a, b, c);
    EXPECT_TRUE(float4::AreOrthonormal(a, b, c, 1e-3f));
    EXPECT_TRUE(a.BitEquals(float4::unitX));
}

TEST(float4Spherical, FormsAgreeWithFloat3AndTheRadiusUsesW) {
    const float3 full = float3::FromSphericalCoordinates(0.3f, -0.7f, 2.5f);
    // The spherical forms must match float3's bit for bit with w 0.
    EXPECT_TRUE(float4::FromSphericalCoordinates(0.3f, -0.7f, 2.5f).BitEquals(float4(full, 0)));
    const float3 unit = float3::FromSphericalCoordinates(1.1f, 0.2f);
    float4 v;
    v.SetFromSphericalCoordinates(1.1f, 0.2f);
    EXPECT_TRUE(v.BitEquals(float4(unit, 0)));
    v.SetFromSphericalCoordinates(1.1f, 0.2f, 3.f);
    EXPECT_TRUE(v.BitEquals(float4::FromSphericalCoordinates(1.1f, 0.2f, 3.f)));

    EXPECT_TRUE(float4(0, 0, 2, 0).ToSphericalCoordinates().Equals(0, 0, 2, 1e-9f));
    // With xyz zero and w 1 the radius is 1, so the length includes w; the first angle must equal
    // atan2f(0, 0) bit for bit.
    const float3 point = float4(0, 0, 0, 1).ToSphericalCoordinates();
    EXPECT_EQ(Bits(point.x), Bits(atan2f(0.f, 0.f)));
    EXPECT_TRUE(point.Equals(0, 0, 1, 1e-9f));
    EXPECT_TRUE(float4(full, 0).ToSphericalCoordinates().Equals(0.3f, -0.7f, 2.5f, 1e-5f));
    // Lengths up to 1e-3 count as zero, a coarser cut-off than float3's 1e-5.
    EXPECT_TRUE(float4(0, 0, 9e-4f, 0).ToSphericalCoordinates().BitEquals(float3::zero));
    EXPECT_TRUE(float3(0, 0, 9e-4f).ToSphericalCoordinates().Equals(0, 0, 9e-4f, 1e-9f));
    // 2e-3 lies above the cut-off and keeps its radius.
    EXPECT_TRUE(float4(0, 0, 2e-3f, 0).ToSphericalCoordinates().Equals(0, 0, 2e-3f, 1e-9f));
    // The normalised form returns only the two angles: the x axis gives (kPi / 2, 0).
    EXPECT_TRUE(float4(1, 0, 0, 0).ToSphericalCoordinatesNormalized().Equals(kPi / 2, 0, 1e-6f));
}

TEST(float4Random, BoxesGivePointsAndGeneralDrawsInOrder) {
    math::LCG lcg = SeededLCG(99);
    for (int i = 0; i < 100; ++i) {
        // The w bounds 7 and -7 are ignored: every draw here has w 1 and xyz inside the box.
        const float4 p = float4::RandomBox(lcg, float4(-1, 2, 3, 7), float4(1, 4, 5, -7));
        EXPECT_EQ(p.w, 1.f);
        EXPECT_TRUE(p.xyz().Equals(p.xyz().Clamp(float3(-1, 2, 3), float3(1, 4, 5)), 1e-9f)) << p;
    }
    // Equal seeds keep a and b in step, so the scalar overloads must match the float4-bound
    // overloads draw for draw.
    math::LCG a = SeededLCG(5), b = SeededLCG(5);
    EXPECT_TRUE(float4::RandomBox(a, -1, 1, 2, 4, 3, 5)
                    .BitEquals(float4::RandomBox(b, float4(-1, 2, 3, 0), float4(1, 4, 5, 0))));
    EXPECT_TRUE(
        float4::RandomBox(a, -2, 2).BitEquals(float4::RandomBox(b, float4::FromScalar(-2), float4::FromScalar(2))));

    math::LCG general = SeededLCG(7), copy = SeededLCG(7);
    // RandomGeneral takes x, y, z, w from four successive Float(-3, 3) calls, in that order.
    const float4 g = float4::RandomGeneral(general, -3, 3);
    const float x = copy.Float(-3, 3);
    const float y = copy.Float(-3, 3);
    const float z = copy.Float(-3, 3);
    const float w = copy.Float(-3, 3);
    EXPECT_TRUE(g.BitEquals(float4(x, y, z, w)));
}

TEST(float4Text, ThreeDecimalsAndNaNWithoutSign) {
    // Three decimals always: 0.0004 prints as 0.000 and 1e6 without an exponent.
    EXPECT_EQ(float4(1, -2.5f, 0.0004f, 1e6f).ToString(), "(1.000, -2.500, 0.000, 1000000.000)");
    // A negated NaN prints as nan with no sign.
    EXPECT_EQ(float4(-kNaN, 0, 0, 0).ToString(), "(nan, 0.000, 0.000, 0.000)");
    std::ostringstream out;
    out << float4(1, 2, 3, 4);
    EXPECT_EQ(out.str(), "(1.000, 2.000, 3.000, 4.000)");
}

TEST(float4SinCos, LeadingComponentsOnlyAndTheRestUntouched) {
    const float4 angles(0.1f, 0.7f, -2.f, 3.f);
    // Outputs start filled with 42 and -42 so untouched slots show; the first count slots must
    // match sinf and cosf exactly and the rest keep the fill.
    for (int count = 2; count <= 4; ++count) {
        float4 s = float4::FromScalar(42), c = float4::FromScalar(-42);
        if (count == 2) math::SinCos2(angles, s, c);
        if (count == 3) math::SinCos3(angles, s, c);
        if (count == 4) math::SinCos4(angles, s, c);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Bits(s.At(i)), Bits(i < count ? sinf(angles.At(i)) : 42.f)) << count << i;
            EXPECT_EQ(Bits(c.At(i)), Bits(i < count ? cosf(angles.At(i)) : -42.f)) << count << i;
        }
    }
}
