// The sweep and its results on small exact cases: operations, orientation, the Z rule and
// repeated executions.
#include "clipping/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "clip_test_support.h"
#include "clipping/ClipError.h"
#include "clipping/Path.h"
#include "clipping/internal/Edge.h"
#include "clipping/internal/IntMath.h"

namespace {

using namespace clip;

// Z extremes for the mean tests: four of them summed overflow 64 bits, so a mean that stays in
// range shows the sum is taken wider.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Corners run from (x0, y0) along X first, so with x0 < x1 and y0 < y1 the ring has positive area,
// e.g. Square(0, 0, 10, 10) has area +100; every corner gets the same Z.
Path Square(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t z = 0) {
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

// One fresh engine per call, closed rings, the same fill for both sets. A failed Execute is
// recorded by EXPECT_TRUE, but the test goes on with whatever the result holds.
Paths Clipped(const Paths &subject, const Paths &clip, ClipType op, PolyFillType fill = EvenOdd, int options = 0) {
    Engine engine(options);
    engine.AddPaths(subject, Subject, true);
    engine.AddPaths(clip, Clip, true);
    Paths result;
    EXPECT_TRUE(engine.Execute(op, result, fill, fill));
    return result;
}

// Squares 0..10 and 5..15 overlap in a 5 by 5 square, so union = 100 + 100 - 25 = 175 as one
// 8-vertex ring, difference = 100 - 25 = 75 as a 6-vertex L, and Xor gives two such L rings, 150
// in all.
TEST(EngineOperations, TwoOverlappingSquares) {
    struct Case {
        ClipType op;
        std::vector<std::size_t> vertices;
        double area;
    };
    const Case cases[] = {
        {Union, {8}, 175},
        {Intersection, {4}, 25},
        {Difference, {6}, 75},
        {Xor, {6, 6}, 150},
    };
    for (const Case &c : cases) {
        const Paths result = Clipped({Square(0, 0, 10, 10)}, {Square(5, 5, 15, 15)}, c.op);
        std::vector<std::size_t> sizes;
        for (const Path &ring : result) sizes.push_back(ring.size());
        EXPECT_EQ(sizes, c.vertices) << c.op;
        EXPECT_DOUBLE_EQ(cliptest::TotalArea(result), c.area) << c.op;
        // No case leaves a hole, so every ring must come out with positive orientation.
        for (const Path &ring : result) EXPECT_TRUE(Orientation(ring)) << c.op;
    }
    // Beyond area, the intersection must be exactly the square 5..10, vertex for vertex.
    EXPECT_EQ(cliptest::Canonical(Clipped({Square(0, 0, 10, 10)}, {Square(5, 5, 15, 15)}, Intersection)),
              cliptest::Canonical({Square(5, 5, 10, 10)}));
}

TEST(EngineOperations, EmptyInputs) {
    EXPECT_TRUE(Clipped({}, {}, Union).empty());
    EXPECT_TRUE(Clipped({}, {Square(0, 0, 10, 10)}, Difference).empty());
    EXPECT_TRUE(Clipped({Square(0, 0, 10, 10)}, {}, Intersection).empty());
    // With no clip the difference returns the subject, and without PreserveCollinear the midpoint
    // (5, 0) is dropped, leaving the plain four-corner square.
    const Path withMidpoint{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(cliptest::Canonical(Clipped({withMidpoint}, {}, Difference)),
              cliptest::Canonical({Square(0, 0, 10, 10)}));
}

// The edge x = 10 is shared, so the union is one 20 by 10 ring, not two squares touching; the same
// holds along y for two subject rings under NonZero.
TEST(EngineOperations, SharedEdgeIsJoinedAway) {
    const Paths result = Clipped({Square(0, 0, 10, 10)}, {Square(10, 0, 20, 10)}, Union);
    EXPECT_EQ(cliptest::Canonical(result), cliptest::Canonical({Square(0, 0, 20, 10)}));
    const Paths stacked = Clipped({Square(0, 0, 10, 10), Square(0, 10, 10, 20)}, {}, Union, NonZero);
    EXPECT_EQ(cliptest::Canonical(stacked), cliptest::Canonical({Square(0, 0, 10, 20)}));
}

// The squares overlap in 5..10 by 0..10, area 50. If both turn positive, the overlap has winding
// 2: EvenOdd drops it (100), NonZero and Positive keep it (150), and Negative has nothing. If the
// second is reversed, the overlap has winding 0 and each side keeps 50 at +1 or -1, so EvenOdd and
// NonZero give 100, Positive 50 and Negative 50.
TEST(EngineOperations, FillRulesOnOverlappingRingsOfOneSet) {
    const Path ccw = Square(0, 0, 10, 10);
    const Path ccw2 = Square(5, 0, 15, 10);
    Path cw = ccw2;
    std::reverse(cw.begin(), cw.end());
    struct Case {
        Path second;
        PolyFillType fill;
        double area;
    };
    const Case cases[] = {
        {ccw2, EvenOdd, 100}, {ccw2, NonZero, 150}, {ccw2, Positive, 150}, {ccw2, Negative, 0},
        {cw, EvenOdd, 100},   {cw, NonZero, 100},   {cw, Positive, 50},    {cw, Negative, 50},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(cliptest::TotalArea(Clipped({ccw, c.second}, {}, Union, c.fill)), c.area) << c.fill;
}

// ReverseSolution flips the sign of every output ring but not which node is a hole: the outer ring
// is 100 by 100 = ±10000 and the hole 60 by 60 = ∓3600.
TEST(EngineResults, HoleOrientationAndReverseSolution) {
    for (const bool reverse : {false, true}) {
        Engine engine(reverse ? ReverseSolution : 0);
        engine.AddPaths({Square(0, 0, 100, 100), Square(20, 20, 80, 80)}, Subject, true);
        PolyTree tree;
        ASSERT_TRUE(engine.Execute(Union, tree, EvenOdd, EvenOdd));
        ASSERT_EQ(tree.ChildCount(), 1);
        const PolyNode &outer = *tree.childs[0];
        ASSERT_EQ(outer.ChildCount(), 1);
        EXPECT_FALSE(outer.IsHole());
        EXPECT_TRUE(outer.childs[0]->IsHole());
        EXPECT_DOUBLE_EQ(Area(outer.contour), reverse ? -10000 : 10000);
        EXPECT_DOUBLE_EQ(Area(outer.childs[0]->contour), reverse ? 3600 : -3600);
    }
}

// The edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5, 5), which leaves two triangles of base 10
// and height 5, each of area 25, both positive.
TEST(EngineResults, BowTieGivesTwoPositiveTriangles) {
    // A bow tie under even-odd: two triangles meeting at one point.
    const Paths result = Clipped({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, {}, Union);
    ASSERT_EQ(result.size(), 2u);
    for (const Path &ring : result) EXPECT_DOUBLE_EQ(Area(ring), 25);
}

// The vertex of the result at (x, y), or null.
const IntPoint *VertexAt(const Paths &rings, std::int64_t x, std::int64_t y) {
    // Returns the first match. The pointer refers into `rings`, so it is only valid while that
    // container is alive and unchanged.
    for (const Path &ring : rings)
        for (const IntPoint &p : ring)
            if (p.X == x && p.Y == y) return &p;
    return nullptr;
}

// The edges cross at (5, 5), and the crossing's Z is the sum of the four end Zs divided by 4,
// truncated. For example {1, 2, 3, 3} gives 9 / 4 = 2, {-7, 0, 0, 0} gives -1.75, truncated to -1,
// and {kMax, kMax, kMin, kMin} sums to -2, giving 0. For {kMax, kMax, kMax, kMin} the sum 2^64 - 3
// divides to 2^62 - 1, which is kMax / 2.
TEST(EngineZ, CrossingGetsTheTruncatedMeanOfTheFourEdgeEnds) {
    struct Case {
        std::int64_t z[4];  // subject edge (0,0)-(10,10), clip edge (0,10)-(10,0)
        std::int64_t expected;
    };
    const Case cases[] = {
        {{0, 8, 4, -12}, 0},
        {{1, 2, 3, 3}, 2},
        {{-1, -2, -3, -3}, -2},  // truncated toward zero
        {{-7, 0, 0, 0}, -1},
        {{kMax, kMax, kMax, kMax}, kMax},  // the sum overflows 64 bits, the mean does not
        {{kMin, kMin, kMin, kMin}, kMin},
        {{kMax, kMax, kMin, kMin}, 0},
        {{kMax, kMax, kMax, kMin}, kMax / 2},
    };
    for (const Case &c : cases) {
        // The third vertex of each ring only closes it into a triangle and carries Z 0, which does
        // not enter the crossing.
        const Path subject{{0, 0, c.z[0]}, {10, 10, c.z[1]}, {-20, 20, 0}};
        const Path clip{{0, 10, c.z[2]}, {10, 0, c.z[3]}, {30, 30, 0}};
        for (ClipType op : {Intersection, Union, Xor}) {
            const Paths result = Clipped({subject}, {clip}, op);
            const IntPoint *crossing = VertexAt(result, 5, 5);
            ASSERT_NE(crossing, nullptr) << op;
            EXPECT_EQ(crossing->Z, c.expected) << op << " " << c.z[0] << " " << c.z[3];
            // The clip vertex inside the subject keeps its own Z.
            if (op == Intersection) {
                ASSERT_NE(VertexAt(result, 0, 10), nullptr);
                EXPECT_EQ(VertexAt(result, 0, 10)->Z, c.z[2]);
            }
        }
    }
}

// Calls SetZ directly, bypassing the sweep. Only the Z ends are set: the sum 3·kMax + 1 overflows
// 64 bits, so the expected value is computed in 128 bits. The old Z of 77 must be replaced while X
// and Y stay as they were.
TEST(EngineZ, SetZIsTheSameMean) {
    TEdge e1, e2;
    e1.bottom.Z = kMax;
    e1.top.Z = kMax;
    e2.bottom.Z = kMax;
    e2.top.Z = 1;
    IntPoint pt(1, 2, 77);
    SetZ(pt, e1, e2);
    EXPECT_EQ(pt.Z, static_cast<std::int64_t>((Int128(kMax) * 3 + 1) / 4));
    EXPECT_EQ(pt.X, 1);
}

// Every input Z is 10, so every crossing's mean is 10 too. Canonical compares Z as well, so equal
// results with the callback setting -1 show that the callback's value never reaches the output.
TEST(EngineZ, SharedZSurvivesAndZFillChangesNothing) {
    const Paths subject{Square(0, 0, 10, 10, 10), {{3, -5, 10}, {7, -5, 10}, {5, 20, 10}}};
    const Paths clip{Square(5, 5, 15, 15, 10)};
    for (ClipType op : {Intersection, Union, Difference, Xor}) {
        const Paths result = Clipped(subject, clip, op);
        ASSERT_FALSE(result.empty());
        for (const Path &ring : result)
            for (const IntPoint &p : ring) EXPECT_EQ(p.Z, 10) << op;

        Engine engine;
        engine.ZFillFunction([](IntPoint &, IntPoint &, IntPoint &, IntPoint &, IntPoint &pt) { pt.Z = -1; });
        engine.AddPaths(subject, Subject, true);
        engine.AddPaths(clip, Clip, true);
        Paths filled;
        ASSERT_TRUE(engine.Execute(op, filled, EvenOdd, EvenOdd));
        EXPECT_EQ(cliptest::Canonical(filled), cliptest::Canonical(result));
    }
}

// The subject's apex (5, 0) lies on the clip's vertical edge (5,12)-(5,-5), which runs
// between the apex's two edges up to it.
const Path kApexSubject{{0, 10, 8}, {10, 10, 8}, {5, 0, 40}};
// The apex Z is the mean of the apex (40), the opposite base end (8) and the clip edge's ends (4,
// 0): 52 / 4 = 13.
const Path kApexClip{{5, 12, 4}, {5, -5, 0}, {8, -5, 0}};

TEST(EngineZ, MaximumOnAnotherEdgeTakesTheMean) {
    const Paths result = Clipped({kApexSubject}, {kApexClip}, Union);
    const IntPoint *apex = VertexAt(result, 5, 0);
    ASSERT_NE(apex, nullptr);
    EXPECT_EQ(apex->Z, (40 + 8 + 0 + 4) / 4);
}

// Two clip edges run up through the apex between its edges: the means chain, each one
// starting from the last (13, then (13 + 8 + 100 + 100) / 4 = 55), in every execution.
const Path kChainClip{{6, 10, 100}, {4, -10, 100}, {2, -10, 0}};

// Both runs reuse one engine, so a mean carried over from the first run would change the second.
// The Zs are sorted because ring order and start vertex are not fixed.
TEST(EngineZ, MeansChainAtAMaximumWithSeveralEdgesThroughIt) {
    Engine engine;
    engine.AddPath(kApexSubject, Subject, true);
    engine.AddPaths({kApexClip, kChainClip}, Clip, true);
    for (int run = 0; run < 2; ++run) {
        Paths result;
        ASSERT_TRUE(engine.Execute(Intersection, result, NonZero, NonZero));
        std::vector<std::int64_t> apexZ;
        for (const Path &ring : result)
            for (const IntPoint &p : ring)
                if (p.X == 5 && p.Y == 0) apexZ.push_back(p.Z);
        std::sort(apexZ.begin(), apexZ.end());
        EXPECT_EQ(apexZ, (std::vector<std::int64_t>{13, 55})) << "run " << run;
    }
}

// Random rings with random Z values.
Paths RandomRings(std::mt19937_64 &rng, int count) {
    // Even indexes give stars and odd ones self-intersecting scribbles, at scale 1000. Each vertex
    // gets an independent random Z, so crossings get varied means.
    cliptest::Shapes shapes{rng, 1000};
    Paths rings;
    for (int i = 0; i < count; ++i) {
        Path ring = i % 2 ? shapes.Scribble(6) : shapes.Star(9, 0.3);
        for (IntPoint &p : ring) p.Z = shapes.Uniform(-1000000, 1000000);
        rings.push_back(ring);
    }
    return rings;
}

// Many local minima on the scan lines y = -16 and y = 8: a sweep that sorted them again for a
// second execution took those of equal y in another order (found by the fuzzer).
const Paths kEqualMinimaSubject{{{14, -4},
                                 {-16, 15},
                                 {-4, -15},
                                 {8, -10},
                                 {-16, -16},
                                 {-16, 5},
                                 {-10, -16},
                                 {8, 8},
                                 {-2, -2},
                                 {-4, -4},
                                 {0, 1},
                                 {13, -16}},
                                {{-16, -16}, {10, 8}, {-10, -12}, {8, -16}},
                                {{8, 8}, {8, 8}, {-16, -14}, {-4, 12}, {-9, -9}, {-12, -16}, {-16, -4}, {-4, -8}}};
// These clip rings share many local minima at y = -16 and y = 8 with the subject, which gives the
// sweep many ties to order.
const Paths kEqualMinimaClip{
    {{-3, -3}, {-3, 8}, {-16, -16}, {8, -5}, {-16, -14}, {-3, 8}, {10, -3}, {3, 12}, {8, -15}, {15, 12}},
    {{-4, -8}, {-16, -16}, {1, 8}, {8, -16}, {-8, -10}, {14, 8}, {-16, 16}, {-4, -14}}};

TEST(EngineRepeat, SameEngineGivesTheSameResultEveryTime) {
    // A fixed seed keeps the random cases the same from run to run.
    std::mt19937_64 rng(4242);
    std::vector<std::pair<Paths, Paths>> inputs{{{kApexSubject}, {kApexClip}},
                                                {{kApexSubject}, {kApexClip, kChainClip}},
                                                {kEqualMinimaSubject, kEqualMinimaClip}};
    for (int i = 0; i < 20; ++i) inputs.emplace_back(RandomRings(rng, 2), RandomRings(rng, 2));
    for (const auto &[subject, clip] : inputs) {
        Engine engine;
        engine.AddPaths(subject, Subject, true);
        engine.AddPaths(clip, Clip, true);
        for (ClipType op : {Union, Intersection, Difference, Xor}) {
            Paths first, second;
            ASSERT_TRUE(engine.Execute(op, first, NonZero, NonZero));
            ASSERT_TRUE(engine.Execute(Xor, second, EvenOdd, Positive));  // something else in between
            // `second` already holds the Xor result, so matching `first` also shows Execute
            // replaces the output instead of appending to it.
            ASSERT_TRUE(engine.Execute(op, second, NonZero, NonZero));
            EXPECT_EQ(cliptest::Canonical(second), cliptest::Canonical(first)) << op;
            // A fresh engine must agree too, so state left by the earlier executions has no
            // effect.
            EXPECT_EQ(cliptest::Canonical(Clipped(subject, clip, op, NonZero)), cliptest::Canonical(first)) << op;

            PolyTree tree;
            ASSERT_TRUE(engine.Execute(op, tree, NonZero, NonZero));
            ASSERT_TRUE(engine.Execute(op, tree, NonZero, NonZero));  // refilled, not appended
            Paths fromTree;
            for (const PolyNode *node = tree.GetFirst(); node; node = node->GetNext())
                fromTree.push_back(node->contour);
            EXPECT_EQ(cliptest::Canonical(fromTree), cliptest::Canonical(first)) << op;
        }
    }
}

// Leaves every input edge looking linked into the active and sorted lists, as a sweep that
// stopped part-way would.
class InterruptedEngine : public Engine {
public:
    // `edgeArrays` comes from Engine. Every active and sorted link is pointed at the first edge of
    // its array, so a sweep that trusted these links instead of resetting them would walk wrong
    // lists.
    void LeaveStaleLinks() {
        for (std::vector<TEdge> &edges : edgeArrays) {
            for (TEdge &e : edges) e.nextActive = e.prevActive = e.nextSorted = e.prevSorted = &edges[0];
        }
    }
};

TEST(EngineRepeat, LeftoverListLinksDoNotChangeTheResult) {
    std::mt19937_64 rng(99);
    cliptest::Shapes shapes{rng, 1000};
    // GridRect(250) snaps rectangle sides to a coarse grid, so their horizontals often end at the
    // same x as other bounds.
    for (int i = 0; i < 40; ++i) {
        // Rectangles on a coarse grid give horizontals that end where other bounds end.
        const Paths subject{shapes.GridRect(250), shapes.GridRect(250), shapes.Star(7, 0.5)};
        const Paths clip{shapes.GridRect(250), shapes.GridRect(250)};
        for (ClipType op : {Union, Intersection, Difference, Xor}) {
            InterruptedEngine engine;
            engine.AddPaths(subject, Subject, true);
            engine.AddPaths(clip, Clip, true);
            engine.LeaveStaleLinks();
            Paths result;
            ASSERT_TRUE(engine.Execute(op, result, NonZero, NonZero));
            EXPECT_EQ(cliptest::Canonical(result), cliptest::Canonical(Clipped(subject, clip, op, NonZero))) << op;
        }
    }
}

TEST(EngineRepeat, ClearDropsTheInput) {
    Engine engine;
    engine.AddPath(Square(0, 0, 10, 10), Subject, true);
    engine.Clear();
    // The one-point ring is a sentinel: an empty result shows that Execute cleared the output and
    // that Clear dropped the square.
    Paths result{{{1, 1}}};
    ASSERT_TRUE(engine.Execute(Union, result, NonZero, NonZero));
    EXPECT_TRUE(result.empty());
    // After Clear the engine still accepts input and runs, here a ring 1073741824 wide that gives
    // one ring back.
    engine.AddPath(Square(0, 0, 1073741824, 10), Subject, true);
    ASSERT_TRUE(engine.Execute(Union, result, NonZero, NonZero));
    EXPECT_EQ(result.size(), 1u);
}

// what() must return the same text whether the error is reached directly or through a
// std::exception reference.
TEST(EngineErrors, ClipErrorCarriesItsText) {
    for (const char *text :
         {"AddPath: Open paths have been disabled.", "DoMaxima error", "ProcessIntersections error",
          "UpdateEdgeIntoAEL: invalid call", "Error: PolyTree struct is need for open path clipping."}) {
        const ClipError error(text);
        EXPECT_STREQ(error.what(), text);
        const std::exception &base = error;
        EXPECT_STREQ(base.what(), text);
    }
}

TEST(EngineStrictlySimple, TouchingRingsAreSplit) {
    // Two squares touching at one corner, united into a ring that touches itself.
    const Paths touching = Clipped({Square(0, 0, 10, 10), Square(10, 10, 20, 20)}, {}, Union, NonZero, StrictlySimple);
    EXPECT_EQ(cliptest::Canonical(touching), cliptest::Canonical({Square(0, 0, 10, 10), Square(10, 10, 20, 20)}));
    // A square whose hole touches the outer ring at one vertex.
    const Path outer = Square(0, 0, 20, 20);
    // The triangle spans y 5..15 at x = 10 and touches the outer ring at (0, 10), giving area 0.5
    // · 10 · 10 = 50. Signed areas then sum to 400 - 50.
    const Path hole{{0, 10}, {10, 15}, {10, 5}};
    Engine engine(StrictlySimple);
    engine.AddPaths({outer, hole}, Subject, true);
    PolyTree tree;
    ASSERT_TRUE(engine.Execute(Union, tree, EvenOdd, EvenOdd));
    double total = 0;
    for (const PolyNode *node = tree.GetFirst(); node; node = node->GetNext()) {
        total += Area(node->contour);
        EXPECT_EQ(node->IsHole(), Area(node->contour) < 0);
    }
    EXPECT_DOUBLE_EQ(total, 400 - 50);
}

}  // namespace

namespace {

// A comb of teeth 1000 apart, 100000 high, above a base at -1000.
clip::Path Zigzag(int teeth, std::int64_t shift) {
    // Teeth alternate between y 0 and y 100000 every 1000 in x. Two base corners at y -1000 close
    // the ring, with Z 7 on teeth and 3 on the base. Shifting one comb by 500 interleaves it with
    // the other, which gives many crossings.
    clip::Path ring;
    for (int i = 0; i < teeth; ++i) ring.emplace_back(i * 1000 + shift, (i % 2) * 100000, 7);
    ring.emplace_back((teeth - 1) * 1000 + shift, -1000, 3);
    ring.emplace_back(shift, -1000, 3);
    return ring;
}

// What the cancel check throws passes out of Execute at once: a tree keeps what it held, the
// engine stays usable and runs the same input to the same result; a check that returns
// changes nothing.
TEST(EngineCancel, ThrowingCheckAbandonsTheExecution) {
    using namespace clip;
    Engine engine;
    engine.AddPath(Zigzag(400, 0), Subject, true);
    engine.AddPath(Zigzag(400, 500), Clip, true);
    // The reference results are taken before any cancel check is set.
    PolyTree expected;
    ASSERT_TRUE(engine.Execute(Union, expected, EvenOdd, EvenOdd));
    Paths expectedRings;
    ASSERT_TRUE(engine.Execute(Union, expectedRings, EvenOdd, EvenOdd));

    // An empty type of its own, so EXPECT_THROW only matches what the check threw and not an error
    // from the engine.
    struct Stop {};
    int calls = 0;
    // stopAt 40 lies inside one execution, as EXPECT_GT(calls, 40) below confirms, so the throw
    // comes mid-sweep rather than only at the start.
    for (const int stopAt : {1, 5, 40}) {
        SCOPED_TRACE(stopAt);
        // The counter is reset before each Execute, so each one throws at its own stopAt-th check.
        calls = 0;
        engine.SetCancelCheck([&calls, stopAt] {
            if (++calls == stopAt) throw Stop{};
        });
        PolyTree tree;
        Paths rings;
        EXPECT_THROW(engine.Execute(Union, tree, EvenOdd, EvenOdd), Stop);
        // The fresh tree was empty and stays empty after the abandoned run.
        EXPECT_EQ(tree.Total(), 0);
        calls = 0;
        EXPECT_THROW(engine.Execute(Union, rings, EvenOdd, EvenOdd), Stop);
        EXPECT_TRUE(rings.empty());
    }
    calls = 0;
    engine.SetCancelCheck([&calls] { ++calls; });
    Paths rings;
    ASSERT_TRUE(engine.Execute(Union, rings, EvenOdd, EvenOdd));
    // Compared with ==, not Canonical, so ring order and start vertices must also match the run
    // before any check was set.
    EXPECT_EQ(rings, expectedRings);
    EXPECT_GT(calls, 40);
    // A null check removes the callback, and the tree result matches the reference again.
    engine.SetCancelCheck(nullptr);
    PolyTree tree;
    ASSERT_TRUE(engine.Execute(Union, tree, EvenOdd, EvenOdd));
    EXPECT_EQ(tree.Total(), expected.Total());
}

}  // namespace
