/*
 * Integer path geometry: signed shoelace area and the orientation taken from it, in-place
 * reversal, an even-odd point-in-polygon walk, and exact collinearity tests. PointInPolygon feeds
 * each edge to PointOnEdgeOrCrossing, which flips a shared inside flag and stops the walk on a
 * boundary hit. RangeTest only ever sets useFullRange, so running it over every input point tells
 * the caller whether SlopesEqual must use 128-bit products. GetOverlapSegment compares collinear
 * segments along one axis.
 */
#include "clipping/Path.h"

#include <algorithm>
#include <utility>

#include "clipping/internal/IntMath.h"

namespace clip {

double Area(const Path &path) {
    const std::size_t n = path.size();
    if (n < 3) return 0;
    double sum = 0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        // Casting each coordinate before adding keeps the sum from overflowing 64 bits. For the
        // square (0,0),(1,0),(1,1),(0,1) only the edge from (1,0) to (1,1) contributes,
        // (1+1)*(0-1) = -2, so the area is 1.
        sum += (static_cast<double>(path[j].X) + static_cast<double>(path[i].X)) *
               (static_cast<double>(path[j].Y) - static_cast<double>(path[i].Y));
    }
    // Negated so that counter-clockwise rings come out positive.
    return -sum * 0.5;
}

// A ring of zero area counts as counter-clockwise.
bool Orientation(const Path &path) { return Area(path) >= 0; }

void ReversePath(Path &path) { std::reverse(path.begin(), path.end()); }

void ReversePaths(Paths &paths) {
    for (Path &path : paths) ReversePath(path);
}

bool PointOnEdgeOrCrossing(const IntPoint &point, const IntPoint &p, const IntPoint &q, int &inside) {
    // The point is q itself, or the edge lies flat on the point's row and spans its X.
    if (q.Y == point.Y && (q.X == point.X || (p.Y == point.Y && ((q.X > point.X) == (p.X < point.X))))) return true;
    // Both ends lie on the same side of the point's row, so the edge cannot cross the ray.
    if ((p.Y < point.Y) == (q.Y < point.Y)) return false;
    // Both ends lie right of the point, so the crossing does too and no arithmetic is needed.
    if (p.X >= point.X && q.X > point.X) {
        inside = 1 - inside;
    } else if (p.X >= point.X || q.X > point.X) {
        // The ends lie on opposite sides in X: the sign of this cross product says which side of
        // the edge the point is on.
        const double d = static_cast<double>(p.X - point.X) * static_cast<double>(q.Y - point.Y) -
                         static_cast<double>(q.X - point.X) * static_cast<double>(p.Y - point.Y);
        // A zero product means the point lies on the edge.
        if (d == 0) return true;
        if ((d > 0) == (q.Y > p.Y)) inside = 1 - inside;
    }
    return false;
}

int PointInPolygon(const IntPoint &point, const Path &path) {
    const std::size_t n = path.size();
    if (n < 3) return 0;
    int inside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (PointOnEdgeOrCrossing(point, path[i], path[(i + 1) % n], inside)) return -1;
    }
    return inside;
}

bool ProductsEqual(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, bool useFullRange) {
    // Without full range the 64-bit products are only exact while the inputs stay within the low
    // range.
    if (useFullRange) return Int128Mul(a, b) == Int128Mul(c, d);
    return a * b == c * d;
}

bool SlopesEqual(const IntPoint &p1, const IntPoint &p2, const IntPoint &p3, bool useFullRange) {
    // Cross-multiplied slopes avoid division, so vertical edges work: (0,0),(1,2),(2,4) gives
    // (-2)(-1) = (-1)(-2) = 2, collinear.
    return ProductsEqual(p1.Y - p2.Y, p2.X - p3.X, p1.X - p2.X, p2.Y - p3.Y, useFullRange);
}

bool SlopesEqual(const IntPoint &p1, const IntPoint &p2, const IntPoint &p3, const IntPoint &p4, bool useFullRange) {
    return ProductsEqual(p1.Y - p2.Y, p3.X - p4.X, p1.X - p2.X, p3.Y - p4.Y, useFullRange);
}

namespace {
// No abs(): the most negative 64-bit value has no positive counterpart.
bool Beyond(std::int64_t v, std::int64_t range) { return v > range || v < -range; }
}  // namespace

void RangeTest(const IntPoint &point, bool &useFullRange) {
    // The flag is only ever set here, never cleared.
    if (!useFullRange && (Beyond(point.X, kLowRange) || Beyond(point.Y, kLowRange))) useFullRange = true;
    if (Beyond(point.X, kHighRange) || Beyond(point.Y, kHighRange)) throw kRangeError;
}

bool Pt2IsBetweenPt1AndPt3(const IntPoint &p1, const IntPoint &p2, const IntPoint &p3) {
    // Between means strictly between, so any shared point gives false.
    if (p1 == p3 || p1 == p2 || p3 == p2) return false;
    if (p1.X != p3.X) return (p2.X > p1.X) == (p2.X < p3.X);
    return (p2.Y > p1.Y) == (p2.Y < p3.Y);
}

void SwapPoints(IntPoint &a, IntPoint &b) { std::swap(a, b); }

bool GetOverlapSegment(const IntPoint &a1, const IntPoint &a2, const IntPoint &b1, const IntPoint &b2, IntPoint &out1,
                       IntPoint &out2) {
    // The axis on which segment a has the larger extent, so a steep segment is ordered by Y.
    const bool alongX = (a1.Y > a2.Y ? a1.Y - a2.Y : a2.Y - a1.Y) < (a1.X > a2.X ? a1.X - a2.X : a2.X - a1.X);
    auto key = [alongX](const IntPoint &p) { return alongX ? p.X : p.Y; };
    const IntPoint &aLow = key(a1) < key(a2) ? a1 : a2;
    const IntPoint &aHigh = key(a1) < key(a2) ? a2 : a1;
    const IntPoint &bLow = key(b1) < key(b2) ? b1 : b2;
    const IntPoint &bHigh = key(b1) < key(b2) ? b2 : b1;
    // The later of the two starts and the earlier of the two ends: a (0,0)-(10,0) and b
    // (5,0)-(20,0) give (5,0)-(10,0). Segments that only touch get equal keys and return false.
    out1 = key(aLow) > key(bLow) ? aLow : bLow;
    out2 = key(aHigh) < key(bHigh) ? aHigh : bHigh;
    return key(out1) < key(out2);
}

}  // namespace clip
