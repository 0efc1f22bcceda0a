/*
 * Checks LineSegment against the double-precision sets of geometry_oracle.h and against fixed
 * cases with exact expected bits. The seeded loops compare closest points, parameters and
 * distances to points, rays, lines and other segments. The fixed cases pin the edge behaviour:
 * clamping of the 0..1 parameter, segments whose ends coincide, exactly parallel pairs, squared
 * thresholds, the unit-x fallback direction, equality in either orientation, planes, boxes,
 * transforms, text, and triangle or polygon hits. Parameters run from 0 at a to 1 at b, except for
 * ToRay, whose points are placed by length.
 */
#include "Geometry/LineSegment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "Geometry/AABB.h"
#include "Geometry/OBB.h"
#include "Geometry/Line.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "geometry_oracle.h"

using math::float3;
using math::Line;
using math::LineSegment;
using math::Plane;
using math::Polygon;
using math::Ray;
using math::Triangle;
using namespace oracle;

// A fixed seed draws the same 5000 segments and points on every run, so a failing index
// reproduces. The double-precision set supplies the reference nearest parameter, which
// ClosestPoint's d must match in the same 0..1 units.
TEST(LineSegmentOracle, ClosestPointToAPointClampsToTheEnds) {
    Random random(31);
    for (int i = 0; i < 5000; ++i) {
        const LineSegment s(random.Point(), random.Point());
        const float3 p = random.Point();
        const Linear set = SegmentSet(s.a, s.b);
        const double t = set.Nearest(p);
        float d;
        const float3 c = s.ClosestPoint(p, d);
        EXPECT_NEAR(d, t, 1e-5) << i;
        EXPECT_TRUE(Near(c, set.At(t), 1e-4)) << i;
        const double distance = Distance(D3(p), set);
        EXPECT_NEAR(s.Distance(p), distance, 1e-4) << i;
        // The squared distance gets a wider bound than the distance, because squaring multiplies
        // the absolute error by about twice the distance.
        EXPECT_NEAR(s.DistanceSq(p), distance * distance, 1e-3) << i;
    }
}

TEST(LineSegmentOracle, ClosestPointsToRaysLinesAndSegmentsAreAsFarApartAsTheSets) {
    Random random(32);
    for (int i = 0; i < 2000; ++i) {
        // SCOPED_TRACE tags failures raised inside ExpectClosestPair with the iteration, since the
        // helper's own expectations cannot print it.
        SCOPED_TRACE(i);
        const LineSegment s(random.Point(), random.Point());
        const Ray ray(random.Point(), random.Direction());
        const Line line(random.Point(), random.Direction());
        const LineSegment other(random.Point(), random.Point());
        const Linear set = SegmentSet(s.a, s.b);
        ExpectClosestPair(s, set, ray, RaySet(ray.pos, ray.dir), 1e-3);
        ExpectClosestPair(s, set, line, LineSet(line.pos, line.dir), 1e-3);
        ExpectClosestPair(s, set, other, SegmentSet(other.a, other.b), 1e-3);
        const double distance = Distance(set, SegmentSet(other.a, other.b));
        // The squared distance between the two segments is checked separately, against the square
        // of the double distance between their sets.
        EXPECT_NEAR(s.DistanceSq(other), distance * distance, 1e-2);
    }
}

// Coinciding ends divide 0 by 0: the parameter is then 1 and the point is b.
TEST(LineSegmentClosestPoint, ParameterClampsAndNanGoesToTheEndB) {
    // One row per query: the segment, the point, the parameter d expected from ClosestPoint, and
    // the point it should return.
    struct Case {
        LineSegment s;
        float3 p;
        float d;
        float3 point;
    };
    const LineSegment s(float3(0, 0, 0), float3(4, 0, 0));
    // Worked rows on the segment from the origin to (4, 0, 0). (1, 3, 0) projects to x = 1, a
    // quarter of the length, so d = 0.25. (9, 1, 1) projects to 9 / 4 = 2.25, which clamps to 1
    // and gives b. (-2, 1, 1) gives -0.5, which clamps to 0 and gives a. The last two rows expect
    // 1 and b, for a zero-length segment and for a NaN query point.
    const Case cases[] = {
        {s, float3(1, 3, 0), 0.25f, float3(1, 0, 0)},
        {s, float3(9, 1, 1), 1.f, float3(4, 0, 0)},
        {s, float3(-2, 1, 1), 0.f, float3(0, 0, 0)},
        {LineSegment(float3(1, 2, 3), float3(1, 2, 3)), float3(5, 5, 5), 1.f, float3(1, 2, 3)},
        {s, float3(kNaNF, 0, 0), 1.f, float3(4, 0, 0)},
    };
    for (const Case &c : cases) {
        // d starts at -7, so a row passes only if ClosestPoint writes d.
        float d = -7.f;
        const float3 point = c.s.ClosestPoint(c.p, d);
        // Comparing bit patterns tells -0 from +0, which float equality treats as equal, and lets
        // an expected NaN compare equal to itself.
        EXPECT_EQ(Bits(d), Bits(c.d)) << c.p;
        EXPECT_TRUE(SameBits(point, c.point)) << c.p;
    }
    float d;
    // The Distance overload with d reports the same end-b parameter 1 for a zero-length segment.
    // The distance itself, from (1, 2, 3) to (1, 2, 7), is 4.
    EXPECT_EQ(LineSegment(float3(1, 2, 3), float3(1, 2, 3)).Distance(float3(1, 2, 7), d), 4.f);
    EXPECT_EQ(d, 1.f);
}

// A segment whose ends coincide is its point against every line, ray and segment, from
// either side: the distance and the other object's parameter are the point's own.
TEST(LineSegmentClosestPoint, ZeroLengthSegmentActsAsItsPoint) {
    struct Case {
        const char *name;
        float3 p;
    };
    const Line line(float3(0, 0, 0), float3(0, 0, 1));
    const Ray ray(float3(0, 0, 0), float3(0, 0, 1));
    const LineSegment other(float3(0, 0, 0), float3(0, 0, 2));
    // Each name places the point in a different region relative to the line, ray and segment:
    // beside them, on the carrier, before the start, or past the end.
    const Case cases[] = {
        {"beside", float3(3, 4, 1)},
        {"on the carrier", float3(0, 0, 1.5f)},
        {"behind the start", float3(1, 0, -2)},
        {"beyond the end", float3(0, 1, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LineSegment point(c.p, c.p);
        float d, d2, expectedD;
        // With the line first, d is the line's parameter and must equal the foot parameter of the
        // point itself. d2 belongs to the zero-length segment and names the same point whatever
        // its value, so only its 0..1 range is checked.
        EXPECT_EQ(line.Distance(point, d, d2), line.Distance(c.p, expectedD));
        EXPECT_EQ(d, expectedD);
        EXPECT_TRUE(d2 >= 0.f && d2 <= 1.f);
        // Swapping the call order swaps the outputs: d2 now belongs to the line and d to the
        // segment.
        EXPECT_EQ(point.Distance(line, d, d2), line.Distance(c.p, expectedD));
        EXPECT_EQ(d2, expectedD);
        EXPECT_TRUE(d >= 0.f && d <= 1.f);
        EXPECT_EQ(ray.Distance(point, d, d2), ray.Distance(c.p, expectedD));
        EXPECT_EQ(d, expectedD);
        EXPECT_EQ(point.Distance(ray, d, d2), ray.Distance(c.p, expectedD));
        EXPECT_EQ(d2, expectedD);
        // The segment-to-segment rows compare distances with EXPECT_FLOAT_EQ, which allows a few
        // units in the last place. The line and ray rows demand exact equality.
        EXPECT_FLOAT_EQ(other.Distance(point, d, d2), other.Distance(c.p, expectedD));
        EXPECT_EQ(d, expectedD);
        EXPECT_FLOAT_EQ(point.Distance(other, d, d2), other.Distance(c.p, expectedD));
        EXPECT_EQ(d2, expectedD);
    }
}

TEST(LineSegmentClosestPoint, ExactlyParallelSegmentsStartFromThisSegmentsA) {
    const LineSegment s(float3(0, 0, 0), float3(2, 0, 0));
    float d;
    float d2;
    // Overlapping: parameter 0 here and the projection of a on the other, inside it.
    s.ClosestPoint(LineSegment(float3(-1, 1, 0), float3(3, 1, 0)), d, d2);
    EXPECT_EQ(d, 0.f);
    EXPECT_EQ(d2, 0.25f);
    // Disjoint: the projection of a falls before the other's start, which clamps.
    const float3 c = s.ClosestPoint(LineSegment(float3(5, 1, 0), float3(7, 1, 0)), d, d2);
    EXPECT_EQ(d2, 0.f);
    // Once the other segment's parameter clamps to 0 at (5, 1, 0), this segment's parameter comes
    // from that point's projection. x = 5 over length 2 gives 2.5, which clamps to 1, so the
    // returned point is b.
    EXPECT_EQ(d, 1.f);
    EXPECT_TRUE(SameBits(c, float3(2, 0, 0)));
}

TEST(LineSegmentContains, ThresholdsAreSquaredDistances) {
    const LineSegment s(float3(0, 0, 0), float3(10, 0, 0));
    struct Case {
        float3 p;
        bool contained;
    };
    // Contains compares the squared distance with the threshold. 0.09 squared is 0.0081, inside
    // 0.01; 0.11 squared is 0.0121, outside. This holds both beside the middle and past either
    // end.
    const Case cases[] = {
        {float3(5, 0.09f, 0), true},
        {float3(5, 0.11f, 0), false},
        {float3(10.09f, 0, 0), true},
        {float3(-0.11f, 0, 0), false},
    };
    for (const Case &c : cases) EXPECT_EQ(s.Contains(c.p, 0.01f), c.contained) << c.p;
    // A segment is contained when both of its ends are. (1, 0.05, 0) lies 0.05 off, 0.0025
    // squared, but (11, 0, 0) lies 1 past b.
    EXPECT_TRUE(s.Contains(LineSegment(float3(1, 0.05f, 0), float3(9, 0, 0)), 0.01f));
    EXPECT_FALSE(s.Contains(LineSegment(float3(1, 0, 0), float3(11, 0, 0)), 0.01f));
}

TEST(LineSegmentDirection, ZeroLengthFallsBackToUnitX) {
    const LineSegment point(float3(2, 2, 2), float3(2, 2, 2));
    // With both ends at (2, 2, 2) the difference has no length, so Dir and the ray built from the
    // segment fall back to +x. ToLine keeps a as its position.
    EXPECT_TRUE(SameBits(point.Dir(), float3(1, 0, 0)));
    EXPECT_TRUE(SameBits(point.ToRay().dir, float3(1, 0, 0)));
    EXPECT_TRUE(SameBits(point.ToLine().pos, float3(2, 2, 2)));
    const LineSegment s(float3(1, 1, 1), float3(1, 1, -2));
    // From (1, 1, 1) to (1, 1, -2) the difference (0, 0, -3) divides exactly by the length 3, so
    // the bits match.
    EXPECT_TRUE(SameBits(s.Dir(), float3(0, 0, -1)));
    EXPECT_EQ(s.Length(), 3.f);
    EXPECT_EQ(s.LengthSq(), 9.f);
}

// Curve points: walk the segments by length and place with ToRay().GetPoint(t).
TEST(LineSegmentDirection, ToRayPlacesPointsByArcLength) {
    Random random(33);
    for (int i = 0; i < 500; ++i) {
        const LineSegment s(random.Point(), random.Point());
        // ToRay's direction has length 1, so GetPoint takes t in units of length. Here t is a
        // random fraction of the segment's length, and the expected point lies that same fraction
        // of the way from a to b, computed in double.
        const float t = random.Uniform(0.f, 1.f) * s.Length();
        const double length = Distance(D3(s.a), D3(s.b));
        const D3 expected = D3(s.a) + (D3(s.b) - D3(s.a)) * (t / length);
        EXPECT_TRUE(Near(s.ToRay().GetPoint(t), expected, 1e-4)) << i;
    }
}

TEST(LineSegmentEquals, EitherOrientation) {
    LineSegment s(float3(1, 2, 3), float3(4, 5, 6));
    LineSegment reversed = s;
    reversed.Reverse();
    EXPECT_TRUE(SameBits(reversed.a, s.b));
    // Equals accepts the two ends in either order.
    EXPECT_TRUE(s.Equals(reversed, 1e-6f));
    EXPECT_TRUE(s.Equals(s, 1e-6f));
    // Moving one coordinate of b by 0.1 breaks equality at tolerance 1e-6.
    EXPECT_FALSE(s.Equals(LineSegment(float3(1, 2, 3), float3(4, 5, 6.1f)), 1e-6f));
    EXPECT_FALSE(s.Equals(s, 0.f));  // strict comparison
}

TEST(LineSegmentPlane, CrossingOrTouchingMeansDistanceZero) {
    const Plane ground(float3(0, 0, 1), 0.f);
    struct Case {
        LineSegment s;
        float distance;
        bool intersects;
    };
    // Against the plane z = 0: a segment from z = -1 to 2 crosses it, and one starting at z = 0
    // touches it; both are at distance 0. Otherwise the distance is that of the nearer end: 2 for
    // ends at z = 3 and 2, and 3 for ends at z = -3 and -5.
    const Case cases[] = {
        {LineSegment(float3(0, 0, -1), float3(1, 1, 2)), 0.f, true},
        {LineSegment(float3(0, 0, 0), float3(1, 1, 2)), 0.f, true},
        {LineSegment(float3(0, 0, 3), float3(1, 1, 2)), 2.f, false},
        {LineSegment(float3(0, 0, -3), float3(1, 1, -5)), 3.f, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.s.Distance(ground), c.distance) << c.s;
        // Plane::Distance with a segment must give the same value as the segment's own Distance.
        EXPECT_EQ(ground.Distance(c.s), c.distance) << c.s;
        EXPECT_EQ(c.s.Intersects(ground), c.intersects) << c.s;
    }
    float d = 0.f;
    // From z = -1 to z = 3, the crossing at z = 0 lies 1 of 4 units along, so the reported d is
    // 0.25.
    EXPECT_TRUE(LineSegment(float3(0, 0, -1), float3(0, 0, 3)).Intersects(ground, &d));
    EXPECT_EQ(d, 0.25f);  // the 0..1 parameter
}

TEST(LineSegmentIntersects, SegmentsWithinEpsilon) {
    const LineSegment s(float3(0, 0, 0), float3(2, 0, 0));
    // The crossing segment passes 0.05 or 0.2 above the segment's midpoint. Since 0.2 squared is
    // 0.04, below the 0.1 epsilon, the expected miss shows the epsilon is compared with the
    // distance itself, not its square.
    EXPECT_TRUE(s.Intersects(LineSegment(float3(1, -1, 0.05f), float3(1, 1, 0.05f)), 0.1f));
    EXPECT_FALSE(s.Intersects(LineSegment(float3(1, -1, 0.2f), float3(1, 1, 0.2f)), 0.1f));
}

TEST(LineSegmentMeasures, PointsExtremesAndAxisIntervals) {
    const LineSegment s(float3(1, 2, 3), float3(5, 2, -1));
    // With a = (1, 2, 3) and b - a = (4, 0, -4), GetPoint(0.25) is a + (1, 0, -1) = (2, 2, 2).
    // GetPoint(2) runs past b to (9, 2, -5).
    EXPECT_TRUE(SameBits(s.GetPoint(0.25f), float3(2, 2, 2)));
    EXPECT_TRUE(SameBits(s.GetPoint(2.f), float3(9, 2, -5)));  // not clamped
    EXPECT_TRUE(SameBits(s.CenterPoint(), float3(3, 2, 1)));

    float projection;
    // Along +x, b.x = 5 beats a.x = 1, and the projection written out is that 5.
    EXPECT_TRUE(SameBits(s.ExtremePoint(float3(1, 0, 0), projection), s.b));
    EXPECT_EQ(projection, 5.f);
    EXPECT_TRUE(SameBits(s.ExtremePoint(float3(-1, 0, 0)), s.a));
    EXPECT_TRUE(SameBits(s.ExtremePoint(float3(0, 1, 0)), s.b));  // ties go to b
    EXPECT_TRUE(SameBits(s.ExtremePoint(float3(kNaNF, 0, 0)), s.a));

    struct Case {
        float3 axis;
        float dMin;
        float dMax;
    };
    // Each row's interval is the two end projections in order. On +z the ends give 3 and -1, so
    // the interval is -1..3; on -x they give -1 and -5, so -5..-1.
    const Case cases[] = {{float3(1, 0, 0), 1.f, 5.f}, {float3(-1, 0, 0), -5.f, -1.f}, {float3(0, 0, 1), -1.f, 3.f}};
    for (const Case &c : cases) {
        float dMin;
        float dMax;
        s.ProjectToAxis(c.axis, dMin, dMax);
        EXPECT_EQ(dMin, c.dMin) << c.axis;
        EXPECT_EQ(dMax, c.dMax) << c.axis;
    }
    EXPECT_TRUE(s.IsFinite());
    // A single infinite coordinate in b is enough to make IsFinite false.
    EXPECT_FALSE(LineSegment(s.a, float3(kInfF, 0, 0)).IsFinite());
}

TEST(LineSegmentConstruction, FromRaysAndLines) {
    const Ray ray(float3(1, 0, 0), float3(0, 1, 0));
    // A segment built from a ray and a length runs from the ray's position to the point that far
    // along its direction: 3 along +y from (1, 0, 0) is (1, 3, 0).
    const LineSegment fromRay(ray, 3.f);
    EXPECT_TRUE(SameBits(fromRay.a, float3(1, 0, 0)));
    EXPECT_TRUE(SameBits(fromRay.b, float3(1, 3, 0)));
    // The line's direction (0, 0, 2) is used as given, and the negative length puts b behind the
    // position: (1, 0, 0) - (0, 0, 2) = (1, 0, -2).
    const LineSegment fromLine(Line(float3(1, 0, 0), float3(0, 0, 2)), -1.f);
    EXPECT_TRUE(SameBits(fromLine.b, float3(1, 0, -2)));
}

// Segment parameters run 0..1 from a to b, also through the oriented box's local frame.
TEST(LineSegmentIntersects, BoxesGiveSegmentParameters) {
    const math::AABB aabb(float3(0, 0, 0), float3(2, 2, 2));
    // The OBB has centre (1, 1, 1), half-size 1 and axes turned a quarter about z, so it covers
    // the same cube as the AABB from the origin to (2, 2, 2).
    const math::OBB obb(float3(1, 1, 1), float3(1, 1, 1), float3(0, 1, 0), float3(-1, 0, 0), float3(0, 0, 1));
    // s starts at the cube's centre, so dNear is 0. It leaves at x = 2, 1 of its 4 units along, so
    // dFar is 0.25. short_of starts at x = 3, outside the cube.
    const LineSegment s(float3(1, 1, 1), float3(5, 1, 1));
    const LineSegment short_of(float3(3, 1, 1), float3(5, 1, 1));
    float dNear[2], dFar[2];
    EXPECT_TRUE(s.Intersects(aabb, dNear[0], dFar[0]));
    EXPECT_TRUE(s.Intersects(obb, dNear[1], dFar[1]));
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(dNear[k], 0.f, 1e-6f) << k;
        EXPECT_NEAR(dFar[k], 0.25f, 1e-6f) << k;
    }
    EXPECT_TRUE(s.Intersects(aabb) && s.Intersects(obb));
    // The last term checks that the parameter-returning overload also reports the miss.
    EXPECT_FALSE(short_of.Intersects(aabb) || short_of.Intersects(obb) || short_of.Intersects(obb, dNear[1], dFar[1]));
}

TEST(LineSegmentTransform, AffineMatricesMapBothEndsAsPoints) {
    const LineSegment s(float3(1, 2, 3), float3(-1, 0, 2));
    // The float3x3 rows (0, -1, 0), (1, 0, 0), (0, 0, 2) map a = (1, 2, 3) to (-2, 1, 6), and the
    // translation (1, -1, 5) then gives (-1, 0, 11). b = (-1, 0, 2) maps to (0, -1, 4) and then to
    // (1, -2, 9).
    const math::float3x4 m(math::float3x3(0, -1, 0, 1, 0, 0, 0, 0, 2), float3(1, -1, 5));
    LineSegment moved = s;
    moved.Transform(m);
    // The in-place Transform and operator* must both give these same ends.
    for (const LineSegment &mapped : {moved, m * s}) {
        EXPECT_TRUE(SameBits(mapped.a, float3(-1, 0, 11)));
        EXPECT_TRUE(SameBits(mapped.b, float3(1, -2, 9)));
    }
}

TEST(LineSegmentTransform, BothEndsAreMapped) {
    const LineSegment s(float3(1, 2, 3), float3(-1, 0, 2));
    const math::float3x3 m(0, -1, 0, 1, 0, 0, 0, 0, 2);
    LineSegment moved = s;
    moved.Transform(m);
    // Without a translation, the same rows give only the linear images: (-2, 1, 6) and (0, -1, 4).
    EXPECT_TRUE(SameBits(moved.a, float3(-2, 1, 6)));
    EXPECT_TRUE(SameBits(moved.b, float3(0, -1, 4)));
    EXPECT_TRUE(SameBits((m * s).b, moved.b));

    const math::Quat q = math::Quat::RotateY(0.3f);
    LineSegment rotated = s;
    // A quaternion rotates each end as a point, matching q * point bit for bit.
    rotated.Transform(q);
    EXPECT_TRUE(SameBits(rotated.a, q * s.a));
    EXPECT_TRUE(SameBits((q * s).b, q * s.b));

    moved = s;
    // Translate moves both ends by the same offset.
    moved.Translate(float3(1, 1, 1));
    EXPECT_TRUE(SameBits(moved.a, float3(2, 3, 4)));
    EXPECT_TRUE(SameBits(moved.b, float3(0, 1, 3)));
}

TEST(LineSegmentText, TwoDecimalsAndFullExtremeValues) {
    const LineSegment s(float3(1, -2.5f, kNaNF), float3(-kNaNF, kInfF, 0.004f));
    // Each coordinate is printed with two decimals, so 0.004 becomes 0.00. The NaN built with a
    // minus sign prints as plain nan, just like the positive one.
    EXPECT_EQ(s.ToString(), "LineSegment(a:(1.00, -2.50, nan) b:(nan, inf, 0.00))");
    std::ostringstream out;
    out << s;
    EXPECT_EQ(out.str(), s.ToString());

    // Printed with two decimals, -FLT_MAX takes dozens of digits, so six of them make a text over
    // 256 characters, which is checked first. ToString must match that whole snprintf text.
    const LineSegment huge(float3(-FLT_MAX, -FLT_MAX, -FLT_MAX), float3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    char expected[512];
    std::snprintf(expected, sizeof expected, "LineSegment(a:(%.2f, %.2f, %.2f) b:(%.2f, %.2f, %.2f))", -FLT_MAX,
                  -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
    EXPECT_GT(std::string(expected).size(), 256u);
    EXPECT_EQ(huge.ToString(), expected);
}

TEST(LineSegmentTriangle, IntersectionForwardsToTheTriangleAndPolygon) {
    const Triangle t(float3(0, 0, 0), float3(4, 0, 0), float3(0, 4, 0));
    float d = 0.f;
    float3 hit(0, 0, 0);
    // The triangle lies in z = 0. The segment from z = 1 to z = -3 crosses it 1 of 4 units along,
    // giving d = 0.25 and the hit (1, 1, 0).
    ASSERT_TRUE(LineSegment(float3(1, 1, 1), float3(1, 1, -3)).Intersects(t, &d, &hit));
    EXPECT_EQ(d, 0.25f);
    EXPECT_TRUE(Near(hit, D3(1, 1, 0), 1e-6));
    // A segment above the triangle misses, even with null output pointers.
    EXPECT_FALSE(LineSegment(float3(1, 1, 1), float3(1, 1, 3)).Intersects(t, nullptr, nullptr));

    Polygon square;
    square.vertices = {float3(0, 0, 0), float3(2, 0, 0), float3(2, 2, 0), float3(0, 2, 0)};
    // A segment from z = 1 to -1 through (1, 1) pierces the square, while one from z = 1 to 3
    // stays above it.
    EXPECT_TRUE(LineSegment(float3(1, 1, 1), float3(1, 1, -1)).Intersects(square));
    EXPECT_FALSE(LineSegment(float3(1, 1, 1), float3(1, 1, 3)).Intersects(square));
}
