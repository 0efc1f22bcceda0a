/*
 * Runs the sweep for Engine. Execute refuses re-entry and installs an ExecutionScope, which sets
 * the operation and fill types and, on every exit, disposes of the output records and joins and
 * unlocks. ExecuteInternal resets the input, then pops scanbeam Y values from a max-heap, largest
 * first. At each beam it inserts the local minima, processes horizontals, crossings and edge tops,
 * and at the end finishes the rings. Results are built while the scope is still alive, before
 * disposal. Any exception inside the sweep becomes a false result unless PassOnCancellation
 * rethrows it.
 */
#include "clipping/Engine.h"

#include "clipping/ClipError.h"
#include "clipping/internal/Crossing.h"
#include "clipping/internal/Edge.h"
#include "clipping/internal/OutRec.h"
#include "clipping/internal/OutputEdgeTally.h"

namespace clip {

// Holds the lock of one execution and disposes of its output records on every exit.
class Engine::ExecutionScope {
public:
    ExecutionScope(Engine &engine, ClipType clipType, PolyFillType subjectFill, PolyFillType clipFill)
        : engine_(engine) {
        // Setting the lock here makes any nested Execute during the sweep return false untouched.
        engine_.executeLocked = true;
        engine_.clipType = clipType;
        engine_.subjectFillType = subjectFill;
        engine_.clipFillType = clipFill;
    }
    ~ExecutionScope() {
        // This runs after BuildResult or BuildResult2, so results are copied out before their
        // records go.
        engine_.DisposeAllOutRecs();
        engine_.ClearJoins();
        engine_.ClearGhostJoins();
        engine_.executeLocked = false;
    }
    ExecutionScope(const ExecutionScope &) = delete;
    ExecutionScope &operator=(const ExecutionScope &) = delete;

private:
    Engine &engine_;
};

Engine::Engine(int initOptions)
    : clipType(Intersection),
      activeEdges(nullptr),
      sortedEdges(nullptr),
      tally(std::make_unique<OutputEdgeTally>()),
      executeLocked(false),
      clipFillType(EvenOdd),
      subjectFillType(EvenOdd),
      reverseOutput((initOptions & ReverseSolution) != 0),
      strictlySimple((initOptions & StrictlySimple) != 0),
      zFill(nullptr) {
    // preserveCollinear belongs to the virtual base, so it is assigned in the body: a derived
    // class cannot initialize base members in its initializer list.
    preserveCollinear = (initOptions & PreserveCollinear) != 0;
}

Engine::~Engine() { DisposeAllOutRecs(); }

bool Engine::Execute(ClipType type, PolyTree &tree, PolyFillType subjectFill, PolyFillType clipFill) {
    if (executeLocked) return false;
    ExecutionScope scope(*this, type, subjectFill, clipFill);
    const bool succeeded = ExecuteInternal();
    if (succeeded) BuildResult2(tree);
    return succeeded;
}

bool Engine::Execute(ClipType type, Paths &solution, PolyFillType subjectFill, PolyFillType clipFill) {
    if (executeLocked) return false;
    // The check precedes the clear and the lock, so after the throw the solution keeps its
    // contents.
    if (hasOpenPaths) throw ClipError("Error: PolyTree struct is need for open path clipping.");
    solution.clear();
    ExecutionScope scope(*this, type, subjectFill, clipFill);
    const bool succeeded = ExecuteInternal();
    if (succeeded) BuildResult(solution);
    return succeeded;
}

void Engine::ZFillFunction(ZFillCallback callback) { zFill = callback; }

void Engine::Reset() {
    EngineBase::Reset();
    // std::priority_queue has no clear, so a fresh queue is assigned.
    scanbeam = std::priority_queue<std::int64_t>();
    activeEdges = nullptr;
    sortedEdges = nullptr;
    tally->Clear();
    // This runs after EngineBase::Reset has sorted the minima, and each minimum's y seeds a
    // scanbeam.
    for (const LocalMinimum &minimum : minimaList) InsertScanbeam(minimum.y);
}

bool Engine::ExecuteInternal() {
    try {
        Reset();
        // With no minima the result is empty, and FinishRings is skipped.
        if (minimaList.empty()) return true;
        std::int64_t botY = PopScanbeam();
        do {
            InsertLocalMinimaIntoAEL(botY);
            ClearGhostJoins();
            ProcessHorizontals(false);
            // The sweep stops when no beam remains after the horizontals at the last minimum.
            if (scanbeam.empty()) break;
            const std::int64_t topY = PopScanbeam();
            // A false return here still passes through the scope's destructor, which disposes of
            // the records.
            if (!ProcessIntersections(topY)) return false;
            ProcessEdgesAtTopOfScanbeam(topY);
            botY = topY;
            Tick();
        } while (!scanbeam.empty() || currentMinimum < minimaList.size());
    } catch (...) {
        // Any exception, including one thrown from a cancel check, arrives here.
        PassOnCancellation();
        return false;
    }
    FinishRings();
    return true;
}

void Engine::InsertLocalMinimaIntoAEL(std::int64_t botY) {
    // Relies on the sort putting minima of equal y together, starting at currentMinimum.
    while (currentMinimum < minimaList.size() && minimaList[currentMinimum].y == botY) {
        TEdge *lb = minimaList[currentMinimum].leftBound;
        TEdge *rb = minimaList[currentMinimum].rightBound;
        PopLocalMinima();
        Tick();
        InsertEdgeIntoAEL(lb, nullptr);
        InsertEdgeIntoAEL(rb, lb);
        SetWindingCount(*lb);
        // Both bounds start at one point, so rb takes lb's winding counts.
        rb->windCount = lb->windCount;
        rb->windCount2 = lb->windCount2;
        // A null op1 means this pair feeds no output, and the joins below test it.
        OutPt *op1 = IsContributing(*lb) ? AddLocalMinPoly(lb, rb, lb->bottom) : nullptr;
        InsertScanbeam(lb->top.Y);
        // A horizontal rb ends at its own Y, so it goes to the sorted edge list for
        // ProcessHorizontals instead of adding a beam.
        if (IsHorizontal(*rb)) {
            AddEdgeToSEL(rb);
        } else {
            InsertScanbeam(rb->top.Y);
        }
        if (op1 && IsHorizontal(*rb)) {
            // ghostJoins still holds what earlier horizontals left, since it is cleared only after
            // this call.
            for (const Join &ghost : ghostJoins) {
                if (HorzSegmentsOverlap(ghost.outPt1->pt.X, ghost.offPt.X, rb->bottom.X, rb->top.X))
                    AddJoin(ghost.outPt1, op1, ghost.offPt);
            }
        }
        TEdge *left = lb->prevActive;
        // A contributing left neighbour passing through the same bottom point with an equal slope
        // overlaps lb, so a join is recorded to merge the two later.
        if (op1 && left && left->current.X == lb->bottom.X && left->outIndex >= 0 &&
            SlopesEqual(*left, *lb, useFullRange) && lb->windDelta != 0 && left->windDelta != 0) {
            AddJoin(op1, AddOutPt(left, lb->bottom), lb->top);
        }
        // Adjacent bounds have no edges between them to cross.
        if (lb->nextActive == rb) continue;
        TEdge *beforeRb = rb->prevActive;
        if (rb->outIndex >= 0 && beforeRb->outIndex >= 0 && SlopesEqual(*beforeRb, *rb, useFullRange) &&
            rb->windDelta != 0 && beforeRb->windDelta != 0) {
            AddJoin(op1, AddOutPt(beforeRb, rb->bottom), rb->top);
        }
        // rb crosses every edge lying between the two bounds at lb's current point, the minimum's
        // bottom.
        for (TEdge *e = lb->nextActive; e != rb; e = e->nextActive) IntersectEdges(rb, e, lb->current);
    }
}

}  // namespace clip
