// Crossings of active edges between two scan lines, processed bottom-most first and only
// ever between neighbours in the active list.
#include <algorithm>

#include "clipping/ClipError.h"
#include "clipping/Engine.h"
#include "clipping/internal/Crossing.h"
#include "clipping/internal/Edge.h"
#include "clipping/internal/OutRec.h"
#include "clipping/internal/OutputEdgeTally.h"

namespace clip {

namespace {

// True when the node's two edges are neighbours in the sorted list, in either order. Only such a
// pair can trade places without passing over a third edge.
bool Adjacent(const IntersectNode &node) {
    return node.edge1->nextSorted == node.edge2 || node.edge1->prevSorted == node.edge2;
}

}  // namespace

// Returns false only when FixupIntersectionOrder finds no order in which every crossing is between
// neighbours; an empty active list returns true at once. If the cancel check throws,
// PassOnCancellation rethrows that exception unchanged; any other exception becomes a ClipError.
bool Engine::ProcessIntersections(std::int64_t topY) {
    if (!activeEdges) return true;
    // Every exit leaves no crossing node and no sorted list behind.
    struct Cleanup {
        Engine &engine;
        // Runs on every return and throw, so a failed or cancelled pass cannot leave stale
        // crossing nodes or a half-sorted list for the next scan line.
        ~Cleanup() {
            engine.sortedEdges = nullptr;
            engine.DisposeIntersectNodes();
        }
    } cleanup{*this};
    try {
        BuildIntersectList(topY);
        if (intersections.empty()) return true;
        // One crossing was found by swapping edges that were neighbours in a fresh copy of the
        // active list, so it needs no reordering.
        if (intersections.size() > 1 && !FixupIntersectionOrder()) return false;
        ProcessIntersectList();
    } catch (...) {
        PassOnCancellation();
        throw ClipError("ProcessIntersections error");
    }
    return true;
}

// Bubble-sorts a copy of the active list by position at topY, recording a crossing node for each
// swap of out-of-order neighbours. Example: active order A,B,C with order C,A,B at topY records
// (B,C) in the first pass, (A,C) in the second, and stops in the third.
void Engine::BuildIntersectList(std::int64_t topY) {
    CopyAELToSEL();
    for (TEdge *e = activeEdges; e; e = e->nextActive) e->current.X = TopX(*e, topY);
    bool swapped = true;
    while (swapped && sortedEdges) {
        swapped = false;
        TEdge *e = sortedEdges;
        while (e->nextSorted) {
            Tick();
            TEdge *next = e->nextSorted;
            if (CompareAtScanLine(*e, *next, topY) <= 0) {
                e = next;
                continue;
            }
            IntPoint pt;
            IntersectPoint(*e, *next, topY, useFullRange, pt);
            intersections.push_back(IntersectNode{e, next, pt, CrossingY(*e, *next)});
            SwapPositionsInSEL(e, next);
            swapped = true;
        }
        // After each pass the last edge is in its final place, so it is cut off and later passes
        // stop before it.
        if (!e->prevSorted) break;  // one edge left
        e->prevSorted->nextSorted = nullptr;
    }
    sortedEdges = nullptr;
}

// Replays the sorted crossings on a fresh copy of the active list. Where a node's edges are not
// yet neighbours, the first later node whose edges are neighbours is swapped forward; if there is
// none, it returns false.
bool Engine::FixupIntersectionOrder() {
    CopyAELToSEL();
    std::sort(intersections.begin(), intersections.end(), IntersectListSort);
    for (std::size_t i = 0; i < intersections.size(); ++i) {
        if (!Adjacent(intersections[i])) {
            std::size_t j = i + 1;
            while (j < intersections.size() && !Adjacent(intersections[j])) ++j;
            if (j == intersections.size()) return false;
            std::swap(intersections[i], intersections[j]);
        }
        SwapPositionsInSEL(intersections[i].edge1, intersections[i].edge2);
    }
    return true;
}

// Takes the nodes in list order and swaps each pair in the active list, so that order must already
// keep every swapped pair adjacent.
void Engine::ProcessIntersectList() {
    for (IntersectNode &node : intersections) {
        Tick();
        IntersectEdges(node.edge1, node.edge2, node.pt);
        SwapPositionsInAEL(node.edge1, node.edge2);
    }
}

void Engine::DisposeIntersectNodes() { intersections.clear(); }

namespace {

// A winding count read through its fill rule.
std::int32_t FilledCount(std::int32_t count, PolyFillType fill) {
    // Example: a count of -2 reads as -2 under Positive, 2 under Negative, and 2 under EvenOdd or
    // NonZero.
    if (fill == Positive) return count;
    if (fill == Negative) return -count;
    return count < 0 ? -count : count;
}

bool ZeroOrOne(std::int32_t w) { return w == 0 || w == 1; }

// Each edge takes over the other's ring and ring end. The tally is refreshed because it must
// follow every outIndex change.
void SwapSidesAndIndexes(TEdge &e1, TEdge &e2, OutputEdgeTally &tally) {
    std::swap(e1.side, e2.side);
    std::swap(e1.outIndex, e2.outIndex);
    tally.Refresh(&e1);
    tally.Refresh(&e2);
}

}  // namespace

void Engine::IntersectEdges(TEdge *e1, TEdge *e2, IntPoint &pt) {
    SetZ(pt, *e1, *e2);
    // Read before the counts are crossed, because the choice below depends on whether each edge
    // fed output before this point.
    const bool e1Contributing = e1->outIndex >= 0;
    const bool e2Contributing = e2->outIndex >= 0;
    CrossWindingCounts(*e1, *e2);
    const std::int32_t w1 = FilledCount(e1->windCount, OwnFill(*e1));
    const std::int32_t w2 = FilledCount(e2->windCount, OwnFill(*e2));

    if (e1Contributing && e2Contributing) {
        // A count other than 0 or 1, or a Subject edge meeting a Clip edge outside Xor, closes or
        // merges the rings here. Otherwise both edges add the point and carry on each other's
        // ring.
        if (!ZeroOrOne(w1) || !ZeroOrOne(w2) || (e1->polyType != e2->polyType && clipType != Xor)) {
            AddLocalMaxPoly(e1, e2, pt);
        } else {
            AddOutPt(e1, pt);
            AddOutPt(e2, pt);
            SwapSidesAndIndexes(*e1, *e2, *tally);
        }
    } else if (e1Contributing || e2Contributing) {
        // The contributing edge carries its ring on across the other.
        if (ZeroOrOne(e1Contributing ? w2 : w1)) {
            AddOutPt(e1Contributing ? e1 : e2, pt);
            SwapSidesAndIndexes(*e1, *e2, *tally);
        }
    } else if (ZeroOrOne(w1) && ZeroOrOne(w2)) {
        if (e1->polyType != e2->polyType) {
            AddLocalMinPoly(e1, e2, pt);
        } else if (w1 == 1 && w2 == 1) {
            if (StartsRingAtCrossing(*e1, *e2)) AddLocalMinPoly(e1, e2, pt);
        } else {
            std::swap(e1->side, e2->side);
        }
    }
}

// For the same type under EvenOdd, the two counts are swapped. Otherwise each edge adds or
// subtracts the other's delta, and a zero result becomes the negated old count: count 1 plus delta
// -1 gives -1. Across types, windCount2 flips between 0 and 1 when the other edge's fill is
// EvenOdd, and otherwise takes the other edge's delta.
void Engine::CrossWindingCounts(TEdge &e1, TEdge &e2) const {
    if (e1.polyType == e2.polyType) {
        if (IsEvenOddFillType(e1)) {
            std::swap(e1.windCount, e2.windCount);
        } else {
            e1.windCount = e1.windCount + e2.windDelta == 0 ? -e1.windCount : e1.windCount + e2.windDelta;
            e2.windCount = e2.windCount - e1.windDelta == 0 ? -e2.windCount : e2.windCount - e1.windDelta;
        }
    } else {
        e1.windCount2 = IsEvenOddFillType(e2) ? 1 - e1.windCount2 : e1.windCount2 + e2.windDelta;
        e2.windCount2 = IsEvenOddFillType(e1) ? 1 - e2.windCount2 : e2.windCount2 - e1.windDelta;
    }
}

// Reads each edge's count of the other polygon type through that type's fill rule and asks the
// clip type whether both edges now lie where the result is filled.
bool Engine::StartsRingAtCrossing(const TEdge &e1, const TEdge &e2) const {
    const std::int32_t s1 = FilledCount(e1.windCount2, OtherFill(e1));
    const std::int32_t s2 = FilledCount(e2.windCount2, OtherFill(e2));
    switch (clipType) {
        case Intersection: return s1 > 0 && s2 > 0;
        case Union: return s1 <= 0 && s2 <= 0;
        case Difference:
            return (e1.polyType == Clip && s1 > 0 && s2 > 0) || (e1.polyType == Subject && s1 <= 0 && s2 <= 0);
        case Xor: return true;
    }
    return false;
}

}  // namespace clip
