#pragma once

#include "Geometry/Polyhedron.h"
#include "Geometry/PolyhedronFaceTree.h"
#include "Math/float3.h"

namespace math {

// A polyhedron kept with a bounding-volume tree over its faces, for many containment queries
// against one solid: Contains gives Polyhedron::Contains's answer, each ray cast testing only
// the faces near the ray. It holds its own copy of the polyhedron, so that no later change to
// the original can leave the tree stale; copies share nothing that changes.
class IndexedPolyhedron {
public:
    explicit IndexedPolyhedron(Polyhedron polyhedron);

    bool Contains(const float3 &point) const;

private:
    Polyhedron polyhedron_;
    PolyhedronFaceTree tree_;
};

}  // namespace math
