#pragma once

#include "Geometry/AABB.h"
#include "Math/float3.h"

namespace math {

// The lengths that a polyhedron's containment tests work with. At unit scale (a solid a unit
// or more across, coordinates within 100 of the origin) they are 0.001, 0.01, 1e-4 and 1e-4
// model units. A smaller solid shrinks them with its size, so that they stay small against its
// faces; larger coordinates grow the first two with the magnitude, so that they stay well
// above float rounding (a few 1e-7 of the coordinates).
struct ContainmentTolerances {
    float planeThickness;    // how far off a face's plane a point still lies on the face
    float trustedClearance;  // a ray that keeps this clear of every face boundary decides alone
    float axisBand;          // a face vertex this near the face test's axis counts as below it
    float convexMargin;      // how far above every face plane a point still lies in a convex solid
    float magnitude;         // the largest coordinate of the solid and the queries

    // For a solid with these bounds and queries whose coordinates reach queryMagnitude.
    static ContainmentTolerances For(const AABB &bounds, float queryMagnitude);
};

// The largest absolute coordinate.
float MaxAbsCoordinate(const float3 &point);

}  // namespace math
