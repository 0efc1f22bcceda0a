/*
 * Implements the axis-aligned box, whose only state is minCorner and maxCorner. Building from
 * points starts from the empty box of SetNegativeInfinity and widens it through Enclose, which
 * takes componentwise minima and maxima. Other shapes are enclosed or tested for containment
 * through their own enclosing boxes. Here bits 4, 2 and 1 of a corner index pick the maximum x, y
 * and z, and face f lies on axis f / 2. Line, ray and segment tests all run through the slab test
 * IntersectLineAABB, and transforms either rebuild an axis-aligned box or return an OBB.
 */
#include "Geometry/AABB.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

#include "Algorithm/Random/LCG.h"
#include "Geometry/BoxNumbering.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/MatrixMap.h"
#include "Geometry/OBB.h"
#include "Geometry/PBVolume.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"
#include "Math/Assume.h"
#include "Math/MathOps.h"
#include "Math/Quat.h"
#include "Math/TextFormat.h"
#include "Math/TextForms.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"
#include "Math/float4.h"

namespace math {

namespace {

// Positive infinity is the starting value of the empty box and the unbounded end of a line's
// parameter range.
const float kInf = std::numeric_limits<float>::infinity();

// One routine for the linear and the affine matrix: the centre is mapped as a point
// and the half-extents by the absolute values of the linear part.
template <typename Matrix>
void AABBTransformAsAABB(AABB &aabb, const Matrix &m) {
    // An empty box from SetNegativeInfinity has the centre (inf + -inf) / 2, which is NaN, so the
    // transformed box is NaN too.
    const float3 center = aabb.CenterPoint();
    const float3 half = center - aabb.minCorner;
    const float3 newCenter = matrix_map::Point(m, center);
    float newHalf[3];
    // Each new half-extent is the old half-extents projected onto row i with absolute values,
    // which is the reach of the mapped box along that world axis. Example: half (1, 2, 3) under
    // the row (0, -1, 0) gives 2, the old y extent, so a quarter turn about z swaps the x and y
    // extents.
    for (int i = 0; i < 3; ++i) {
        const auto &row = m.elements[i];
        newHalf[i] = std::fabs(row[0] * half.x) + std::fabs(row[1] * half.y) + std::fabs(row[2] * half.z);
    }
    const float3 h(newHalf[0], newHalf[1], newHalf[2]);
    aabb.minCorner = newCenter - h;
    aabb.maxCorner = newCenter + h;
}

// The 3x3, 3x4 and quaternion Transform overloads share this, and each fills the OBB through
// OBB::SetFrom.
template <typename Matrix>
OBB TransformedToOBB(const AABB &aabb, const Matrix &m) {
    OBB obb;
    obb.SetFrom(aabb, m);
    return obb;
}

}  // namespace

// Members of the vector types that need the box, defined beside it so that the vector types
// do not depend on the shapes.
float float3::Distance(const AABB &aabb) const { return aabb.Distance(*this); }

float3 float3::RandomBox(LCG &lcg, const float3 &min, const float3 &max) {
    return AABB(min, max).RandomPointInside(lcg);
}

float4 float4::RandomBox(LCG &lcg, const float4 &minValues, const float4 &maxValues) {
    return float4(AABB(minValues.xyz(), maxValues.xyz()).RandomPointInside(lcg), 1.f);
}

AABB::AABB(const float3 &minPoint, const float3 &maxPoint) : minCorner(minPoint), maxCorner(maxPoint) {}

AABB::AABB(const OBB &obb) { SetFrom(obb); }

// Each world axis sums the absolute components of the three scaled OBB axes. Example: axes
// (0,1,0), (-1,0,0), (0,0,1) with halfSize (2, 3, 1) give h = (3, 2, 1), a box 6 by 4 by 2 around
// obb.pos. SetFromCenterAndSize halves the doubled h again.
void AABB::SetFrom(const OBB &obb) {
    const float3 h = (obb.axis[0] * obb.halfSize.x).Abs() + (obb.axis[1] * obb.halfSize.y).Abs() +
                     (obb.axis[2] * obb.halfSize.z).Abs();
    SetFromCenterAndSize(obb.pos, h * 2.f);
}

// A +inf minimum and a -inf maximum make the box empty: Min and Max with any finite point then
// give that point, so the first Enclose sets both corners. In this state IsDegenerate is true, and
// Intersects with another box is false.
void AABB::SetNegativeInfinity() {
    minCorner = float3(kInf);
    maxCorner = float3(-kInf);
}

// A negative size component leaves minCorner above maxCorner on that axis, which is a degenerate
// box.
void AABB::SetFromCenterAndSize(const float3 &center, const float3 &size) {
    const float3 halfSize = size * 0.5f;
    minCorner = center - halfSize;
    maxCorner = center + halfSize;
}

AABB AABB::FromCenterAndSize(const float3 &center, const float3 &size) {
    AABB aabb;
    aabb.SetFromCenterAndSize(center, size);
    return aabb;
}

// The reset must come first. Enclose only widens the box, so without it the old corners would stay
// in the result.
void AABB::SetFrom(const float3 *pointArray, int numPoints) {
    SetNegativeInfinity();
    Enclose(pointArray, numPoints);
}

AABB AABB::MinimalEnclosingAABB(const float3 *pointArray, int numPoints) {
    AABB aabb;
    aabb.SetFrom(pointArray, numPoints);
    return aabb;
}

void AABB::Enclose(const float3 &point) {
    minCorner = minCorner.Min(point);
    maxCorner = maxCorner.Max(point);
}

void AABB::Enclose(const float3 &aabbMinPoint, const float3 &aabbMaxPoint) {
    minCorner = minCorner.Min(aabbMinPoint);
    maxCorner = maxCorner.Max(aabbMaxPoint);
}

// This passes the segment's own box, so the result is the same as enclosing both end points.
void AABB::Enclose(const LineSegment &lineSegment) {
    Enclose(lineSegment.a.Min(lineSegment.b), lineSegment.a.Max(lineSegment.b));
}

void AABB::Enclose(const Triangle &triangle) {
    const AABB box = triangle.BoundingAABB();
    Enclose(box.minCorner, box.maxCorner);
}

// This is the same reach as in SetFrom(OBB), but it widens the existing corners instead of
// replacing them.
void AABB::Enclose(const OBB &obb) {
    const float3 h =
        obb.axis[0].Abs() * obb.halfSize.x + obb.axis[1].Abs() * obb.halfSize.y + obb.axis[2].Abs() * obb.halfSize.z;
    Enclose(obb.pos - h, obb.pos + h);
}

void AABB::Enclose(const Polygon &polygon) {
    const AABB box = polygon.MinimalEnclosingAABB();
    Enclose(box.minCorner, box.maxCorner);
}

// A null array does nothing, and a count of zero or less skips the loop.
void AABB::Enclose(const float3 *pointArray, int numPoints) {
    if (!pointArray) return;
    for (int i = 0; i < numPoints; ++i) Enclose(pointArray[i]);
}

float3 AABB::CenterPoint() const { return (minCorner + maxCorner) * 0.5f; }

float3 AABB::Size() const { return maxCorner - minCorner; }

float3 AABB::HalfSize() const { return Size() * 0.5f; }

float AABB::Volume() const {
    const float3 s = Size();
    return s.x * s.y * s.z;
}

// Example: a 1 by 2 by 3 box gives 2 * (2 + 3 + 6) = 22.
float AABB::SurfaceArea() const {
    const float3 s = Size();
    return 2.f * (s.x * s.y + s.z * s.x + s.z * s.y);
}

bool AABB::IsFinite() const { return minCorner.IsFinite() && maxCorner.IsFinite(); }

// The test is written as the negation of strict order on every axis. A zero-thickness axis, an
// inverted axis and any NaN coordinate therefore all count as degenerate, since every comparison
// with NaN is false.
bool AABB::IsDegenerate() const {
    return !(maxCorner.x > minCorner.x && maxCorner.y > minCorner.y && maxCorner.z > minCorner.z);
}

// Bits 4, 2 and 1 of the index pick the maximum on x, y and z. Corner 5 (binary 101) is
// (maxCorner.x, minCorner.y, maxCorner.z), and corner 7 is maxCorner.
float3 AABB::CornerPoint(int cornerIndex) const {
    const int i = box::IndexOrZero(cornerIndex, box::kNumCorners);
    return float3((i & 4) ? maxCorner.x : minCorner.x, (i & 2) ? maxCorner.y : minCorner.y,
                  (i & 1) ? maxCorner.z : minCorner.z);
}

LineSegment AABB::Edge(int edgeIndex) const { return box::Edge(*this, edgeIndex); }

// Face f lies on axis f / 2, on the maximum side when f is odd. Face 3 is the y-maximum face, with
// centre (centre.x, maxCorner.y, centre.z).
float3 AABB::FaceCenterPoint(int faceIndex) const {
    const int face = box::IndexOrZero(faceIndex, box::kNumFaces);
    float3 center = CenterPoint();
    const int axis = face / 2;
    center.At(axis) = (face & 1) ? maxCorner.At(axis) : minCorner.At(axis);
    return center;
}

// Normals point outward: even faces get -1 and odd faces +1 on their axis, matching the side that
// FaceCenterPoint chooses.
float3 AABB::FaceNormal(int faceIndex) const {
    const int face = box::IndexOrZero(faceIndex, box::kNumFaces);
    float3 normal = float3::zero;
    normal.At(face / 2) = (face & 1) ? 1.f : -1.f;
    return normal;
}

Plane AABB::FacePlane(int faceIndex) const { return Plane(FaceCenterPoint(faceIndex), FaceNormal(faceIndex)); }

// u and v scale the face's size from minCorner. On face 2 the fixed axis is y, u runs along x and
// v along z, so (0.5, 1) is the middle of the x range at the maximum z.
float3 AABB::FacePoint(int faceIndex, float u, float v) const {
    const int face = box::IndexOrZero(faceIndex, box::kNumFaces);
    const float3 s = Size();
    // The face's own axis is fixed; the other two, in increasing order, take u and v.
    const int fixed = face / 2;
    const int uAxis = fixed == 0 ? 1 : 0;
    const int vAxis = fixed == 2 ? 1 : 2;
    float3 point;
    point.At(fixed) = (face & 1) ? maxCorner.At(fixed) : minCorner.At(fixed);
    point.At(uAxis) = minCorner.At(uAxis) + u * s.At(uAxis);
    point.At(vAxis) = minCorner.At(vAxis) + v * s.At(vAxis);
    return point;
}

// (0,0,0) gives minCorner, (1,1,1) gives maxCorner, and (0.5,0.5,0.5) gives the centre.
float3 AABB::PointInside(float x, float y, float z) const {
    const float3 d = maxCorner - minCorner;
    return minCorner + float3(d.x * x, d.y * y, d.z * z);
}

// Each start corner has the bit of its edge's axis clear, and that coordinate is overwritten
// anyway, so only the other two coordinates pick the edge. Example: edge 5 starts at corner 4 and
// runs along y, so u = 0.5 gives (maxCorner.x, centre.y, minCorner.z).
float3 AABB::PointOnEdge(int edgeIndex, float u) const {
    // The corner each edge starts from; edges 0-3 run along z, 4-7 along y, 8-11 along x.
    static const int kStartCorner[box::kNumEdges] = {0, 2, 4, 6, 0, 4, 1, 5, 0, 1, 2, 3};
    const int i = box::IndexOrZero(edgeIndex, box::kNumEdges);
    const int axis = 2 - i / 4;
    float3 point = CornerPoint(kStartCorner[i]);
    point.At(axis) = minCorner.At(axis) + u * Size().At(axis);
    return point;
}

void AABB::GetCornerPoints(float3 *outPointArray) const { box::CornerPoints(*this, outPointArray); }

void AABB::GetFacePlanes(Plane *outPlaneArray) const { box::FacePlanes(*this, outPlaneArray); }

void AABB::ToEdgeList(float3 *outPos) const { box::EdgeList(*this, outPos); }

// out must hold three vectors. Opposite faces share a direction, so three vectors cover all six
// faces.
int AABB::UniqueFaceNormals(float3 *out) const {
    out[0] = float3::unitX;
    out[1] = float3::unitY;
    out[2] = float3::unitZ;
    return 3;
}

// Every edge of an axis-aligned box runs along a coordinate axis, so the edge directions are the
// face normals.
int AABB::UniqueEdgeDirections(float3 *out) const { return UniqueFaceNormals(out); }

// A zero component picks the maximum side. Example: direction (1, -2, 0) gives (maxCorner.x,
// minCorner.y, maxCorner.z).
float3 AABB::ExtremePoint(const float3 &direction) const {
    return float3(direction.x >= 0.f ? maxCorner.x : minCorner.x, direction.y >= 0.f ? maxCorner.y : minCorner.y,
                  direction.z >= 0.f ? maxCorner.z : minCorner.z);
}

float3 AABB::ExtremePoint(const float3 &direction, float &projectionDistance) const {
    const float3 extremePoint = ExtremePoint(direction);
    projectionDistance = extremePoint.Dot(direction);
    return extremePoint;
}

// The reach about the centre is e dotted with the absolute axis, and the outer fabs keeps it
// non-negative. The axis is not normalized, so both results scale with its length. Example: centre
// (0,0,0), e (1,2,3) and axis (0,1,0) give [-2, 2].
void AABB::ProjectToAxis(const float3 &axis, float &dMin, float &dMax) const {
    const float3 c = CenterPoint();
    const float3 e = maxCorner - c;
    const float s = std::fabs(e.x * std::fabs(axis.x) + e.y * std::fabs(axis.y) + e.z * std::fabs(axis.z));
    const float centerProjection = axis.Dot(c);
    dMin = centerProjection - s;
    dMax = centerProjection + s;
}

// Every index starts at point 0 and the scan begins at point 1, so with one point, or none, all
// six outputs become 0.
void AABB::ExtremePointsAlongAABB(const float3 *pointArray, int numPoints, int &minx, int &maxx, int &miny, int &maxy,
                                  int &minz, int &maxz) {
    if (!pointArray) return;
    minx = maxx = miny = maxy = minz = maxz = 0;
    for (int i = 1; i < numPoints; ++i) {
        const float3 &p = pointArray[i];
        if (pointArray[minx].x > p.x) minx = i;
        if (p.x > pointArray[maxx].x) maxx = i;
        if (pointArray[miny].y > p.y) miny = i;
        if (p.y > pointArray[maxy].y) maxy = i;
        if (pointArray[minz].z > p.z) minz = i;
        if (p.z > pointArray[maxz].z) maxz = i;
    }
}

OBB AABB::ToOBB() const { return OBB(*this); }

// A point inside is returned unchanged, so Distance gives 0 for it.
float3 AABB::ClosestPoint(const float3 &targetPoint) const { return targetPoint.Clamp(minCorner, maxCorner); }

float AABB::Distance(const float3 &point) const { return point.Distance(ClosestPoint(point)); }

// Per axis the overlap takes the larger minimum and the smaller maximum. On x, [0, 2] and [1, 3]
// give [1, 2], while [0, 1] and [2, 3] give a minimum of 2 above a maximum of 1.
AABB AABB::Intersection(const AABB &aabb) const {
    return AABB(minCorner.Max(aabb.minCorner), maxCorner.Min(aabb.maxCorner));
}

bool AABB::Contains(const float3 &point) const {
    return minCorner.x <= point.x && point.x <= maxCorner.x && minCorner.y <= point.y && point.y <= maxCorner.y &&
           minCorner.z <= point.z && point.z <= maxCorner.z;
}

// The given corners are tested separately and are not checked to be in order.
bool AABB::Contains(const float3 &aabbMinPoint, const float3 &aabbMaxPoint) const {
    return aabbMinPoint.x >= minCorner.x && aabbMinPoint.y >= minCorner.y && aabbMinPoint.z >= minCorner.z &&
           aabbMaxPoint.x <= maxCorner.x && aabbMaxPoint.y <= maxCorner.y && aabbMaxPoint.z <= maxCorner.z;
}

// A set lies in an axis-aligned box exactly when its own axis-aligned bounding box does, so these
// containment tests that compare boxes are exact.
bool AABB::Contains(const LineSegment &lineSegment) const {
    return Contains(lineSegment.a.Min(lineSegment.b), lineSegment.a.Max(lineSegment.b));
}

bool AABB::Contains(const OBB &obb) const {
    const AABB box = obb.MinimalEnclosingAABB();
    return Contains(box.minCorner, box.maxCorner);
}

bool AABB::Contains(const Triangle &triangle) const {
    const AABB box = triangle.BoundingAABB();
    return Contains(box.minCorner, box.maxCorner);
}

bool AABB::Contains(const Polygon &polygon) const {
    const AABB box = polygon.MinimalEnclosingAABB();
    return Contains(box.minCorner, box.maxCorner);
}

// The empty box of SetNegativeInfinity fails every comparison here, so it intersects no box.
bool AABB::Intersects(const AABB &aabb) const {
    return aabb.maxCorner.x > minCorner.x && aabb.maxCorner.y > minCorner.y && aabb.maxCorner.z > minCorner.z &&
           maxCorner.x > aabb.minCorner.x && maxCorner.y > aabb.minCorner.y && maxCorner.z > aabb.minCorner.z;
}

bool AABB::Intersects(const OBB &obb) const { return obb.Intersects(*this); }

bool AABB::Intersects(const Plane &plane) const { return plane.Intersects(*this); }

bool AABB::Intersects(const Triangle &triangle) const { return triangle.Intersects(*this); }

// A line has no start, so its parameter range is the whole real line.
bool AABB::Intersects(const Line &line) const {
    float tNear = -kInf, tFar = kInf;
    return IntersectLineAABB(line.pos, line.dir, tNear, tFar);
}

// A ray keeps only t >= 0, so a box behind its start is missed.
bool AABB::Intersects(const Ray &ray) const {
    float tNear = 0.f, tFar = kInf;
    return IntersectLineAABB(ray.pos, ray.dir, tNear, tFar);
}

// dNear and dFar come back as parameters along line.dir in its own units, because dir is passed
// unscaled.
bool AABB::Intersects(const Line &line, float &dNear, float &dFar) const {
    dNear = -kInf;
    dFar = kInf;
    return IntersectLineAABB(line.pos, line.dir, dNear, dFar);
}

bool AABB::Intersects(const Ray &ray, float &dNear, float &dFar) const {
    dNear = 0.f;
    dFar = kInf;
    return IntersectLineAABB(ray.pos, ray.dir, dNear, dFar);
}

bool AABB::Intersects(const LineSegment &lineSegment) const {
    float dNear, dFar;
    return Intersects(lineSegment, dNear, dFar);
}

// A segment of length 1e-4 or less is treated as its first end point.
bool AABB::Intersects(const LineSegment &lineSegment, float &dNear, float &dFar) const {
    // The direction is normalized so that dFar = length limits the slab test to the segment. The
    // results are then divided by the length to give 0 at a and 1 at b. Example: a (0,0,0), b
    // (4,0,0) and a box spanning x from 1 to 2 and containing 0 on y and z give t from 1 to 2, so
    // dNear is 0.25 and dFar is 0.5.
    const float3 d = lineSegment.b - lineSegment.a;
    const float length = d.Length();
    // The short case avoids dividing by a length near zero and reports the whole segment as the
    // range.
    if (length <= 1e-4f) {
        dNear = 0.f;
        dFar = 1.f;
        return Contains(lineSegment.a);
    }
    dNear = 0.f;
    dFar = length;
    const float invLength = 1.f / length;
    const bool hit = IntersectLineAABB(lineSegment.a, d * invLength, dNear, dFar);
    dNear *= invLength;
    dFar *= invLength;
    return hit;
}

// Example for one axis: pos 0, dir 2 and a slab from 1 to 3 give t1 = 0.5 and t2 = 1.5, the
// parameters where the line enters and leaves the slab.
bool AABB::IntersectLineAABB(const float3 &linePos, const float3 &lineDir, float &tNear, float &tFar) const {
    for (int axis = 0; axis < 3; ++axis) {
        const float dir = lineDir.At(axis), pos = linePos.At(axis);
        const float lo = minCorner.At(axis), hi = maxCorner.At(axis);
        // Components within 1e-4 of zero are handled as exactly parallel, so the line's small
        // motion along that axis is ignored.
        if (EqualAbs(dir, 0.f, 1e-4f)) {
            // Parallel to this pair of slabs: inside them or never.
            if (pos < lo || pos > hi) return false;
        } else {
            const float inv = 1.f / dir;
            const float t1 = (lo - pos) * inv;
            const float t2 = (hi - pos) * inv;
            // For a negative direction t2 comes before t1, so the roles swap. Either way the
            // interval only ever narrows.
            if (t2 > t1) {
                if (t1 >= tNear) tNear = t1;
                if (t2 <= tFar) tFar = t2;
            } else {
                if (t2 >= tNear) tNear = t2;
                if (t1 <= tFar) tFar = t1;
            }
        }
        // After x and y an empty interval ends the test early; the z result is left to the final
        // check.
        if (axis < 2 && tNear > tFar) return false;
    }
    // Equal ends, where the line only grazes the box, count as a hit.
    return tFar >= tNear;
}

void AABB::Translate(const float3 &offset) {
    minCorner += offset;
    maxCorner += offset;
}

void AABB::Scale(const float3 &centerPoint, float scaleFactor) {
    minCorner = (minCorner - centerPoint) * scaleFactor + centerPoint;
    maxCorner = (maxCorner - centerPoint) * scaleFactor + centerPoint;
}

// The scaling matrix about centerPoint maps both corners as points.
void AABB::Scale(const float3 &centerPoint, const float3 &scaleFactor) {
    const float3x4 m = float3x4::Scale(scaleFactor, centerPoint);
    minCorner = m.MulPos(minCorner);
    maxCorner = m.MulPos(maxCorner);
}

void AABB::TransformAsAABB(const float3x3 &transform) { AABBTransformAsAABB(*this, transform); }

void AABB::TransformAsAABB(const float3x4 &transform) { AABBTransformAsAABB(*this, transform); }

// The quaternion is turned into its rotation matrix so that one routine serves all three
// overloads.
void AABB::TransformAsAABB(const Quat &transform) { AABBTransformAsAABB(*this, float3x3(transform)); }

OBB AABB::Transform(const float3x3 &transform) const { return TransformedToOBB(*this, transform); }

OBB AABB::Transform(const float3x4 &transform) const { return TransformedToOBB(*this, transform); }

OBB AABB::Transform(const Quat &transform) const { return TransformedToOBB(*this, transform); }

float3 AABB::RandomPointInside(LCG &rng) const { return box::RandomPointInside(*this, rng); }
float3 AABB::RandomPointOnSurface(LCG &rng) const { return box::RandomPointOnSurface(*this, rng); }
float3 AABB::RandomPointOnEdge(LCG &rng) const { return box::RandomPointOnEdge(*this, rng); }
float3 AABB::RandomCornerPoint(LCG &rng) const { return box::RandomCornerPoint(*this, rng); }

int AABB::NumVerticesInTriangulation(int numFacesX, int numFacesY, int numFacesZ) {
    // Two triangles of three vertices per quad, on two opposite faces per pair of axes.
    return 12 * (numFacesX * numFacesY + numFacesX * numFacesZ + numFacesY * numFacesZ);
}

void AABB::Triangulate(int numFacesX, int numFacesY, int numFacesZ, float3 *outPos, float3 *outNormal, float2 *outUV,
                       bool ccwIsFrontFacing) const {
    if (!outPos) return;
    int i = 0;
    for (int face = 0; face < box::kNumFaces; ++face) {
        // The grid counts follow FacePoint's axes: the x faces (0, 1) split y and z, the y faces
        // (2, 3) split x and z, and the z faces (4, 5) split x and y.
        const int numU = face < 2 ? numFacesY : numFacesX;
        const int numV = face < 4 ? numFacesZ : numFacesY;
        // Faces 1, 2 and 5 wind the other way round for the same (u, v) order.
        const bool swap = ccwIsFrontFacing != (face == 1 || face == 2 || face == 5);
        for (int x = 0; x < numU; ++x) {
            for (int y = 0; y < numV; ++y) {
                // u and v step by 1 / numU and 1 / numV, so with numU of 2, x = 0 spans u from 0
                // to 0.5. The division only runs inside the loop, so a count of zero yields no
                // quads and no division.
                const float u = float(x) / numU;
                const float v = float(y) / numV;
                const float uEnd = float(x + 1) / numU;
                const float vEnd = float(y + 1) / numV;
                const float3 p0 = FacePoint(face, u, v);
                float3 p1 = FacePoint(face, u, vEnd);
                float3 p2 = FacePoint(face, uEnd, v);
                const float3 p3 = FacePoint(face, uEnd, vEnd);
                float2 t1(u, vEnd), t2(uEnd, v);
                if (swap) {
                    std::swap(p1, p2);
                    std::swap(t1, t2);
                }
                // The two triangles share the diagonal p1-p2. Swapping p1 and p2 reverses the
                // winding of both triangles together, and the uvs follow their positions.
                const float3 positions[6] = {p0, p1, p2, p2, p1, p3};
                const float2 uvs[6] = {float2(u, v), t1, t2, t2, t1, float2(uEnd, vEnd)};
                const float3 normal = FaceNormal(face);
                for (int k = 0; k < 6; ++k) {
                    outPos[i + k] = positions[k];
                    if (outUV) outUV[i + k] = uvs[k];
                    if (outNormal) outNormal[i + k] = normal;
                }
                i += 6;
            }
        }
    }
    MATH_ASSUME(i == NumVerticesInTriangulation(numFacesX, numFacesY, numFacesZ),
                "i == NumVerticesInTriangulation(numFacesX, numFacesY, numFacesZ)", "Geometry/AABB", 1190);
}

// Two decimals make this text lossy.
std::string AABB::ToString() const {
    return FormatText("AABB(Min:(%.2f, %.2f, %.2f) Max:(%.2f, %.2f, %.2f))", PrintableFloat(minCorner.x),
                      PrintableFloat(minCorner.y), PrintableFloat(minCorner.z), PrintableFloat(maxCorner.x),
                      PrintableFloat(maxCorner.y), PrintableFloat(maxCorner.z));
}

OBB operator*(const float3x3 &transform, const AABB &aabb) { return aabb.Transform(transform); }

OBB operator*(const float3x4 &transform, const AABB &aabb) { return aabb.Transform(transform); }

OBB operator*(const Quat &transform, const AABB &aabb) { return aabb.Transform(transform); }

std::ostream &operator<<(std::ostream &out, const AABB &aabb) { return out << aabb.ToString(); }

// A 4x4 matrix maps points and directions by its rows 0 to 2, exactly as its 3x4 part does.
void AABB::TransformAsAABB(const float4x4 &transform) { TransformAsAABB(transform.Float3x4Part()); }
OBB AABB::Transform(const float4x4 &transform) const { return Transform(transform.Float3x4Part()); }
OBB operator*(const float4x4 &transform, const AABB &aabb) { return transform.Float3x4Part() * aabb; }

// ---- Solid forms and the GJK test ----

PBVolume AABB::ToPBVolume() const {
    // GetFacePlanes writes the six face planes into volume.p, which must have room for them.
    PBVolume volume;
    GetFacePlanes(volume.p);
    return volume;
}

// Any point of the box serves as a start, and minCorner is one of its corners.
float3 AABB::StartingPoint() const { return minCorner; }

bool AABB::Intersects(const Polygon &polygon) const { return polygon.Intersects(*this); }

// ---- Text forms ----

std::string AABB::SerializeToString() const {
    const std::string text = detail::JoinVectors({minCorner, maxCorner}, &float3::SerializeToString, ",");
    // This asserts that the text plus a terminating zero stays below 256 characters.
    MATH_ASSUME(text.size() + 1 < 256, "s+1 - str < 256", "Geometry/AABB", 1227);
    return text;
}

std::string AABB::SerializeToCodeString() const {
    return "AABB(" + detail::JoinVectors({minCorner, maxCorner}, &float3::SerializeToCodeString, ",") + ")";
}

AABB AABB::FromString(const char *str, const char **outEnd) {
    return detail::ReadVectorShape<AABB>(str, outEnd, "AABB(", {"Min:(", " Max:("});
}

}  // namespace math
