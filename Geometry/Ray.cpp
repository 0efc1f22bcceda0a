/*
 * Models a half-infinite line: the points pos + d * dir for d >= 0. The constructors and Transform
 * members keep dir at whatever length it is given, while the matrix operator* overloads normalize
 * it. The closest-point queries first solve the two unbounded carrying lines with
 * Line::ClosestPointLineLine. They then repair each case where a parameter falls behind a ray
 * origin or outside a segment. Distance, containment and most intersection tests forward to
 * linear_distance helpers or to the other shape's own test.
 */
#include "Geometry/Ray.h"

#include <limits>
#include <ostream>

#include "Geometry/AABB.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/LinearDistance.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Triangle.h"
#include "Math/Assume.h"
#include "Math/Quat.h"
#include "Math/TextForms.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

namespace math {

Ray::Ray(const float3 &pos_, const float3 &dir_) : pos(pos_), dir(dir_) {}

Ray::Ray(const Line &line) : pos(line.pos), dir(line.dir) {}

Ray::Ray(const LineSegment &segment) : pos(segment.a), dir(segment.Dir()) {}

Line Ray::ToLine() const { return Line(pos, dir); }

// d is not clamped, so a negative d gives a segment reaching behind the origin.
LineSegment Ray::ToLineSegment(float d) const { return LineSegment(pos, GetPoint(d)); }

LineSegment Ray::ToLineSegment(float dStart, float dEnd) const {
    const float3 start = GetPoint(dStart);
    const float3 end = GetPoint(dEnd);
    return LineSegment(start, end);
}

bool Ray::IsFinite() const { return pos.IsFinite() && dir.IsFinite(); }

// Accepts any d, including negative values. d is a distance only when dir has unit length: pos
// (1,0,0), dir (0,2,0), d 3 gives (1,6,0).
float3 Ray::GetPoint(float d) const { return pos + d * dir; }

float3 Ray::ClosestPoint(const float3 &p) const { return linear_distance::ClosestPoint(*this, p); }

float3 Ray::ClosestPoint(const float3 &p, float &d) const {
    // The dot product is the foot-of-perpendicular parameter only for a unit dir. With pos at the
    // origin and dir (1,0,0), p (3,4,0) gives d 3 and the point (3,0,0). p (-2,5,0) gives -2,
    // which is clamped so that pos is returned.
    d = (p - pos).Dot(dir);
    if (d <= 0.f) d = 0.f;
    return GetPoint(d);
}

float Ray::Distance(const float3 &p) const { return linear_distance::Distance(*this, p); }

float Ray::Distance(const float3 &p, float &d) const { return linear_distance::Distance(*this, p, d); }

float3 Ray::ClosestPoint(const Line &other, float &d, float &d2) const {
    Line::ClosestPointLineLine(pos, dir, other.pos, other.dir, d, d2);
    // The line's nearest point lies behind the origin, so the origin is the ray's nearest point.
    // d2 is then recomputed as the line's parameter nearest to pos.
    if (d < 0.f) {
        d = 0.f;
        other.ClosestPoint(pos, d2);
        return pos;
    }
    return GetPoint(d);
}

float3 Ray::ClosestPoint(const Ray &other, float &d, float &d2) const {
    Line::ClosestPointLineLine(pos, dir, other.pos, other.dir, d, d2);
    if (d < 0.f && d2 < 0.f) {
        // Both carrying lines meet behind the origins: the nearer of the two origin pairings wins.
        const float3 c1 = ClosestPoint(other.pos, d);
        // c1 and c2 overwrite d and d2 respectively. The branch taken then zeroes the parameter of
        // the ray whose origin is used.
        const float3 c2 = other.ClosestPoint(pos, d2);
        // On a tie, c1 is chosen: this ray's point nearest the other ray's origin.
        if (c2.DistanceSq(pos) >= c1.DistanceSq(other.pos)) {
            d2 = 0.f;
            return c1;
        }
        d = 0.f;
        return pos;
    }
    // Only this ray is cut off, so its origin is paired with the other ray's nearest point to it.
    if (d < 0.f) {
        d = 0.f;
        other.ClosestPoint(pos, d2);
        return pos;
    }
    // Only the other ray is cut off, so its origin is fixed and this ray's point nearest it is
    // returned.
    if (d2 < 0.f) {
        d2 = 0.f;
        return ClosestPoint(other.pos, d);
    }
    return GetPoint(d);
}

float3 Ray::ClosestPoint(const LineSegment &other, float &d, float &d2) const {
    // The direction b - a is left unnormalized, so d2 runs from 0 at a to 1 at b.
    Line::ClosestPointLineLine(pos, dir, other.a, other.b - other.a, d, d2);
    if (d < 0.f) {
        d = 0.f;
        // The segment's interior is reached while this ray is behind its origin, so the origin is
        // the answer.
        if (d2 >= 0.f && d2 <= 1.f) {
            other.ClosestPoint(pos, d2);
            return pos;
        }
        // Behind the origin and beyond an end: the nearer of that end and the origin decides.
        const bool beforeA = d2 < 0.f;
        // A negative d2 means the carrying line's nearest point lies before a, so a is the end to
        // test. Otherwise it lies past b.
        const float3 &end = beforeA ? other.a : other.b;
        const float3 c1 = ClosestPoint(end, d);
        const float3 c2 = other.ClosestPoint(pos, d2);
        // On a tie, the pairing of the ray with the segment end wins.
        if (c2.DistanceSq(pos) >= c1.DistanceSq(end)) {
            d2 = beforeA ? 0.f : 1.f;
            return c1;
        }
        d = 0.f;
        return pos;
    }
    // Here d is non-negative, and only d2 may still need clamping to [0, 1].
    return linear_distance::ClampedToSegment(*this, other, d, d2);
}

float Ray::Distance(const Line &other, float &d, float &d2) const {
    return linear_distance::Distance(*this, other, d, d2);
}

float Ray::Distance(const Ray &other, float &d, float &d2) const {
    return linear_distance::Distance(*this, other, d, d2);
}

float Ray::Distance(const LineSegment &other, float &d, float &d2) const {
    return linear_distance::Distance(*this, other, d, d2);
}

bool Ray::Contains(const float3 &p, float distanceThresholdSq) const {
    return linear_distance::Contains(*this, p, distanceThresholdSq);
}

bool Ray::Contains(const LineSegment &segment, float distanceThresholdSq) const {
    // The points within a given distance of a ray form a convex set, so containing both ends
    // implies containing the whole segment.
    return Contains(segment.a, distanceThresholdSq) && Contains(segment.b, distanceThresholdSq);
}

bool Ray::Equals(const Ray &other, float epsilon) const {
    return pos.Equals(other.pos, epsilon) && dir.Equals(other.dir, epsilon);
}

void Ray::ProjectToAxis(const float3 &axis, float &dMin, float &dMax) const {
    // The interval starts as the origin's projection and is opened to infinity on the side that
    // dir points to. If |axis . dir| is at most 0.0001, the ray counts as perpendicular and
    // projects to a single value.
    dMin = dMax = axis.Dot(pos);
    const float p = axis.Dot(dir);
    if (p > 0.0001f) dMax = std::numeric_limits<float>::infinity();
    if (p < -0.0001f) dMin = -std::numeric_limits<float>::infinity();
}

bool Ray::Intersects(const Plane &plane) const { return plane.Intersects(*this, nullptr); }

bool Ray::Intersects(const Plane &plane, float *d) const { return plane.Intersects(*this, d); }

bool Ray::Intersects(const Triangle &triangle) const {
    float u;
    float v;
    const float t = Triangle::IntersectLineTri(pos, dir, triangle.a, triangle.b, triangle.c, u, v);
    // A negative t is a hit on the carrying line behind the origin, and an infinite t is rejected
    // as well.
    return t >= 0.f && t < std::numeric_limits<float>::infinity();
}

bool Ray::Intersects(const Triangle &triangle, float *d, float3 *intersectionPoint) const {
    return triangle.Intersects(*this, d, intersectionPoint);
}

bool Ray::Intersects(const Polygon &polygon) const { return polygon.Intersects(*this); }

bool Ray::Intersects(const AABB &aabb) const { return aabb.Intersects(*this); }

bool Ray::Intersects(const AABB &aabb, float &dNear, float &dFar) const { return aabb.Intersects(*this, dNear, dFar); }

bool Ray::Intersects(const OBB &obb) const { return obb.Intersects(*this); }

bool Ray::Intersects(const OBB &obb, float &dNear, float &dFar) const { return obb.Intersects(*this, dNear, dFar); }

void Ray::Translate(const float3 &offset) { pos += offset; }

// Unlike operator*, this keeps dir unnormalized after scaling.
void Ray::Transform(const float3x3 &m) {
    pos = m.Transform(pos);
    dir = m.Transform(dir);
}

void Ray::Transform(const float3x4 &m) {
    // MulPos applies the translation and MulDir does not, so only the origin moves.
    pos = m.MulPos(pos);
    dir = m.MulDir(dir);
}

void Ray::Transform(const Quat &q) {
    pos = q.Transform(pos);
    dir = q.Transform(dir);
}

std::string Ray::ToString() const { return detail::PosDirToString("Ray", pos, dir); }

// The mapped direction is renormalized, so a scaling matrix changes the ray's parametrization.
Ray operator*(const float3x3 &m, const Ray &ray) { return Ray(m * ray.pos, (m * ray.dir).Normalized()); }

Ray operator*(const float3x4 &m, const Ray &ray) { return Ray(m.MulPos(ray.pos), m.MulDir(ray.dir).Normalized()); }

Ray operator*(const Quat &q, const Ray &ray) { return Ray(q * ray.pos, q * ray.dir); }

std::ostream &operator<<(std::ostream &out, const Ray &ray) { return out << ray.ToString(); }

// A 4x4 matrix maps points and directions by its rows 0 to 2, exactly as its 3x4 part does.
void Ray::Transform(const float4x4 &m) { Transform(m.Float3x4Part()); }
// Goes through the 3x4 operator, so the direction is normalized here too.
Ray operator*(const float4x4 &m, const Ray &ray) { return m.Float3x4Part() * ray; }

// ---- Text forms ----

std::string Ray::SerializeToString() const {
    // Writes pos, then dir, joined by a comma.
    const std::string text = detail::JoinVectors({pos, dir}, &float3::SerializeToString, ",");
    // Checks that the text plus a terminator stays under 256 bytes.
    MATH_ASSUME(text.size() + 1 < 256, "s+1 - str < 256", "Geometry/Ray", 385);
    return text;
}

std::string Ray::SerializeToCodeString() const {
    return "Ray(" + detail::JoinVectors({pos, dir}, &float3::SerializeToCodeString, ",") + ")";
}

Ray Ray::FromString(const char *str, const char **outEnd) {
    return detail::ReadVectorShape<Ray>(str, outEnd, "Ray(", {"Pos:(", " Dir:("});
}

// A member of the point, defined beside the shape it needs: the vector types do not depend on
// the shapes.
float float3::Distance(const Ray &ray) const { return ray.Distance(*this); }

}  // namespace math
