// Closest points of a polyhedron and distances to it.

#include <cmath>

#include "Geometry/ContainmentTolerances.h"
#include "Geometry/LineSegment.h"
#include "Geometry/NearestPair.h"
#include "Geometry/Polygon.h"
#include "Geometry/Polyhedron.h"

namespace math {

namespace {

// The face point nearest to the point, over every face (the first of equals); NaN when no
// face gives one.
float3 NearestFacePoint(const Polyhedron &p, const float3 &point) {
    // Setting the partner to the query point makes each pair's length the distance from a face
    // point to that point.
    return NearestPair(p.f.size(), [&](size_t i, float3 &partner) {
        partner = point;
        return p.FacePolygon(static_cast<int>(i)).ClosestPoint(point);
    });
}

}  // namespace

float3 Polyhedron::ClosestPoint(const float3 &point) const {
    // A point inside is returned as it is, so Distance gives 0 there.
    return Contains(point) ? point : NearestFacePoint(*this, point);
}

float3 Polyhedron::ClosestPointConvex(const float3 &point) const {
    const float margin = ContainmentTolerances::For(MinimalEnclosingAABB(), 0.f).convexMargin;
    // Uses the plane test with a margin scaled to the box's size, instead of ray casting.
    return ContainsConvex(point, margin) ? point : NearestFacePoint(*this, point);
}

float3 Polyhedron::ClosestPoint(const LineSegment &lineSegment, float3 *lineSegmentPt) const {
    float3 best = float3::nan;
    float3 bestOnSegment = float3::nan;
    // When both ends are inside, a wins.
    if (Contains(lineSegment.a)) {
        best = bestOnSegment = lineSegment.a;
    } else if (Contains(lineSegment.b)) {
        best = bestOnSegment = lineSegment.b;
    } else {
        // Each face fills onSegment through the out pointer, and the nearest pair's segment point
        // lands in bestOnSegment.
        best = NearestPair(
            f.size(),
            [&](size_t i, float3 &onSegment) {
                return FacePolygon(static_cast<int>(i)).ClosestPoint(lineSegment, &onSegment);
            },
            &bestOnSegment);
    }
    // The segment point is written only when a pointer is given.
    if (lineSegmentPt) *lineSegmentPt = bestOnSegment;
    return best;
}

float3 Polyhedron::ClosestPoint(const LineSegment &lineSegment) const { return ClosestPoint(lineSegment, nullptr); }

// Inside gives 0. Outside a polyhedron with no faces gives NaN, from the face search.
float Polyhedron::Distance(const float3 &point) const { return ClosestPoint(point).Distance(point); }

}  // namespace math
