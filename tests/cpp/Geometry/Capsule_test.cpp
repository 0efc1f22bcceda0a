/*
 * Checks Capsule on hand-worked cases: an upright capsule fixture for measures, point queries,
 * cross sections, projections and enclosing boxes, then free tests for degenerate forms,
 * transforms, containment, distances and intersection with other shapes, and the text forms. Each
 * expected value comes from a capsule's definition as all points within r of its axis segment, so
 * most expectations can be checked by hand from the constructor's arguments. The random tests draw
 * from a fixed-seed LCG so that every run sees the same points.
 */
#include "Geometry/Capsule.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/Circle.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/Ray.h"
#include "Geometry/Sphere.h"
#include "Geometry/Triangle.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

using math::AABB;
using math::Capsule;
using math::Circle;
using math::float3;
using math::LCG;
using math::Line;
using math::LineSegment;
using math::OBB;
using math::Plane;
using math::Polygon;
using math::Polyhedron;
using math::Ray;
using math::Sphere;
using math::Triangle;

namespace {

// Used both as a coordinate, to make a capsule non-finite, and negated as a radius, to check the
// text form.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A fixed seed gives the same sequence on every run, so a failing random case reproduces.
LCG SeededLCG(unsigned seed) {
    LCG lcg;
    lcg.Seed(seed, 69621, 0, 2147483647);
    return lcg;
}

// EXPECT_NEAR with a tolerance of 0 demands exact equality, which most of the exact-geometry
// checks below use.
void ExpectNear3(const float3 &actual, const float3 &expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The upright capsule of the worked examples: from the origin two units up, radius 1.
class UprightCapsule : public ::testing::Test {
protected:
    Capsule c{float3(0.f, 0.f, 0.f), float3(0.f, 0.f, 2.f), 1.f};
};

// Height counts both caps: line length 2 plus 2r gives 4. Volume is the cylinder pi*1*2 plus the
// sphere 4/3*pi, about 6.283 + 4.189 = 10.472; the area is 4*pi for the side plus 4*pi for the
// caps, 25.133.
TEST_F(UprightCapsule, Measures) {
    EXPECT_FLOAT_EQ(c.Height(), 4.f);
    EXPECT_FLOAT_EQ(c.LineLength(), 2.f);
    EXPECT_FLOAT_EQ(c.Diameter(), 2.f);
    ExpectNear3(c.Bottom(), float3(0.f, 0.f, -1.f), 0.f);
    ExpectNear3(c.Top(), float3(0.f, 0.f, 3.f), 0.f);
    ExpectNear3(c.Center(), float3(0.f, 0.f, 1.f), 0.f);
    EXPECT_NEAR(c.Volume(), 10.472f, 1e-3f);
    EXPECT_NEAR(c.SurfaceArea(), 25.133f, 1e-3f);
    EXPECT_TRUE(c.IsFinite());
    const LineSegment height = c.HeightLineSegment();
    ExpectNear3(height.a, c.Bottom(), 0.f);
    ExpectNear3(height.b, c.Top(), 0.f);
}

TEST_F(UprightCapsule, PointQueries) {
    // The point lies 3 from the axis, and 3 less the radius 1 leaves 2.
    EXPECT_FLOAT_EQ(c.Distance(float3(3.f, 0.f, 1.f)), 2.f);
    EXPECT_FLOAT_EQ(float3(3.f, 0.f, 1.f).Distance(c), 2.f);
    EXPECT_FLOAT_EQ(c.Distance(float3(0.5f, 0.f, 1.f)), 0.f);
    EXPECT_FALSE(c.Contains(float3(0.f, 1.f, 2.5f)));  // 1.118 from the upper end
    EXPECT_TRUE(c.Contains(float3(0.f, 1.f, 2.f)));    // on the surface
    ExpectNear3(c.ClosestPoint(float3(0.2f, 0.f, 1.f)), float3(0.2f, 0.f, 1.f), 0.f);
    // The nearest axis point to (0, 0, 7) is the end (0, 0, 2); one radius further toward the
    // query gives (0, 0, 3).
    ExpectNear3(c.ClosestPoint(float3(0.f, 0.f, 7.f)), float3(0.f, 0.f, 3.f), 1e-6f);
    ExpectNear3(c.ClosestPoint(float3(-4.f, 0.f, 1.5f)), float3(-1.f, 0.f, 1.5f), 1e-6f);
}

TEST_F(UprightCapsule, CrossSections) {
    struct Case {
        float yPos;
        float3 centre;
        float radius;
    };
    // yPos runs from Bottom (z = -1) at 0 to Top (z = 3) at 1, so 0.125 lands at z = -0.5, half a
    // radius into the lower cap, where the circle's radius is sqrt(1 - 0.25).
    const Case cases[] = {
        {0.5f, float3(0.f, 0.f, 1.f), 1.f},
        {0.125f, float3(0.f, 0.f, -0.5f), std::sqrt(0.75f)},
        {0.875f, float3(0.f, 0.f, 2.5f), std::sqrt(0.75f)},
        {0.f, float3(0.f, 0.f, -1.f), 0.f},
        {0.25f, float3(0.f, 0.f, 0.f), 1.f},
    };
    for (const Case &k : cases) {
        const Circle circle = c.CrossSection(k.yPos);
        ExpectNear3(circle.pos, k.centre, 1e-6f);
        ExpectNear3(circle.normal, float3(0.f, 0.f, 1.f), 0.f);
        EXPECT_NEAR(circle.r, k.radius, 1e-6f) << k.yPos;
    }
}

TEST_F(UprightCapsule, ExtremesAndProjections) {
    // A direction need not be unit length: (0, 0, -5) still picks the lowest point.
    ExpectNear3(c.ExtremePoint(float3(0.f, 0.f, -5.f)), float3(0.f, 0.f, -1.f), 0.f);
    float projection;
    ExpectNear3(c.ExtremePoint(float3(0.f, 0.f, 2.f), projection), float3(0.f, 0.f, 3.f), 0.f);
    // The projection is the dot product with the unnormalised direction, (0, 0, 3) . (0, 0, 2) =
    // 6.
    EXPECT_FLOAT_EQ(projection, 6.f);
    float lo;
    float hi;
    c.ProjectToAxis(float3(1.f, 0.f, 0.f), lo, hi);
    EXPECT_FLOAT_EQ(lo, -1.f);
    EXPECT_FLOAT_EQ(hi, 1.f);
    c.ProjectToAxis(float3(0.f, 0.f, -1.f), lo, hi);
    // Against (0, 0, -1) the top at z = 3 projects to -3 and the bottom at z = -1 to 1, so lo and
    // hi swap ends.
    EXPECT_FLOAT_EQ(lo, -3.f);
    EXPECT_FLOAT_EQ(hi, 1.f);
    // A zero direction has no extreme point; the result is expected to be non-finite rather than
    // an arbitrary surface point.
    EXPECT_FALSE(c.ExtremePoint(float3(0.f, 0.f, 0.f)).IsFinite());
}

TEST_F(UprightCapsule, EnclosingBoxes) {
    const AABB box = c.MinimalEnclosingAABB();
    ExpectNear3(box.minCorner, float3(-1.f, -1.f, -1.f), 0.f);
    ExpectNear3(box.maxCorner, float3(1.f, 1.f, 3.f), 0.f);
    const OBB obb = c.MinimalEnclosingOBB();
    ExpectNear3(obb.pos, float3(0.f, 0.f, 1.f), 0.f);
    // The first half-size, 2, is half the full height 4 and lies along axis[0], the capsule's up
    // direction.
    ExpectNear3(obb.halfSize, float3(2.f, 1.f, 1.f), 0.f);
    ExpectNear3(obb.axis[0], float3(0.f, 0.f, 1.f), 0.f);
    EXPECT_TRUE(AABB(float3(-1.f, -1.f, -1.f), float3(1.f, 1.f, 3.f)).Contains(c));
    // Raising the box floor to -0.9 cuts off the bottom cap's lowest point at z = -1.
    EXPECT_FALSE(AABB(float3(-1.f, -1.f, -0.9f), float3(1.f, 1.f, 3.f)).Contains(c));
    AABB grown(float3(5.f, 5.f, 5.f), float3(6.f, 6.f, 6.f));
    // Enclose only grows the box: the old max corner (6, 6, 6) stays, and the min corner drops to
    // the capsule's (-1, -1, -1).
    grown.Enclose(c);
    ExpectNear3(grown.minCorner, float3(-1.f, -1.f, -1.f), 0.f);
    ExpectNear3(grown.maxCorner, float3(6.f, 6.f, 6.f), 0.f);
}

TEST_F(UprightCapsule, RandomPointsLieInsideAndOnTheSurface) {
    LCG rng = SeededLCG(7);
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(c.Contains(c.RandomPointInside(rng)));
        const float3 s = c.RandomPointOnSurface(rng);
        // Surface points lie exactly one radius from the axis segment, within float rounding of
        // 1e-5.
        EXPECT_NEAR(c.axis.Distance(s), 1.f, 1e-5f);
        EXPECT_TRUE(c.Contains(c.PointInside(i / 500.f, 0.3f, 0.9f)));
        EXPECT_TRUE(c.MinimalEnclosingOBB().Contains(c.UniformPointPerhapsInside(0.9f, i / 500.f, 0.5f)));
    }
}

TEST(Capsule, DegenerateForms) {
    Capsule c(float3(1.f, 2.f, 3.f), float3(1.f, 2.f, 3.f), 2.f);
    // With both ends equal there is no axis direction; UpDirection falls back to +x instead of
    // normalising a zero vector.
    ExpectNear3(c.UpDirection(), float3(1.f, 0.f, 0.f), 0.f);
    // An axis of no length is still a valid capsule, a sphere, as long as the radius is positive.
    EXPECT_FALSE(c.IsDegenerate());
    c.SetDegenerate();
    EXPECT_TRUE(c.IsDegenerate());
    EXPECT_FLOAT_EQ(c.r, -1.f);
    // A radius of 0 counts as degenerate even with an axis of length 1.
    EXPECT_TRUE(Capsule(float3(0.f, 0.f, 0.f), float3(1.f, 0.f, 0.f), 0.f).IsDegenerate());
    // No point lies within a negative radius, so the fallback is the midpoint.
    LCG rng = SeededLCG(3);
    ExpectNear3(Capsule(float3(0.f, 0.f, 0.f), float3(2.f, 0.f, 0.f), -1.f).RandomPointInside(rng),
                float3(1.f, 0.f, 0.f), 0.f);
    // SetFrom puts both ends on the sphere's centre and copies its radius, so the capsule keeps
    // the same point set.
    Capsule fromSphere;
    fromSphere.SetFrom(Sphere(float3(1.f, 1.f, 1.f), 3.f));
    ExpectNear3(fromSphere.axis.a, float3(1.f, 1.f, 1.f), 0.f);
    ExpectNear3(fromSphere.axis.b, float3(1.f, 1.f, 1.f), 0.f);
    EXPECT_FLOAT_EQ(fromSphere.r, 3.f);
    EXPECT_FALSE(Capsule(float3(0.f, 0.f, 0.f), float3(kNaN, 0.f, 0.f), 1.f).IsFinite());
}

TEST(Capsule, TransformsScaleTheRadiusByTheFirstColumn) {
    const Capsule c(float3(1.f, 0.f, 0.f), float3(1.f, 0.f, 2.f), 1.f);
    const math::float3x3 threeTimes = math::float3x3::UniformScale(3.f);
    // Under a uniform scale of 3 the ends scale to (3, 0, 6), and the radius becomes 1 * 3.
    const Capsule scaled = threeTimes * c;
    ExpectNear3(scaled.axis.b, float3(3.f, 0.f, 6.f), 0.f);
    EXPECT_FLOAT_EQ(scaled.r, 3.f);
    const math::float4x4 up5 = math::float4x4::Translate(float3(0.f, 5.f, 0.f));
    // A translation moves the ends and leaves the radius at 1.
    const Capsule moved = up5 * c;
    ExpectNear3(moved.axis.a, float3(1.f, 5.f, 0.f), 0.f);
    EXPECT_FLOAT_EQ(moved.r, 1.f);
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), within 1e-6 of float rounding, and
    // keeps the radius.
    const Capsule turned = math::Quat::RotateZ(1.5707964f) * c;
    ExpectNear3(turned.axis.a, float3(0.f, 1.f, 0.f), 1e-6f);
    EXPECT_FLOAT_EQ(turned.r, 1.f);
    Capsule about = c;
    // Scaling about (1, 0, 0) by 2 keeps that end fixed, doubles the offset of b to (1, 0, 4), and
    // doubles the radius.
    about.Scale(float3(1.f, 0.f, 0.f), 2.f);
    ExpectNear3(about.axis.a, float3(1.f, 0.f, 0.f), 0.f);
    ExpectNear3(about.axis.b, float3(1.f, 0.f, 4.f), 0.f);
    EXPECT_FLOAT_EQ(about.r, 2.f);
    Capsule shifted = c;
    shifted.Translate(float3(1.f, 1.f, 1.f));
    ExpectNear3(shifted.axis.b, float3(2.f, 1.f, 3.f), 0.f);
}

TEST(Capsule, ContainmentOfShapes) {
    const Capsule c(float3(0.f, 0.f, 0.f), float3(0.f, 0.f, 4.f), 2.f);
    // Both ends lie sqrt(2) from the nearer axis end, inside radius 2; moving the top to z = 6.5
    // puts it sqrt(7.25), about 2.69, from (0, 0, 4).
    EXPECT_TRUE(c.Contains(LineSegment(float3(1.f, 0.f, -1.f), float3(0.f, 1.f, 5.f))));
    EXPECT_FALSE(c.Contains(LineSegment(float3(1.f, 0.f, -1.f), float3(0.f, 1.f, 6.5f))));
    EXPECT_TRUE(c.Contains(AABB(float3(-1.f, -1.f, 0.f), float3(1.f, 1.f, 4.f))));
    // The corner (1.5, 1.5, 0) lies sqrt(4.5), about 2.12, from the axis end, past the radius 2.
    EXPECT_FALSE(c.Contains(AABB(float3(-1.5f, -1.5f, 0.f), float3(1.5f, 1.5f, 4.f))));
    EXPECT_TRUE(c.Contains(OBB(AABB(float3(-1.f, -1.f, 1.f), float3(1.f, 1.f, 3.f)))));
    EXPECT_TRUE(c.Contains(Triangle(float3(1.f, 0.f, 0.f), float3(0.f, 1.f, 2.f), float3(0.f, 0.f, 5.9f))));
    // An empty polygon and an empty polyhedron have no points outside, so both count as contained.
    EXPECT_TRUE(c.Contains(Polygon()));
    EXPECT_TRUE(c.Contains(Polyhedron()));
    EXPECT_TRUE(c.Contains(AABB(float3(-1.f, -1.f, 0.f), float3(1.f, 1.f, 4.f)).ToPolyhedron()));
    // The box corner (1, 1, 6) lies sqrt(6) from the top end (0, 0, 4).
    EXPECT_FALSE(c.Contains(AABB(float3(-1.f, -1.f, 0.f), float3(1.f, 1.f, 6.f)).ToPolyhedron()));
    const Sphere big(float3(0.f, 0.f, 2.f), 4.f);
    EXPECT_TRUE(big.Contains(c));
    // The farthest capsule points lie 2 + 2 = 4 from the sphere's centre, so radius 3.9 falls just
    // short.
    EXPECT_FALSE(Sphere(float3(0.f, 0.f, 2.f), 3.9f).Contains(c));
}

TEST(Capsule, DistancesAndTestsOfLinearShapes) {
    const Capsule c(float3(0.f, 0.f, 0.f), float3(2.f, 0.f, 0.f), 0.5f);
    struct Case {
        const char *name;
        float distance;
        bool intersects;
    };
    // The line passes 3 from the axis point (1, 0, 0); less the radius 0.5 gives 2.5. The ray away
    // starts at that same distance and only recedes.
    const Line line(float3(1.f, 3.f, -5.f), float3(0.f, 0.f, 1.f));
    const Ray rayAway(float3(1.f, 3.f, 0.f), float3(0.f, 1.f, 0.f));
    const Ray rayToward(float3(1.f, 3.f, 0.f), float3(0.f, -1.f, 0.f));
    const LineSegment segment(float3(5.f, 0.f, 0.f), float3(9.f, 0.f, 0.f));
    // The plane y = 2 against a capsule reaching y = 0.5 leaves a gap of 1.5.
    const Plane plane(float3(0.f, 1.f, 0.f), 2.f);
    const Case cases[] = {
        {"line", c.Distance(line), c.Intersects(line)},
        {"ray away", c.Distance(rayAway), c.Intersects(rayAway)},
        {"ray toward", c.Distance(rayToward), c.Intersects(rayToward)},
        {"segment", c.Distance(segment), c.Intersects(segment)},
        {"plane", c.Distance(plane), c.Intersects(plane)},
    };
    const float expected[] = {2.5f, 2.5f, 0.f, 2.5f, 1.5f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(cases[i].distance, expected[i]) << cases[i].name;
        // Each shape is expected to intersect exactly when its distance is 0.
        EXPECT_EQ(cases[i].intersects, expected[i] == 0.f) << cases[i].name;
    }
    EXPECT_EQ(line.Intersects(c), c.Intersects(line));
    EXPECT_TRUE(rayToward.Intersects(c));
    EXPECT_FALSE(segment.Intersects(c));
    EXPECT_TRUE(Plane(float3(0.f, 1.f, 0.f), 0.5f).Intersects(c));  // touching counts
}

// A capsule made from a sphere has an axis of no length: against lines, rays and segments it
// is that sphere, whose distance is the centre's own distance less the radius.
TEST(Capsule, FromASphereActsAsTheSphereOnLinearShapes) {
    Capsule c;
    c.SetFrom(Sphere(float3(1.f, 2.f, 3.f), 0.5f));
    struct Case {
        const char *name;
        float distance;  // the linear shape's distance to the capsule
        float expected;  // its distance to the centre, less the radius
        bool intersects;
    };
    const float3 centre = c.axis.a;
    // Distances clamp at zero, so shapes through the sphere give 0 rather than a negative value.
    const auto outside = [&](float centreDistance) { return std::max(0.f, centreDistance - c.r); };
    const Line through(float3(1.f, 2.f, -7.f), float3(0.f, 0.f, 1.f));
    const Line beside(float3(4.f, 2.f, 3.f), float3(0.f, 1.f, 0.f));
    // The ray passes 0.2 from the centre, inside radius 0.5; the ray away starts 1 from the
    // centre, leaving 0.5.
    const Ray toward(float3(1.f, 2.2f, 9.f), float3(0.f, 0.f, -1.f));
    const Ray away(float3(1.f, 2.f, 4.f), float3(0.f, 0.f, 1.f));
    const LineSegment crossing(float3(0.f, 2.f, 3.f), float3(2.f, 2.f, 3.f));
    const LineSegment short_of(float3(1.f, 2.f, 4.f), float3(1.f, 2.f, 6.f));
    const Case cases[] = {
        {"line through", through.Distance(c), outside(through.Distance(centre)), c.Intersects(through)},
        {"line beside", beside.Distance(c), outside(beside.Distance(centre)), c.Intersects(beside)},
        {"ray toward", toward.Distance(c), outside(toward.Distance(centre)), c.Intersects(toward)},
        {"ray away", away.Distance(c), outside(away.Distance(centre)), c.Intersects(away)},
        {"segment crossing", crossing.Distance(c), outside(crossing.Distance(centre)), c.Intersects(crossing)},
        {"segment short of it", short_of.Distance(c), outside(short_of.Distance(centre)), c.Intersects(short_of)},
    };
    const float expected[] = {0.f, 2.5f, 0.f, 0.5f, 0.f, 0.5f};
    for (int i = 0; i < 6; ++i) {
        // Exact equality: a zero-length axis must give the same float as the sphere formula, not
        // just a close one.
        EXPECT_EQ(cases[i].distance, cases[i].expected) << cases[i].name;
        EXPECT_FLOAT_EQ(cases[i].expected, expected[i]) << cases[i].name;
        EXPECT_EQ(cases[i].intersects, expected[i] == 0.f) << cases[i].name;
    }
    EXPECT_EQ(c.Distance(through), Sphere(centre, c.r).Distance(through));
    EXPECT_TRUE(through.Intersects(c));
    EXPECT_FALSE(away.Intersects(c));
}

TEST(Capsule, PlaneSignedDistance) {
    const Plane ground(float3(0.f, 0.f, 1.f), 0.f);
    // A capsule that crosses the plane has signed distance 0.
    EXPECT_FLOAT_EQ(ground.SignedDistance(Capsule(float3(0.f, 0.f, -1.f), float3(0.f, 0.f, 3.f), 0.5f)), 0.f);
    // The capsule spans heights 2 to 5 above the plane.
    EXPECT_FLOAT_EQ(ground.SignedDistance(Capsule(float3(1.f, 0.f, 3.f), float3(0.f, 1.f, 4.f), 1.f)), 2.f);
    // Below the plane the nearest gap keeps its size, 2, and takes the negative sign.
    EXPECT_FLOAT_EQ(ground.SignedDistance(Capsule(float3(1.f, 0.f, -3.f), float3(0.f, 1.f, -4.f), 1.f)), -2.f);
}

TEST(Capsule, SpheresCapsulesAndTriangles) {
    const Capsule c(float3(0.f, 0.f, 0.f), float3(0.f, 0.f, 2.f), 1.f);
    const Sphere s(float3(4.f, 0.f, 1.f), 2.f);
    // The sphere's centre lies 4 from the axis; less both radii, 1 and 2, leaves 1.
    EXPECT_FLOAT_EQ(c.Distance(s), 1.f);
    EXPECT_FLOAT_EQ(s.Distance(c), 1.f);
    EXPECT_FALSE(c.Intersects(s));
    EXPECT_TRUE(Sphere(float3(3.f, 0.f, 1.f), 2.f).Intersects(c));
    const Capsule crossing(float3(-5.f, 3.f, 5.f), float3(5.f, 3.f, 5.f), 1.f);
    // The nearest axis points are (0, 0, 2) and (0, 3, 5), sqrt(9 + 9) apart, less both radii of
    // 1.
    EXPECT_FLOAT_EQ(c.Distance(crossing), std::sqrt(18.f) - 2.f);
    EXPECT_FALSE(c.Intersects(crossing));
    // The axes lie exactly 2 apart, the sum of the radii, and touching counts as intersecting.
    EXPECT_TRUE(c.Intersects(Capsule(float3(-5.f, 2.f, 1.f), float3(5.f, 2.f, 1.f), 1.f)));
    const Triangle t(float3(3.f, -1.f, -1.f), float3(3.f, 1.f, -1.f), float3(3.f, 0.f, 5.f));
    // The triangle lies in the plane x = 3, 3 from the axis, 2 from the surface.
    EXPECT_FLOAT_EQ(t.Distance(c), 2.f);
    EXPECT_FALSE(c.Intersects(t));
    EXPECT_TRUE(Triangle(float3(1.f, -1.f, -1.f), float3(1.f, 1.f, -1.f), float3(1.f, 0.f, 5.f)).Intersects(c));
    Polygon square;
    square.vertices = {float3(2.f, -1.f, 1.f), float3(2.f, 1.f, 1.f), float3(4.f, 1.f, 1.f), float3(4.f, -1.f, 1.f)};
    EXPECT_FALSE(square.Intersects(c));
    // Moving two vertices to x = 1 brings the square onto the capsule's surface.
    square.vertices[0].x = 1.f;
    square.vertices[1].x = 1.f;
    EXPECT_TRUE(c.Intersects(square));
}

TEST(Capsule, SphereEnclosesBothEnds) {
    const Capsule c(float3(0.f, 0.f, 0.f), float3(0.f, 0.f, 6.f), 1.f);
    Sphere s(float3(0.f, 0.f, 1.f), 1.f);
    s.Enclose(c);
    EXPECT_TRUE(s.Contains(c));
    // The capsule spans z = -1 to 7, so no enclosing sphere can have a radius below 4; the result
    // must come within 1e-3 of that.
    EXPECT_NEAR(s.r, 4.f, 1e-3f);
}

TEST(Capsule, BoxesByGJK) {
    const Capsule c(float3(0.f, 0.f, 0.f), float3(4.f, 4.f, 0.f), 1.f);
    // The box's corner (3, 0, 0) lies sqrt(4.5) from the axis.
    const AABB near(float3(3.f, -2.f, -1.f), float3(5.f, 0.f, 1.f));
    EXPECT_FALSE(c.Intersects(near));
    EXPECT_FALSE(near.Intersects(c));
    // This box's corner (2, 1, 0) lies about 0.71 from the axis line y = x, inside radius 1.
    const AABB touching(float3(2.f, -1.f, -1.f), float3(4.f, 1.f, 1.f));
    EXPECT_TRUE(c.Intersects(touching));
    EXPECT_TRUE(OBB(touching).Intersects(c));
    EXPECT_FALSE(c.Intersects(OBB(near)));
}

TEST(Capsule, TextForms) {
    const float big = FLT_MAX;
    struct Case {
        Capsule capsule;
        const char *text;
        const char *serialized;
    };
    const Case cases[] = {
        {Capsule(float3(1.f, 2.f, 3.f), float3(4.f, 5.f, 6.f), 7.f),
         "Capsule(a:(1.00, 2.00, 3.00) b:(4.00, 5.00, 6.00), r:7.00)", "1,2,3,4,5,6,7"},
        {Capsule(float3(-0.5f, 0.25f, 0.f), float3(1e-3f, 100.f, -2.f), 0.125f),
         "Capsule(a:(-0.50, 0.25, 0.00) b:(0.00, 100.00, -2.00), r:0.12)", nullptr},
        {Capsule(float3(kNaN, 0.f, 0.f), float3(0.f, 0.f, 0.f), -kNaN),
         "Capsule(a:(nan, 0.00, 0.00) b:(0.00, 0.00, 0.00), r:nan)", nullptr},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(k.capsule.ToString(), k.text);
        if (k.serialized) { EXPECT_EQ(k.capsule.SerializeToString(), k.serialized); }
        std::ostringstream out;
        // The stream operator writes the same text as ToString.
        out << k.capsule;
        EXPECT_EQ(out.str(), k.text);
    }
    // Every slot at the largest float: far past any fixed buffer, printed in full.
    const Capsule huge(float3(-big, big, -big), float3(big, -big, big), big);
    // At FLT_MAX each slot prints 39 digits plus decimals, seven slots in all, which is why the
    // text must pass 256 characters.
    char expected[1024];
    std::snprintf(expected, sizeof expected, "Capsule(a:(%.2f, %.2f, %.2f) b:(%.2f, %.2f, %.2f), r:%.2f)", -big, big,
                  -big, big, -big, big, big);
    EXPECT_GT(std::string(expected).size(), 256u);
    EXPECT_EQ(huge.ToString(), expected);
    EXPECT_EQ(Capsule(float3(1.f, 2.f, 3.f), float3(4.f, 5.f, 6.f), 7.f).SerializeToCodeString(),
              "Capsule(LineSegment(float3(1,2,3),float3(4,5,6)),7)");
}

TEST(Capsule, TextRoundTrips) {
    LCG rng = SeededLCG(11);
    std::vector<Capsule> capsules = {
        Capsule(float3(1.f, 2.f, 3.f), float3(4.f, 5.f, 6.f), 7.f),
        Capsule(float3(-0.f, 1e-38f, -FLT_MAX), float3(FLT_MAX, 3.3f, -1e-45f), 0.1f),
        Capsule(float3(3.f, -std::numeric_limits<float>::infinity(), 0.f), float3(0.f, 0.f, 0.f), 2.f),
    };
    for (int i = 0; i < 50; ++i)
        capsules.push_back(
            Capsule(float3::RandomBox(rng, -1e4f, 1e4f), float3::RandomBox(rng, -1e4f, 1e4f), rng.Float() * 100.f));
    for (const Capsule &c : capsules) {
        // The code form's closing parenthesis is left for the caller.
        struct Form {
            std::string text;
            size_t unread;
        };
        for (const Form &form : {Form{c.SerializeToString(), 0}, Form{c.SerializeToCodeString(), 1}}) {
            const char *end = nullptr;
            const Capsule back = Capsule::FromString(form.text.c_str(), &end);
            EXPECT_TRUE(back.BitEquals(c)) << form.text;
            // The end pointer must stop right after the parsed text, one character short for the
            // code form.
            EXPECT_EQ(end, form.text.c_str() + form.text.size() - form.unread) << form.text;
        }
    }
    // The display text reads back to its rounded values.
    const Capsule shown = Capsule::FromString("Capsule(a:(1.00, 2.00, 3.00) b:(4.00, 5.00, 6.00), r:7.00)", nullptr);
    EXPECT_TRUE(shown.BitEquals(Capsule(float3(1.f, 2.f, 3.f), float3(4.f, 5.f, 6.f), 7.f)));
    // A null string fails to parse, and every field of the result comes back as NaN.
    const Capsule failed = Capsule::FromString(nullptr, nullptr);
    EXPECT_TRUE(failed.axis.a.BitEquals(float3::nan));
    EXPECT_TRUE(failed.axis.b.BitEquals(float3::nan));
    EXPECT_TRUE(std::isnan(failed.r));
}

}  // namespace
