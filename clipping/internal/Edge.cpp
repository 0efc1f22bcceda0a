/*
 * Helpers over the edges of input rings. They set an edge's ends and slope, unlink edges and find
 * local minima in a ring, and answer small queries about horizontals and maxima. They also order
 * active edges exactly at a scan line: XAt splits an edge's X there into a whole part and a
 * fraction in [0, 1), so CompareExactX settles ties of the rounded X without doubles.
 */
#include "clipping/internal/Edge.h"

#include <utility>

#include "clipping/Path.h"
#include "clipping/internal/IntMath.h"

namespace clip {

namespace {

// An edge's X at a scan line: whole + num / den, with 0 <= num < den.
struct ExactX {
    Int128 whole;
    Int128 num;
    Int128 den;
};

// Exact in 128 bits: coordinate differences stay below 2^63, so their products below 2^126.
ExactX XAt(const TEdge &e, std::int64_t y) {
    if (IsHorizontal(e)) return ExactX{e.current.X, 0, 1};
    // X is bottom.X plus delta.X times (bottom.Y - y) over (bottom.Y - top.Y); at y == top.Y the
    // ratio is 1 and X is top.X.
    const Int128 num = Int128(e.delta.X) * (Int128(e.bottom.Y) - y);
    const Int128 den = Int128(e.bottom.Y) - e.top.Y;  // positive: the bottom has the larger Y
    Int128 whole = num / den;
    Int128 rest = num - whole * den;
    // Example: num -7, den 2 gives whole -3, rest -1, corrected to whole -4, rest 1, that is -3.5.
    if (rest < 0) {  // the division truncates toward zero; the fraction must not be negative
        rest += den;
        whole -= 1;
    }
    return ExactX{e.bottom.X + whole, rest, den};
}

}  // namespace

int CompareExactX(const TEdge &a, const TEdge &b, std::int64_t y) {
    const ExactX xa = XAt(a, y);
    const ExactX xb = XAt(b, y);
    if (xa.whole != xb.whole) return xa.whole < xb.whole ? -1 : 1;
    // Both fractions lie in [0, 1): numerators and denominators below 2^63.
    const Int128 fa = xa.num * xb.den;
    const Int128 fb = xb.num * xa.den;
    return (fa > fb) - (fa < fb);
}

bool SlopesEqual(const TEdge &e1, const TEdge &e2, bool useFullRange) {
    return ProductsEqual(e1.delta.Y, e2.delta.X, e1.delta.X, e2.delta.Y, useFullRange);
}

void InitEdge2(TEdge &e, PolyType polyType) {
    const IntPoint &start = e.current;
    const IntPoint &end = e.next->current;
    // A horizontal edge keeps its start as bottom, so the sign of delta.X gives its direction of
    // travel until ReverseHorizontal swaps the ends.
    if (start.Y >= end.Y) {
        e.bottom = start;
        e.top = end;
    } else {
        e.bottom = end;
        e.top = start;
    }
    e.delta = IntPoint(e.top.X - e.bottom.X, e.top.Y - e.bottom.Y);
    e.dx = e.delta.Y == 0 ? kHorizontal : static_cast<double>(e.delta.X) / static_cast<double>(e.delta.Y);
    e.polyType = polyType;
}

void ReverseHorizontal(TEdge &e) {
    std::swap(e.top.X, e.bottom.X);
    std::swap(e.top.Z, e.bottom.Z);
}

TEdge *RemoveEdge(TEdge *e) {
    e->prev->next = e->next;
    e->next->prev = e->prev;
    TEdge *next = e->next;
    // Only prev is cleared; next still points into the ring, so the caller can go on from it.
    e->prev = nullptr;
    return next;
}

TEdge *FindNextLocMin(TEdge *e) {
    for (;;) {
        while (e->bottom != e->prev->bottom || e->current == e->top) e = e->next;
        if (!IsHorizontal(*e) && !IsHorizontal(*e->prev)) return e;
        while (IsHorizontal(*e->prev)) e = e->prev;
        TEdge *const horizontalStart = e;
        while (IsHorizontal(*e)) e = e->next;
        // The horizontals lead to an edge that ends where the run began, so no minimum is here;
        // the outer loop keeps walking.
        if (e->top.Y == e->prev->bottom.Y) continue;  // only an intermediate step
        // Of the run's two ends, the one whose bound has the smaller bottom X is returned.
        return horizontalStart->prev->bottom.X < e->bottom.X ? horizontalStart : e;
    }
}

void SetZ(IntPoint &pt, const TEdge &e1, const TEdge &e2) {
    // Summed in 128 bits: four 64-bit values may overflow 64, their mean never does.
    const Int128 sum = static_cast<Int128>(e1.top.Z) + e1.bottom.Z + e2.bottom.Z + e2.top.Z;
    pt.Z = static_cast<std::int64_t>(sum / 4);
}

TEdge *GetMaximaPair(const TEdge &e) {
    TEdge *pair = nullptr;
    if (e.next->top == e.top && !e.next->nextInBound)
        pair = e.next;
    else if (e.prev->top == e.top && !e.prev->nextInBound)
        pair = e.prev;
    if (!pair) return nullptr;
    const bool notActive = !pair->nextActive && !pair->prevActive;
    if (pair->outIndex == -2 || (notActive && !IsHorizontal(*pair))) return nullptr;
    return pair;
}

void GetHorzDirection(const TEdge &h, Direction &dir, std::int64_t &left, std::int64_t &right) {
    // Equal X at both ends counts as right to left.
    dir = h.bottom.X < h.top.X ? LeftToRight : RightToLeft;
    left = std::min(h.bottom.X, h.top.X);
    right = std::max(h.bottom.X, h.top.X);
}

TEdge *GetNextInAEL(const TEdge *e, Direction dir) { return dir == LeftToRight ? e->nextActive : e->prevActive; }

bool HorzSegmentsOverlap(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2) {
    // Example: spans (0, 5) and (5, 9) give 0 < 9 but 5 < 5 is false, so they do not overlap.
    return std::min(a1, a2) < std::max(b1, b2) && std::min(b1, b2) < std::max(a1, a2);
}

}  // namespace clip
