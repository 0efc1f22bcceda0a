#pragma once

#include "Math/float3.h"

namespace math {

// A face's plane in double, derived once from the face's first three vertices when the face
// is made: far more exact than the float planes, so that the hull's decisions follow the
// geometry of its float vertices, not the rounding of the planes through them.
struct HullPlane {
    double x, y, z;  // unit normal
    double d;        // offset: the plane holds the points p with Dot(normal, p) = d

    double SignedDistance(const float3 &p) const { return x * p.x + y * p.y + z * p.z - d; }
};

}  // namespace math
