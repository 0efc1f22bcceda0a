/*
 * Builds a face tree over its own moved-in polyhedron once, then answers each containment query by
 * a ray cast that uses the tree.
 */
#include "Geometry/IndexedPolyhedron.h"

#include <utility>

#include "Geometry/PolyhedronRayCast.h"

namespace math {

IndexedPolyhedron::IndexedPolyhedron(Polyhedron polyhedron) : polyhedron_(std::move(polyhedron)), tree_(polyhedron_) {}

bool IndexedPolyhedron::Contains(const float3 &point) const { return RayCastContains(polyhedron_, tree_, point); }

}  // namespace math
