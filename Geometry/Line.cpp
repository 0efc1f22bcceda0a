/*
 * Implements the infinite line: conversions to rays and segments, closest points and distances,
 * containment and equality, projection, intersections, transforms and text forms. Point and
 * distance queries mostly forward to the linear_distance helpers, and intersections forward to the
 * other shape's own test. ClosestPointLineLine solves the unclamped two-line case, and the ray and
 * segment overloads then restrict the second parameter to that object's range.
 */
#include "Geometry/Line.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "Geometry/AABB.h"
#include "Geometry/LineSegment.h"
#include "Geometry/LinearDistance.h"
#include "Geometry/OBB.h"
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

namespace math {

Line::Line(const float3 &pos_, const float3 &dir_) : pos(pos_), dir(dir_) {}

Line::Line(const Ray &ray) : pos(ray.pos), dir(ray.dir) {}

Line::Line(const LineSegment &segment) : pos(segment.a), dir(segment.Dir()) {}

Ray Line::ToRay() const { return Ray(pos, dir); }

LineSegment Line::ToLineSegment(float d) const { return LineSegment(pos, GetPoint(d)); }

LineSegment Line::ToLineSegment(float dStart, float dEnd) const {
    const float3 start = GetPoint(dStart);
    const float3 end = GetPoint(dEnd);
    return LineSegment(start, end);
}

bool Line::AreCollinear(const float3 &p1, const float3 &p2, const float3 &p3, float epsilonSq) {
    return float3::AreCollinear(p1, p2, p3, epsilonSq);
}

bool Line::IsFinite() const { return pos.IsFinite() && dir.IsFinite(); }

float3 Line::GetPoint(float d) const { return pos + d * dir; }

float3 Line::ClosestPoint(const float3 &p) const { return linear_distance::ClosestPoint(*this, p); }

// Projects p onto dir, so d is a true parameter only for a unit dir, as the class expects: pos at
// the origin, dir (1,0,0) and p (3,4,0) give d = 3 and the point (3,0,0).
float3 Line::ClosestPoint(const float3 &p, float &d) const {
    d = (p - pos).Dot(dir);
    return GetPoint(d);
}

float Line::Distance(const float3 &p) const { return linear_distance::Distance(*this, p); }

float Line::Distance(const float3 &p, float &d) const { return linear_distance::Distance(*this, p, d); }

float3 Line::ClosestPoint(const Line &other, float &d, float &d2) const {
    ClosestPointLineLine(pos, dir, other.pos, other.dir, d, d2);
    return GetPoint(d);
}

// When the nearest point of the ray's full line lies behind its start (d2 < 0), the ray's nearest
// point is its origin. The answer then becomes this line's closest point to that origin, with d
// recomputed and d2 set to 0.
float3 Line::ClosestPoint(const Ray &other, float &d, float &d2) const {
    ClosestPointLineLine(pos, dir, other.pos, other.dir, d, d2);
    if (d2 < 0.f) {
        d2 = 0.f;
        return ClosestPoint(other.pos, d);
    }
    return GetPoint(d);
}

float3 Line::ClosestPoint(const LineSegment &other, float &d, float &d2) const {
    // The segment is passed as start a with direction b - a, so d2 arrives in segment units: 0 at
    // a and 1 at b.
    ClosestPointLineLine(pos, dir, other.a, other.b - other.a, d, d2);
    return linear_distance::ClampedToSegment(*this, other, d, d2);
}

float Line::Distance(const Line &other, float &d, float &d2) const {
    return linear_distance::Distance(*this, other, d, d2);
}

float Line::Distance(const Ray &other, float &d, float &d2) const {
    return linear_distance::Distance(*this, other, d, d2);
}

float Line::Distance(const LineSegment &other, float &d, float &d2) const {
    return linear_distance::Distance(*this, other, d, d2);
}

// The triangle supplies its point nearest the line, and projecting that point back onto the line
// gives d.
float3 Line::ClosestPoint(const Triangle &triangle, float &d) const {
    return ClosestPoint(triangle.ClosestPoint(*this, nullptr), d);
}

float3 Line::ClosestPoint(const Triangle &triangle, float &d, float2 &outBarycentricUV) const {
    const float3 q = triangle.ClosestPoint(*this, nullptr);
    outBarycentricUV = triangle.BarycentricUV(q);
    return ClosestPoint(q, d);
}

bool Line::Contains(const float3 &p, float distanceThresholdSq) const {
    return linear_distance::Contains(*this, p, distanceThresholdSq);
}

// Checking the two endpoints is enough, because distance to a line is convex along a segment and
// so never peaks between them.
bool Line::Contains(const LineSegment &segment, float distanceThresholdSq) const {
    return Contains(segment.a, distanceThresholdSq) && Contains(segment.b, distanceThresholdSq);
}

// The direction must match within the same threshold, so a ray pointing against dir is not
// contained.
bool Line::Contains(const Ray &ray, float distanceThresholdSq) const {
    return Contains(ray.pos, distanceThresholdSq) && dir.Equals(ray.dir, distanceThresholdSq);
}

// The position test uses a squared distance against epsilon. The direction test accepts a dot
// product of either +1 or -1, so reversed lines compare equal.
bool Line::Equals(const Line &other, float epsilon) const {
    return ClosestPoint(other.pos).DistanceSq(other.pos) <= epsilon &&
           EqualAbs(std::fabs(dir.Dot(other.dir)), 1.f, epsilon);
}

void Line::ProjectToAxis(const float3 &axis, float &dMin, float &dMax) const {
    // Only a line perpendicular to the axis, within 1e-8, projects to a single value; any other
    // line runs to both infinities along the axis.
    if (dir.IsPerpendicular(axis, 1e-8f)) {
        dMin = dMax = axis.Dot(pos);
    } else {
        dMin = -std::numeric_limits<float>::infinity();
        dMax = std::numeric_limits<float>::infinity();
    }
}

bool Line::Intersects(const Plane &plane, float *d) const { return plane.Intersects(*this, d); }

bool Line::Intersects(const Triangle &triangle, float *d, float3 *intersectionPoint) const {
    return triangle.Intersects(*this, d, intersectionPoint);
}

bool Line::Intersects(const Polygon &polygon) const { return polygon.Intersects(*this); }

bool Line::Intersects(const AABB &aabb) const { return aabb.Intersects(*this); }

bool Line::Intersects(const AABB &aabb, float &dNear, float &dFar) const { return aabb.Intersects(*this, dNear, dFar); }

bool Line::Intersects(const OBB &obb) const { return obb.Intersects(*this); }

bool Line::Intersects(const OBB &obb, float &dNear, float &dFar) const { return obb.Intersects(*this, dNear, dFar); }

void Line::Translate(const float3 &offset) { pos += offset; }

void Line::Transform(const float3x3 &m) {
    pos = m.Transform(pos);
    dir = m.Transform(dir);
}

void Line::Transform(const float3x4 &m) {
    pos = m.MulPos(pos);
    dir = m.MulDir(dir);
}

void Line::Transform(const Quat &q) {
    pos = q.Transform(pos);
    dir = q.Transform(dir);
}

void Line::ClosestPointLineLine(const float3 &start0, const float3 &dir0, const float3 &start1, const float3 &dir1,
                                float &d, float &d2) {
    // Setting the gap between the two points perpendicular to both directions gives e + d*f - d2*b
    // = 0 and a + d*b - d2*c = 0. Example: start0 (0,0,0), dir0 (1,0,0), start1 (2,1,0), dir1
    // (0,0,1) give w = (-2,-1,0), a = 0, b = 0, c = 1, e = -2, f = 1, den = 1, hence d = 2 and d2
    // = 0.
    const float3 w = start0 - start1;
    const float a = w.Dot(dir1);
    const float b = dir1.Dot(dir0);
    const float c = dir1.Dot(dir1);
    const float e = w.Dot(dir0);
    const float f = dir0.Dot(dir0);
    const float den = f * c - b * b;
    // No tolerance: only exactly parallel directions take the fallback.
    d = den != 0.f ? (a * b - e * c) / den : 0.f;
    // Solves the second condition for d2 once d is known; for parallel lines d = 0 takes pos, and
    // d2 is its projection onto the other line.
    d2 = (a + b * d) / c;
}

std::string Line::ToString() const { return detail::PosDirToString("Line", pos, dir); }

Line operator*(const float3x3 &m, const Line &line) { return Line(m * line.pos, m * line.dir); }

Line operator*(const float3x4 &m, const Line &line) { return Line(m.MulPos(line.pos), m.MulDir(line.dir)); }

Line operator*(const Quat &q, const Line &line) { return Line(q * line.pos, q * line.dir); }

std::ostream &operator<<(std::ostream &out, const Line &line) { return out << line.ToString(); }

namespace detail {

std::string PosDirToString(const char *name, const float3 &pos, const float3 &dir) {
    // Positions use two decimals and directions three, each value first passed through
    // PrintableFloat.
    return FormatText("%s(Pos:(%.2f, %.2f, %.2f) Dir:(%.3f, %.3f, %.3f))", name, PrintableFloat(pos.x),
                      PrintableFloat(pos.y), PrintableFloat(pos.z), PrintableFloat(dir.x), PrintableFloat(dir.y),
                      PrintableFloat(dir.z));
}

}  // namespace detail

// A 4x4 matrix maps points and directions by its rows 0 to 2, exactly as its 3x4 part does.
void Line::Transform(const float4x4 &m) { Transform(m.Float3x4Part()); }
// Uses the same 3x4 part that the member Transform applies, so the operator and Transform agree.
Line operator*(const float4x4 &m, const Line &line) { return m.Float3x4Part() * line; }

// ---- Text forms ----

std::string Line::SerializeToString() const {
    const std::string text = detail::JoinVectors({pos, dir}, &float3::SerializeToString, ",");
    // Asserts that the text plus a terminator fits in 256 characters.
    MATH_ASSUME(text.size() + 1 < 256, "s+1 - str < 256", "Geometry/Line", 380);
    return text;
}

std::string Line::SerializeToCodeString() const {
    return "Line(" + detail::JoinVectors({pos, dir}, &float3::SerializeToCodeString, ",") + ")";
}

Line Line::FromString(const char *str, const char **outEnd) {
    // Accepts both the serialized form and the ToString form, since the prefix and the Pos and Dir
    // labels are passed as optional markers.
    return detail::ReadVectorShape<Line>(str, outEnd, "Line(", {"Pos:(", " Dir:("});
}

// A member of the point, defined beside the shape it needs: the vector types do not depend on
// the shapes.
float float3::Distance(const Line &line) const { return line.Distance(*this); }

}  // namespace math
