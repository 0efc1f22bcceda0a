#include "clipping/internal/TouchingVertices.h"

#include <algorithm>
#include <cstdlib>

#include "clipping/internal/IntMath.h"

namespace clip {

namespace {

bool ByXThenY(const IntPoint &a, const IntPoint &b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }

// Whether p lies on the segment ab, ends excluded: exact for any coordinates of the range.
bool InsideSegment(const IntPoint &p, const IntPoint &a, const IntPoint &b) {
    if (p == a || p == b) return false;
    if (p.Y < std::min(a.Y, b.Y) || p.Y > std::max(a.Y, b.Y)) return false;
    const Int128 cross = (static_cast<Int128>(b.X) - a.X) * (static_cast<Int128>(p.Y) - a.Y) -
                         (static_cast<Int128>(p.X) - a.X) * (static_cast<Int128>(b.Y) - a.Y);
    return cross == 0;
}

// Every ring vertex once (the first of equal X and Y), ordered by X, then Y.
std::vector<IntPoint> SortedVertices(const std::vector<OutRec *> &records) {
    std::vector<IntPoint> points;
    for (const OutRec *record : records) {
        if (!record->pts || record->isOpen) continue;
        const OutPt *op = record->pts;
        do {
            points.push_back(op->pt);
            op = op->next;
        } while (op != record->pts);
    }
    std::stable_sort(points.begin(), points.end(), ByXThenY);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// The vertices inside the edge from a to b, in order from a.
std::vector<IntPoint> VerticesInside(const std::vector<IntPoint> &points, const IntPoint &a, const IntPoint &b) {
    std::vector<IntPoint> inside;
    const IntPoint lowest(std::min(a.X, b.X), std::numeric_limits<std::int64_t>::min());
    const std::int64_t highestX = std::max(a.X, b.X);
    for (auto p = std::lower_bound(points.begin(), points.end(), lowest, ByXThenY);
         p != points.end() && p->X <= highestX; ++p) {
        if (InsideSegment(*p, a, b)) inside.push_back(*p);
    }
    // Along an edge the distance from a grows with |X - a.X|, or with |Y - a.Y| on a vertical.
    std::sort(inside.begin(), inside.end(), [&a](const IntPoint &p, const IntPoint &q) {
        return std::llabs(p.X - a.X) < std::llabs(q.X - a.X) ||
               (p.X == q.X && std::llabs(p.Y - a.Y) < std::llabs(q.Y - a.Y));
    });
    return inside;
}

}  // namespace

void InsertTouchingVertices(const std::vector<OutRec *> &records) {
    const std::vector<IntPoint> points = SortedVertices(records);
    for (const OutRec *record : records) {
        if (!record->pts || record->isOpen) continue;
        OutPt *op = record->pts;
        do {
            OutPt *const next = op->next;
            for (const IntPoint &p : VerticesInside(points, op->pt, next->pt)) {
                OutPt *added = DupOutPt(op, true);
                added->pt = p;
                op = added;
            }
            op = next;
        } while (op != record->pts);
    }
}

}  // namespace clip
