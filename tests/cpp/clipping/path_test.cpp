// Path helpers, exact arithmetic and the input side of the clip engine.
#include "clipping/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "clip_test_support.h"
#include "clipping/ClipError.h"
#include "clipping/Engine.h"
#include "clipping/internal/IntMath.h"

namespace {

using namespace clip;

// Pins the behaviour of the path helpers and the integer arithmetic beneath the clip engine. This
// covers signed area and orientation, point-in-polygon codes, exact 128-bit products, rounding
// with saturation, checked sums, and slope tests beyond the 64-bit product range. It also checks
// the two coordinate range thresholds and the segment helpers. The engine tests cover input
// handling: rejecting degenerate or open rings, cleaning vertices, refusing out-of-range
// coordinates without keeping the failed path, and reporting bounds. Range failures surface as a
// thrown const char* text, while refused open paths throw ClipError.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(PathArea, SignFollowsOrientation) {
    struct Case {
        Path path;
        double area;
        bool orientation;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, true},  // counter-clockwise with Y up
        {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, -100, false},
        {{{0, 0}, {4, 0}, {0, 3}}, 6, true},
        {{{0, 0}, {5, 5}}, 0, true},  // fewer than three vertices count as positive
        {{}, 0, true},
        {{{0, 0}, {10, 0}, {20, 0}}, 0, true},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(Area(c.path), c.area);
        EXPECT_EQ(Orientation(c.path), c.orientation);
    }
}

TEST(PathArea, HugeCoordinatesDoNotOverflow) {
    const std::int64_t big = kHighRange;
    const Path square{{-big, -big}, {big, -big}, {big, big}, {-big, big}};
    // The doubled cross products of this square exceed int64. The expected area is 4·big², so Area
    // must not overflow even at the largest accepted coordinate.
    EXPECT_DOUBLE_EQ(Area(square), 4.0 * double(big) * double(big));
}

TEST(PathPointInPolygon, InsideOutsideAndBoundary) {
    const Path square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Path triangle{{0, 0}, {10, 0}, {0, 10}};
    struct Case {
        const Path *path;
        IntPoint point;
        int expected;
    };
    // PointInPolygon returns 1 inside, 0 outside and −1 on the boundary, including at vertices.
    // The triangle's hypotenuse is x + y = 10, so (5,5) and (1,9) lie on it, while (6,6) is
    // outside.
    const Case cases[] = {
        {&square, {5, 5}, 1},   {&square, {15, 5}, 0},   {&square, {-1, 5}, 0},   {&square, {5, -1}, 0},
        {&square, {0, 0}, -1},  {&square, {10, 10}, -1}, {&square, {5, 0}, -1},   {&square, {10, 5}, -1},
        {&square, {5, 10}, -1}, {&square, {0, 5}, -1},   {&triangle, {5, 5}, -1}, {&triangle, {4, 4}, 1},
        {&triangle, {6, 6}, 0}, {&triangle, {1, 9}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointInPolygon(c.point, *c.path), c.expected) << c.point.X << "," << c.point.Y;
    // A two-point path encloses nothing, so even its own vertex reports outside rather than
    // boundary.
    EXPECT_EQ(PointInPolygon({0, 0}, Path{{0, 0}, {5, 5}}), 0);
}

TEST(IntMath, ExactProductsAndRounding) {
    EXPECT_TRUE(Int128Mul(kMax, kMax) == Int128(kMax) * Int128(kMax));
    // kMin squared is 2^126, which still fits in a signed 128-bit value.
    EXPECT_TRUE(Int128Mul(kMin, kMin) == (Int128(1) << 126));
    EXPECT_TRUE(Int128Mul(kMin, 1) == Int128(kMin));
    EXPECT_TRUE(Int128Mul(-3, 7) == Int128(-21));

    struct Case {
        double value;
        std::int64_t expected;
    };
    // Round takes halves away from zero (2.5→3, −2.5→−3). It saturates beyond int64, since 9.3e18
    // exceeds the maximum of about 9.22e18, and it maps NaN to 0.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-0.4, 0},
        {0.5, 1},
        {1e300, kMax},
        {-1e300, kMin},
        {std::nan(""), 0},
        {9.3e18, kMax},
        {-9.3e18, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
    };
    for (const Case &c : cases) EXPECT_EQ(Round(c.value), c.expected) << c.value;
}

TEST(IntMath, CheckedSumsThrowTheRangeText) {
    EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(CheckedSub(kMin + 1, 1), kMin);
    try {
        CheckedAdd(kMax, 1);
        FAIL();
    } catch (const char *text) { EXPECT_STREQ(text, "Coordinate outside allowed range"); }
    EXPECT_THROW(CheckedSub(kMin, 1), const char *);
}

TEST(PathSlopes, ExactBeyondTheLowRange) {
    // With u = 2^40 the cross products reach about 2^81, beyond int64, so the full-range flag must
    // compare exactly. Moving c by one unit in Y must break collinearity.
    const std::int64_t u = std::int64_t(1) << 40;
    const IntPoint a{0, 0}, b{3 * u, u}, c{6 * u, 2 * u}, cOff{6 * u, 2 * u + 1};
    EXPECT_TRUE(SlopesEqual(a, b, c, true));
    EXPECT_FALSE(SlopesEqual(a, b, cOff, true));
    // The four-point form compares the slope of a→b with the slope of b→c.
    EXPECT_TRUE(SlopesEqual(a, b, b, c, true));
    EXPECT_FALSE(SlopesEqual(a, b, b, cOff, true));
    EXPECT_TRUE(SlopesEqual({0, 0}, {2, 1}, {4, 2}, false));
}

TEST(PathRangeTest, SwitchesToFullRangeAndRefusesBeyondTheHighRange) {
    struct Case {
        IntPoint point;
        bool fullRange;
        bool throws;
    };
    const Case cases[] = {
        {{1073741823, -1073741823}, false, false},
        {{1073741824, 0}, true, false},
        {{0, -1073741824}, true, false},
        {{4611686018427387903, -4611686018427387903}, true, false},
        {{4611686018427387904, 0}, true, true},
        {{0, kMin}, true, true},
        {{kMin, 0}, true, true},
        {{0, 0, kMin}, false, false},  // Z is never tested
    };
    for (const Case &c : cases) {
        bool fullRange = false;
        if (c.throws) {
            try {
                RangeTest(c.point, fullRange);
                ADD_FAILURE() << c.point.X;
            } catch (const char *text) { EXPECT_STREQ(text, "Coordinate outside allowed range"); }
        } else {
            RangeTest(c.point, fullRange);
        }
        EXPECT_EQ(fullRange, c.fullRange) << c.point.X << "," << c.point.Y;
    }
}

TEST(PathBetween, StrictlyBetweenOnEitherAxis) {
    struct Case {
        IntPoint p1, p2, p3;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0}, {5, 0}, {10, 0}, true}, {{0, 0}, {15, 0}, {10, 0}, false}, {{0, 0}, {0, 5}, {0, 10}, true},
        {{0, 10}, {0, 5}, {0, 0}, true}, {{0, 0}, {0, 0}, {10, 0}, false},  {{0, 0}, {5, 0}, {0, 0}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(Pt2IsBetweenPt1AndPt3(c.p1, c.p2, c.p3), c.expected);
}

TEST(PathOverlapSegment, SharedPartOfCollinearSegments) {
    IntPoint out1, out2;
    // The overlap starts at the third point, and out1 keeps that point's Z value of 7. Segments
    // that meet only at an end point, such as (0,10) below, are not an overlap.
    EXPECT_TRUE(GetOverlapSegment({0, 0}, {10, 0}, {5, 0, 7}, {20, 0}, out1, out2));
    EXPECT_EQ(out1, IntPoint(5, 0));
    EXPECT_EQ(out1.Z, 7);
    EXPECT_EQ(out2, IntPoint(10, 0));
    EXPECT_FALSE(GetOverlapSegment({0, 0}, {0, 10}, {0, 10}, {0, 20}, out1, out2));
}

// What an engine holding just these subject paths returns as a union.
Paths UnionOf(const Paths &subject, int options = 0) {
    Engine engine(options);
    engine.AddPaths(subject, Subject, true);
    Paths result;
    // NonZero union of the subject alone merges and cleans the input rings without any clip.
    EXPECT_TRUE(engine.Execute(Union, result, NonZero, NonZero));
    return result;
}

TEST(EngineInput, RejectsDegenerateRings) {
    struct Case {
        const char *name;
        Path path;
    };
    const Case cases[] = {
        {"empty", {}},
        {"two points", {{0, 0}, {10, 10}}},
        {"three collinear points", {{0, 0}, {5, 0}, {10, 0}}},
        {"repeated points", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {"flat with duplicates", {{0, 0}, {10, 0}, {10, 0}, {0, 0}}},
        {"spike only", {{0, 0}, {10, 10}, {20, 20}, {10, 10}}},
    };
    for (const Case &c : cases) {
        Engine engine;
        EXPECT_FALSE(engine.AddPath(c.path, Subject, true)) << c.name;
        // The output starts non-empty, so an empty result shows that Execute cleared it.
        Paths result{{{1, 1}}};
        EXPECT_TRUE(engine.Execute(Union, result, NonZero, NonZero)) << c.name;
        EXPECT_TRUE(result.empty()) << c.name;
    }
    Engine engine;
    EXPECT_FALSE(engine.AddPaths({}, Subject, true));
    EXPECT_FALSE(engine.AddPaths({{{0, 0}, {5, 0}, {10, 0}}}, Subject, true));
    // AddPaths returns true when at least one ring in the set is accepted, even if another is
    // rejected.
    EXPECT_TRUE(engine.AddPaths({{{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {5, 0}, {5, 5}}}, Subject, true));
}

TEST(EngineInput, CleansRepeatsCollinearVerticesAndSpikes) {
    struct Case {
        const char *name;
        Path path;
        int options;
        std::size_t vertices;
    };
    const std::int64_t u = std::int64_t(1) << 40;
    // Spikes are removed even with PreserveCollinear. Beyond the low range, the exact midpoint
    // (3u, u) is dropped, leaving 3 vertices, while a point one unit off the line is kept.
    const Case cases[] = {
        {"first point repeated at the end", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0, 4},
        {"midpoint on a side", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 4},
        {"midpoint kept with PreserveCollinear", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, PreserveCollinear, 5},
        {"spike", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 4},
        {"spike with PreserveCollinear", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}, {0, 10}}, PreserveCollinear, 4},
        {"midpoint beyond the low range", {{0, 0}, {3 * u, u}, {6 * u, 2 * u}, {0, 5 * u}}, 0, 3},
        {"near-collinear beyond the low range", {{0, 0}, {3 * u, u + 1}, {6 * u, 2 * u}, {0, 5 * u}}, 0, 4},
    };
    for (const Case &c : cases) {
        const Paths result = UnionOf({c.path}, c.options);
        ASSERT_EQ(result.size(), 1u) << c.name;
        EXPECT_EQ(result[0].size(), c.vertices) << c.name;
    }
    // A closing point that repeats the first gives the same ring as the plain square.
    EXPECT_EQ(cliptest::Canonical(UnionOf({cases[0].path})),
              cliptest::Canonical(UnionOf({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}})));
}

TEST(EngineInput, OpenPathsAreRefusedWithTheExactMessage) {
    Engine engine;
    try {
        engine.AddPath({{0, 0}, {10, 0}, {10, 10}}, Subject, false);
        FAIL();
    } catch (const ClipError &error) { EXPECT_STREQ(error.what(), "AddPath: Open paths have been disabled."); }
    EXPECT_THROW(engine.AddPaths({{{0, 0}, {10, 0}, {10, 10}}}, Clip, false), ClipError);
    Paths result;
    // The refused open paths leave the engine empty.
    EXPECT_TRUE(engine.Execute(Union, result, NonZero, NonZero));
    EXPECT_TRUE(result.empty());
}

TEST(EngineInput, CoordinatesBeyondTheHighRangeThrowAndLeaveNothing) {
    Engine engine;
    ASSERT_TRUE(engine.AddPath({{0, 0}, {10, 0}, {10, 10}}, Subject, true));
    for (const Path &bad : {Path{{0, 0}, {4611686018427387904, 0}, {0, 10}}, Path{{0, 0}, {10, 0}, {0, kMin}}}) {
        try {
            engine.AddPath(bad, Subject, true);
            FAIL();
        } catch (const char *text) { EXPECT_STREQ(text, "Coordinate outside allowed range"); }
    }
    Paths result;
    ASSERT_TRUE(engine.Execute(Union, result, NonZero, NonZero));
    ASSERT_EQ(result.size(), 1u);
    // Only the earlier triangle remains, and its area is 10·10/2 = 50. A path that throws mid-way
    // adds none of its points.
    EXPECT_DOUBLE_EQ(Area(result[0]), 50);
    // The largest allowed coordinate is accepted, and Z is never range tested.
    EXPECT_TRUE(engine.AddPath({{0, 0, kMin}, {kHighRange, 0, kMax}, {0, kHighRange}}, Clip, true));
}

TEST(EngineInput, BoundsCoverEveryAcceptedPath) {
    Engine engine;
    const IntBounds none = engine.GetBounds();
    // ORing the four fields yields 0 only if every bound of the empty engine is zero.
    EXPECT_EQ(none.minX | none.minY | none.maxX | none.maxY, 0);
    engine.AddPath({{-5, 3}, {7, 3}, {7, 20}}, Subject, true);
    engine.AddPath({{100, -40}, {120, -40}, {110, -10}}, Clip, true);
    // The bounds span subject and clip paths together.
    const IntBounds b = engine.GetBounds();
    EXPECT_EQ(b.minX, -5);
    EXPECT_EQ(b.minY, -40);
    EXPECT_EQ(b.maxX, 120);
    EXPECT_EQ(b.maxY, 20);
}

}  // namespace
