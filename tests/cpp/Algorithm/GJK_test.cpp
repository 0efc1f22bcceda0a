/*
 * Checks the GJK simplex step and the verdicts built on it. UpdateSimplex takes a four-slot point
 * array and a point count by reference. It may reorder or drop points and returns the next search
 * direction; a zero direction with the count set to 0 means the origin was reached, which counts
 * as contact. The later tests call GJKIntersect and the Polygon, AABB and OBB intersection methods
 * that lead to it on hand-built shapes with known answers. Each polygon case is also rotated
 * together with an oriented copy of the box, and must keep the same verdict.
 */
#include "Algorithm/GJK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/OBB.h"
#include "Geometry/Polygon.h"
#include "Math/float3x3.h"
#include "log_capture.h"

using math::AABB;
using math::float3;
using math::GJKIntersect;
using math::OBB;
using math::Polygon;
using math::UpdateSimplex;

namespace {

// A NaN in any coordinate must never produce a verdict of contact, and in a triangle it steers
// UpdateSimplex into the swapping branch.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The vertices are kept as given and in order, so concave outlines such as the notch below reach
// the code under test unchanged.
Polygon MakePolygon(std::vector<float3> vertices) {
    Polygon polygon;
    polygon.vertices = std::move(vertices);
    return polygon;
}

// Both corners are multiplied about the origin, so gaps between boxes scale too: a gap of 0.01 at
// scale 1 becomes 1 at scale 100.
AABB Scaled(const AABB &box, float s) { return AABB(box.minCorner * s, box.maxCorner * s); }

}  // namespace

// The nearest point of this segment to the origin is (0, 1, 0), so the direction is straight down
// y with x and z exactly zero, and both points stay.
TEST(UpdateSimplexTest, SegmentTowardsTheOrigin) {
    float3 s[4] = {{-1, 1, 0}, {1, 1, 0}};
    int n = 2;
    const float3 d = UpdateSimplex(s, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(d.x, 0.f);
    EXPECT_LT(d.y, 0.f);  // from the segment down to the origin
    EXPECT_EQ(d.z, 0.f);

    // This segment passes through the origin, so the step reports contact: zero direction and no
    // points left.
    float3 through[4] = {{-1, 0, 0}, {2, 0, 0}};
    n = 2;
    EXPECT_TRUE(UpdateSimplex(through, n).BitEquals(float3::zero));
    EXPECT_EQ(n, 0);
}

// The segment bound is a distance from the origin, whatever the segment's length: a short
// segment 0.001 away still points the search at the origin, one 0.0001 away touches it.
TEST(UpdateSimplexTest, SegmentBoundIsADistance) {
    // The expected count uses half of 1e-3 as its cut so that both distances, 1e-3 and 1e-4, fall
    // clearly on one side whatever the float rounding at each length.
    for (float length : {1e-3f, 1.f, 1e3f}) {
        SCOPED_TRACE(length);
        for (float away : {1e-3f, 1e-4f}) {
            float3 s[4] = {float3(-length, away, 0), float3(length, away, 0)};
            int n = 2;
            const float3 d = UpdateSimplex(s, n);
            EXPECT_EQ(n, away > 1e-3f * 0.5f ? 2 : 0);
            if (n == 2) { EXPECT_LT(d.y, 0.f); }
        }
    }
}

TEST(UpdateSimplexTest, TriangleRegions) {
    struct Case {
        const char *name;
        float3 s[3];
        int n;
        float3 first;  // s[0] afterwards
    } cases[] = {
        {"origin in the plane, inside", {{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}}, 0, {-1, -1, 0}},
        {"normal towards the origin: kept", {{-1, -1, -1}, {2, -1, -1}, {-1, 2, -1}}, 3, {-1, -1, -1}},
        {"normal away: s0 and s1 swapped", {{-1, -1, -1}, {-1, 2, -1}, {2, -1, -1}}, 3, {-1, 2, -1}},
        {"beyond edge s1 s2", {{5, 5, 0}, {2, 0, 0}, {0, 2, 0}}, 2, {2, 0, 0}},
    };
    // The first two cases are one triangle in opposite windings; only the order of s[0] and s[1]
    // differs afterwards, and the last case drops to the edge s1 s2 with the point (2, 0, 0)
    // first.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        float3 s[4] = {c.s[0], c.s[1], c.s[2]};
        int n = 3;
        const float3 d = UpdateSimplex(s, n);
        EXPECT_EQ(n, c.n);
        EXPECT_TRUE(s[0].BitEquals(c.first));
        if (n == 3) {
            // -s[2] points from a vertex of the triangle to the origin, so a positive dot product
            // means the new direction faces it.
            EXPECT_GT(d.Dot(-s[2]), 0.f);  // the direction faces the origin
        }
    }
    // A NaN height takes the swapping branch.
    float3 s[4] = {{-1, -1, kNaN}, {2, -1, -1}, {-1, 2, -1}};
    int n = 3;
    UpdateSimplex(s, n);
    EXPECT_EQ(n, 3);
    // After the swap the old s[1] is first, the same outcome as the case with the normal pointing
    // away.
    EXPECT_TRUE(s[0].BitEquals(float3(2, -1, -1)));
}

TEST(UpdateSimplexTest, TetrahedronAroundTheOrigin) {
    float3 s[4] = {{-1, -1, -1}, {2, -1, -1}, {-1, 2, -1}, {0, 0, 2}};
    int n = 4;
    // The tetrahedron encloses the origin, so the step ends in contact and its internal
    // orientation checks must write nothing to stderr.
    std::string log = StderrOf([&] { EXPECT_TRUE(UpdateSimplex(s, n).BitEquals(float3::zero)); });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(log, "");
    // The wrong winding breaks the expected orientation of two faces.
    float3 w[4] = {{-1, -1, -1}, {-1, 2, -1}, {2, -1, -1}, {0, 0, 2}};
    n = 4;
    log = StderrOf([&] { UpdateSimplex(w, n); });
    // The expected messages name a source file and position in the GJK code, so editing that file
    // can change these strings.
    EXPECT_EQ(WithoutStackLines(log),
              "Error: Dot(tri013Normal, d02) <= 0.f in Algorithm/GJK:248\n"
              "Error: Dot(tri023Normal, d01) <= 0.f in Algorithm/GJK:249\n"
              "Error: Dot(tri123Normal, -d02) <= 0.f in Algorithm/GJK:270\n");
}

// GJK counts faces, edges or corners that only touch as intersecting, unlike AABB::Intersects;
// each case runs in both argument orders and again as oriented boxes.
TEST(GJKTest, BoxVerdicts) {
    const AABB unit(float3(0, 0, 0), float3(1, 1, 1));
    struct Case {
        const char *name;
        AABB other;
        bool expected;
    } cases[] = {
        {"overlapping", AABB(float3(0.5f, 0.5f, 0.5f), float3(2, 2, 2)), true},
        {"touching faces", AABB(float3(1, 0, 0), float3(2, 1, 1)), true},
        {"touching edges", AABB(float3(1, 1, -1), float3(2, 2, 2)), true},
        {"touching corners", AABB(float3(1, 1, 1), float3(2, 2, 2)), true},
        {"inside", AABB(float3(0.2f, 0.2f, 0.2f), float3(0.4f, 0.4f, 0.4f)), true},
        {"apart", AABB(float3(1.1f, 0, 0), float3(2, 1, 1)), false},
        {"far", AABB(float3(50, 60, 70), float3(51, 61, 71)), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GJKIntersect(unit, c.other), c.expected) << c.name;
        EXPECT_EQ(GJKIntersect(c.other, unit), c.expected) << c.name;
        EXPECT_EQ(GJKIntersect(OBB(unit), OBB(c.other)), c.expected) << c.name;
    }
}

// Two small boxes 0.01 apart along z: an absolute bound on the segment step took them for
// touching below a size of about 0.05.
TEST(GJKTest, SmallSeparatedBoxesAtEveryScale) {
    const AABB a(float3(0, 0, 0), float3(0.03f, 0.03f, 0.03f));
    // The boxes touch at x = 0.03 and overlap in y, but b lies 0.01 below a in z, so only that gap
    // separates them and it scales with the boxes.
    const AABB b(float3(0.03f, 0.02f, -0.02f), float3(0.05f, 0.04f, -0.01f));
    for (float scale : {0.1f, 0.5f, 1.f, 10.f, 100.f, 1000.f, 1e5f}) {
        EXPECT_FALSE(GJKIntersect(Scaled(a, scale), Scaled(b, scale))) << scale;
        EXPECT_FALSE(GJKIntersect(Scaled(b, scale), Scaled(a, scale))) << scale;
        // Raising b's top face to z = 0 makes it touch a's bottom face, which must count as
        // contact at every scale.
        const AABB touching(float3(0.03f, 0.02f, -0.02f) * scale, float3(0.05f, 0.04f, 0.f) * scale);
        EXPECT_TRUE(GJKIntersect(Scaled(a, scale), touching)) << scale;
    }
}

// A polygon without vertices has nothing to search, and NaN corners or vertices must give no
// contact even against a box far away.
TEST(GJKTest, EmptyAndNaNShapesNeverIntersect) {
    const AABB box(float3(0, 0, 0), float3(1, 1, 1));
    const AABB far(float3(100, 100, 100), float3(101, 101, 101));
    EXPECT_FALSE(GJKIntersect(Polygon(), box));
    EXPECT_FALSE(Polygon().ConvexIntersects(box));
    EXPECT_FALSE(Polygon().ConvexIntersects(OBB(box)));
    EXPECT_FALSE(Polygon().Intersects(box));
    const Polygon withNaN = MakePolygon({{0, 0, 0}, {1, 0, 0}, {kNaN, 1, 0}});
    EXPECT_FALSE(withNaN.ConvexIntersects(far));
    EXPECT_FALSE(withNaN.ConvexIntersects(OBB(far)));
    EXPECT_FALSE(GJKIntersect(AABB(float3(kNaN, 0, 0), float3(1, 1, 1)), box));
    EXPECT_FALSE(GJKIntersect(box, AABB(far.minCorner, float3(101, kNaN, 101))));
}

// The oriented box is the axis-aligned one turned about its centre; each polygon turned with
// it must get the same verdict.
TEST(GJKTest, PolygonAgainstBoxes) {
    const AABB box(float3(0, 0, 0), float3(2, 2, 2));
    const float3 center(1, 1, 1);
    // The axis (0, 0.6, 0.8) is already unit length; the rotation is 0.5 radians.
    const math::float3x3 r = math::float3x3::RotateAxisAngle(float3(0, 0.6f, 0.8f), 0.5f);
    // The columns of r as axes with half size 1 around (1, 1, 1) give the box [0, 2]³ turned about
    // its centre.
    const OBB turned(center, float3(1, 1, 1), r.Col(0), r.Col(1), r.Col(2));
    struct Case {
        const char *name;
        Polygon polygon;
        bool expected;
    } cases[] = {
        {"over the minimum corner", MakePolygon({{0.1f, 0.1f, 0.1f}, {-1, 0.1f, 0.1f}, {0.1f, -1, 0.1f}}), true},
        {"crossing", MakePolygon({{-1, 1, 1}, {3, 1, 1}, {3, 1.5f, 1}}), true},
        {"inside", MakePolygon({{0.5f, 0.5f, 1}, {1.5f, 0.5f, 1}, {1, 1.5f, 1}}), true},
        {"around a box edge", MakePolygon({{-1, 2.5f, 1}, {2.5f, -1, 1}, {2.5f, 2.5f, 1}}), true},
        {"far", MakePolygon({{10, 10, 10}, {11, 10, 10}, {10, 11, 10}}), false},
        {"beside", MakePolygon({{-3, 0, 0}, {-2.5f, 0, 0}, {-2.5f, 2, 2}}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.polygon.ConvexIntersects(box), c.expected);
        EXPECT_EQ(c.polygon.Intersects(box), c.expected);
        EXPECT_EQ(box.Intersects(c.polygon), c.expected);
        Polygon moved = c.polygon;
        // Each vertex is rotated about the same centre by the same matrix, so its position
        // relative to the turned box equals its position relative to the axis-aligned one.
        for (float3 &v : moved.vertices) v = center + r * (v - center);
        EXPECT_EQ(moved.ConvexIntersects(turned), c.expected);
        EXPECT_EQ(moved.Intersects(turned), c.expected);
        EXPECT_EQ(turned.Intersects(moved), c.expected);
    }
    // The polygon's first vertex on the box's minimum corner: contact before any support step.
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}).ConvexIntersects(box));
}

// GJK takes the polygon as its convex hull; the edge tests then reject a concave outline whose
// notch holds the box.
TEST(GJKTest, EdgeTestsDecideAfterContact) {
    // The box spans z from -0.1 to 0.1 around (1, 1), so it crosses the polygon's plane z = 0
    // inside the notch.
    const AABB box(float3(0.8f, 0.8f, -0.1f), float3(1.2f, 1.2f, 0.1f));
    // A U shape: the 2 by 2 square minus the channel 0.1 < x < 1.9, y > 0.1, which contains the
    // box's footprint [0.8, 1.2]².
    const Polygon notch = MakePolygon(
        {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1.9f, 2, 0}, {1.9f, 0.1f, 0}, {0.1f, 0.1f, 0}, {0.1f, 2, 0}, {0, 2, 0}});
    // The box lies inside the outline's convex hull, the full square, so the convex test reports
    // contact.
    EXPECT_TRUE(notch.ConvexIntersects(box));
    EXPECT_FALSE(notch.Intersects(box));
    EXPECT_FALSE(box.Intersects(notch));
}
