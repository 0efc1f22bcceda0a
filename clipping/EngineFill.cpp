// The fill rules of an execution: which fill rule each edge's counts are read by, the
// winding counts of an edge entering the active list, and whether an edge bounds the result.
#include <cstdlib>

#include "clipping/Engine.h"
#include "clipping/internal/Edge.h"

namespace clip {

PolyFillType Engine::OwnFill(const TEdge &edge) const {
    return edge.polyType == Subject ? subjectFillType : clipFillType;
}

// The fill rule that windCount2, the other polygon type's count, is read by.
PolyFillType Engine::OtherFill(const TEdge &edge) const {
    return edge.polyType == Subject ? clipFillType : subjectFillType;
}

bool Engine::IsEvenOddFillType(const TEdge &edge) const { return OwnFill(edge) == EvenOdd; }

bool Engine::IsEvenOddAltFillType(const TEdge &edge) const { return OtherFill(edge) == EvenOdd; }

// Takes its count from the nearest earlier active edge of the same type with a nonzero delta. If
// there is none, the count is the edge's own delta and windCount2 is counted from the head of the
// list. The edge must already be in the active list, or the final loop never reaches it.
void Engine::SetWindingCount(TEdge &edge) const {
    const TEdge *e = edge.prevActive;
    while (e && (e->polyType != edge.polyType || e->windDelta == 0)) e = e->prevActive;
    const TEdge *from;
    if (!e) {
        edge.windCount = edge.windDelta;
        edge.windCount2 = 0;
        from = activeEdges;
    } else {
        const bool sameDirection = e->windDelta * edge.windDelta >= 0;
        // Example: e has count 2; a new edge with delta 1 gets 3, and one with delta -1 gets 2.
        const std::int32_t continued = sameDirection ? e->windCount + edge.windDelta : e->windCount;
        if (IsEvenOddFillType(edge)) {
            edge.windCount = edge.windDelta;
        } else if (e->windCount * e->windDelta < 0 && std::abs(e->windCount) <= 1) {
            edge.windCount = edge.windDelta;  // e brings its count back to zero
        } else {
            edge.windCount = continued;
        }
        edge.windCount2 = e->windCount2;
        from = e->nextActive;
    }
    const bool parity = IsEvenOddAltFillType(edge);
    std::int32_t steps = 0;
    // Accumulates the other type's edges between the start point and the edge, flipping 0 and 1
    // under EvenOdd and otherwise adding deltas.
    for (; from != &edge; from = from->nextActive, ++steps) {
        if (from->windDelta == 0) continue;
        edge.windCount2 = parity ? 1 - edge.windCount2 : edge.windCount2 + from->windDelta;
    }
    Tick(steps);
}

// The edge's own count must pass its fill rule, with any count passing under EvenOdd. Then the
// clip type decides from whether windCount2 places the edge inside the other type. Example:
// Intersection, NonZero on both sides, windCount 1 and windCount2 0 gives false.
bool Engine::IsContributing(const TEdge &edge) const {
    switch (OwnFill(edge)) {
        case NonZero:
            if (std::abs(edge.windCount) != 1) return false;
            break;
        case Positive:
            if (edge.windCount != 1) return false;
            break;
        case Negative:
            if (edge.windCount != -1) return false;
            break;
        case EvenOdd: break;
    }
    const std::int32_t w2 = edge.windCount2;
    bool insideOther = w2 != 0;
    if (OtherFill(edge) == Positive) insideOther = w2 > 0;
    if (OtherFill(edge) == Negative) insideOther = w2 < 0;
    switch (clipType) {
        case Intersection: return insideOther;
        case Union: return !insideOther;
        case Difference: return edge.polyType == Subject ? !insideOther : insideOther;
        case Xor: return true;
    }
    return false;
}

}  // namespace clip
