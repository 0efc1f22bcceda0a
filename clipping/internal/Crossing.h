#pragma once

#include <cstdint>

#include "clipping/IntPoint.h"
#include "clipping/internal/Edge.h"

namespace clip {

// One crossing of two active edges inside the current scanbeam.
struct IntersectNode {
    TEdge *edge1;
    TEdge *edge2;
    IntPoint pt;
    long double y;  // the crossing's Y before rounding: it orders crossings that round alike
};

// Where edges e1 and e2 cross (Z 0), kept inside the scanbeam that ends at topY and inside
// the edges' spans. useFullRange as for SlopesEqual.
void IntersectPoint(const TEdge &e1, const TEdge &e2, std::int64_t topY, bool useFullRange, IntPoint &pt);
// Y where the lines of two edges cross; exact for coordinates below 2^20. A scan line of the
// edges when they are parallel.
long double CrossingY(const TEdge &e1, const TEdge &e2);
// The crossing with the larger Y comes first; of two that round to the same Y, the one whose
// unrounded Y is larger.
bool IntersectListSort(const IntersectNode &node1, const IntersectNode &node2);

}  // namespace clip
