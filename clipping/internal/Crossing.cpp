// Where two active edges cross, rounded to the integer grid and kept where the sweep can use
// it, and the order in which crossings are processed.
#include "clipping/internal/Crossing.h"

#include <algorithm>
#include <cmath>

#include "clipping/internal/IntMath.h"

namespace clip {

namespace {

// The crossing when one edge is vertical (delta X 0) and the other is not.
void CrossVertical(const TEdge &vertical, const TEdge &other, IntPoint &pt) {
    pt.X = vertical.bottom.X;
    if (IsHorizontal(other)) {
        pt.Y = other.bottom.Y;
        return;
    }
    const double x = static_cast<double>(pt.X);
    const double offset = static_cast<double>(other.bottom.Y) - static_cast<double>(other.bottom.X) / other.dx;
    pt.Y = Round(x / other.dx + offset);
}

// The crossing's X kept within the X the steeper edge e has over the rows next to the
// crossing's Y: the exact crossing lies within half a row of that Y, so a sound X always
// is, while b1 and b2 above, beyond the low range, lose whole units and may put X far off
// a steep edge yet within both edges' spans.
std::int64_t NearSteeperEdge(const TEdge &e, const IntPoint &pt) {
    const std::int64_t below = TopX(e, pt.Y + 1);
    const std::int64_t above = TopX(e, pt.Y - 1);
    return std::clamp(pt.X, std::min(below, above), std::max(below, above));
}

// The scan line nearest to where e1, left of e2 at the beam's bottom botY and right of it at
// its top topY, crosses e2: the exact order of the two edges is bisected down to adjacent
// scan lines, and the crossing's Y before rounding picks between them.
std::int64_t CrossingScanLine(const TEdge &e1, const TEdge &e2, std::int64_t topY, std::int64_t botY) {
    std::int64_t swapped = topY, unswapped = botY;
    while (unswapped - swapped > 1) {
        const std::int64_t mid = swapped + (unswapped - swapped) / 2;
        if (CompareExactX(e1, e2, mid) > 0) {
            swapped = mid;
        } else {
            unswapped = mid;
        }
    }
    return CrossingY(e1, e2) < static_cast<long double>(swapped) + 0.5L ? swapped : unswapped;
}

}  // namespace

void IntersectPoint(const TEdge &e1, const TEdge &e2, std::int64_t topY, bool useFullRange, IntPoint &pt) {
    pt = IntPoint();
    if (e1.dx == e2.dx) {
        pt.Y = e1.current.Y;
        pt.X = TopX(e1, pt.Y);
        return;
    }
    const bool e1Steeper = std::fabs(e1.dx) < std::fabs(e2.dx);
    if (e1.delta.X == 0) {
        CrossVertical(e1, e2, pt);
    } else if (e2.delta.X == 0) {
        CrossVertical(e2, e1, pt);
    } else {
        const double b1 = static_cast<double>(e1.bottom.X) - static_cast<double>(e1.bottom.Y) * e1.dx;
        const double b2 = static_cast<double>(e2.bottom.X) - static_cast<double>(e2.bottom.Y) * e2.dx;
        const double q = (b2 - b1) / (e1.dx - e2.dx);
        pt.Y = Round(q);
        pt.X = e1Steeper ? Round(e1.dx * q + b1) : Round(e2.dx * q + b2);
    }
    const TEdge &steeper = e1Steeper ? e1 : e2;
    if (useFullRange) {
        // Beyond the low range the doubles above can lose more than a scanbeam's height; the
        // edges did swap within the beam, so a crossing off it is looked for there. One on it
        // may still have lost whole units of X.
        if (pt.Y < topY || pt.Y > e1.current.Y) {
            pt.Y = CrossingScanLine(e1, e2, topY, e1.current.Y);
            pt.X = TopX(steeper, pt.Y);
        } else {
            pt.X = NearSteeperEdge(steeper, pt);
        }
    }
    if (pt.Y < e1.top.Y || pt.Y < e2.top.Y) {
        pt.Y = std::max(e1.top.Y, e2.top.Y);
        pt.X = TopX(steeper, pt.Y);
    }
    if (pt.Y > e1.current.Y) {
        pt.Y = e1.current.Y;
        pt.X = TopX(std::fabs(e1.dx) > std::fabs(e2.dx) ? e2 : e1, pt.Y);
    }
    // Rounding may also lift a crossing above the scanbeam (whose top may lie below both
    // edges' tops): back onto the beam's top on e1, ahead of the clamp below, since e1's X
    // there may lie far beyond e2's span.
    if (pt.Y < topY) {
        pt.Y = topY;
        pt.X = TopX(e1, topY);
    }
    // Far from the origin the doubles above lose whole units: keep the point where both
    // edges are, never beyond their ends (and so never beyond the coordinate range).
    const std::int64_t left = std::max(std::min(e1.bottom.X, e1.top.X), std::min(e2.bottom.X, e2.top.X));
    const std::int64_t right = std::min(std::max(e1.bottom.X, e1.top.X), std::max(e2.bottom.X, e2.top.X));
    if (left <= right) pt.X = std::clamp(pt.X, left, right);
}

long double CrossingY(const TEdge &e1, const TEdge &e2) {
    using L = long double;
    // On the line of edge e, x = bottom.X + (y - bottom.Y) * delta.X / delta.Y.
    const L dx1 = e1.delta.X, dy1 = e1.delta.Y, dx2 = e2.delta.X, dy2 = e2.delta.Y;
    const L denominator = dx1 * dy2 - dx2 * dy1;
    if (denominator == 0) return e1.current.Y;
    const L numerator =
        (L(e2.bottom.X) - L(e1.bottom.X)) * dy1 * dy2 + L(e1.bottom.Y) * dx1 * dy2 - L(e2.bottom.Y) * dx2 * dy1;
    return numerator / denominator;
}

bool IntersectListSort(const IntersectNode &node1, const IntersectNode &node2) {
    if (node1.pt.Y != node2.pt.Y) return node2.pt.Y < node1.pt.Y;
    return node2.y < node1.y;
}

}  // namespace clip
