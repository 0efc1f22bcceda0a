// Intersection tests of polyhedra, convex clipping, and the tests of the other shapes that
// take a polyhedron.

#include "Geometry/PolyhedronIntersection.h"

#include <algorithm>
#include <cmath>

#include "Geometry/AABB.h"
#include "Geometry/Capsule.h"
#include "Geometry/ContainmentTolerances.h"
#include "Geometry/Line.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/PolyhedronFaceTest.h"
#include "Geometry/Ray.h"
#include "Geometry/Sphere.h"

namespace math {

namespace {

// Serves as the open end of the parameter interval in the convex clip: both ends for a line, the
// far end for a ray.
const float kFloatMax = 3.4028235e38f;

// Some face polygon meets the line or ray.
template <typename Linear>
bool AnyFaceMeets(const Polyhedron &p, const Linear &linear) {
    // Tries each face polygon in turn and stops at the first one that meets; a polyhedron with no
    // faces gives false.
    for (size_t i = 0; i < p.f.size(); ++i)
        if (p.FacePolygon(static_cast<int>(i)).Intersects(linear)) return true;
    return false;
}

// A point that both polyhedra contain: the vertex mean of either.
bool SharesCentroid(const Polyhedron &a, const Polyhedron &b) {
    // True only when both solids contain a's vertex mean. Intersects calls this both ways, so the
    // vertex mean of either solid can settle the test.
    const float3 c = a.ApproximateConvexCentroid();
    return b.Contains(c) && a.Contains(c);
}

// tFirst and tLast are passed by value, so the narrowed interval is discarded and only the yes or
// no answer reaches the caller.
bool Clip(const Polyhedron &p, const float3 &ptA, const float3 &dir, float tFirst, float tLast) {
    return p.ClipLineSegmentToConvexPolyhedron(ptA, dir, tFirst, tLast);
}

}  // namespace

bool Polyhedron::ClipLineSegmentToConvexPolyhedron(const float3 &ptA, const float3 &dir, float &tFirst,
                                                   float &tLast) const {
    // Each face plane narrows [tFirst, tLast]. dist is positive while ptA lies on the side where
    // normal·x < d. Example: normal (1,0,0), d 1, ptA at the origin, dir (2,0,0) gives denom 2,
    // dist 1 and t 0.5, so tLast becomes at most 0.5.
    for (size_t i = 0; i < f.size(); ++i) {
        const Plane plane = FacePlane(static_cast<int>(i));
        const float denom = plane.normal.Dot(dir);
        const float dist = plane.d - plane.normal.Dot(ptA);
        // This is a nearly parallel direction, measured against the unnormalised dir. A negative
        // dist then puts the whole line on the far side of this plane.
        if (std::fabs(denom) < 1e-5f) {
            if (dist < 0.f) return false;
            continue;
        }
        const float t = dist / denom;
        // Moving against the normal enters this plane's side, so the start is raised; otherwise
        // the line leaves it, so the end is lowered.
        if (denom < 0.f)
            tFirst = std::max(tFirst, t);
        else
            tLast = std::min(t, tLast);
        if (tFirst > tLast) return false;
    }
    return true;
}

bool Polyhedron::IntersectsConvex(const Line &line) const {
    return Clip(*this, line.pos, line.dir, -kFloatMax, kFloatMax);
}

bool Polyhedron::IntersectsConvex(const Ray &ray) const { return Clip(*this, ray.pos, ray.dir, 0.f, kFloatMax); }

bool Polyhedron::IntersectsConvex(const LineSegment &lineSegment) const {
    // With dir set to b - a, t from 0 to 1 spans exactly the segment.
    return Clip(*this, lineSegment.a, lineSegment.b - lineSegment.a, 0.f, 1.f);
}

bool Polyhedron::Intersects(const LineSegment &lineSegment) const {
    // A segment lying wholly inside crosses no face plane on a face, so containment must be tested
    // first.
    if (Contains(lineSegment)) return true;
    const float magnitude = std::max(MaxAbsCoordinate(lineSegment.a), MaxAbsCoordinate(lineSegment.b));
    // The plane thickness and axis band scale with the solid's bounds and the segment's largest
    // coordinate.
    const ContainmentTolerances tolerances = ContainmentTolerances::For(MinimalEnclosingAABB(), magnitude);
    const float3 dir = lineSegment.b - lineSegment.a;
    for (size_t i = 0; i < f.size(); ++i) {
        const int face = static_cast<int>(i);
        const Plane plane = FacePlane(face);
        float t;
        if (!Plane::IntersectLinePlane(plane.normal, plane.d, lineSegment.a, dir, t)) continue;
        // The plane is hit outside the segment, or the segment is parallel to it at 245, so this
        // face cannot count.
        if (t < 0.f || t > 1.f) continue;
        const PolyhedronFaceTest test =
            TestPolyhedronFace(*this, face, lineSegment.GetPoint(t), tolerances.planeThickness, tolerances.axisBand);
        // A non-negative distance means the plane point counts as on the face within the
        // tolerances, the same sign rule the ray cast uses for crossings.
        if (test.distance >= 0.f) return true;
    }
    return false;
}

bool Polyhedron::Intersects(const Line &line) const { return AnyFaceMeets(*this, line); }

bool Polyhedron::Intersects(const Ray &ray) const { return AnyFaceMeets(*this, ray); }

bool Polyhedron::Intersects(const Plane &plane) const { return plane.Intersects(*this); }

bool Polyhedron::Intersects(const Polyhedron &polyhedron) const {
    // These checks catch one solid lying inside the other, where no edge of either crosses a face.
    if (SharesCentroid(*this, polyhedron) || SharesCentroid(polyhedron, *this)) return true;
    const auto meetsOther = [&](const LineSegment &edge) { return polyhedron.Intersects(edge); };
    const auto meetsThis = [&](const LineSegment &edge) { return Intersects(edge); };
    // The edges of each solid are tested against the other. The strings are only logged for faces
    // with no vertices.
    return AnyFaceEdgeMeets(*this, "!f[i].v.empty() in Geometry/Polyhedron:873", meetsOther) ||
           AnyFaceEdgeMeets(polyhedron, "!polyhedron.f[i].v.empty() in Geometry/Polyhedron:890", meetsThis);
}

bool Polyhedron::Intersects(const AABB &aabb) const { return PolyhedronIntersectsAABB_OBB(*this, aabb); }

bool Polyhedron::Intersects(const OBB &obb) const { return PolyhedronIntersectsAABB_OBB(*this, obb); }

bool Polyhedron::Intersects(const Triangle &triangle) const { return PolyhedronIntersectsAABB_OBB(*this, triangle); }

bool Polyhedron::Intersects(const Polygon &polygon) const { return Intersects(polygon.ToPolyhedron()); }

bool Polyhedron::Intersects(const Sphere &sphere) const {
    // Squared distances avoid a square root; a sphere that just touches the solid counts.
    return ClosestPoint(sphere.pos).DistanceSq(sphere.pos) <= sphere.r * sphere.r;
}

bool Polyhedron::Intersects(const Capsule &capsule) const {
    float3 onAxis;
    // onAxis receives the axis point paired with cp, so the test compares their gap with the
    // radius.
    const float3 cp = ClosestPoint(capsule.axis, &onAxis);
    return cp.DistanceSq(onAxis) <= capsule.r * capsule.r;
}

// ---- The other shapes' tests against a polyhedron ----

bool Line::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool Ray::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool LineSegment::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool AABB::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool OBB::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool Polygon::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool Triangle::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool Sphere::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }
bool Capsule::Intersects(const Polyhedron &polyhedron) const { return polyhedron.Intersects(*this); }

// A vertex in the plane counts as lying above it.
bool Plane::Intersects(const Polyhedron &polyhedron) const {
    // Without vertices there is nothing to split, so the answer is false.
    if (polyhedron.v.empty()) return false;
    // A vertex on the plane counts as above. Signed values -1 and 0 give true, while 0 and 2 give
    // false.
    const bool firstAbove = normal.Dot(polyhedron.v[0]) - d >= 0.f;
    for (size_t i = 1; i < polyhedron.v.size(); ++i)
        if ((normal.Dot(polyhedron.v[i]) - d >= 0.f) != firstAbove) return true;
    return false;
}

float Plane::SignedDistance(const Polyhedron &polyhedron) const { return Plane_SignedDistance(*this, polyhedron); }

}  // namespace math
