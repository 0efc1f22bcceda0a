// Preview boxes: the exact image of the definition box under the instance's transformation,
// whatever its scale, mirror or turn; under an equal scale the boxes the library's oriented
// box gives, to within float rounding.
#include "engine/steps/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Geometry/OBB.h"
#include "Math/Quat.h"

namespace {

// Rows of a 3x4 affine map; the bottom row is (0, 0, 0, 1).
math::float4x4 affine(const float (&rows)[3][4]) {
    math::float4x4 m = math::float4x4::identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.At(r, c) = rows[r][c];
    return m;
}

// Corner i of [lo, hi] through the map, in double: the independent answer.
math::float3 expected_corner(const float (&rows)[3][4], const math::float3 &lo, const math::float3 &hi, int i) {
    const double p[3] = {(i & 4) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 1) ? hi.z : lo.z};
    double out[3];
    for (int r = 0; r < 3; ++r) out[r] = rows[r][0] * p[0] + rows[r][1] * p[1] + rows[r][2] * p[2] + rows[r][3];
    return math::float3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
}

::testing::AssertionResult same(const math::float3 &want, const math::float3 &got) {
    if (want.x == got.x && want.y == got.y && want.z == got.z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " instead of " << want;
}

constexpr int kEdgeCorners[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                     {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};

TEST(PlacedBoxEdges, AreTheImageOfTheBoxCornerByCorner) {
    struct Case {
        const char *what;
        float rows[3][4];
        math::float3 lo, hi;
        math::float3 range_min, range_max;  // the placed box's extent
    };
    const Case cases[] = {
        {"per-axis scale (1, 2, 3) at (5, 5, 0)",
         {{1, 0, 0, 5}, {0, 2, 0, 5}, {0, 0, 3, 0}},
         {-1, -1, 0},
         {1, 1, 6},
         {4, 3, 0},
         {6, 7, 18}},
        {"x scale 3 keeps the box above the ground",
         {{3, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         {-1, -1, 0},
         {1, 1, 6},
         {-3, -1, 0},
         {3, 1, 6}},
        {"mirror in x", {{-1, 0, 0, 2}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {0, 0, 0}, {1, 2, 3}, {1, 0, 0}, {2, 2, 3}},
        {"vertical mirror", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}, {0, 0, 0}, {1, 2, 3}, {0, 0, -3}, {1, 2, 0}},
        {"quarter turn about z, scaled (2, 1, 1)",
         {{0, -1, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}},
         {0, 0, 0},
         {1, 2, 3},
         {-2, 0, 0},
         {0, 2, 3}},
        {"box stored with min above max",
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
         {1, 2, 3},
         {0, 0, 0},
         {0, 0, 0},
         {1, 2, 3}},
    };
    for (const Case &c : cases) {
        const engine::BoxEdges edges = engine::placed_box_edges(math::AABB(c.lo, c.hi), affine(c.rows));
        math::float3 lo = edges[0].a, hi = edges[0].a;
        for (int e = 0; e < 12; ++e) {
            for (int end = 0; end < 2; ++end) {
                const math::float3 got = end == 0 ? edges[e].a : edges[e].b;
                const math::float3 want = expected_corner(c.rows, c.lo, c.hi, kEdgeCorners[e][end]);
                EXPECT_TRUE(same(want, got)) << c.what << ": edge " << e << " end " << end;
                lo = lo.Min(got);
                hi = hi.Max(got);
            }
        }
        EXPECT_TRUE(same(c.range_min, lo)) << c.what;
        EXPECT_TRUE(same(c.range_max, hi)) << c.what;
    }
}

// Under an equal scale the library's oriented box (its scale from the first column) is the
// same box: the placed corners stay within a few float steps of its corners, counted at the
// magnitude of the corner's largest coordinate.
TEST(PlacedBoxEdges, MatchTheOrientedBoxUnderAnEqualScale) {
    std::mt19937 rng(33);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.01f, 10.0f), far(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> scale(0.05f, 20.0f), angle(-3.14159f, 3.14159f);
    double worst = 0.0;
    for (int k = 0; k < 200000; ++k) {
        math::float3 axis(unit(rng), unit(rng), unit(rng));
        axis.Normalize();
        const math::float3 lo(unit(rng) * 5, unit(rng) * 5, unit(rng) * 5);
        const math::float3 hi = lo + math::float3(size(rng), size(rng), size(rng));
        const float s = scale(rng);
        const bool mirrored = k % 2 == 1;
        math::float4x4 m = math::float4x4::RotateAxisAngle(axis, angle(rng));
        m = m * math::float4x4::Scale(math::float3(mirrored ? -s : s, s, s), math::float3::zero);
        m.SetTranslatePart(math::float3(far(rng), far(rng), far(rng)));
        const math::AABB box(lo, hi);
        const math::OBB library = box.Transform(m);
        const engine::BoxEdges edges = engine::placed_box_edges(box, m);
        const auto steps = [](const math::float3 &want, const math::float3 &got) {
            const double magnitude = std::max(want.Abs().MaxElement(), got.Abs().MaxElement());
            return (want - got).Abs().MaxElement() / (magnitude * 0x1p-23);
        };
        for (int e = 0; e < 12; ++e) {
            const math::LineSegment want = library.Edge(e);
            worst = std::max({worst, steps(want.a, edges[e].a), steps(want.b, edges[e].b)});
        }
    }
    RecordProperty("worst_float_steps", std::to_string(worst));
    EXPECT_LT(worst, 64.0);
}

}  // namespace
