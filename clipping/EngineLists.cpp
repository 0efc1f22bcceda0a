// The active edge list (ordered by X along the scan line), the sorted edge list (the queue
// of horizontals and the scratch order for finding crossings) and the scanbeam (the queue of
// scan lines) of the sweep.
#include <utility>

#include "clipping/ClipError.h"
#include "clipping/Engine.h"
#include "clipping/internal/Edge.h"
#include "clipping/internal/OutputEdgeTally.h"

namespace clip {

namespace {

// True when `edge` belongs before `f` in the active list.
bool GoesBefore(const TEdge &edge, const TEdge &f) {
    // Orders the edges by position at edge's current Y. On a tie, they are compared at the greater
    // of the two top Ys, using the top X of the edge that ends there.
    const int order = CompareAtScanLine(edge, f, edge.current.Y);
    if (order != 0) return order < 0;
    if (edge.top.Y > f.top.Y) return edge.top.X < TopX(f, edge.top.Y);
    return f.top.X > TopX(edge, f.top.Y);
}

// Exchanges two edges of one doubly linked list given by its link members and head.
void SwapInList(TEdge *&head, TEdge *e1, TEdge *e2, TEdge *TEdge::*next, TEdge *TEdge::*prev) {
    // An edge whose two links are equal (both null) counts as unlisted, and nothing is swapped.
    if (e1->*next == e1->*prev || e2->*next == e2->*prev) return;  // one of them is not listed
    // Neighbours need explicit rewiring, because exchanging their links would leave each edge
    // pointing at itself.
    if (e1->*next == e2 || e2->*next == e1) {
        if (e2->*next == e1) std::swap(e1, e2);  // now e1 directly precedes e2
        TEdge *before = e1->*prev;
        TEdge *after = e2->*next;
        if (before) before->*next = e2;
        if (after) after->*prev = e1;
        e2->*prev = before;
        e2->*next = e1;
        e1->*prev = e2;
        e1->*next = after;
    } else {
        // Non-neighbours exchange their links, then repair the back links of their new neighbours.
        std::swap(e1->*next, e2->*next);
        std::swap(e1->*prev, e2->*prev);
        for (TEdge *e : {e1, e2}) {
            if (e->*next) (e->*next)->*prev = e;
            if (e->*prev) (e->*prev)->*next = e;
        }
    }
    // Whichever edge has no predecessor after the swap becomes the head.
    if (!(e1->*prev))
        head = e1;
    else if (!(e2->*prev))
        head = e2;
}

// An edge with no links that is not the head counts as unlisted. Clearing the links afterwards
// means a second removal does nothing.
void RemoveFromList(TEdge *&head, TEdge *e, TEdge *TEdge::*next, TEdge *TEdge::*prev) {
    TEdge *before = e->*prev;
    TEdge *after = e->*next;
    if (!before && !after && e != head) return;  // not listed
    if (before)
        before->*next = after;
    else
        head = after;
    if (after) after->*prev = before;
    e->*next = nullptr;
    e->*prev = nullptr;
}

}  // namespace

// When startEdge is given, the walk starts there, so the edge can only go after startEdge. Every
// branch mirrors the insertion in the tally at the same position.
void Engine::InsertEdgeIntoAEL(TEdge *edge, TEdge *startEdge) {
    if (!activeEdges) {
        edge->prevActive = edge->nextActive = nullptr;
        activeEdges = edge;
        tally->InsertAfter(edge, nullptr);
    } else if (!startEdge && GoesBefore(*edge, *activeEdges)) {
        edge->prevActive = nullptr;
        edge->nextActive = activeEdges;
        activeEdges->prevActive = edge;
        activeEdges = edge;
        tally->InsertAfter(edge, nullptr);
    } else {
        TEdge *after = startEdge ? startEdge : activeEdges;
        std::int32_t steps = 0;
        // Stops before the first edge that the new edge goes before, or at the end of the list.
        for (; after->nextActive && !GoesBefore(*edge, *after->nextActive); ++steps) after = after->nextActive;
        Tick(steps);
        edge->nextActive = after->nextActive;
        if (after->nextActive) after->nextActive->prevActive = edge;
        edge->prevActive = after;
        after->nextActive = edge;
        tally->InsertAfter(edge, after);
    }
}

void Engine::DeleteFromAEL(TEdge *edge) {
    RemoveFromList(activeEdges, edge, &TEdge::nextActive, &TEdge::prevActive);
    tally->Remove(edge);
}

void Engine::DeleteFromSEL(TEdge *edge) { RemoveFromList(sortedEdges, edge, &TEdge::nextSorted, &TEdge::prevSorted); }

// Pushes onto the front, so the sorted list pops edges in reverse order of addition.
void Engine::AddEdgeToSEL(TEdge *edge) {
    edge->prevSorted = nullptr;
    edge->nextSorted = sortedEdges;
    if (sortedEdges) sortedEdges->prevSorted = edge;
    sortedEdges = edge;
}

// The sorted list becomes an exact copy of the active order, overwriting any sorted links left
// from before.
void Engine::CopyAELToSEL() {
    sortedEdges = activeEdges;
    for (TEdge *e = activeEdges; e; e = e->nextActive) {
        e->prevSorted = e->prevActive;
        e->nextSorted = e->nextActive;
    }
}

void Engine::SwapPositionsInAEL(TEdge *e1, TEdge *e2) {
    SwapInList(activeEdges, e1, e2, &TEdge::nextActive, &TEdge::prevActive);
    // Keeps the tally in the same order as the active list.
    tally->Exchange(e1, e2);
}

void Engine::SwapPositionsInSEL(TEdge *e1, TEdge *e2) {
    SwapInList(sortedEdges, e1, e2, &TEdge::nextSorted, &TEdge::prevSorted);
}

// The next edge of the bound takes e's place in the active list, along with its ring, side and
// winding counts, and e is unlinked. Because e is a reference, the caller continues with the new
// edge. This throws when the bound has no further edge.
void Engine::UpdateEdgeIntoAEL(TEdge *&e) {
    if (!e->nextInBound) throw ClipError("UpdateEdgeIntoAEL: invalid call");
    TEdge *successor = e->nextInBound;
    successor->outIndex = e->outIndex;
    successor->side = e->side;
    successor->windDelta = e->windDelta;
    successor->windCount = e->windCount;
    successor->windCount2 = e->windCount2;
    successor->prevActive = e->prevActive;
    successor->nextActive = e->nextActive;
    if (e->prevActive)
        e->prevActive->nextActive = successor;
    else
        activeEdges = successor;
    if (e->nextActive) e->nextActive->prevActive = successor;
    e->prevActive = e->nextActive = nullptr;
    tally->Replace(e, successor);
    e = successor;
    e->current = e->bottom;
    // A horizontal edge's top Y adds no scan line.
    if (!IsHorizontal(*e)) InsertScanbeam(e->top.Y);
}

void Engine::InsertScanbeam(std::int64_t y) { scanbeam.push(y); }

// Must not be called on an empty scanbeam. Every copy of the top value is removed, so each scan
// line is returned once: if the top value appears three times, all three are popped.
std::int64_t Engine::PopScanbeam() {
    const std::int64_t y = scanbeam.top();
    while (!scanbeam.empty() && scanbeam.top() == y) scanbeam.pop();
    return y;
}

}  // namespace clip
