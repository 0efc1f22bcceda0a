#pragma once

#include "Geometry/Polyhedron.h"
#include "Math/float3.h"

namespace math {

// What the containment tests learn about one face at a point near its plane.
struct PolyhedronFaceTest {
    float distance;   // FaceContainmentDistance2D: positive inside the face, negative outside
    float clearance;  // the true distance of the point to the face's edges
};

// One pass over the face gives both its containment distance and the point's clearance from
// its edges; clearance is infinite where the distance is minus infinity. Face vertices within
// axisBand of the test's axis count as below it.
PolyhedronFaceTest TestPolyhedronFace(const Polyhedron &p, int faceIndex, const float3 &worldPt, float polygonThickness,
                                      float axisBand);

}  // namespace math
