#pragma once

#include "Geometry/Plane.h"
#include "Geometry/Polyhedron.h"
#include "Math/float3.h"

namespace math {

// A face's plane through its first three vertices and the axes of its own 2D frame: u along
// its first edge, w across it in the plane.
struct PolyhedronFaceFrame {
    Plane plane;
    float3 u;
    float3 w;
};

// The frame of a face of three or more indices.
PolyhedronFaceFrame FaceFrameOf(const Polyhedron &p, int faceIndex);

// What the containment tests learn about one face at a point near its plane.
struct PolyhedronFaceTest {
    float distance;   // FaceContainmentDistance2D: positive inside the face, negative outside
    float clearance;  // the true distance of the point to the face's edges
};

// One pass over the face gives both its containment distance and the point's clearance from
// its edges; clearance is infinite where the distance is minus infinity. Face vertices within
// axisBand of the test's axis count as below it. The frame is the face's own (FaceFrameOf).
// The pass stops at the first edge that brings the distance or the clearance below stopBelow,
// leaving the crossings uncounted: a caller that stops there needs no more.
PolyhedronFaceTest TestPolyhedronFace(const Polyhedron &p, int faceIndex, const PolyhedronFaceFrame &frame,
                                      const float3 &worldPt, float polygonThickness, float axisBand, float stopBelow);
// The same for any face index, the frame taken from the face.
PolyhedronFaceTest TestPolyhedronFace(const Polyhedron &p, int faceIndex, const float3 &worldPt, float polygonThickness,
                                      float axisBand);

}  // namespace math
