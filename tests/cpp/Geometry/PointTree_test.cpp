/*
 * Checks that PointTree::AnyAbove reports the same thing as a linear scan: whether any point's
 * signed distance to a plane is strictly greater than a threshold. A table of edge cases (no
 * points, a threshold at or just below the top distance, NaN and infinite points, a NaN threshold)
 * pins both the tree and the scan. A randomized test then builds trees over thousands of point
 * sets at scales from 2^-20 to 2^20 and compares the tree with the scan at thresholds chosen to
 * sit on or next to the points' own distances.
 */
#include "Geometry/PointTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using math::float3;
using math::HullPlane;
using math::PointTree;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The reference answer. The comparison is strict, so a point exactly at the threshold does not
// count. Any comparison with NaN is false, which is why a NaN point or a NaN threshold gives
// false.
bool AnyAboveByScan(const std::vector<float3> &points, const HullPlane &plane, double threshold) {
    for (const float3 &p : points)
        if (plane.SignedDistance(p) > threshold) return true;
    return false;
}

HullPlane UnitPlane(double x, double y, double z, double d) {
    const double length = std::sqrt(x * x + y * y + z * z);
    return HullPlane{x / length, y / length, z / length, d};
}

}  // namespace

TEST(PointTreeTest, EdgeCases) {
    const HullPlane up{0, 0, 1, 0};
    // Along the plane up, these points lie at -1, -1, 0.5 and 0.25. The top distance is 0.5, so a
    // threshold of 0.5 gives false and the next double below it gives true.
    const std::vector<float3> grid = {{0, 0, -1}, {1, 0, -1}, {0, 1, 0.5f}, {1, 1, 0.25f}};
    const struct Case {
        const char *name;
        std::vector<float3> points;
        double threshold;
        bool above;
    } cases[] = {
        {"no points", {}, -1e300, false},
        {"at the threshold", grid, 0.5, false},
        {"just above it", grid, std::nextafter(0.5, 0.0), true},
        {"a NaN point", {{0, 0, kNaN}, {0, 0, -1}}, -0.5, false},
        {"an infinite point", {{0, 0, kInf}, {0, 0, -1}}, 1e300, true},
        {"a point at minus infinity", {{0, 0, -kInf}, {0, 0, -1}}, -0.5, false},
        {"a NaN threshold", grid, std::nan(""), false},
    };
    // Each case checks both the tree and the scan, so the table pins the reference as well.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointTree(c.points).AnyAbove(up, c.threshold), c.above);
        EXPECT_EQ(AnyAboveByScan(c.points, up, c.threshold), c.above);
    }
}

// Whatever the boxes pass over, the answer is the scan's: thresholds at a point's own distance
// and one step below it, points on the plane and at every scale.
TEST(PointTreeTest, AnswersAsTheScanOverEveryPoint) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    int differences = 0;
    int above = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // A power of two, so scaling the points and offsets multiplies exactly and keeps ties
        // between distances intact.
        const float scale = std::ldexp(1.f, exponent(rng));
        std::vector<float3> points;
        const int n = 1 + static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i) {
            const float x = u(rng);
            const float y = u(rng);
            // One coordinate in four is exactly zero. This puts many points on the plane z = 0
            // that every fourth query uses.
            const float z = rng() % 4 ? u(rng) : 0.f;
            points.push_back(float3(x, y, z) * scale);
        }
        const PointTree tree(points);
        for (int k = 0; k < 20; ++k) {
            const double a = u(rng), b = u(rng), c = u(rng);
            // Three planes in four are tilted, with an offset at the points' scale. Every fourth
            // is z = 0, through the zeroed points.
            const HullPlane plane = k % 4 ? UnitPlane(a, b, c + 2.0, u(rng) * scale) : HullPlane{0, 0, 1, 0};
            double top = -1e300;
            for (const float3 &p : points) top = std::max(top, plane.SignedDistance(p));
            // The thresholds are the top distance (expected false), one step below it (expected
            // true), one point's own distance, and a random value at scale.
            const double thresholds[] = {top, std::nextafter(top, -1e300), plane.SignedDistance(points[rng() % n]),
                                         u(rng) * scale};
            for (double threshold : thresholds) {
                const bool scan = AnyAboveByScan(points, plane, threshold);
                above += scan;
                differences += tree.AnyAbove(plane, threshold) != scan;
            }
        }
    }
    EXPECT_EQ(differences, 0);
    // Checks that some queries are true, so agreement is not reached by everything being false.
    EXPECT_GT(above, 0);
}
