// Convex hulls against qhull: volume, area and the set of extreme points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/OBB.h"
#include "Geometry/Polyhedron.h"
#include "Math/float3x3.h"
#include "hull_oracle.h"
#include "log_capture.h"

using math::float3;
using math::Polyhedron;
using namespace hull_oracle;

namespace {

// The input index of every hull vertex: the hull copies input points unchanged.
std::set<int> InputIndices(const Polyhedron &hull, const std::vector<float3> &points) {
    std::set<int> indices;
    for (const float3 &v : hull.v)
        for (size_t i = 0; i < points.size(); ++i)
            if (v.BitEquals(points[i])) {
                indices.insert(static_cast<int>(i));
                break;
            }
    return indices;
}

double OutsideDistance(const QhullResult &q, const float3 &p) {
    double worst = -1e300;
    for (const std::vector<double> &plane : q.planes)
        worst = std::max(worst, plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]);
    return worst;
}

// generalPosition: no four input points coplanar, so the vertex sets agree exactly; otherwise
// the hull may also keep points that lie on qhull's faces and edges.
void ExpectHullMatchesQhull(const std::vector<float3> &points, bool generalPosition, double tolerance) {
    Polyhedron hull;
    const std::string log =
        StderrOf([&] { hull = Polyhedron::ConvexHull(points.data(), static_cast<int>(points.size())); });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(hull.FaceIndicesValid());
    EXPECT_TRUE(hull.IsClosed());
    EXPECT_TRUE(hull.IsConvex());
    EXPECT_TRUE(hull.EulerFormulaHolds());
    const QhullResult q = RunQhull(points);
    EXPECT_TRUE(q.solid);
    EXPECT_NEAR(hull.Volume(), q.volume, tolerance * q.volume);
    EXPECT_NEAR(hull.SurfaceArea(), q.area, tolerance * q.area);
    const std::set<int> ours = InputIndices(hull, points);
    EXPECT_EQ(ours.size(), hull.v.size());
    if (generalPosition) {
        EXPECT_EQ(ours, q.vertices);
        return;
    }
    for (int index : q.vertices) EXPECT_TRUE(ours.count(index)) << "extreme point " << index << " missing";
    double extent = 0;
    for (const float3 &p : points) extent = std::max(extent, static_cast<double>(p.Abs().MaxElement()));
    for (int index : ours) EXPECT_GT(OutsideDistance(q, points[index]), -1e-5 * extent) << "interior point " << index;
}

}  // namespace

TEST(ConvexHullOracleTest, BoxCornersInCornerOrder) {
    const math::float3x3 r = math::float3x3::RotateAxisAngle(float3(0.48f, 0.6f, 0.64f), 0.9f);
    const math::OBB turned(float3(1, -2, 3), float3(1, 2, 0.5f), r.Col(0), r.Col(1), r.Col(2));
    const math::AABB boxes[] = {math::AABB(float3(0, 0, 0), float3(2, 3, 4)),
                                math::AABB(float3(-1e3f, 5, -7), float3(1e3f, 6, 9)),
                                math::AABB(float3(0.01f, 0.02f, 0.03f), float3(0.02f, 0.03f, 0.05f))};
    for (const math::AABB &box : boxes) {
        std::vector<float3> corners(8);
        box.GetCornerPoints(corners.data());
        ExpectHullMatchesQhull(corners, false, 1e-5);
    }
    std::vector<float3> corners(8);
    turned.GetCornerPoints(corners.data());
    ExpectHullMatchesQhull(corners, false, 1e-5);
}

TEST(ConvexHullOracleTest, Grids) {
    ExpectHullMatchesQhull(Grid(3, float3(0, 0, 0), 1.f), false, 1e-5);
    ExpectHullMatchesQhull(Grid(3, float3(-5, 2, 7), 0.25f), false, 1e-5);
    ExpectHullMatchesQhull(Grid(5, float3(1, 1, 1), 2.f), false, 1e-5);
}

TEST(ConvexHullOracleTest, PointsOnASphere) {
    std::mt19937 rng(11);
    for (int n : {20, 100, 400}) {
        SCOPED_TRACE(n);
        ExpectHullMatchesQhull(OnSphere(rng, n, 3.f), true, 1e-5);
    }
}

TEST(ConvexHullOracleTest, PointsInACube) {
    std::mt19937 rng(12);
    for (int n : {10, 200, 3000}) {
        SCOPED_TRACE(n);
        ExpectHullMatchesQhull(InCube(rng, n, 2.f), true, 1e-5);
    }
}

// A square grid of coplanar points under an apex, and collinear points along the edges of a
// tetrahedron: the flat and straight runs must not turn into folds or holes.
TEST(ConvexHullOracleTest, CoplanarAndCollinearRuns) {
    std::vector<float3> pyramid;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) pyramid.push_back(float3(i * 0.4f, j * 0.4f, 0.f));
    pyramid.push_back(float3(1, 1, 3));
    ExpectHullMatchesQhull(pyramid, false, 1e-5);

    const float3 corners[4] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    std::vector<float3> edges;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int k = 0; k <= 4; ++k) edges.push_back(corners[a] + (corners[b] - corners[a]) * (k * 0.25f));
    ExpectHullMatchesQhull(edges, false, 1e-5);
}

// Tetrahedra and sets of 5 to 12 points with small integer coordinates, where ties, collinear
// triples and coplanar quadruples are common: the hull is closed and convex, has qhull's volume,
// and its vertices are exactly qhull's extreme points; a set qhull finds flat gives one face.
TEST(ConvexHullOracleTest, TetrahedraAndSmallIntegerSets) {
    std::mt19937 rng(32);
    std::uniform_int_distribution<int> coordinate(-3, 3);
    std::uniform_int_distribution<int> count(5, 12);
    int failures = 0;
    for (int trial = 0; trial < 40000 && failures < 10; ++trial) {
        const int n = trial % 2 ? count(rng) : 4;
        std::vector<float3> points;
        for (int i = 0; i < n; ++i) {
            const int x = coordinate(rng);
            const int y = coordinate(rng);
            const int z = coordinate(rng);
            points.push_back(float3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
        }
        const Polyhedron hull = Polyhedron::ConvexHull(points.data(), n);
        const QhullResult q = RunQhull(points);
        std::vector<float3> extreme;
        for (int index : q.vertices) extreme.push_back(points[index]);
        const bool sound = q.solid
                               ? hull.IsClosed() && hull.EulerFormulaHolds() && hull.IsConvex() &&
                                     std::fabs(VolumeOf(hull) - q.volume) <= 1e-9 * q.volume &&
                                     CoordinatesOf(hull.v) == CoordinatesOf(extreme) && hull.v.size() == extreme.size()
                               : hull.f.size() == 1;
        if (sound) continue;
        ++failures;
        std::string text;
        for (const float3 &p : points) text += " " + p.ToString();
        ADD_FAILURE() << "points" << text << ": " << hull.v.size() << " vertices, " << hull.f.size()
                      << " faces, volume " << VolumeOf(hull) << " (qhull " << q.volume << ", " << q.vertices.size()
                      << " vertices)";
    }
}

// Sets full of ties and near-ties: grids turned in float, whose faces are flat only up to
// rounding, repeated points, points on the faces of a turned box, the rings of a cylinder; a
// sphere of radius 1e4, whose hull the self-checks must pass, and a dense sphere. Sets whose
// points are exact (a shuffled grid) keep exactly qhull's extreme points as vertices.
TEST(ConvexHullOracleTest, DegenerateAndDenseSets) {
    std::mt19937 rng(37);
    auto repeated = [](std::vector<float3> points, size_t count) {
        for (size_t i = 0; i < count; ++i) points.push_back(points[i]);
        return points;
    };
    std::vector<float3> shuffled = Grid(5, float3(-2, 1, 0.5f), 0.5f);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    const std::vector<float3> sphere500 = OnSphere(rng, 500, 1.f);
    const struct Case {
        const char *name;
        std::vector<float3> points;
        bool exact;
    } cases[] = {
        {"turned 3x3x3 grid", TurnedGrid(3), false},
        {"turned 5x5x5 grid", TurnedGrid(5), false},
        {"turned 10x10x10 grid", TurnedGrid(10), false},
        {"shuffled 5x5x5 grid", shuffled, true},
        {"200 sphere points, 10 of them twice", repeated(OnSphere(rng, 200, 1.f), 10), false},
        {"500 sphere points, each twice", repeated(sphere500, sphere500.size()), false},
        {"400 points on a turned box's faces", OnTurnedBoxFaces(rng, 400), false},
        {"2000 points on a turned box's faces", OnTurnedBoxFaces(rng, 2000), false},
        {"cylinder of 256 x 8 points", Cylinder(256, 8), false},
        {"500 points on a sphere of radius 1e4", OnSphere(rng, 500, 1e4f), false},
        {"20000 points on a sphere", OnSphere(rng, 20000, 1.f), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Polyhedron hull;
        const std::string log =
            StderrOf([&] { hull = Polyhedron::ConvexHull(c.points.data(), static_cast<int>(c.points.size())); });
        EXPECT_EQ(log, "");
        ExpectSoundHull(c.points, hull);
        if (!c.exact) continue;
        std::vector<float3> extreme;
        for (int index : RunQhull(c.points).vertices) extreme.push_back(c.points[index]);
        EXPECT_EQ(CoordinatesOf(hull.v), CoordinatesOf(extreme));
    }
}
