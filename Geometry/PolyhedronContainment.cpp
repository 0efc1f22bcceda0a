// Whether a polyhedron contains points and shapes, and whether the other shapes contain a
// polyhedron or grow to enclose one.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Geometry/AABB.h"
#include "Geometry/ContainmentTolerances.h"
#include "Geometry/OBB.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/PolyhedronEdges.h"
#include "Geometry/PolyhedronFaceTest.h"
#include "Geometry/PolyhedronRayCast.h"
#include "Geometry/Ray.h"
#include "Geometry/Sphere.h"
#include "Math/float2.h"

namespace math {

namespace {

// Sentinel for a face that does not apply. Distance minus infinity means not contained, and
// clearance plus infinity means no edge to be near.
const float kInf = std::numeric_limits<float>::infinity();

// The unit-scale band of FaceContainmentDistance2D.
const float kAxisBand = 1e-4f;

// Faces are polygons in their own plane: (x, y) along the first edge and across it, with the
// query point at the origin.
float2 FacePoint(const float3 &vertex, const float3 &origin, const float3 &u, const float3 &w) {
    // The vertex's offset from the query point, projected on u and w. The query point is therefore
    // the origin, and the test's axis is the positive x axis.
    const float3 d = vertex - origin;
    return float2(d.Dot(u), d.Dot(w));
}

// A vertex within the band around the first axis counts as below it.
float2 OffTheAxis(float2 q, float band) {
    // Vertices lying on the axis are pushed to y = -band. Because of this, prev.y * cur.y is never
    // zero, and an edge through a vertex on the axis is judged by definite sides. For example,
    // with band 1e-4, (2, 0.00005) becomes (2, -0.0001).
    if (std::fabs(q.y) < band) q.y = -band;
    return q;
}

// Distance from the origin to segment ab. The projection parameter t = -a·ab / |ab|² is clamped to
// [0, 1], and a zero-length segment gives |a|. For a = (1, -1) and b = (1, 1): ab = (0, 2), t = 2
// / 4 = 0.5, the foot is (1, 0), and the distance is 1.
float DistanceToOrigin(const float2 &a, const float2 &b) {
    const float2 ab = b - a;
    const float lengthSq = ab.LengthSq();
    const float t = lengthSq > 0.f ? std::min(1.f, std::max(0.f, -a.Dot(ab) / lengthSq)) : 0.f;
    return (a + ab * t).Length();
}

// Tests eight corners, each by a ray-cast Contains(point), and stops at the first corner outside.
template <typename Shape>
bool ContainsCorners(const Polyhedron &p, const Shape &shape) {
    for (int i = 0; i < 8; ++i)
        if (!p.Contains(shape.CornerPoint(i))) return false;
    return true;
}

// Tests only the vertices, so a polyhedron with no vertices counts as contained.
template <typename Container>
bool ContainsEveryVertex(const Container &container, const Polyhedron &p) {
    for (const float3 &vertex : p.v)
        if (!container.Contains(vertex)) return false;
    return true;
}

}  // namespace

// The face needs a valid index and at least two indices. Because w = normal × u, w lies in the
// plane at right angles to u.
PolyhedronFaceFrame FaceFrameOf(const Polyhedron &p, int faceIndex) {
    const std::vector<int> &i = p.f[faceIndex].v;
    const Plane plane = p.FacePlane(faceIndex);
    float3 u = p.Vertex(i[1]) - p.Vertex(i[0]);
    u.Normalize();
    return {plane, u, plane.normal.Cross(u).Normalized()};
}

PolyhedronFaceTest TestPolyhedronFace(const Polyhedron &p, int faceIndex, const float3 &worldPt, float polygonThickness,
                                      float axisBand) {
    // An index out of range, or a face with fewer than three indices, gives {-inf, +inf}. A
    // stopBelow of 0 never stops the pass, since nearest and clearance are never negative.
    if (faceIndex < 0 || static_cast<size_t>(faceIndex) >= p.f.size() || p.f[faceIndex].v.size() < 3)
        return {-kInf, kInf};
    return TestPolyhedronFace(p, faceIndex, FaceFrameOf(p, faceIndex), worldPt, polygonThickness, axisBand, 0.f);
}

PolyhedronFaceTest TestPolyhedronFace(const Polyhedron &p, int faceIndex, const PolyhedronFaceFrame &frame,
                                      const float3 &worldPt, float polygonThickness, float axisBand, float stopBelow) {
    if (frame.plane.Distance(worldPt) > polygonThickness) return {-kInf, kInf};
    const std::vector<int> &i = p.f[faceIndex].v;
    const float3 &u = frame.u;
    const float3 &w = frame.w;
    // Starting from the last vertex makes the closing edge (last to first) the first edge tested.
    float2 prevExact = FacePoint(p.Vertex(i.back()), worldPt, u, w);
    float2 prev = OffTheAxis(prevExact, axisBand);
    float nearest = kInf;
    float clearance = kInf;
    int crossings = 0;
    for (int index : i) {
        const float2 curExact = FacePoint(p.Vertex(index), worldPt, u, w);
        const float2 cur = OffTheAxis(curExact, axisBand);
        // Clearance uses the exact points, while the crossing count below uses the band-shifted
        // ones.
        clearance = std::min(clearance, DistanceToOrigin(prevExact, curExact));
        // A crossing test along the positive x axis. If both ends have x > 0, the crossing is
        // counted and min x bounds the distance. If the edge straddles x = 0, its axis hit is
        // computed. For prev = (-1, -1) and cur = (3, 1): t = 0.5 and x = 1, so the crossing is
        // counted and nearest becomes 1. A hit at negative x only updates nearest.
        if (prev.y * cur.y < 0.f) {
            if (std::min(prev.x, cur.x) > 0.f) {
                nearest = std::min(nearest, std::min(prev.x, cur.x));
                ++crossings;
            } else if (std::max(prev.x, cur.x) > 0.f && cur.y - prev.y != 0.f) {
                const float t = -prev.y / (cur.y - prev.y);
                if (t >= 0.f && t <= 1.f) {
                    const float x = (cur.x - prev.x) * t + prev.x;
                    nearest = std::min(nearest, std::fabs(x));
                    if (x >= 0.f) ++crossings;
                }
            }
        }
        prev = cur;
        prevExact = curExact;
        // Stops early once either value drops below stopBelow.
        if (std::min(nearest, clearance) < stopBelow) break;
    }
    // An odd count means inside. With no crossings, nearest stays infinite and the result is minus
    // infinity.
    return {crossings % 2 == 1 ? nearest : -nearest, clearance};
}

float Polyhedron::FaceContainmentDistance2D(int faceIndex, const float3 &worldPt, float polygonThickness) const {
    // The band is the fixed kAxisBand, whatever the size of the polyhedron.
    return TestPolyhedronFace(*this, faceIndex, worldPt, polygonThickness, kAxisBand).distance;
}

bool Polyhedron::FaceContains(int faceIndex, const float3 &worldPt, float polygonThickness) const {
    // A hit exactly at x = 0 makes nearest 0. The even-count result is then -0, which still passes
    // >= 0.
    return FaceContainmentDistance2D(faceIndex, worldPt, polygonThickness) >= 0.f;
}

bool Polyhedron::Contains(const float3 &point) const {
    // Decides by casting rays against every face.
    return RayCastContains(*this, EveryPolyhedronFace(*this), point);
}

bool Polyhedron::Contains(const LineSegment &lineSegment) const {
    // Only the two end points are tested, and b is skipped once a fails.
    return Contains(lineSegment.a) && Contains(lineSegment.b);
}

bool Polyhedron::Contains(const Triangle &triangle) const {
    return Contains(triangle.a) && Contains(triangle.b) && Contains(triangle.c);
}

bool Polyhedron::Contains(const Polygon &polygon) const {
    // A polygon with no vertices is contained.
    for (const float3 &vertex : polygon.vertices)
        if (!Contains(vertex)) return false;
    return true;
}

bool Polyhedron::Contains(const AABB &aabb) const { return ContainsCorners(*this, aabb); }

bool Polyhedron::Contains(const OBB &obb) const { return ContainsCorners(*this, obb); }

bool Polyhedron::Contains(const Polyhedron &polyhedron) const { return ContainsEveryVertex(*this, polyhedron); }

bool Polyhedron::ContainsConvex(const float3 &point, float epsilon) const {
    // Returns false once the point lies more than epsilon above any face plane. A polyhedron with
    // no faces contains every point.
    for (size_t i = 0; i < f.size(); ++i)
        if (FacePlane(static_cast<int>(i)).SignedDistance(point) > epsilon) return false;
    return true;
}

bool Polyhedron::ContainsConvex(const LineSegment &lineSegment) const {
    // The margin scales with the polyhedron's bounding box, which is recomputed on every call.
    const float margin = ContainmentTolerances::For(MinimalEnclosingAABB(), 0.f).convexMargin;
    return ContainsConvex(lineSegment.a, margin) && ContainsConvex(lineSegment.b, margin);
}

bool Polyhedron::ContainsConvex(const Triangle &triangle) const {
    const float margin = ContainmentTolerances::For(MinimalEnclosingAABB(), 0.f).convexMargin;
    return ContainsConvex(triangle.a, margin) && ContainsConvex(triangle.b, margin) &&
           ContainsConvex(triangle.c, margin);
}

// ---- Containment of a polyhedron in the other shapes, and their growth around one ----

bool AABB::Contains(const Polyhedron &polyhedron) const {
    // Compares the two boxes; touching bounds (equal coordinates) count as contained.
    const AABB b = polyhedron.MinimalEnclosingAABB();
    return b.minCorner.x >= minCorner.x && maxCorner.x >= b.maxCorner.x && b.minCorner.y >= minCorner.y &&
           maxCorner.y >= b.maxCorner.y && b.minCorner.z >= minCorner.z && maxCorner.z >= b.maxCorner.z;
}

bool OBB::Contains(const Polyhedron &polyhedron) const { return ContainsEveryVertex(*this, polyhedron); }

bool Sphere::Contains(const Polyhedron &polyhedron) const { return ContainsEveryVertex(*this, polyhedron); }

void AABB::Enclose(const Polyhedron &polyhedron) {
    const AABB b = polyhedron.MinimalEnclosingAABB();
    // Grows this box by the corner-wise union with the polyhedron's box.
    minCorner = minCorner.Min(b.minCorner);
    maxCorner = maxCorner.Max(b.maxCorner);
}

void Sphere::Enclose(const Polyhedron &polyhedron) {
    Enclose(polyhedron.v.data(), static_cast<int>(polyhedron.v.size()));
}

}  // namespace math
