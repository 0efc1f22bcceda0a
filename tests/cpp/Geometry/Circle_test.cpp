/*
 * Checks the circle type against direct double-precision formulas: its rim parametrisation and
 * basis, extreme and closest points, transforms, and its meetings with lines, rays, segments,
 * planes and box faces, plus its text form. Each test first pins hand-checkable values on kFlat,
 * then draws seeded random tilted circles through oracle::Random. It compares them with formulas
 * built from each circle's own basis widened to D3. Random draws whose answer sits within rounding
 * of a boundary are skipped rather than judged.
 */
#include "Geometry/Circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Ray.h"
#include "Geometry/geometry_oracle.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

using math::AABB;
using math::Circle;
using math::float3;
using math::Line;
using math::LineSegment;
using math::OBB;
using math::Plane;
using math::Ray;
using oracle::D3;

namespace {

// Radius 2 at the origin with normal +z, so its rim is x²+y²=4 in z=0 and the exact values below
// can be checked by hand.
const Circle kFlat(float3(0, 0, 0), float3(0, 0, 1), 2.f);
// Used only by the text test to see how non-numbers print.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A tilted circle and its basis in double, for the direct formulas.
struct Tilted {
    // The circle as built; u, v and n are its BasisU, BasisV and normal widened to double, so the
    // reference formulas add no float rounding of their own.
    Circle c;
    D3 u, v, n;
};

Tilted RandomCircle(oracle::Random &random) {
    // Random centre and normal, with the radius kept in [0.5, 4] so no circle is degenerate.
    const Circle c(random.Point(), random.Direction(), random.Uniform(0.5f, 4.f));
    return {c, D3(c.BasisU()), D3(c.BasisV()), D3(c.normal)};
}

}  // namespace

// For kFlat, GetPoint at angle 0 starts on BasisV: 2·(0,−1,0) = (0,−2,0). The two-argument form
// puts cos on BasisU and scales by its second value, so (0, 1) gives 2·(−1,0,0) and (0, 0.5) gives
// (−1,0,0).
TEST(CircleBasis, PointsOnTheRimAQuarterTurnApart) {
    EXPECT_TRUE(oracle::SameBits(kFlat.BasisU(), float3(-1, 0, 0)));
    EXPECT_TRUE(oracle::SameBits(kFlat.BasisV(), float3(0, -1, 0)));
    EXPECT_TRUE(oracle::Near(kFlat.GetPoint(0.f), D3(0, -2, 0), 1e-6));
    EXPECT_TRUE(oracle::Near(kFlat.GetPoint(0.f, 1.f), D3(-2, 0, 0), 1e-6));
    EXPECT_TRUE(oracle::Near(kFlat.GetPoint(0.f, 0.5f), D3(-1, 0, 0), 1e-6));

    oracle::Random random(41);
    // Every random basis must be orthonormal and lie in the circle's plane; angles of ±6 radians
    // cover almost a full turn either way.
    for (int i = 0; i < 100; ++i) {
        const Tilted t = RandomCircle(random);
        EXPECT_NEAR(oracle::Length(t.u), 1, 1e-6);
        EXPECT_NEAR(oracle::Length(t.v), 1, 1e-6);
        EXPECT_NEAR(oracle::Dot(t.u, t.v), 0, 1e-6);
        EXPECT_NEAR(oracle::Dot(t.u, t.n), 0, 1e-6);
        EXPECT_NEAR(oracle::Dot(t.v, t.n), 0, 1e-6);
        const double angle = random.Uniform(-6.f, 6.f);
        const D3 expected = D3(t.c.pos) + (t.u * std::sin(angle) + t.v * std::cos(angle)) * t.c.r;
        EXPECT_TRUE(oracle::Near(t.c.GetPoint(float(angle)), expected, 1e-5));
        // Here cos goes with BasisU and sin with BasisV, the reverse of the one-argument overload,
        // and 0.5 halves the radius.
        const D3 expected2 = D3(t.c.pos) + (t.u * std::cos(angle) + t.v * std::sin(angle)) * (0.5 * t.c.r);
        EXPECT_TRUE(oracle::Near(t.c.GetPoint(float(angle), 0.5f), expected2, 1e-5));
    }
}

TEST(CircleQueries, ExtremePointsAndClosestPointsAgainstDirectFormulas) {
    // A direction along the normal has no in-plane part, so the extreme point is the centre
    // itself, bit for bit.
    EXPECT_TRUE(oracle::SameBits(kFlat.ExtremePoint(float3(0, 0, 5)), kFlat.pos));
    // (3,4,7) projects to (3,4,0) of length 5; rescaled to radius 2 that is (1.2,1.6,0).
    EXPECT_TRUE(oracle::Near(kFlat.ExtremePoint(float3(3, 4, 7)), D3(1.2, 1.6, 0), 1e-6));
    // A point on the axis is equally near the whole rim, and the answer must then be the rim point
    // at angle 0, (0,−2,0).
    EXPECT_TRUE(kFlat.ClosestPointToEdge(float3(0, 0, 3)).BitEquals(kFlat.GetPoint(0.f)));
    // (1,1) lies √2 from the centre, inside radius 2, so the plain projection (1,1,0) is the
    // answer.
    EXPECT_TRUE(oracle::Near(kFlat.ClosestPointToDisc(float3(1, 1, 3)), D3(1, 1, 0), 1e-6));
    // (4,0) lies 4 out, beyond the radius, so the projection is pulled back to the rim at (2,0,0).
    EXPECT_TRUE(oracle::Near(kFlat.ClosestPointToDisc(float3(4, 0, 3)), D3(2, 0, 0), 1e-6));

    oracle::Random random(42);
    for (int i = 0; i < 200; ++i) {
        const Tilted t = RandomCircle(random);
        const float3 p = random.Point();
        const D3 rel = D3(p) - D3(t.c.pos);
        // p splits into a height along the normal and an in-plane offset; the nearest rim point
        // lies along that offset at distance r from the centre.
        const double height = oracle::Dot(rel, t.n);
        const D3 inPlane = rel - t.n * height;
        const double radial = oracle::Length(inPlane);
        const D3 rim = D3(t.c.pos) + inPlane * (t.c.r / radial);
        EXPECT_TRUE(oracle::Near(t.c.ClosestPointToEdge(p), rim, 1e-4));
        EXPECT_NEAR(t.c.DistanceToEdge(p), oracle::Distance(rim, D3(p)), 1e-4);
        // A point is always on the edge within a tolerance equal to its own distance from it.
        EXPECT_EQ(t.c.EdgeContains(p, t.c.DistanceToEdge(p)), true);
        const D3 disc = radial > t.c.r ? rim : D3(t.c.pos) + inPlane;
        EXPECT_TRUE(oracle::Near(t.c.ClosestPointToDisc(p), disc, 1e-4));
        EXPECT_NEAR(t.c.DistanceToDisc(p), oracle::Distance(disc, D3(p)), 1e-4);
        const float3 dir = random.Direction();
        const D3 projected = D3(dir) - t.n * oracle::Dot(D3(dir), t.n);
        // The expected extreme point is the direction with its normal part removed, rescaled to
        // length r from the centre.
        EXPECT_TRUE(
            oracle::Near(t.c.ExtremePoint(dir), D3(t.c.pos) + projected * (t.c.r / oracle::Length(projected)), 1e-4));
    }
}

TEST(CircleTransform, ScaleTriplesTheRadiusAndRotationsKeepIt) {
    const Circle c(float3(1, 0, 0), float3(0, 0, 1), 2.f);
    const math::float3x3 scale = math::float3x3::UniformScale(3.f);
    // Scaling by 3 about the origin must take (1,0,0) to (3,0,0), keep the normal and make the
    // radius 6, whichever matrix type applies it.
    for (const Circle &t : {scale * c, math::float3x4(scale) * c, math::float4x4(scale) * c}) {
        EXPECT_TRUE(oracle::SameBits(t.pos, float3(3, 0, 0)));
        EXPECT_TRUE(oracle::SameBits(t.normal, float3(0, 0, 1)));
        EXPECT_FLOAT_EQ(t.r, 6.f);
    }
    // A quarter turn about x takes the normal (0,0,1) to (0,−1,0) and must leave the radius
    // exactly 2.
    const Circle rotated = math::Quat::RotateX(1.5707964f) * c;
    EXPECT_EQ(rotated.r, 2.f);
    EXPECT_TRUE(oracle::Near(rotated.normal, D3(0, -1, 0), 1e-6));
    Circle moved = c;
    moved.Translate(float3(0, 1, 0));
    EXPECT_TRUE(oracle::SameBits(moved.pos, float3(1, 1, 0)));
    const Plane plane = c.ContainingPlane();
    EXPECT_TRUE(oracle::SameBits(plane.normal, c.normal));
    // The centre (1,0,0) has no z part, so the plane through it with normal +z has offset 0.
    EXPECT_EQ(plane.d, 0.f);
}

TEST(CircleDisc, LinesRaysAndSegmentsThroughTheDisc) {
    struct Case {
        const char *name;
        bool hit;
        bool expected;
    } cases[] = {
        {"vertical line through the centre", kFlat.IntersectsDisc(Line(float3(0, 0, 5), float3(0, 0, 1))), true},
        {"vertical line 3 away", kFlat.IntersectsDisc(Line(float3(3, 0, 5), float3(0, 0, 1))), false},
        {"line in a parallel plane", kFlat.IntersectsDisc(Line(float3(0, 0, 1), float3(1, 0, 0))), false},
        {"slanted line", Line(float3(-3, 0, -3), float3(1, 0, 1).Normalized()).IntersectsDisc(kFlat), true},
        {"ray toward", Ray(float3(1, 1, 4), float3(0, 0, -1)).IntersectsDisc(kFlat), true},
        {"ray away", Ray(float3(1, 1, 4), float3(0, 0, 1)).IntersectsDisc(kFlat), false},
        {"segment across", LineSegment(float3(1, 0, -1), float3(1, 0, 1)).IntersectsDisc(kFlat), true},
        {"segment ending before", LineSegment(float3(1, 0, 3), float3(1, 0, 1)).IntersectsDisc(kFlat), false},
        {"segment across outside", LineSegment(float3(2.5f, 0, -1), float3(2.5f, 0, 1)).IntersectsDisc(kFlat), false},
    };
    // The slanted line crosses z=0 at the centre, the x=3 line and x=2.5 segment cross it outside
    // radius 2, and the z=3 to z=1 segment stops short of it.
    for (const Case &c : cases) EXPECT_EQ(c.hit, c.expected) << c.name;

    oracle::Random random(43);
    for (int i = 0; i < 300; ++i) {
        const Tilted t = RandomCircle(random);
        const float3 a = random.Point(), b = random.Point();
        const D3 dir = D3(b) - D3(a);
        // s is the crossing parameter along a + s·(b−a): the segment reaches the plane for s in
        // [0,1], the ray for s ≥ 0.
        const double s = oracle::LinePlaneT(t.n, oracle::Dot(t.n, D3(t.c.pos)), D3(a), dir);
        const D3 crossing = D3(a) + dir * s;
        const double radial = oracle::Distance(crossing, D3(t.c.pos));
        // Crossings within 1e-3 of the rim, or segment ends within 1e-3 of the plane, could go
        // either way in float, so they are skipped.
        if (std::fabs(radial - t.c.r) < 1e-3 || std::fabs(s) < 1e-3 || std::fabs(s - 1) < 1e-3) continue;
        EXPECT_EQ(t.c.IntersectsDisc(LineSegment(a, b)), s >= 0 && s <= 1 && radial <= t.c.r) << i;
        const float3 unit = (b - a).Normalized();
        // A unit direction from a moves the crossing parameter but not its sign, so the ray test
        // still rests on s ≥ 0.
        EXPECT_EQ(t.c.IntersectsDisc(Line(a, unit)), radial <= t.c.r) << i;
        EXPECT_EQ(t.c.IntersectsDisc(Ray(a, unit)), s >= 0 && radial <= t.c.r) << i;
    }
}

TEST(CirclePlane, RimCrossingsContainmentAndGeneratedCircles) {
    float3 p1(7, 7, 7), p2(7, 7, 7);
    // z=3 is parallel to kFlat and 3 away: no crossings, and p1 must keep its sentinel (7,7,7).
    EXPECT_EQ(Plane(float3(0, 0, 1), 3.f).Intersects(kFlat, &p1, &p2), 0);
    EXPECT_TRUE(oracle::SameBits(p1, float3(7, 7, 7)));
    const Plane vertical(float3(1, 0, 0), 0.f);
    // x=0 cuts the rim at (0,2,0) and (0,−2,0), in either order, the second opposite the first.
    EXPECT_EQ(vertical.Intersects(kFlat, &p1, &p2), 2);
    EXPECT_TRUE(oracle::Near(p1, D3(0, 2, 0), 1e-5) || oracle::Near(p1, D3(0, -2, 0), 1e-5));
    EXPECT_TRUE(oracle::Near(p2, D3(-p1.x, -p1.y, -p1.z), 1e-5));
    EXPECT_TRUE(kFlat.Intersects(vertical));
    // x=2.5 lies beyond radius 2; x=1 still counts two crossings with both output pointers null.
    EXPECT_FALSE(kFlat.Intersects(Plane(float3(1, 0, 0), 2.5f)));
    EXPECT_EQ(kFlat.Intersects(Plane(float3(1, 0, 0), 1.f), nullptr, nullptr), 2);

    oracle::Random random(44);
    for (int i = 0; i < 200; ++i) {
        const Tilted t = RandomCircle(random);
        const Plane plane(random.Point(3.f), random.Direction());
        float3 a, b;
        const int n = plane.Intersects(t.c, &a, &b);
        // The rim's signed heights above the plane at angle s are h0 + A cos s + B sin s: they
        // cross zero twice when the amplitude exceeds |h0|.
        const double h0 = oracle::Dot(D3(plane.normal), D3(t.c.pos)) - plane.d;
        const double A = t.c.r * oracle::Dot(D3(plane.normal), t.u);
        const double B = t.c.r * oracle::Dot(D3(plane.normal), t.v);
        const double amplitude = std::sqrt(A * A + B * B);
        // Planes within 1e-2 of tangency are skipped.
        if (std::fabs(amplitude - std::fabs(h0)) < 1e-2) continue;
        EXPECT_EQ(n, amplitude > std::fabs(h0) ? 2 : 0) << i;
        for (int k = 0; k < n; ++k) {
            const float3 &q = k == 0 ? a : b;
            EXPECT_NEAR(plane.SignedDistance(q), 0.f, 1e-4f);
            EXPECT_NEAR(oracle::Dot(D3(q) - D3(t.c.pos), t.n), 0, 1e-4);
            EXPECT_NEAR(oracle::Distance(D3(q), D3(t.c.pos)), t.c.r, 1e-4);
        }
    }

    const Plane ground(float3(0, 0, 1), 1.f);
    // The point (3,4,9) drops onto z=1 as centre (3,4,1); the normal is the plane's and the radius
    // is kept.
    const Circle generated = ground.GenerateCircle(float3(3, 4, 9), 1.5f);
    EXPECT_TRUE(oracle::SameBits(generated.pos, float3(3, 4, 1)));
    EXPECT_TRUE(oracle::SameBits(generated.normal, ground.normal));
    EXPECT_EQ(generated.r, 1.5f);
    EXPECT_TRUE(ground.Contains(generated, 1e-4f));
    // A centre 0.1 above the plane exceeds the 1e-2 tolerance.
    EXPECT_FALSE(ground.Contains(Circle(float3(0, 0, 1.1f), float3(0, 0, 1), 1.f), 1e-2f));
    EXPECT_TRUE(ground.Contains(Circle(float3(0, 0, 1), float3(0, 0, -1), 1.f), 1e-4f));
    // With normal (1,0,0) the circle stands upright and its rim reaches 1 off the plane; at radius
    // 1e-5 it fits inside the 1e-4 tolerance.
    EXPECT_FALSE(ground.Contains(Circle(float3(0, 0, 1), float3(1, 0, 0), 1.f), 1e-4f));
    EXPECT_TRUE(ground.Contains(Circle(float3(0, 0, 1), float3(1, 0, 0), 1e-5f), 1e-4f));
}

TEST(CircleFaces, RimCrossingsOfTheBoxFaces) {
    // A circle of radius 2 around the centre of a cube of half-size 1.5 crosses the four side
    // faces twice each; a circle inside crosses nothing.
    const AABB cube(float3(-1.5f), float3(1.5f));
    const std::vector<float3> points = kFlat.IntersectsFaces(cube);
    ASSERT_EQ(points.size(), 8u);
    for (const float3 &p : points) {
        EXPECT_NEAR(p.z, 0.f, 1e-6f);
        EXPECT_NEAR(p.Length(), 2.f, 1e-5f);
        // Every crossing lies on a side face, where the larger of |x| and |y| is the half-size
        // 1.5.
        EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.y)), 1.5f, 1e-5f);
    }
    // Radius 1 is less than the 1.5 to every face, so the circle lies wholly inside.
    EXPECT_TRUE(Circle(float3(0, 0, 0), float3(0, 0, 1), 1.f).IntersectsFaces(cube).empty());
    const OBB turned = cube.Transform(math::Quat::RotateZ(0.3f));
    // Turned by 0.3 about z, each side face is still 1.5 from the centre while its ends lie 1.5√2
    // ≈ 2.12 out, beyond the rim, so each is again crossed twice.
    EXPECT_EQ(kFlat.IntersectsFaces(turned).size(), 8u);
}

TEST(CircleText, ToStringIsExactAndSizeSafe) {
    EXPECT_EQ(kFlat.ToString(), "Circle(pos:(0.00, 0.00, 0.00) normal:(0.00, 0.00, 1.00), r:2.00)");
    // NaN prints as nan, and the negated NaN radius prints as plain nan too.
    EXPECT_EQ(Circle(float3(kNaN, 0, 0), float3(0, 0, 1), -kNaN).ToString(),
              "Circle(pos:(nan, 0.00, 0.00) normal:(0.00, 0.00, 1.00), r:nan)");
    // −3.4e38 prints dozens of digits in fixed notation, checking that ToString gives the full
    // text snprintf gives for the same format.
    const float big = -3.4e38f;
    char expected[1024];
    std::snprintf(expected, sizeof expected, "Circle(pos:(%.2f, %.2f, %.2f) normal:(%.2f, %.2f, %.2f), r:%.2f)",
                  double(big), double(big), double(big), double(big), double(big), double(big), double(big));
    EXPECT_EQ(Circle(float3(big), float3(big), big).ToString(), expected);
    std::ostringstream stream;
    // Streaming must write exactly the ToString text.
    stream << kFlat;
    EXPECT_EQ(stream.str(), kFlat.ToString());
}
