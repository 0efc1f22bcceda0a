// Rings whose edges lie on top of edges of other rings: a join can split a ring into parts
// whose vertices all lie on each other's boundary, and the parts must still be told apart.
#include <gtest/gtest.h>

#include <string>

#include "clip_test_support.h"
#include "clipping/Engine.h"
#include "clipping/Path.h"
#include "clipping/TreePaths.h"

namespace {

using namespace clip;

// The rectangle with corners (x0, y0) and (x1, y1) times s, taken from the first corner along X.
Path Rect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t s) {
    return {{x0 * s, y0 * s}, {x1 * s, y0 * s}, {x1 * s, y1 * s}, {x0 * s, y1 * s}};
}

// Every result ring is filled with winding +1 exactly where the operation says, checked on a
// grid of points off every edge (odd doubled coordinates, the scale being odd); holes of the
// tree are negative and outer rings positive.
void CheckResult(const Paths &subject, const Paths &clip, ClipType op, PolyFillType fill, std::int64_t scale,
                 const Paths &result, const PolyTree &tree, const std::string &what) {
    Paths listed;
    PolyTreeToPaths(tree, listed);
    for (std::int64_t x2 = -1001 * scale; x2 <= 2001 * scale; x2 += 50 * scale) {
        for (std::int64_t y2 = -2001 * scale; y2 <= 2001 * scale; y2 += 50 * scale) {
            const bool in_subject = cliptest::Filled(cliptest::Winding(subject, x2, y2), fill);
            const bool in_clip = cliptest::Filled(cliptest::Winding(clip, x2, y2), fill);
            const int expected = cliptest::Expected(op, in_subject, in_clip) ? 1 : 0;
            ASSERT_EQ(cliptest::Winding(result, x2, y2), expected) << what << " paths at " << x2 << "," << y2;
            ASSERT_EQ(cliptest::Winding(listed, x2, y2), expected) << what << " tree at " << x2 << "," << y2;
        }
    }
    for (const PolyNode *node = tree.GetFirst(); node; node = node->GetNext())
        EXPECT_EQ(node->IsHole(), Area(node->contour) < 0) << what;
}

TEST(CoincidentEdges, SplitOffSquareKeepsItsFillOrientation) {
    // The square (-250..-125, 125..250) is split off a ring at four shared vertices. The large
    // scale takes the containment test near the top of the coordinate range.
    for (const std::int64_t s : {std::int64_t(1), (std::int64_t(1) << 51) + 1}) {
        // Clockwise (Y up): corners listed from the top left; the third ring runs counter-clockwise.
        const Paths subject = {Rect(-250, 625, 1000, -875, s), Rect(-125, 1000, 250, 0, s), Rect(-500, 125, 0, 250, s)};
        const Paths clip = {Rect(-250, 1000, -125, -375, s)};
        for (const PolyFillType fill : {NonZero, EvenOdd}) {
            Engine engine;
            engine.AddPaths(subject, Subject, true);
            engine.AddPaths(clip, Clip, true);
            Paths result;
            ASSERT_TRUE(engine.Execute(Xor, result, fill, fill));
            PolyTree tree;
            ASSERT_TRUE(engine.Execute(Xor, tree, fill, fill));
            const std::string what =
                std::string(fill == NonZero ? "NonZero" : "EvenOdd") + " scale " + std::to_string(s);
            CheckResult(subject, clip, Xor, fill, s, result, tree, what);
        }
    }
}

// Rings given twice: under EvenOdd every point is covered an even number of times, so every
// operation with no clip rings covers nothing. The copies' edges lie on top of each other, and
// rounded crossings on them can defeat the joins that would merge the rings they make.
struct DoubledCase {
    const char *name;
    Paths rings;  // each given twice
};

// The rings keep their rows.
// clang-format off
const DoubledCase kDoubled[] = {
    {"strictly simple splitting cuts the two rings the copies make in different ways",
     {{{-2, 0}, {-10, -9}, {1, 0}, {-4, 1}, {-2, -7}, {0, 1}, {4, -5}}}},
    {"a join splits the ring the copies make into parts that run against their nesting",
     {{{-7, -1}, {14, -5}, {-16, -16}, {8, 1}, {-16, 8}, {-9, -16}, {5, 8}, {-16, -10}, {9, -14}},
      {{-16, -16}, {-7, -1}, {14, -5}, {-16, -16}, {8, 1}, {-16, 8}, {-9, -16}, {5, 8}, {-16, -10}, {-3, 6}, {-1, 3},
       {-13, 3}}}},
    {"loops of the two rings the copies make are turned one way in one ring and not in the other",
     {{{7, 0}, {-3, -15}, {5, 7}, {7, -9}, {1, 16}, {12, -1}, {2, 11}, {10, -5}, {-5, -3}, {4, 7}, {13, -13}, {-4, 15}}}},
    {"a join splits one of the two rings the copies make and not the other, whose hole then lies over the parts",
     {{{-8, 8}, {-6, -5}, {8, 12}, {-8, -6}, {15, 7}, {-1, 0}, {12, 3}}}},
};
// clang-format on

// Every operation, fill EvenOdd, at each option set; the faults of both result forms, or "".
std::string DoubledRingsFault(const Paths &rings) {
    Paths subject = rings;
    subject.insert(subject.end(), rings.begin(), rings.end());
    for (const ClipType op : {Intersection, Union, Difference, Xor}) {
        for (const int options : {0, int(ReverseSolution), int(StrictlySimple), int(PreserveCollinear),
                                  StrictlySimple | PreserveCollinear, ReverseSolution | StrictlySimple}) {
            Engine engine(options);
            engine.AddPaths(subject, Subject, true);
            Paths flat, listed;
            PolyTree tree;
            if (!engine.Execute(op, flat, EvenOdd, EvenOdd) || !engine.Execute(op, tree, EvenOdd, EvenOdd))
                return "an execution failed";
            PolyTreeToPaths(tree, listed);
            const std::string where = "operation " + std::to_string(op) + ", options " + std::to_string(options);
            if (cliptest::TwiceArea(flat) != 0 || cliptest::TwiceArea(listed) != 0) return "area covered, " + where;
            const std::string fault = cliptest::ResultFault(subject, {}, op, EvenOdd, EvenOdd, options);
            if (!fault.empty()) return fault + ", " + where;
        }
    }
    return "";
}

TEST(CoincidentEdges, RingsGivenTwiceCoverNothing) {
    for (const DoubledCase &c : kDoubled) EXPECT_EQ(DoubledRingsFault(c.rings), "") << c.name;
}

// Still open: a join splits off a part of one of the two rings the copies make and not of the
// other, so strictly simple splitting cuts them apart in ways whose parts no longer pair up.
// Here one part straddles the edge of the hole the other copy leaves whole, so neither a ring
// holds that hole nor do the rings inside it cancel it; it is turned into an outer ring.
const DoubledCase kDoubledOpen[] = {
    {"a part split off one ring only",
     {{{-6, 12},
       {11, -8},
       {0, 15},
       {1, 11},
       {14, -5},
       {15, -5},
       {-3, -5},
       {12, 14},
       {-15, 7},
       {-14, 6},
       {14, 14},
       {2, 0}}}},
    {"three rings, where parts of both copies are left overlapping",
     {{{-54, 33}, {-51, -86}, {-64, -78}, {5, 61}, {68, 1}, {-54, 33}, {33, 74}, {-25, -78}, {23, 16}, {-83, -74}},
      {{54, 91}, {75, -26}, {65, 80}, {37, -90}, {-93, 38}, {-45, -60}},
      {{-60, 53}, {32, 64}, {-63, 65}, {99, -66}, {73, -4}}}},
};

TEST(CoincidentEdges, DISABLED_RingsGivenTwiceWhoseJoinsDifferCoverNothing) {
    for (const DoubledCase &c : kDoubledOpen) EXPECT_EQ(DoubledRingsFault(c.rings), "") << c.name;
}

}  // namespace
