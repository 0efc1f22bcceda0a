#pragma once

#include <vector>

#include "clipping/internal/OutRec.h"

namespace clip {

// Gives every edge of the rings a vertex wherever a vertex of any ring lies inside it, so
// that rings touching an edge share a vertex there: a ring can then be cut in two at its
// repeated points, and two rings meet only at vertices of both.
void InsertTouchingVertices(const std::vector<OutRec *> &records);

}  // namespace clip
