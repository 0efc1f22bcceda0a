// Point containment of closed polyhedra against CGAL's side-of-mesh classifier: random points,
// points near the surface, edges and vertices, and points whose first ray runs exactly through
// an edge or a vertex.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/LineSegment.h"
#include "Geometry/OBB.h"
#include "Geometry/Polygon.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/Sphere.h"
#include "Geometry/Triangle.h"
#include "Geometry/polyhedron_meshes.h"
#include "Math/float3x3.h"

using math::float3;
using math::Polyhedron;
using test_meshes::Solid;

namespace {

// Nearer than this to the surface a point may go either way, in units of the solids' scale.
const double kTolerance = 1e-3;

// The solids as they are, and shrunk until their faces are far under the unit-scale lengths of
// the face tests.
const float kScales[] = {1.f, 0.01f, 0.001f};

// Counts the points that cleared the tolerance and the ones misclassified among them, and keeps
// only the first misclassified point for the failure message.
struct Tally {
    int compared = 0;
    int wrong = 0;
    std::string firstWrong;
};

// The point counts only if its distance to the surface is strictly above the tolerance. Written as
// !(d > tolerance), it also drops a NaN distance. solid.Inside is the reference verdict, and the
// polyhedron's own Contains is the one under test.
void Check(const Solid &solid, const float3 &q, Tally &tally, double tolerance) {
    if (!(solid.DistanceToSurface(q) > tolerance)) return;
    ++tally.compared;
    const bool expected = solid.Inside(q);
    if (solid.p.Contains(q) == expected) return;
    // The post-increment sees zero only on the first failure, so later failures raise the count
    // but never overwrite the recorded point.
    if (tally.wrong++ == 0) tally.firstWrong = q.ToString() + (expected ? " is inside" : " is outside");
}

// The minimum count catches a vacuous pass, where the tolerance band filters out nearly every
// sample and nothing is compared.
void ExpectAllRight(const Solid &solid, float scale, const Tally &tally, int minimumCompared) {
    EXPECT_EQ(tally.wrong, 0) << solid.name << " at scale " << scale << ": " << tally.firstWrong;
    EXPECT_GE(tally.compared, minimumCompared) << solid.name << " at scale " << scale;
}

// An independent normal draw per axis, then normalizing, gives a direction spread evenly over the
// sphere rather than one biased toward the corners of a cube.
float3 RandomUnit(std::mt19937 &rng) {
    std::normal_distribution<float> n;
    float3 d(n(rng), n(rng), n(rng));
    d.Normalize();
    return d;
}

TEST(PolyhedronContainsOracle, RandomPointsAroundEverySolid) {
    for (float scale : kScales) {
        // The seed restarts at 1 for every scale, so the n-th solid sees the same random sequence
        // at each scale.
        unsigned seed = 1;
        for (const Solid &solid : test_meshes::TestSolids(scale)) {
            std::mt19937 rng(seed++);
            math::AABB box = solid.p.MinimalEnclosingAABB();
            // The sampling range grows by 20% of the box size on each side, so some points fall
            // outside. For example, a box spanning 0..1 samples from -0.2 to 1.2.
            const float3 pad = box.Size() * 0.2f;
            std::uniform_real_distribution<float> x(box.minCorner.x - pad.x, box.maxCorner.x + pad.x);
            std::uniform_real_distribution<float> y(box.minCorner.y - pad.y, box.maxCorner.y + pad.y);
            std::uniform_real_distribution<float> z(box.minCorner.z - pad.z, box.maxCorner.z + pad.z);
            Tally tally;
            for (int i = 0; i < 20000; ++i) {
                // The coordinates are drawn in separate statements because the evaluation order of
                // constructor arguments is unspecified. Drawing inside float3(...) could give
                // different points on different compilers.
                const float px = x(rng);
                const float py = y(rng);
                const float pz = z(rng);
                // The tolerance shrinks with the scale, so the band of undecided points stays the
                // same relative thickness.
                Check(solid, float3(px, py, pz), tally, kTolerance * scale);
            }
            // At least 19000 of the 20000 samples must lie clear of the surface.
            ExpectAllRight(solid, scale, tally, 19000);
        }
    }
}

// Points a few tolerances off the vertices and the edges, in every direction.
TEST(PolyhedronContainsOracle, PointsNearEdgesAndVertices) {
    for (float scale : kScales) {
        // The generator is reseeded once per scale and then shared by all solids in turn.
        std::mt19937 rng(77);
        std::uniform_real_distribution<float> along(0.f, 1.f);
        // The smallest offset, 0.0015, is above the 0.001 tolerance, both scaled. A point pushed
        // along a face can still end up nearer than the tolerance, and Check drops those.
        std::uniform_real_distribution<float> offset(0.0015f * scale, 0.02f * scale);
        for (const Solid &solid : test_meshes::TestSolids(scale)) {
            Tally tally;
            for (const float3 &vertex : solid.p.v)
                for (int k = 0; k < 8; ++k)
                    Check(solid, vertex + RandomUnit(rng) * offset(rng), tally, kTolerance * scale);
            for (const math::LineSegment &edge : solid.p.Edges())
                for (int k = 0; k < 4; ++k)
                    Check(solid, edge.GetPoint(along(rng)) + RandomUnit(rng) * offset(rng), tally, kTolerance * scale);
            // At least one compared point per vertex is required, out of the 8 drawn per vertex
            // plus 4 per edge.
            ExpectAllRight(solid, scale, tally, static_cast<int>(solid.p.v.size()));
        }
    }
}

// The first ray of the cast heads for the first face's point; from these points it passes
// exactly through a vertex or an edge of the surface on its way.
TEST(PolyhedronContainsOracle, FirstRayThroughAnEdgeOrVertex) {
    for (float scale : kScales) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> along(0.05f, 0.95f);
        for (const Solid &solid : test_meshes::TestSolids(scale)) {
            const Polyhedron &p = solid.p;
            // The mean of face 0's first three vertices; 0.33333334f is the float nearest to one
            // third.
            const float3 target = (p.v[p.f[0].v[0]] + p.v[p.f[0].v[1]] + p.v[p.f[0].v[2]]) * 0.33333334f;
            // Targets for the rays: every vertex, plus each edge's midpoint and one random point
            // in its middle 90%.
            std::vector<float3> through = p.v;
            for (const math::LineSegment &edge : p.Edges()) {
                through.push_back(edge.CenterPoint());
                through.push_back(edge.GetPoint(along(rng)));
            }
            Tally tally;
            for (const float3 &e : through)
                for (float k : {1.25f, 2.f, 3.5f}) Check(solid, target + (e - target) * k, tally, kTolerance * scale);
            ExpectAllRight(solid, scale, tally, static_cast<int>(through.size()));
        }
    }
}

// Oriented boxes far from the origin, from a hundredth of their distance across to as large as
// it: float rounding of the coordinates there exceeds any fixed thickness of the face tests.
// Points clear of the surface by 1e-4 of the box's size are classified as CGAL does.
TEST(PolyhedronContainsOracle, OrientedBoxesFarFromTheOrigin) {
    struct Case {
        float distance;
        float size;
    };
    const Case cases[] = {{1e2f, 1.f},   {1e2f, 100.f}, {1e3f, 10.f}, {1e3f, 1e3f},
                          {1e4f, 100.f}, {1e4f, 1e4f},  {1e5f, 1e3f}, {1e5f, 1e5f}};
    std::mt19937 rng(32);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    for (const Case &c : cases) {
        Tally tally;
        for (int b = 0; b < 10; ++b) {
            // The rotation uses a random axis and an angle in (-3, 3) radians.
            const math::float3x3 r = math::float3x3::RotateAxisAngle(RandomUnit(rng), 3.f * u(rng));
            // Each half-extent is 0.55 ± 0.25 times the case size, so it lies between 0.3 and 0.8
            // of it.
            const float3 half = float3(0.55f + 0.25f * u(rng), 0.55f + 0.25f * u(rng), 0.55f + 0.25f * u(rng)) * c.size;
            // The centre sits at exactly c.distance from the origin in a random direction. The box
            // axes are the columns of the rotation.
            const math::OBB box(RandomUnit(rng) * c.distance, half, r.Col(0), r.Col(1), r.Col(2));
            const Solid solid("far box", true, box.ToPolyhedron());
            for (int i = 0; i < 100; ++i) {
                // Box-local coordinates in [-1.5, 1.5] half-extents. A point is inside only when
                // all three lie within ±1, so both verdicts occur.
                const float x = 1.5f * u(rng);
                const float y = 1.5f * u(rng);
                const float z = 1.5f * u(rng);
                const float3 q = box.pos + r.Col(0) * (x * half.x) + r.Col(1) * (y * half.y) + r.Col(2) * (z * half.z);
                // The clearance is relative to the box size, not to its distance from the origin.
                Check(solid, q, tally, 1e-4 * c.size);
            }
        }
        EXPECT_EQ(tally.wrong, 0) << c.distance << " away, " << c.size << " across: " << tally.firstWrong;
        // Of the 10 boxes times 100 points, at least 950 must clear the tolerance.
        EXPECT_GE(tally.compared, 950);
    }
}

struct PointCase {
    float3 point;
    bool inside;
};

TEST(PolyhedronContains, UnitBoxCases) {
    // The cases treat the box as spanning 0 to 1 on each axis. Points 0.002 past a face or corner
    // are outside, and points 0.002 inside are in.
    const Polyhedron box = test_meshes::UnitBox();
    const PointCase cases[] = {
        {float3(0.5f, 0.5f, 0.5f), true},
        {float3(2, 0.5f, 0.5f), false},
        {float3(0.61f, 1.42f, 1.21f), false},
        {float3(0.998f, 0.998f, 0.998f), true},
        {float3(1.002f, 1.002f, 1.002f), false},
        {float3(0.002f, 0.5f, 0.998f), true},
        {float3(-0.002f, 0.5f, 1.002f), false},
        {float3(0.5f, -0.5f, -0.5f), false},
        {float3(1.5f, 1.5f, 0.5f), false},
        {float3(0.01f, 0.01f, 0.01f), true},
        {float3(-1, -1, -1), false},
        {float3(0.5f, 0.5f, 3), false},
    };
    for (const PointCase &c : cases) {
        EXPECT_EQ(box.Contains(c.point), c.inside) << c.point.ToString();
        // ContainsConvex is held to the same verdicts. Its 1e-4 thickness is below the 0.002
        // margins of the cases.
        EXPECT_EQ(box.ContainsConvex(c.point, 1e-4f), c.inside) << c.point.ToString();
    }
}

// Up to three vertices the polyhedron is a point, a segment or a triangle.
TEST(PolyhedronContains, FewVertices) {
    Polyhedron p;
    // An empty polyhedron contains nothing.
    EXPECT_FALSE(p.Contains(float3(0, 0, 0)));
    p.v = {float3(1, 2, 3)};
    // With one vertex, the boundary lies between 0.0009 and 0.0011 from it.
    EXPECT_TRUE(p.Contains(float3(1.0009f, 2, 3)));
    EXPECT_FALSE(p.Contains(float3(1.0011f, 2, 3)));
    p.v.push_back(float3(3, 2, 3));
    EXPECT_TRUE(p.Contains(float3(2, 2.01f, 3)));  // 1e-4 squared distance is within 0.001
    EXPECT_FALSE(p.Contains(float3(2, 2.1f, 3)));
    p.v.push_back(float3(1, 4, 3));
    EXPECT_TRUE(p.Contains(float3(1.5f, 2.5f, 3.002f)));  // 4e-6 squared: within 1e-5
    EXPECT_FALSE(p.Contains(float3(1.5f, 2.5f, 3.01f)));
}

TEST(PolyhedronContains, ShapesStopAtTheFirstPointOutside) {
    const Polyhedron box = test_meshes::UnitBox();
    const float3 in(0.2f, 0.3f, 0.4f);
    const float3 out(1.3f, 0.3f, 0.4f);
    // A segment counts as contained when both end points are inside, and fails once one is
    // outside.
    EXPECT_TRUE(box.Contains(math::LineSegment(in, float3(0.9f, 0.9f, 0.9f))));
    EXPECT_FALSE(box.Contains(math::LineSegment(in, out)));
    EXPECT_TRUE(box.Contains(math::Triangle(in, float3(0.8f, 0.1f, 0.1f), float3(0.1f, 0.8f, 0.9f))));
    // A degenerate triangle with a repeated vertex is still rejected by its one outside corner.
    EXPECT_FALSE(box.Contains(math::Triangle(in, in, out)));
    // An empty polygon or polyhedron has no point to reject, so it counts as contained.
    EXPECT_TRUE(box.Contains(math::Polygon()));
    EXPECT_TRUE(box.Contains(math::AABB(float3(0.1f, 0.1f, 0.1f), float3(0.9f, 0.9f, 0.9f))));
    EXPECT_FALSE(box.Contains(math::AABB(float3(0.1f, 0.1f, 0.1f), float3(1.1f, 0.9f, 0.9f))));
    EXPECT_TRUE(box.Contains(math::OBB(math::AABB(float3(0.2f, 0.2f, 0.2f), float3(0.8f, 0.8f, 0.8f)))));
    EXPECT_TRUE(box.Contains(Polyhedron()));
    EXPECT_TRUE(box.Contains(math::AABB(float3(0.3f, 0.3f, 0.3f), float3(0.6f, 0.6f, 0.6f)).ToPolyhedron()));
    // Only the end points count: this segment cuts across the notch of the L.
    EXPECT_TRUE(test_meshes::LPrism().Contains(math::LineSegment(float3(0.5f, 1.8f, 0.3f), float3(1.8f, 0.5f, 0.3f))));
    // ContainsConvex's default thickness accepts an end point 5e-5 beyond the face but rejects one
    // 0.001 beyond.
    EXPECT_TRUE(box.ContainsConvex(math::LineSegment(in, float3(1.00005f, 0.5f, 0.5f))));
    EXPECT_FALSE(box.ContainsConvex(math::Triangle(in, in, float3(1.001f, 0.5f, 0.5f))));
}

TEST(PolyhedronFaceContainment, DistanceInsideOutsideAndOffThePlane) {
    const Polyhedron box = test_meshes::UnitBox();
    // Face 5 is +Z: {1, 5, 7, 3}, its first edge along +X.
    EXPECT_NEAR(box.FaceContainmentDistance2D(5, float3(0.25f, 0.5f, 1), 0.001f), 0.75f, 1e-6f);
    EXPECT_LT(box.FaceContainmentDistance2D(5, float3(1.25f, 0.5f, 1), 0.001f), 0.f);
    // A point 0.0005 off the plane lies within the 0.001 thickness. At 0.01 off, the result is
    // minus infinity.
    EXPECT_TRUE(box.FaceContains(5, float3(0.5f, 0.5f, 1.0005f), 0.001f));
    EXPECT_EQ(box.FaceContainmentDistance2D(5, float3(0.5f, 0.5f, 1.01f), 0.001f),
              -std::numeric_limits<float>::infinity());
    Polyhedron twoIndices = box;
    // A face cut to two indices has no plane, and gives minus infinity.
    twoIndices.f[5].v.resize(2);
    EXPECT_EQ(twoIndices.FaceContainmentDistance2D(5, float3(0.5f, 0.5f, 1), 0.001f),
              -std::numeric_limits<float>::infinity());
    // Face index 6 also gives minus infinity rather than failing.
    EXPECT_EQ(box.FaceContainmentDistance2D(6, float3(0.5f, 0.5f, 1), 0.001f), -std::numeric_limits<float>::infinity());
}

TEST(PolyhedronContainedIn, OtherShapesHoldEveryVertex) {
    const Polyhedron small = math::AABB(float3(1, 1, 1), float3(2, 2, 2)).ToPolyhedron();
    const math::AABB around(float3(1, 1, 1), float3(2, 2, 2));
    EXPECT_TRUE(around.Contains(small));
    // Lowering the top to 1.99 leaves out the vertices at z = 2.
    EXPECT_FALSE(math::AABB(float3(1, 1, 1), float3(2, 2, 1.99f)).Contains(small));
    EXPECT_TRUE(math::AABB(float3(5, 5, 5), float3(6, 6, 6)).Contains(Polyhedron()));
    EXPECT_TRUE(math::OBB(math::AABB(float3(0.9f, 0.9f, 0.9f), float3(2.1f, 2.1f, 2.1f))).Contains(small));
    EXPECT_FALSE(math::OBB(math::AABB(float3(1.1f, 0.9f, 0.9f), float3(2.1f, 2.1f, 2.1f))).Contains(small));
    // Half the diagonal of a unit cube is about 0.866025, so a radius of 0.8661 reaches every
    // corner and 0.866 just misses them.
    EXPECT_TRUE(math::Sphere(float3(1.5f, 1.5f, 1.5f), 0.8661f).Contains(small));
    EXPECT_FALSE(math::Sphere(float3(1.5f, 1.5f, 1.5f), 0.866f).Contains(small));
    EXPECT_TRUE(math::Sphere(float3(0, 0, 0), 0.f).Contains(Polyhedron()));
    math::AABB grown(float3(0, 0, 0), float3(1.5f, 1.5f, 1.5f));
    // Enclosing the box pushes the max corner out to (2, 2, 2). The min corner is already below
    // the box's vertices and stays put.
    grown.Enclose(small);
    EXPECT_TRUE(grown.minCorner.BitEquals(float3(0, 0, 0)) && grown.maxCorner.BitEquals(float3(2, 2, 2)));
    // Enclosing an empty polyhedron leaves the box unchanged.
    grown.Enclose(Polyhedron());
    EXPECT_TRUE(grown.maxCorner.BitEquals(float3(2, 2, 2)));
    math::Sphere ball(float3(1.5f, 1.5f, 1.5f), 0.1f);
    ball.Enclose(small);
    EXPECT_TRUE(ball.Contains(small));
    const math::Sphere before = ball;
    ball.Enclose(Polyhedron());
    // A sphere enclosing no vertices stays bit-identical.
    EXPECT_TRUE(ball.BitEquals(before));
    Polyhedron nanVertex = small;
    // A NaN vertex makes every comparison false, so even a sphere of radius 100 rejects the
    // polyhedron.
    nanVertex.v[3] = float3::nan;
    EXPECT_FALSE(math::Sphere(float3(1.5f, 1.5f, 1.5f), 100.f).Contains(nanVertex));
}

}  // namespace
