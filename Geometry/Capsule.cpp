/*
 * Implements the capsule, every point within r of the segment axis, together with the capsule
 * overloads of the vector, sphere, line, plane, triangle, box and polygon types. Most distance and
 * intersection tests take the other shape's distance to the axis and either compare it with r or
 * subtract r and clamp at zero through DistanceOutside. Containment of polygonal shapes tests only
 * their vertices or corners, which suffices because the capsule is convex. The enclosing AABB and
 * OBB come from the axis ends and r, random interior points are drawn from the OBB by rejection,
 * and box intersections go through GJKIntersect.
 */
#include "Geometry/Capsule.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>

#include "Algorithm/GJK.h"
#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/Circle.h"
#include "Geometry/Frustum.h"
#include "Geometry/Line.h"
#include "Geometry/MatrixMap.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/Ray.h"
#include "Geometry/Sphere.h"
#include "Geometry/Triangle.h"
#include "Math/Assume.h"
#include "Math/FloatCodec.h"
#include "Math/MathConstants.h"
#include "Math/Quat.h"
#include "Math/TextFormat.h"
#include "Math/TextForms.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

namespace math {

namespace {

// How far beyond a radius a distance reaches: 0 within it, NaN passes through.
float DistanceOutside(float distance, float r) {
    // Example: distance 5 and r 2 give 3, and distance 1 gives 0.
    const float d = distance - r;
    return d < 0.f ? 0.f : d;
}

// The axis's distance to a line, ray or segment.
template <typename Linear>
float AxisDistance(const LineSegment &axis, const Linear &other) {
    float d;
    float d2;
    return axis.Distance(other, d, d2);
}

// A line's, ray's or segment's own distance to the axis, less the radius.
template <typename Linear>
float DistanceToCapsule(const Linear &shape, const Capsule &c) {
    float d;
    float d2;
    return DistanceOutside(shape.Distance(c.axis, d, d2), c.r);
}

// A capsule is convex, so holding every vertex means holding their hull. A shape with no vertices
// passes.
template <typename Points>
bool ContainsEveryVertex(const Capsule &c, const Points &shape, int numVertices) {
    for (int i = 0; i < numVertices; ++i)
        if (!c.Contains(shape.Vertex(i))) return false;
    return true;
}

// Boxes, OBBs and frusta are the hulls of their eight corners, so the corners alone settle
// containment.
template <typename Box>
bool ContainsCorners(const Capsule &c, const Box &box) {
    for (int i = 0; i < 8; ++i)
        if (!c.Contains(box.CornerPoint(i))) return false;
    return true;
}

float3 Radii(float r) { return float3(r, r, r); }

}  // namespace

Capsule::Capsule(const LineSegment &axis_, float radius) : axis(axis_), r(radius) {}

Capsule::Capsule(const float3 &a, const float3 &b, float radius) : axis(a, b), r(radius) {}

// A zero-length axis turns the capsule into exactly the sphere's ball.
void Capsule::SetFrom(const Sphere &s) {
    axis = LineSegment(s.pos, s.pos);
    r = s.r;
}

void Capsule::SetDegenerate() { r = -1.f; }

// Any r of zero or less counts as degenerate, which is why SetDegenerate stores -1.
bool Capsule::IsDegenerate() const { return r <= 0.f; }

float Capsule::LineLength() const { return axis.Length(); }

float Capsule::Diameter() const { return 2.f * r; }

float Capsule::Height() const { return LineLength() + Diameter(); }

float3 Capsule::UpDirection() const {
    float3 up = axis.b - axis.a;
    up.Normalize();
    return up;
}

// Bottom and Top sit r past each end along the axis, so Height is the axis length plus 2r.
float3 Capsule::Bottom() const { return axis.a - UpDirection() * r; }

float3 Capsule::Top() const { return axis.b + UpDirection() * r; }

float3 Capsule::Center() const { return axis.CenterPoint(); }

LineSegment Capsule::HeightLineSegment() const { return LineSegment(Bottom(), Top()); }

Sphere Capsule::SphereA() const { return Sphere(axis.a, r); }

Sphere Capsule::SphereB() const { return Sphere(axis.b, r); }

// The two half balls at the ends make one whole ball. Example: r 1 and length 2 give 2π + 4π/3,
// about 10.47.
float Capsule::Volume() const {
    const float cylinder = kPi * r * r * LineLength();
    const float caps = kFourPi * r * r * r / 3.f;
    return cylinder + caps;
}

// The cylinder's side plus one sphere's area: r 1 and length 2 give 4π + 4π, about 25.13.
float Capsule::SurfaceArea() const {
    const float side = kTwoPi * r * LineLength();
    const float caps = kFourPi * r * r;
    return side + caps;
}

bool Capsule::IsFinite() const { return axis.IsFinite() && std::isfinite(r); }

// This takes the end farther along the direction, b on a tie, and moves it r along the normalized
// direction. Example: axis (0,0,0) to (0,2,0), r 1 and direction (0,3,0) give (0,3,0).
float3 Capsule::ExtremePoint(const float3 &direction) const {
    const float3 &end = direction.Dot(axis.b - axis.a) >= 0.f ? axis.b : axis.a;
    return end + direction * (r / direction.Length());
}

// The projection uses the direction as given, so it scales with the direction's length.
float3 Capsule::ExtremePoint(const float3 &direction, float &projectionDistance) const {
    const float3 extreme = ExtremePoint(direction);
    projectionDistance = extreme.Dot(direction);
    return extreme;
}

float3 Capsule::StartingPoint() const { return axis.a; }

// r is added unscaled, so the interval is the capsule's true extent only for a unit-length
// direction.
void Capsule::ProjectToAxis(const float3 &direction, float &outMin, float &outMax) const {
    outMin = direction.Dot(axis.a);
    outMax = direction.Dot(axis.b);
    if (outMax < outMin) std::swap(outMin, outMax);
    outMin -= r;
    outMax += r;
}

AABB Capsule::MinimalEnclosingAABB() const {
    return AABB(axis.a.Min(axis.b) - Radii(r), axis.a.Max(axis.b) + Radii(r));
}

// The first OBB axis is the capsule's up direction with half-size Height / 2, and the other two
// get r. Example: a capsule of length 2 and r 1 fits a box 4 by 2 by 2.
OBB Capsule::MinimalEnclosingOBB() const {
    const float3 up = UpDirection();
    float3 axis1;
    float3 axis2;
    up.PerpendicularBasis(axis1, axis2);
    return OBB(Center(), float3(Height() * 0.5f, r, r), up, axis1, axis2);
}

// yPos is a fraction of Height measured from Bottom. Below r the circle is cut from the bottom
// ball, and from length + r upward it is cut from the top ball. Example: r 1, length 2 and yPos
// 0.125 give h 0.5 and radius sqrt(1 - 0.25), about 0.87. A yPos outside 0 to 1 takes the root of
// a negative number and gives NaN.
Circle Capsule::CrossSection(float yPos) const {
    const float h = yPos * Height();
    const float3 up = UpDirection();
    const float3 centre = Bottom() + up * h;
    const float length = LineLength();
    float radius = r;
    if (h < r) {
        const float below = r - h;
        radius = std::sqrt(r * r - below * below);
    } else if (!(h < length + r)) {
        const float e = h - r - length;
        radius = std::sqrt(r * r - e * e);
    }
    return Circle(centre, up, radius);
}

// height is a fraction of Height, and angle is in turns, where 1 is a full circle.
float3 Capsule::PointInside(float height, float angle, float distance) const {
    return CrossSection(height).GetPoint(angle * 2.f * kPi, distance);
}

// The point is mapped into the enclosing OBB, so it can land in the box's corners outside the
// round ends.
float3 Capsule::UniformPointPerhapsInside(float height, float angle, float distance) const {
    return MinimalEnclosingOBB().PointInside(height, angle, distance);
}

// Rejection sampling from the enclosing OBB. Each try succeeds with probability at least π/6, the
// ball-in-cube ratio of a zero-length capsule, rising toward π/4 for long ones. The centre is
// returned only after 1000 misses.
float3 Capsule::RandomPointInside(LCG &rng) const {
    const OBB box = MinimalEnclosingOBB();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const float3 p = box.RandomPointInside(rng);
        if (Contains(p)) return p;
    }
    return Center();
}

// Height and angle each come from one uniform Float call.
float3 Capsule::RandomPointOnSurface(LCG &rng) const {
    const float s = rng.Float();
    const float t = rng.Float();
    return CrossSection(s).GetPoint(t * 2.f * kPi, 1.f);
}

void Capsule::Translate(const float3 &offset) { axis.Translate(offset); }

// A negative factor makes r negative, which IsDegenerate then reports.
void Capsule::Scale(const float3 &centre, float factor) {
    axis.Transform(float3x4::Scale(float3(factor, factor, factor), centre));
    r *= factor;
}

// Only the first column's length scales r, so under a non-uniform scale the radius follows the x
// scale alone.
void Capsule::Transform(const float3x3 &m) {
    axis.Transform(m);
    r *= m.Col(0).Length();
}

void Capsule::Transform(const float3x4 &m) {
    axis.Transform(m);
    r *= m.Col(0).Length();
}

// A 4x4 matrix maps points by its rows 0 to 2, exactly as its 3x4 part does.
void Capsule::Transform(const float4x4 &m) { Transform(m.Float3x4Part()); }

// r is left unchanged here.
void Capsule::Transform(const Quat &q) { axis.Transform(q); }

Capsule operator*(const float3x3 &m, const Capsule &capsule) { return matrix_map::TransformedCopy(m, capsule); }
Capsule operator*(const float3x4 &m, const Capsule &capsule) { return matrix_map::TransformedCopy(m, capsule); }
Capsule operator*(const float4x4 &m, const Capsule &capsule) { return matrix_map::TransformedCopy(m, capsule); }
Capsule operator*(const Quat &q, const Capsule &capsule) { return matrix_map::TransformedCopy(q, capsule); }

// The test is inclusive: a point exactly r from the axis is contained.
bool Capsule::Contains(const float3 &point) const { return axis.Distance(point) <= r; }

bool Capsule::Contains(const LineSegment &lineSegment) const {
    return Contains(lineSegment.a) && Contains(lineSegment.b);
}

bool Capsule::Contains(const Triangle &triangle) const {
    return Contains(triangle.a) && Contains(triangle.b) && Contains(triangle.c);
}

bool Capsule::Contains(const Polygon &polygon) const {
    return ContainsEveryVertex(*this, polygon, polygon.NumVertices());
}

bool Capsule::Contains(const AABB &aabb) const { return ContainsCorners(*this, aabb); }
bool Capsule::Contains(const OBB &obb) const { return ContainsCorners(*this, obb); }
bool Capsule::Contains(const Frustum &frustum) const { return ContainsCorners(*this, frustum); }

bool Capsule::Contains(const Polyhedron &polyhedron) const {
    return ContainsEveryVertex(*this, polyhedron, static_cast<int>(polyhedron.v.size()));
}

// Points inside come back unchanged; others move to distance r from their closest axis point.
// Example: axis (0,0,0) to (0,2,0), r 1 and point (3,1,0) give (1,1,0).
float3 Capsule::ClosestPoint(const float3 &point) const {
    const float3 q = axis.ClosestPoint(point);
    if (q.DistanceSq(point) <= r * r) return point;
    return q + (point - q).ScaledToLength(r);
}

float Capsule::Distance(const float3 &point) const { return DistanceOutside(axis.Distance(point), r); }

// Both radii are subtracted: an axis distance of 5 with radii 1 and 2 gives 2, and any overlap
// clamps to 0.
float Capsule::Distance(const Capsule &other) const {
    return DistanceOutside(AxisDistance(axis, other.axis) - r, other.r);
}

// Distance to the point is already clamped at 0, which does not change the result for a
// non-negative sphere radius.
float Capsule::Distance(const Sphere &sphere) const { return DistanceOutside(Distance(sphere.pos), sphere.r); }

float Capsule::Distance(const Plane &plane) const { return plane.Distance(*this); }
float Capsule::Distance(const Ray &ray) const { return ray.Distance(*this); }
float Capsule::Distance(const Line &line) const { return line.Distance(*this); }
float Capsule::Distance(const LineSegment &lineSegment) const { return lineSegment.Distance(*this); }

// Touching counts: an axis distance of exactly r intersects.
bool Capsule::Intersects(const Ray &ray) const { return AxisDistance(axis, ray) <= r; }
bool Capsule::Intersects(const Line &line) const { return AxisDistance(axis, line) <= r; }
bool Capsule::Intersects(const LineSegment &lineSegment) const { return AxisDistance(axis, lineSegment) <= r; }

bool Capsule::Intersects(const Plane &plane) const { return axis.Distance(plane) <= r; }

// Comparing squared distances avoids a square root, and reach is the sum of the two radii.
bool Capsule::Intersects(const Sphere &sphere) const {
    const float reach = r + sphere.r;
    return axis.DistanceSq(sphere.pos) <= reach * reach;
}

bool Capsule::Intersects(const Capsule &other) const {
    const float reach = r + other.r;
    return axis.DistanceSq(other.axis) <= reach * reach;
}

// onAxis receives the axis point paired with the triangle's closest point q, and their squared gap
// is compared with r squared.
bool Capsule::Intersects(const Triangle &triangle) const {
    float3 onAxis;
    const float3 q = triangle.ClosestPoint(axis, &onAxis);
    return q.DistanceSq(onAxis) <= r * r;
}

// Boxes go through the GJK test instead of a distance formula.
bool Capsule::Intersects(const AABB &aabb) const { return GJKIntersect(*this, aabb); }
bool Capsule::Intersects(const OBB &obb) const { return GJKIntersect(*this, obb); }
bool Capsule::Intersects(const Polygon &polygon) const { return polygon.Intersects(*this); }

// memcmp compares the radius bit for bit, so equal NaN bits match while 0 and -0 differ.
bool Capsule::BitEquals(const Capsule &other) const {
    return axis.a.BitEquals(other.axis.a) && axis.b.BitEquals(other.axis.b) &&
           std::memcmp(&r, &other.r, sizeof(r)) == 0;
}

std::string Capsule::ToString() const {
    const float3 &a = axis.a;
    const float3 &b = axis.b;
    return FormatText("Capsule(a:(%.2f, %.2f, %.2f) b:(%.2f, %.2f, %.2f), r:%.2f)", PrintableFloat(a.x),
                      PrintableFloat(a.y), PrintableFloat(a.z), PrintableFloat(b.x), PrintableFloat(b.y),
                      PrintableFloat(b.z), PrintableFloat(r));
}

std::string Capsule::SerializeToString() const {
    const float3 &a = axis.a;
    const float3 &b = axis.b;
    const float values[7] = {a.x, a.y, a.z, b.x, b.y, b.z, r};
    const std::string text = detail::SerializeFloats(values, 7);
    // Seven numbers of at most 24 characters always fit the 256 bytes that the text was once
    // written into; the check stays for what it promised.
    MATH_ASSUME(text.size() + 1 < 256, "s+1 - str < 256", "Geometry/Capsule", 469);
    return text;
}

std::string Capsule::SerializeToCodeString() const {
    // %.9g keeps nine significant digits, enough to read back the same float.
    return "Capsule(" + axis.SerializeToCodeString() + "," + FormatText("%.9g", PrintableFloat(r)) + ")";
}

// A null string gives a capsule of NaNs and leaves outEndStr unwritten. Between the fields, the
// labels of the ToString form and the prefixes of the code form pass through SkipPrefix, and
// outEndStr ends just past the radius.
Capsule Capsule::FromString(const char *str, const char **outEndStr) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    if (!str) return Capsule(float3::nan, float3::nan, kNaN);
    using detail::SkipPrefix;
    str = SkipPrefix(SkipPrefix(SkipPrefix(str, "Capsule("), "a:("), "LineSegment(");
    const float3 a = PointVecFromString(str, &str);
    const float3 b = PointVecFromString(SkipPrefix(str, " b:"), &str);
    str = SkipPrefix(SkipPrefix(SkipPrefix(str, ")"), ","), " r:");
    const char *end = str;
    const float radius = DeserializeFloat(str, &end);
    if (outEndStr) *outEndStr = end;
    return Capsule(a, b, radius);
}

std::ostream &operator<<(std::ostream &out, const Capsule &capsule) { return out << capsule.ToString(); }

// ---- Members of the vector and solid types that take a capsule ----

float float3::Distance(const Capsule &capsule) const { return capsule.Distance(*this); }

// A capsule is the hull of its two end balls, so if both fit in the sphere the whole capsule does.
bool Sphere::Contains(const Capsule &capsule) const {
    return pos.Distance(capsule.axis.a) + capsule.r <= r && pos.Distance(capsule.axis.b) + capsule.r <= r;
}

float Sphere::Distance(const Capsule &capsule) const { return capsule.Distance(*this); }

bool Sphere::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }

// The end ball whose centre lies farther from the current centre is enclosed first, then the other
// one.
void Sphere::Enclose(const Capsule &capsule) {
    const bool aFarther = pos.DistanceSq(capsule.axis.a) > pos.DistanceSq(capsule.axis.b);
    Enclose(aFarther ? capsule.SphereA() : capsule.SphereB());
    Enclose(aFarther ? capsule.SphereB() : capsule.SphereA());
}

// ---- Members of the planar types that take a capsule ----

float Line::Distance(const Capsule &capsule) const { return DistanceToCapsule(*this, capsule); }
float Ray::Distance(const Capsule &capsule) const { return DistanceToCapsule(*this, capsule); }
float LineSegment::Distance(const Capsule &capsule) const { return DistanceToCapsule(*this, capsule); }

// This is the axis's distance to the plane less r, clamped at 0.
float Plane::Distance(const Capsule &capsule) const { return DistanceOutside(capsule.axis.Distance(*this), capsule.r); }

float Plane::SignedDistance(const Capsule &capsule) const { return Plane_SignedDistance(*this, capsule); }

// The closest pair between the triangle and the axis gives the gap, less r.
float Triangle::Distance(const Capsule &capsule) const {
    float3 onAxis;
    const float3 q = ClosestPoint(capsule.axis, &onAxis);
    return DistanceOutside(q.Distance(onAxis), capsule.r);
}

bool Line::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }
bool Ray::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }
bool LineSegment::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }
bool Plane::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }
bool Triangle::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }
bool AABB::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }
bool OBB::Intersects(const Capsule &capsule) const { return capsule.Intersects(*this); }

// The first triangle of the triangulation that the capsule meets decides. A polygon with no
// triangles never intersects.
bool Polygon::Intersects(const Capsule &capsule) const {
    for (const Triangle &triangle : Triangulate())
        if (capsule.Intersects(triangle)) return true;
    return false;
}

// A capsule's tight box is the axis's box widened by r on every side, so this test is exact.
bool AABB::Contains(const Capsule &capsule) const {
    const AABB box = capsule.MinimalEnclosingAABB();
    return Contains(box.minCorner, box.maxCorner);
}

// This is the same widened axis box that MinimalEnclosingAABB builds.
void AABB::Enclose(const Capsule &capsule) {
    const float3 &a = capsule.axis.a;
    const float3 &b = capsule.axis.b;
    Enclose(a.Min(b) - Radii(capsule.r), a.Max(b) + Radii(capsule.r));
}

}  // namespace math
