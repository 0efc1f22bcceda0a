// The events at a scan line: edges reaching their top (maxima and intermediate vertices)
// and horizontal edges.
#include "clipping/ClipError.h"
#include "clipping/Engine.h"
#include "clipping/internal/Edge.h"
#include "clipping/internal/OutRec.h"

namespace clip {

namespace {

// An edge that ends at y with no next edge in its bound is the top of a local maximum.
bool IsMaxima(const TEdge &e, std::int64_t y) { return e.top.Y == y && !e.nextInBound; }

bool IsIntermediate(const TEdge &e, std::int64_t y) { return e.top.Y == y && e.nextInBound; }

// Restores a point's Z when it goes out of scope.
class ZRestorer {
public:
    // Holds a reference, so the point must outlive this object; copying is deleted so that Z is
    // restored exactly once.
    explicit ZRestorer(IntPoint &pt) : pt_(pt), z_(pt.Z) {}
    ~ZRestorer() { pt_.Z = z_; }
    ZRestorer(const ZRestorer &) = delete;
    ZRestorer &operator=(const ZRestorer &) = delete;

private:
    IntPoint &pt_;
    std::int64_t z_;
};

}  // namespace

// Three steps run in this order: maxima are closed and other edges are moved to topY, then the
// horizontals queued in SEL are processed, and finally intermediate edges go on to their next
// edge.
void Engine::ProcessEdgesAtTopOfScanbeam(std::int64_t topY) {
    for (TEdge *e = activeEdges; e;) {
        Tick();
        bool maximum = IsMaxima(*e, topY);
        if (maximum) {
            const TEdge *pair = GetMaximaPair(*e);
            maximum = !(pair && IsHorizontal(*pair));  // the horizontal's processing finishes it
        }
        if (maximum) {
            TEdge *left = e->prevActive;
            DoMaxima(e);
            // DoMaxima removes e and its pair from the AEL, so the walk resumes after e's old left
            // neighbour, or at the head when e was first.
            e = left ? left->nextActive : activeEdges;
            continue;
        }
        // An intermediate vertex that leads into a horizontal switches the edge now and queues it
        // in SEL for ProcessHorizontals(true).
        if (IsIntermediate(*e, topY) && IsHorizontal(*e->nextInBound)) {
            UpdateEdgeIntoAEL(e);
            if (e->outIndex >= 0) AddOutPt(e, e->bottom);
            AddEdgeToSEL(e);
        } else {
            e->current.X = TopX(*e, topY);
            e->current.Y = topY;
        }
        TEdge *left = e->prevActive;
        // Under strictlySimple, two adjacent contributing edges at the same X touch there: both
        // get the point, and a join records it for the result pass.
        if (strictlySimple && left && e->outIndex >= 0 && left->outIndex >= 0 && e->windDelta != 0 &&
            left->windDelta != 0 && left->current.X == e->current.X) {
            IntPoint pt = e->current;
            SetZ(pt, *left, *e);
            OutPt *op = AddOutPt(left, pt);
            AddJoin(op, AddOutPt(e, pt), pt);
        }
        e = e->nextActive;
    }

    ProcessHorizontals(true);

    for (TEdge *e = activeEdges; e; e = e->nextActive) {
        Tick();
        if (!IsIntermediate(*e, topY)) continue;
        // The output point is taken before UpdateEdgeIntoAEL moves e on to its bound's next edge.
        OutPt *op = e->outIndex >= 0 ? AddOutPt(e, e->top) : nullptr;
        UpdateEdgeIntoAEL(e);
        if (op) JoinWithNeighbour(op, e);
    }
}

// Joins op to the first adjacent contributing edge on either side that passes through e's bottom
// below its own top and is collinear with e. Edges with zero windDelta never join.
void Engine::JoinWithNeighbour(OutPt *op, const TEdge *e) {
    if (e->windDelta == 0) return;
    for (TEdge *n : {e->prevActive, e->nextActive}) {
        if (n && n->current == e->bottom && n->windDelta != 0 && n->outIndex >= 0 && n->current.Y > n->top.Y &&
            SlopesEqual(*e, *n, useFullRange)) {
            AddJoin(op, AddOutPt(n, e->bottom), e->top);
            return;
        }
    }
}

void Engine::DoMaxima(TEdge *e) {
    TEdge *pair = GetMaximaPair(*e);
    if (!pair) {
        if (e->outIndex >= 0) AddOutPt(e, e->top);
        DeleteFromAEL(e);
        return;
    }
    {
        // The crossings here chain their Z means through e->top (each includes the last); the
        // input's Z comes back afterwards, so that every execution starts from the same input.
        const ZRestorer keep(e->top);
        // e->nextActive is read again on each pass, since each swap moves e one place right until
        // its pair is next.
        for (TEdge *n = e->nextActive; n && n != pair; n = e->nextActive) {
            IntersectEdges(e, n, e->top);
            SwapPositionsInAEL(e, n);
        }
        // A shared maximum where only one of the two edges contributes is an inconsistent state,
        // and it throws.
        if (e->outIndex >= 0 && pair->outIndex >= 0) {
            AddLocalMaxPoly(e, pair, e->top);
        } else if (e->outIndex >= 0 || pair->outIndex >= 0) {
            throw ClipError("DoMaxima error");
        }
    }
    DeleteFromAEL(e);
    DeleteFromAEL(pair);
}

void Engine::ProcessHorizontals(bool atTop) {
    // The SEL head is read again on each pass, and the loop ends once SEL is empty.
    while (TEdge *h = sortedEdges) {
        DeleteFromSEL(h);
        ProcessHorizontal(h, atTop);
    }
}

void Engine::JoinOverlappingHorizontals(const TEdge *h, OutPt *op) {
    for (TEdge *s = sortedEdges; s; s = s->nextSorted) {
        // Each queued horizontal whose span overlaps h's gets a join from its bottom point to op.
        if (s->outIndex >= 0 && HorzSegmentsOverlap(h->bottom.X, h->top.X, s->bottom.X, s->top.X))
            AddJoin(AddOutPt(s, s->bottom), op, s->top);
    }
}

void Engine::CloseHorizontalMaximum(TEdge *h, TEdge *pair) {
    if (h->outIndex >= 0) {
        OutPt *op1 = AddOutPt(h, h->top);
        JoinOverlappingHorizontals(h, op1);
        AddGhostJoin(op1, h->bottom);
        AddLocalMaxPoly(h, pair, h->top);
    }
    DeleteFromAEL(h);
    DeleteFromAEL(pair);
}

void Engine::ProcessHorizontal(TEdge *h, bool atTop) {
    Direction dir;
    std::int64_t left, right;
    GetHorzDirection(*h, dir, left, right);
    const TEdge *last = h;
    while (last->nextInBound && IsHorizontal(*last->nextInBound)) last = last->nextInBound;
    // Only a horizontal chain that ends its bound has a maximum pair.
    const TEdge *pair = last->nextInBound ? nullptr : GetMaximaPair(*last);

    for (;;) {
        for (TEdge *e = GetNextInAEL(h, dir); e;) {
            Tick();
            // Beyond the end of an intermediate horizontal, edges steeper than the next one stay.
            if (e->current.X == h->top.X && h->nextInBound && e->dx < h->nextInBound->dx) break;
            const bool within = dir == LeftToRight ? e->current.X <= right : e->current.X >= left;
            if (!within) break;
            TEdge *next = GetNextInAEL(e, dir);
            // Meeting the pair closes the maximum only on the chain's last horizontal.
            if (e == pair && h == last) {
                CloseHorizontalMaximum(h, e);
                return;
            }
            IntPoint pt(e->current.X, h->current.Y);
            if (dir == LeftToRight) {
                IntersectEdges(h, e, pt);
            } else {
                IntersectEdges(e, h, pt);
            }
            SwapPositionsInAEL(h, e);
            e = next;
        }
        // A following horizontal in the same bound continues the sweep from its own start, with
        // its direction recomputed.
        if (!h->nextInBound || !IsHorizontal(*h->nextInBound)) break;
        UpdateEdgeIntoAEL(h);
        if (h->outIndex >= 0) AddOutPt(h, h->bottom);
        GetHorzDirection(*h, dir, left, right);
    }

    if (!h->nextInBound) {
        if (h->outIndex >= 0) AddOutPt(h, h->top);
        DeleteFromAEL(h);
        return;
    }
    if (h->outIndex < 0) {
        UpdateEdgeIntoAEL(h);
        return;
    }
    OutPt *op1 = AddOutPt(h, h->top);
    // At the top of a scanbeam the horizontal's span is also kept as a ghost join.
    if (atTop) AddGhostJoin(op1, h->bottom);
    UpdateEdgeIntoAEL(h);
    JoinWithNeighbour(op1, h);
}

}  // namespace clip
