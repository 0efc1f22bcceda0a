/*
 * Test support for a polygon clipping engine. It has random shape generators built on one random
 * engine, exact integer geometry helpers, and two fault finders that return an empty string when
 * they find nothing and a short description otherwise. ResultFault clips the inputs itself and
 * checks that repeated runs agree, that the tree and the flat list agree, and that ring areas,
 * ring directions and vertex positions are sound. It then compares the result's winding with the
 * fill rules and the operation on a grid of sample points. TreeFault applies the structural checks
 * to a tree and list the caller already has.
 */
#include "clip_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "clipping/Engine.h"
#include "clipping/Path.h"
#include "clipping/TreePaths.h"

namespace cliptest {

using clip::IntPoint;
using clip::Path;
using clip::Paths;

// Takes the query point doubled (x2, y2) and doubles every vertex, so odd x2 and y2 mean
// half-integer points that never share a y with a vertex, and the strict comparisons never tie. An
// upward edge with the point on its left adds one and a downward edge with the point on its right
// subtracts one. The 128-bit products keep the cross product exact.
int Winding(const Paths &rings, std::int64_t x2, std::int64_t y2) {
    using I = __int128;
    int w = 0;
    for (const Path &ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const IntPoint &a = ring[i];
            const IntPoint &b = ring[(i + 1) % ring.size()];
            const I ax = I(a.X) * 2, ay = I(a.Y) * 2, bx = I(b.X) * 2, by = I(b.Y) * 2;
            const I cross = (bx - ax) * (I(y2) - ay) - (I(x2) - ax) * (by - ay);
            if (ay < y2 && by > y2 && cross > 0) ++w;
            if (ay > y2 && by < y2 && cross < 0) --w;
        }
    }
    return w;
}

// Maps a winding number to membership. For example, winding -2 counts as filled under NonZero and
// Negative but not under EvenOdd. For negative odd windings the % result is -1, which still counts
// as filled.
bool Filled(int winding, clip::PolyFillType fill) {
    switch (fill) {
        case clip::EvenOdd: return winding % 2 != 0;
        case clip::NonZero: return winding != 0;
        case clip::Positive: return winding > 0;
        case clip::Negative: return winding < 0;
    }
    return false;
}

bool Expected(clip::ClipType op, bool inSubject, bool inClip) {
    switch (op) {
        case clip::Intersection: return inSubject && inClip;
        case clip::Union: return inSubject || inClip;
        case clip::Difference: return inSubject && !inClip;
        case clip::Xor: return inSubject != inClip;
    }
    return false;
}

// Projects the point onto each closed-ring edge, with t clamped to [0, 1], and keeps the smallest
// distance. A zero-length edge uses t = 0, which gives the distance to its vertex. With no edges
// the result stays infinite.
double DistanceToEdges(const Paths &rings, double x, double y) {
    double best = std::numeric_limits<double>::infinity();
    for (const Path &ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const double ax = double(ring[i].X), ay = double(ring[i].Y);
            const double bx = double(ring[(i + 1) % ring.size()].X), by = double(ring[(i + 1) % ring.size()].Y);
            const double dx = bx - ax, dy = by - ay;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
        }
    }
    return best;
}

double TotalArea(const Paths &rings) {
    double sum = 0;
    for (const Path &ring : rings) sum += clip::Area(ring);
    return sum;
}

// Each ring is closed by its last-to-first edge.
double Perimeter(const Paths &rings) {
    double sum = 0;
    for (const Path &ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const IntPoint &a = ring[i];
            const IntPoint &b = ring[(i + 1) % ring.size()];
            sum += std::hypot(double(b.X) - double(a.X), double(b.Y) - double(a.Y));
        }
    }
    return sum;
}

// Both bounds are inclusive.
std::int64_t Shapes::Uniform(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
}

IntPoint Shapes::Centre() { return IntPoint(Uniform(-radius, radius), Uniform(-radius, radius)); }

namespace {
// Vertex i lies at angles[i] and distance radii[i] from c, rounded to the nearest integer, with Z
// set to 0.
Path Around(const IntPoint &c, const std::vector<double> &angles, const std::vector<double> &radii) {
    Path ring;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        ring.emplace_back(c.X + std::llround(radii[i] * std::cos(angles[i])),
                          c.Y + std::llround(radii[i] * std::sin(angles[i])), 0);
    }
    return ring;
}
}  // namespace

// Sorting the angles places the vertices in angular order around the centre. Radii fall between
// innerFraction and 1 times radius.
Path Shapes::Star(int n, double innerFraction) {
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::uniform_real_distribution<double> fraction(innerFraction, 1.0);
    std::vector<double> angles(n), radii(n);
    for (double &a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    for (double &r : radii) r = fraction(rng) * double(radius);
    Path ring = Around(Centre(), angles, radii);
    RandomlyReverse(ring);
    return ring;
}

// With fraction 1 every vertex lies on one circle of the full radius, before rounding.
Path Shapes::Convex(int n) { return Star(n, 1.0); }

// Both rings share the same angles, and inner radii of at most 0.5 stay below outer radii of at
// least 0.6. The two rings are forced to opposite orientations.
Paths Shapes::WithHole(int n) {
    const IntPoint c = Centre();
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::vector<double> angles(n), outer(n), inner(n);
    for (double &a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    std::uniform_real_distribution<double> outerFraction(0.6, 1.0), innerFraction(0.1, 0.5);
    for (int i = 0; i < n; ++i) {
        outer[i] = outerFraction(rng) * double(radius);
        inner[i] = innerFraction(rng) * double(radius);
    }
    Path a = Around(c, angles, outer);
    Path b = Around(c, angles, inner);
    if (!clip::Orientation(a)) std::reverse(a.begin(), a.end());
    if (clip::Orientation(b)) std::reverse(b.begin(), b.end());
    return {a, b};
}

// Points are independent within a square around the centre, so the ring may cross itself.
Path Shapes::Scribble(int n) {
    const IntPoint c = Centre();
    Path ring;
    for (int i = 0; i < n; ++i) ring.emplace_back(c.X + Uniform(-radius, radius), c.Y + Uniform(-radius, radius), 0);
    return ring;
}

// x0 lies in [-8, 7] and x1 in [x0+1, 8], so the rectangle spans at least one cell. For example,
// step 10, x0 = -3 and x1 = 2 give x from -30 to 20.
Path Shapes::GridRect(std::int64_t step) {
    const std::int64_t cells = 8;
    const std::int64_t x0 = Uniform(-cells, cells - 1), y0 = Uniform(-cells, cells - 1);
    const std::int64_t x1 = Uniform(x0 + 1, cells), y1 = Uniform(y0 + 1, cells);
    Path ring{{x0 * step, y0 * step}, {x1 * step, y0 * step}, {x1 * step, y1 * step}, {x0 * step, y1 * step}};
    RandomlyReverse(ring);
    return ring;
}

// Keeps the same outline while adding degenerate vertices. A vertex is repeated when Uniform(0, 3)
// is 0, a 1 in 4 chance. An edge midpoint is added when Uniform(0, 2) is 0, a 1 in 3 chance, and
// only when both coordinate sums are even, so the midpoint is exact.
Path Shapes::AddCollinearAndDuplicates(const Path &ring) {
    Path out;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const IntPoint &a = ring[i];
        const IntPoint &b = ring[(i + 1) % ring.size()];
        out.push_back(a);
        if (Uniform(0, 3) == 0) out.push_back(a);
        if (Uniform(0, 2) == 0 && (a.X + b.X) % 2 == 0 && (a.Y + b.Y) % 2 == 0)
            out.emplace_back((a.X + b.X) / 2, (a.Y + b.Y) / 2, 0);
    }
    return out;
}

void Shapes::RandomlyReverse(Path &ring) {
    if (Uniform(0, 1)) std::reverse(ring.begin(), ring.end());
}

// Rotates each ring to start at its least vertex by (X, Y, Z), prints it, then sorts the strings.
// Comparisons therefore ignore ring order and start vertex but not direction.
std::vector<std::string> Canonical(const Paths &rings) {
    std::vector<std::string> out;
    for (const Path &ring : rings) {
        std::size_t start = 0;
        for (std::size_t i = 1; i < ring.size(); ++i) {
            const IntPoint &p = ring[i];
            const IntPoint &s = ring[start];
            if (p.X < s.X || (p.X == s.X && (p.Y < s.Y || (p.Y == s.Y && p.Z < s.Z)))) start = i;
        }
        std::ostringstream text;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const IntPoint &p = ring[(start + k) % ring.size()];
            text << p.X << ',' << p.Y << ',' << p.Z << ' ';
        }
        out.push_back(text.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Fans triangles from ring[0] and sums their cross products in 128 bits. Each ring needs at least
// one vertex.
__int128 TwiceArea(const Paths &rings) {
    __int128 sum = 0;
    for (const Path &ring : rings) {
        const IntPoint &o = ring[0];
        for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
            const IntPoint &a = ring[i];
            const IntPoint &b = ring[i + 1];
            sum += (__int128(a.X) - o.X) * (__int128(b.Y) - o.Y) - (__int128(b.X) - o.X) * (__int128(a.Y) - o.Y);
        }
    }
    return sum;
}

int ExactAreaSign(const Path &ring) {
    // Cross products relative to the first vertex, each exact in 128 bits; their sum is kept
    // as a high and a low 64-bit half, since it may outgrow 128 bits.
    using I = __int128;
    using U = unsigned __int128;
    // For example, a cross of -1 adds -1 to high and 2^64-1 to low. The carry below leaves high at
    // -1, so the sign is negative.
    const U lowMask = (U(1) << 64) - 1;
    I high = 0;
    U low = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const IntPoint &a = ring[i];
        const IntPoint &b = ring[(i + 1) % ring.size()];
        const I cross = (I(a.X) - ring[0].X) * (I(b.Y) - ring[0].Y) - (I(b.X) - ring[0].X) * (I(a.Y) - ring[0].Y);
        // The arithmetic shift floors, so each cross equals its high part times 2^64 plus its
        // masked low part.
        high += cross >> 64;
        low += U(cross) & lowMask;
    }
    // Moves the carries gathered in the unsigned low sum into high, so the sign follows high
    // unless high is zero.
    high += I(low >> 64);
    low &= lowMask;
    if (high != 0) return high > 0 ? 1 : -1;
    return low > 0 ? 1 : 0;
}

namespace {

// Starts inverted so the first point sets every bound. An empty box contains no point.
struct Box {
    std::int64_t minX = std::numeric_limits<std::int64_t>::max(), minY = minX;
    std::int64_t maxX = std::numeric_limits<std::int64_t>::min(), maxY = maxX;

    void Add(const Paths &rings) {
        for (const Path &ring : rings) {
            for (const IntPoint &p : ring) {
                minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
                minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
            }
        }
    }
    bool Contains(const IntPoint &p) const { return minX <= p.X && p.X <= maxX && minY <= p.Y && p.Y <= maxY; }
};

// The odd doubled coordinates of up to 65 grid lines over [lo, hi].
std::vector<std::int64_t> GridLines(std::int64_t lo, std::int64_t hi) {
    using I = __int128;
    // For example, lo = 0 and hi = 1000 give span2 2002 and step 30, so the lines fall at -1, 29,
    // 59 and onward, all odd.
    const I span2 = 2 * (I(hi) - lo) + 2;
    const I step = std::max<I>(2, span2 / 64 / 2 * 2);  // even, so that every line stays odd
    std::vector<std::int64_t> lines;
    for (I x2 = 2 * I(lo) - 1; x2 <= 2 * I(hi) + 1; x2 += step) lines.push_back(static_cast<std::int64_t>(x2));
    return lines;
}

// Prints only X and Y.
std::string Describe(const IntPoint &p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }

}  // namespace

std::string ResultFault(const Paths &subject, const Paths &clip, clip::ClipType op, clip::PolyFillType subjectFill,
                        clip::PolyFillType clipFill, int options) {
    clip::Engine engine(options);
    engine.AddPaths(subject, clip::Subject, true);
    engine.AddPaths(clip, clip::Clip, true);
    clip::PolyTree tree, again;
    Paths flat, listed, listedAgain;
    // The same engine runs three times, twice into a tree and once into a list, so that
    // determinism and the tree–list agreement can be checked.
    if (!engine.Execute(op, tree, subjectFill, clipFill) || !engine.Execute(op, flat, subjectFill, clipFill) ||
        !engine.Execute(op, again, subjectFill, clipFill))
        return "an execution failed";
    clip::PolyTreeToPaths(tree, listed);
    clip::PolyTreeToPaths(again, listedAgain);
    if (Canonical(listed) != Canonical(listedAgain)) return "a second execution gives other rings";
    Paths rings;
    // Rings of fewer than three vertices are dropped from the list before it is compared with the
    // tree.
    for (const Path &ring : flat)
        if (ring.size() >= 3) rings.push_back(ring);
    if (Canonical(rings) != Canonical(listed)) return "the tree and the path list differ";

    const bool reversed = (options & clip::ReverseSolution) != 0;
    for (const Path &ring : flat)
        if (ExactAreaSign(ring) == 0) return "a ring of zero area";
    for (const clip::PolyNode *node = tree.GetFirst(); node; node = node->GetNext()) {
        // An outer ring must have a positive exact area and a hole a negative one. ReverseSolution
        // swaps this.
        if ((ExactAreaSign(node->contour) < 0) != (node->IsHole() != reversed))
            return std::string(node->IsHole() ? "a hole" : "an outer ring") + " runs the wrong way";
    }

    Box subjectBox, clipBox, inputs;
    subjectBox.Add(subject);
    clipBox.Add(clip);
    inputs.Add(subject);
    inputs.Add(clip);
    for (const Path &ring : flat) {
        for (const IntPoint &p : ring) {
            // A Difference result can only come from the subject and an Intersection result from
            // both inputs, so each vertex must lie in the matching bounding box.
            const bool reachable = op == clip::Difference     ? subjectBox.Contains(p)
                                   : op == clip::Intersection ? subjectBox.Contains(p) && clipBox.Contains(p)
                                                              : inputs.Contains(p);
            if (!reachable) return "vertex " + Describe(p) + " beyond the inputs that reach the result";
        }
    }

    // Winding is exact while doubled coordinate differences keep its products within 128 bits.
    constexpr std::int64_t kWindingRange = std::int64_t(1) << 61;
    // Beyond this range the winding check is skipped and no fault is reported.
    if (inputs.minX < -kWindingRange || inputs.minY < -kWindingRange || inputs.maxX > kWindingRange ||
        inputs.maxY > kWindingRange)
        return "";
    // Thin faults can hide from the grid below: rings that should cancel, one turned round.
    const __int128 covered = TwiceArea(flat);
    // The total signed area must not be against the expected direction.
    if (reversed ? covered > 0 : covered < 0) return "the result covers a negative area";
    Paths edges = subject;
    edges.insert(edges.end(), clip.begin(), clip.end());
    const double extent =
        std::max(double(inputs.maxX) - double(inputs.minX), double(inputs.maxY) - double(inputs.minY));
    // Sample points closer than this to any input edge are skipped. The margin grows with size;
    // for example, an extent of 1e9 gives a clearance of 2.
    const double clearance = 1.0 + 1e-9 * extent;
    // Each filled point must have winding exactly +1, or -1 when reversed, so overlapping result
    // rings also show as a fault.
    const int inside = reversed ? -1 : 1;
    for (const std::int64_t x2 : GridLines(inputs.minX, inputs.maxX)) {
        for (const std::int64_t y2 : GridLines(inputs.minY, inputs.maxY)) {
            if (DistanceToEdges(edges, double(x2) / 2, double(y2) / 2) < clearance) continue;
            const bool inSubject = Filled(Winding(subject, x2, y2), subjectFill);
            const bool inClip = Filled(Winding(clip, x2, y2), clipFill);
            const int expected = Expected(op, inSubject, inClip) ? inside : 0;
            const int got = Winding(flat, x2, y2);
            if (got != expected)
                return "winding " + std::to_string(got) + " instead of " + std::to_string(expected) + " at (" +
                       std::to_string(x2) + "," + std::to_string(y2) + ")/2";
        }
    }
    return "";
}

// Unlike ResultFault, this does no filtering of short rings and takes no ReverseSolution option,
// so outer rings must be positive.
std::string TreeFault(const clip::PolyTree &tree, const Paths &flat) {
    Paths listed;
    clip::PolyTreeToPaths(tree, listed);
    if (Canonical(listed) != Canonical(flat)) return "the tree and the path list differ";
    for (const Path &ring : flat)
        if (ExactAreaSign(ring) == 0) return "a ring of zero area";
    for (const clip::PolyNode *node = tree.GetFirst(); node; node = node->GetNext()) {
        if ((ExactAreaSign(node->contour) < 0) != node->IsHole())
            return std::string(node->IsHole() ? "a hole" : "an outer ring") + " runs the wrong way";
        // Top-level nodes have no parent ring to lie within.
        if (node->parent == &tree) continue;
        for (const IntPoint &p : node->contour)
            if (clip::PointInPolygon(p, node->parent->contour) == 0)
                return "vertex " + Describe(p) + " outside its parent's ring";
    }
    return "";
}

}  // namespace cliptest
