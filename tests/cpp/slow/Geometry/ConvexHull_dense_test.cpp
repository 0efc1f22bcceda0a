// The convex hull of a hundred thousand points on a sphere against qhull: each merge scans
// every face, so this takes most of a minute and runs under the label "slow".
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Geometry/Polyhedron.h"
#include "Geometry/hull_oracle.h"
#include "log_capture.h"

using math::Polyhedron;
using namespace hull_oracle;

TEST(ConvexHullDenseTest, AHundredThousandPointsOnASphere) {
    std::mt19937 rng(100000);
    const std::vector<float3> points = OnSphere(rng, 100000, 1.f);
    Polyhedron hull;
    const std::string log =
        StderrOf([&] { hull = Polyhedron::ConvexHull(points.data(), static_cast<int>(points.size())); });
    EXPECT_EQ(log, "");
    ExpectSoundHull(points, hull);
}
