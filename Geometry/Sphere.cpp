/*
 * Implements a solid ball given by a centre pos and a radius r. It covers measures, bounding
 * boxes, containment, distance, line intersection, random sampling, triangulation and text forms.
 * It also defines the members of vectors, lines, rays, segments, triangles, boxes and planes that
 * take or build a sphere. Anonymous-namespace helpers hold the shared steps: the distance outside
 * a ball from a nearest point, the inside test through a nearest point, box-corner containment and
 * writing hit outputs. The ray, line and segment tests all solve the quadratic in the static
 * IntersectLine. Many sphere queries forward to the other shape, whose sphere overload near the
 * end of this file measures from its point nearest the centre.
 */
#include "Geometry/Sphere.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/MatrixMap.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"
#include "Math/Assume.h"
#include "Math/FloatCodec.h"
#include "Math/MathConstants.h"
#include "Math/Quat.h"
#include "Math/TextFormat.h"
#include "Math/TextForms.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4.h"
#include "Math/float4x4.h"

namespace math {

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// How far a point at centreDistance lies outside a ball of radius r: 0 inside, NaN passes through.
float DistanceOutside(float centreDistance, float r) {
    const float d = centreDistance - r;
    // A centre distance of 5 with r 2 gives 3. A centre distance of 1 gives 0.
    return d < 0.f ? 0.f : d;
}

// The boundary counts as inside. Comparing squares avoids a square root.
bool ContainsPoint(const Sphere &s, const float3 &p) { return s.pos.DistanceSq(p) <= s.r * s.r; }

template <typename Box>
bool ContainsCorners(const Sphere &s, const Box &box) {
    // A ball is convex, so holding all eight corners means holding the whole box.
    for (int i = 0; i < 8; ++i)
        if (!ContainsPoint(s, box.CornerPoint(i))) return false;
    return true;
}

// The distance of a ball from a shape, through the shape's point nearest the centre.
float DistanceFrom(const float3 &closest, const Sphere &s) { return DistanceOutside(closest.Distance(s.pos), s.r); }

template <typename LinearShape>
float LinearDistance(const LinearShape &shape, const Sphere &s) {
    float d;
    // The parameter written into d is discarded; only the nearest point is used.
    return DistanceFrom(shape.ClosestPoint(s.pos, d), s);
}

bool IntersectsThrough(const float3 &closest, const Sphere &s, float3 *outClosest) {
    // The nearest point is written even when the test fails.
    if (outClosest) *outClosest = closest;
    return closest.DistanceSq(s.pos) <= s.r * s.r;
}

// The hit outputs that the ray, line and segment tests share.
void WriteHit(const Sphere &s, const float3 &hit, float dNear, float dFar, float3 *intersectionPoint,
              float3 *intersectionNormal, float *d, float *d2) {
    if (intersectionPoint) *intersectionPoint = hit;
    // The normal points from the centre out through the hit point.
    if (intersectionNormal) *intersectionNormal = (hit - s.pos).Normalized();
    if (d) *d = dNear;
    if (d2) *d2 = dFar;
}

// A point of the cube (-r, r)^3, drawn x, then y, then z.
float3 CubeDraw(LCG &lcg, float r) {
    // Separate statements fix the draw order. As arguments of one constructor call, their
    // evaluation order would be unspecified.
    const float x = lcg.Float(-r, r);
    const float y = lcg.Float(-r, r);
    const float z = lcg.Float(-r, r);
    return float3(x, y, z);
}

// The point on the ball's surface halfway (by direction) between two surface points, relative
// to the centre.
float3 SurfaceMidpoint(const float3 &a, const float3 &b, float r) { return ((a + b) * 0.5f).ScaledToLength(r); }

}  // namespace

Sphere::Sphere(const float3 &center, float radius) : pos(center), r(radius) {}

// The volume is the surface area times r / 3.
float Sphere::Volume() const { return 12.566371f * r * r * r / 3.f; }

float Sphere::SurfaceArea() const { return 12.566371f * r * r; }

AABB Sphere::MinimalEnclosingAABB() const { return AABB(*this); }

AABB Sphere::MaximalContainedAABB() const {
    // Kept as it has always been: a cube of edge r / sqrt(3) (half the largest cube's edge),
    // contained but not maximal.
    static const float recipSqrt3 = 0.57735026f;
    const float edge = r * recipSqrt3;
    return AABB::FromCenterAndSize(pos, float3(edge, edge, edge));
}

// direction need not be unit length; it is rescaled to r. With a centre at the origin and r 2, the
// direction (0,3,0) gives (0,2,0).
float3 Sphere::ExtremePoint(const float3 &direction) const { return pos + direction * (r / direction.Length()); }

float3 Sphere::ExtremePoint(const float3 &direction, float &projectionDistance) const {
    const float3 extreme = ExtremePoint(direction);
    // The dot product uses the unscaled direction, so the earlier example gives 6, not 2.
    projectionDistance = extreme.Dot(direction);
    return extreme;
}

float3 Sphere::StartingPoint() const { return pos; }

void Sphere::ProjectToAxis(const float3 &direction, float &outMin, float &outMax) const {
    // The interval width 2r is the true projection only for a unit direction.
    const float c = direction.Dot(pos);
    outMin = c - r;
    outMax = c + r;
}

bool Sphere::IsFinite() const { return pos.IsFinite() && std::isfinite(r); }

// !(r > 0) also catches a NaN radius, and zero and negative radii. An infinite radius with a
// finite centre is not degenerate.
bool Sphere::IsDegenerate() const { return !(r > 0.f) || !pos.IsFinite(); }

void Sphere::SetDegenerate() {
    pos = float3::nan;
    r = kNaN;
}

void Sphere::SetNegativeInfinity() {
    pos = float3(0.f, 0.f, 0.f);
    // IsDegenerate reports this state as degenerate because r is not positive.
    r = -kInf;
}

bool Sphere::BitEquals(const Sphere &other) const {
    // Compares the radius bit for bit, so identical NaNs match while 0 and -0 differ.
    return pos.BitEquals(other.pos) && std::memcmp(&r, &other.r, sizeof(r)) == 0;
}

void Sphere::Translate(const float3 &offset) { pos += offset; }

void Sphere::Transform(const float3x3 &m) {
    pos = m * pos;
    // The radius is scaled by the first column's length, which equals the scale on every axis only
    // for a uniform scale.
    r *= m.Col(0).Length();
}

void Sphere::Transform(const float3x4 &m) {
    pos = m.MulPos(pos);
    r *= m.Col(0).Length();
}

// A 4x4 matrix maps points by its rows 0 to 2, exactly as its 3x4 part does.
void Sphere::Transform(const float4x4 &m) { Transform(m.Float3x4Part()); }

// A rotation leaves the radius unchanged.
void Sphere::Transform(const Quat &q) { pos = q * pos; }

Sphere operator*(const float3x3 &m, const Sphere &sphere) { return matrix_map::TransformedCopy(m, sphere); }
Sphere operator*(const float3x4 &m, const Sphere &sphere) { return matrix_map::TransformedCopy(m, sphere); }
Sphere operator*(const float4x4 &m, const Sphere &sphere) { return matrix_map::TransformedCopy(m, sphere); }
Sphere operator*(const Quat &q, const Sphere &sphere) { return matrix_map::TransformedCopy(q, sphere); }

bool Sphere::Contains(const float3 &point) const { return r * r >= pos.DistanceSq(point); }

// epsilon is added to the squared radius. With r 1 and epsilon 0.21, points up to a distance of
// 1.1 pass.
bool Sphere::Contains(const float3 &point, float epsilon) const { return r * r + epsilon >= pos.DistanceSq(point); }

float Sphere::Distance(const float3 &point) const { return DistanceOutside(pos.Distance(point), r); }

// Returns the distance to the far side of the ball: the centre distance plus r.
float Sphere::MaxDistance(const float3 &point) const { return point.Distance(pos) + r; }

float3 Sphere::ClosestPoint(const float3 &point) const {
    const float d = pos.Distance(point);
    // The centre lies inside the solid ball, so it is its own closest point (the ratio
    // below would be 0/0).
    if (d == 0.f) return point;
    // A point inside keeps t = d and is returned unchanged, while one outside is pulled onto the
    // surface. With the centre at the origin and r 2, (0,0,6) maps to (0,0,2).
    const float t = d >= r ? r : d;
    return pos + (point - pos) * (t / d);
}

float3 Sphere::RandomPointInside(LCG &lcg) const {
    // Rejection sampling: cube draws outside the ball are thrown away, so accepted points are
    // uniform within the ball. After 1000 misses, the centre is returned.
    for (int tries = 0; tries < 1000; ++tries) {
        const float3 v = CubeDraw(lcg, r);
        if (v.LengthSq() <= r * r) return pos + v;
    }
    return pos;
}

float3 Sphere::RandomPointOnSurface(LCG &lcg) const {
    // Draws shorter than 1e-3 are rejected as directions; below that radius every draw is,
    // and the 1000 tries end at pos + (r, 0, 0).
    for (int tries = 0; tries < 1000; ++tries) {
        const float3 v = CubeDraw(lcg, r);
        const float lengthSq = v.LengthSq();
        // Only draws within the ball are scaled out to radius r. Rejecting the cube's corners
        // keeps the directions uniform.
        if (lengthSq >= 0.000001f && lengthSq <= r * r) return pos + v * (r / std::sqrt(lengthSq));
    }
    return pos + float3(r, 0.f, 0.f);
}

float3 Sphere::RandomPointInside(LCG &lcg, const float3 &center, float radius) {
    return Sphere(center, radius).RandomPointInside(lcg);
}

float3 Sphere::RandomPointOnSurface(LCG &lcg, const float3 &center, float radius) {
    return Sphere(center, radius).RandomPointOnSurface(lcg);
}

bool Sphere::Contains(const LineSegment &lineSegment) const {
    // Convexity again: holding both ends means holding the segment.
    return ContainsPoint(*this, lineSegment.a) && ContainsPoint(*this, lineSegment.b);
}

bool Sphere::Contains(const Triangle &triangle) const {
    return ContainsPoint(*this, triangle.a) && ContainsPoint(*this, triangle.b) && ContainsPoint(*this, triangle.c);
}

bool Sphere::Contains(const Polygon &polygon) const {
    // A polygon with no vertices counts as contained.
    for (int i = 0; i < polygon.NumVertices(); ++i)
        if (!ContainsPoint(*this, polygon.Vertex(i))) return false;
    return true;
}

bool Sphere::Contains(const AABB &aabb) const { return ContainsCorners(*this, aabb); }

bool Sphere::Contains(const OBB &obb) const { return ContainsCorners(*this, obb); }

// A centre gap of 3 with an inner radius of 1 fits a ball of r 4 exactly.
bool Sphere::Contains(const Sphere &sphere) const { return pos.Distance(sphere.pos) + sphere.r <= r; }

bool Sphere::Contains(const Sphere &sphere, float epsilon) const {
    // Here epsilon is a linear slack on the radius, unlike the squared slack in Contains(point,
    // epsilon).
    return pos.Distance(sphere.pos) + sphere.r - r <= epsilon;
}

// Subtracts both radii. Centres 10 apart with radii 3 and 2 give 5, and overlapping balls give 0.
float Sphere::Distance(const Sphere &sphere) const { return DistanceOutside(pos.Distance(sphere.pos) - r, sphere.r); }

// These forward to the other shape's sphere overload, defined near the end of this file.
float Sphere::Distance(const AABB &aabb) const { return aabb.Distance(*this); }
float Sphere::Distance(const OBB &obb) const { return obb.Distance(*this); }
float Sphere::Distance(const Plane &plane) const { return plane.Distance(*this); }
float Sphere::Distance(const Triangle &triangle) const { return triangle.Distance(*this); }
float Sphere::Distance(const Ray &ray) const { return ray.Distance(*this); }
float Sphere::Distance(const LineSegment &lineSegment) const { return lineSegment.Distance(*this); }
float Sphere::Distance(const Line &line) const { return line.Distance(*this); }

int Sphere::IntersectLine(const float3 &linePos, const float3 &lineDir, const float3 &spherePos, float sphereRadius,
                          float &t1, float &t2) {
    // Solves |a + t dir|^2 = R^2 as t^2 + b t + (|a|^2 - R^2) = 0, which takes dir . dir as 1. For
    // a line from the origin along x and a ball at (5,0,0) of radius 1: b is -10, disc is 4, and
    // the roots are 4 and 6.
    const float3 a = linePos - spherePos;
    const float b = 2.f * a.Dot(lineDir);
    const float disc = b * b + (a.Dot(a) - sphereRadius * sphereRadius) * -4.f;
    if (disc < 0.f) {
        // The crossed infinities mark a miss.
        t1 = kInf;
        t2 = -kInf;
        return 0;
    }
    // An absolute threshold, kept: a nearly tangent line reports its two close roots as one.
    if (disc < 0.0001f) {
        // The single root is the tangent parameter -b / 2.
        t1 = t2 = -0.5f * b;
        return 1;
    }
    const float root = std::sqrt(disc);
    t1 = (-b - root) * 0.5f;
    t2 = (root - b) * 0.5f;
    return 2;
}

int Sphere::Intersects(const Ray &ray, float3 *intersectionPoint, float3 *intersectionNormal, float *d,
                       float *d2) const {
    float t1;
    float t2;
    const int n = IntersectLine(ray.pos, ray.dir, pos, r, t1, t2);
    if (n == 0) return 0;
    // t1 is the near root and t2 the far one, so the near root is dropped when it lies behind the
    // origin.
    if (n == 2 && t1 < 0.f) t1 = t2;  // from inside: the exit point
    // Both roots are negative, so the ball lies wholly behind the ray.
    if (t1 < 0.f) return 0;
    WriteHit(*this, ray.pos + t1 * ray.dir, t1, t2, intersectionPoint, intersectionNormal, d, d2);
    return n;
}

int Sphere::Intersects(const Line &line, float3 *intersectionPoint, float3 *intersectionNormal, float *d,
                       float *d2) const {
    float t1;
    float t2;
    const int n = IntersectLine(line.pos, line.dir, pos, r, t1, t2);
    if (n == 0) return 0;
    // A line has no origin to clamp to, so the near root is reported even when negative.
    WriteHit(*this, line.pos + t1 * line.dir, t1, t2, intersectionPoint, intersectionNormal, d, d2);
    return n;
}

int Sphere::Intersects(const LineSegment &lineSegment, float3 *intersectionPoint, float3 *intersectionNormal, float *d,
                       float *d2) const {
    float t1;
    float t2;
    const float length = lineSegment.Length();
    // The roots are compared against Length(), which reads them as distances along the segment. A
    // miss is when both roots fall before a or the first root falls after b.
    if (IntersectLine(lineSegment.a, lineSegment.Dir(), pos, r, t1, t2) == 0 || t2 < 0.f || t1 > length) return 0;
    // Kept as it has always been: when a lies inside, the reported hit is the line's entry point
    // before a, at a negative parameter. A segment of zero length (a point inside) reports a.
    const float dNear = length > 0.f ? t1 / length : 0.f;
    const float dFar = length > 0.f ? t2 / length : 0.f;
    WriteHit(*this, lineSegment.GetPoint(dNear), dNear, dFar, intersectionPoint, intersectionNormal, d, d2);
    // Unlike the ray and line tests, a hit reports 1 even when there are two roots.
    return 1;
}

bool Sphere::Intersects(const Sphere &sphere) const {
    const float radii = r + sphere.r;
    // Touching balls count as intersecting. Comparing squares avoids a square root.
    return radii * radii >= (pos - sphere.pos).LengthSq();
}

bool Sphere::Intersects(const Plane &plane) const { return plane.Intersects(*this); }

bool Sphere::Intersects(const AABB &aabb, float3 *closestPointOnAABB) const {
    return aabb.Intersects(*this, closestPointOnAABB);
}

bool Sphere::Intersects(const OBB &obb, float3 *closestPointOnOBB) const {
    return obb.Intersects(*this, closestPointOnOBB);
}

bool Sphere::Intersects(const Triangle &triangle, float3 *closestPointOnTriangle) const {
    return triangle.Intersects(*this, closestPointOnTriangle);
}

bool Sphere::Intersects(const Polygon &polygon) const { return polygon.Intersects(*this); }

int Sphere::Triangulate(float3 *outPos, float3 *outNormal, float2 *outUV, int numVertices,
                        bool ccwIsFrontFacing) const {
    // The starting octahedron needs 8 triangles of 3 vertices each, so any smaller buffer, or a
    // null outPos, returns 0 and writes nothing.
    if (!outPos || numVertices < 24) return 0;
    const float3 xp(r, 0.f, 0.f), xn(-r, 0.f, 0.f), yp(0.f, r, 0.f), yn(0.f, -r, 0.f), zp(0.f, 0.f, r),
        zn(0.f, 0.f, -r);
    std::vector<Triangle> temp;
    // An octahedron with corners at plus and minus r on each axis. The flag picks the winding
    // order of each face.
    if (ccwIsFrontFacing)
        temp = {Triangle(yp, xp, zp), Triangle(xp, yp, zn), Triangle(yn, zp, xp), Triangle(yn, xp, zn),
                Triangle(zp, xn, yp), Triangle(yp, xn, zn), Triangle(yn, xn, zp), Triangle(xn, yn, zn)};
    else
        temp = {Triangle(yp, zp, xp), Triangle(xp, zn, yp), Triangle(yn, xp, zp), Triangle(yn, zn, xp),
                Triangle(zp, yp, xn), Triangle(yp, zn, xn), Triangle(yn, zp, xn), Triangle(xn, zn, yn)};

    // Each step replaces the oldest live triangle by its four quarters: 9 vertices more. The
    // counts are 64-bit so that a count near INT_MAX cannot overflow the test.
    int64_t oldEnd = 0;
    // The live triangles are those from oldEnd on. One split removes one live triangle and adds
    // four, for a net gain of 3 triangles, or 9 vertices.
    const auto live = [&] { return static_cast<int64_t>(temp.size()) - oldEnd; };
    // Splits only while the result still fits. For numVertices 40: 8 live gives 33, which is at
    // most 40, so it splits. 11 live gives 42, so it stops, and 33 vertices are written.
    while ((live() + 3) * 3 <= numVertices) {
        // Taken by value, because push_back may reallocate temp and leave a reference dangling.
        const Triangle t = temp[static_cast<size_t>(oldEnd)];
        // Midpoints are pushed out to the surface, so every vertex lies at distance r.
        const float3 mab = SurfaceMidpoint(t.a, t.b, r);
        const float3 mac = SurfaceMidpoint(t.a, t.c, r);
        const float3 mbc = SurfaceMidpoint(t.b, t.c, r);
        temp.push_back(Triangle(t.a, mab, mac));
        temp.push_back(Triangle(t.b, mbc, mab));
        temp.push_back(Triangle(t.c, mac, mbc));
        temp.push_back(Triangle(mab, mbc, mac));
        ++oldEnd;
    }
    MATH_ASSUME(live() * 3 <= numVertices && live() * 3 + 9 > numVertices,
                "((int)temp.size()-oldEnd)*3 <= numVertices && ((int)temp.size()-oldEnd)*3 + 9 > numVertices",
                "Geometry/Sphere", 894);

    int64_t out = 0;
    for (size_t j = static_cast<size_t>(oldEnd); j < temp.size(); ++j) {
        for (const float3 &vertex : {temp[j].a, temp[j].b, temp[j].c}) {
            // Vertices are relative to the centre and are translated by pos here. The total
            // written is at most numVertices.
            outPos[out] = pos + vertex;
            // On a ball, the normal is the direction from the centre.
            if (outNormal) outNormal[out] = vertex.Normalized();
            if (outUV) {
                // The azimuth, from -pi to pi, is mapped to u in [0, 1]. The height z, from -r to
                // r, is mapped to v in [0, 1].
                const double u = std::atan2(static_cast<double>(vertex.y), static_cast<double>(vertex.x)) /
                                     static_cast<double>(kTwoPi) +
                                 0.5;
                outUV[out] = float2(static_cast<float>(u), (vertex.z + r) / (r + r));
            }
            ++out;
        }
    }
    return static_cast<int>(out);
}

std::string Sphere::ToString() const {
    // Two decimals keep the text readable but make it lossy, so FromString cannot recover the
    // exact values.
    return FormatText("Sphere(pos:(%.2f, %.2f, %.2f) r:%.2f)", PrintableFloat(pos.x), PrintableFloat(pos.y),
                      PrintableFloat(pos.z), PrintableFloat(r));
}

std::string Sphere::SerializeToString() const {
    const float values[4] = {pos.x, pos.y, pos.z, r};
    const std::string text = detail::SerializeFloats(values, 4);
    // Four numbers of at most 24 characters always fit the 256 bytes that the text was once
    // written into; the check stays for what it promised.
    MATH_ASSUME(text.size() + 1 < 256, "s+1 - str < 256", "Geometry/Sphere", 1402);
    return text;
}

std::string Sphere::SerializeToCodeString() const {
    // Nine significant digits are enough to reproduce any float exactly.
    return "Sphere(" + pos.SerializeToCodeString() + "," + FormatText("%.9g", PrintableFloat(r)) + ")";
}

Sphere Sphere::FromString(const char *str, const char **outEndStr) {
    // A null string gives a NaN sphere and leaves outEndStr unset.
    if (str == nullptr) return Sphere(float3::nan, std::numeric_limits<float>::quiet_NaN());
    // Skips the labels that ToString writes, so its output can be read back.
    const char *rest = detail::SkipPrefix(detail::SkipPrefix(str, "Sphere("), "pos:(");
    const float3 centre = PointVecFromString(rest, &rest);
    const float radius = DeserializeFloat(detail::SkipPrefix(rest, " r:"), &rest);
    // Reports the position just after the radius.
    if (outEndStr) *outEndStr = rest;
    return Sphere(centre, radius);
}

std::ostream &operator<<(std::ostream &out, const Sphere &sphere) { return out << sphere.ToString(); }

// ---- Members of the vector types that draw through the sphere ----

float float3::Distance(const Sphere &sphere) const { return sphere.Distance(*this); }

float3 float3::RandomDir(LCG &lcg, float length) {
    // A surface point of a ball centred at the origin is a direction of the given length.
    return Sphere(float3(0.f, 0.f, 0.f), length).RandomPointOnSurface(lcg);
}

float3 float3::RandomSphere(LCG &lcg, const float3 &center, float radius) {
    return Sphere(center, radius).RandomPointInside(lcg);
}

float3 float3::RandomPerpendicular(LCG &lcg) const { return Perpendicular(RandomDir(lcg, 1.f), float3(0.f, 0.f, 1.f)); }

// w is 0 for a direction and 1 for a point.
float4 float4::RandomDir(LCG &lcg, float length) { return float4(float3::RandomDir(lcg, length), 0.f); }

float4 float4::RandomSphere(LCG &lcg, const float4 &center, float radius) {
    return float4(float3::RandomSphere(lcg, center.xyz(), radius), 1.f);
}

float4 float4::RandomPerpendicular(LCG &lcg) const {
    return Perpendicular(RandomDir(lcg, 1.f), float4(0.f, 0.f, 1.f, 0.f));
}

// ---- Members of the planar types that take or make a sphere ----

float Line::Distance(const Sphere &sphere) const { return LinearDistance(*this, sphere); }
float Ray::Distance(const Sphere &sphere) const { return LinearDistance(*this, sphere); }
float LineSegment::Distance(const Sphere &sphere) const { return LinearDistance(*this, sphere); }
float Triangle::Distance(const Sphere &sphere) const { return DistanceFrom(ClosestPoint(sphere.pos), sphere); }
float OBB::Distance(const Sphere &sphere) const { return DistanceFrom(ClosestPoint(sphere.pos), sphere); }
float AABB::Distance(const Sphere &sphere) const {
    // The point of a box nearest the centre is the centre clamped to the box.
    return DistanceFrom(sphere.pos.Clamp(minCorner, maxCorner), sphere);
}

float Plane::Distance(const Sphere &sphere) const {
    // |n . c - d| is the centre's distance from the plane only for a unit normal.
    return DistanceOutside(std::fabs(normal.Dot(sphere.pos) - d), sphere.r);
}

// A plane that touches the ball counts as intersecting.
bool Plane::Intersects(const Sphere &sphere) const { return std::fabs(normal.Dot(sphere.pos) - d) <= sphere.r; }

bool Line::Intersects(const Sphere &sphere, float3 *intersectionPoint, float3 *intersectionNormal, float *d) const {
    // The far root d2 is discarded, and any hit count above zero is a hit.
    return sphere.Intersects(*this, intersectionPoint, intersectionNormal, d, nullptr) > 0;
}

bool Ray::Intersects(const Sphere &sphere, float3 *intersectionPoint, float3 *intersectionNormal, float *d) const {
    return sphere.Intersects(*this, intersectionPoint, intersectionNormal, d, nullptr) > 0;
}

bool Ray::Intersects(const Sphere &sphere) const { return Intersects(sphere, nullptr, nullptr, nullptr); }

bool LineSegment::Intersects(const Sphere &sphere, float3 *intersectionPoint, float3 *intersectionNormal,
                             float *d) const {
    return sphere.Intersects(*this, intersectionPoint, intersectionNormal, d, nullptr) > 0;
}

bool AABB::Intersects(const Sphere &sphere, float3 *closestPointOnAABB) const {
    return IntersectsThrough(sphere.pos.Clamp(minCorner, maxCorner), sphere, closestPointOnAABB);
}

bool OBB::Intersects(const Sphere &sphere, float3 *closestPointOnOBB) const {
    return IntersectsThrough(ClosestPoint(sphere.pos), sphere, closestPointOnOBB);
}

bool Triangle::Intersects(const Sphere &sphere, float3 *closestPointOnTriangle) const {
    return IntersectsThrough(ClosestPoint(sphere.pos), sphere, closestPointOnTriangle);
}

bool Triangle::Intersects(const Sphere &sphere) const { return Intersects(sphere, nullptr); }

bool Polygon::Intersects(const Sphere &sphere) const {
    // Tests each triangle of the polygon's triangulation. With no triangles, the result is false.
    for (const Triangle &triangle : Triangulate())
        if (triangle.Intersects(sphere)) return true;
    return false;
}

AABB::AABB(const Sphere &sphere) { SetFrom(sphere); }

void AABB::SetFrom(const Sphere &sphere) {
    // The tightest box is a cube of half-extent r about the centre.
    const float3 extent = float3::FromScalar(sphere.r);
    minCorner = sphere.pos - extent;
    maxCorner = sphere.pos + extent;
}

void AABB::Enclose(const Sphere &sphere) {
    const float3 extent = float3::FromScalar(sphere.r);
    minCorner = minCorner.Min(sphere.pos - extent);
    maxCorner = maxCorner.Max(sphere.pos + extent);
}

bool AABB::Contains(const Sphere &sphere) const {
    const float3 extent = float3::FromScalar(sphere.r);
    const float3 lo = sphere.pos - extent;
    const float3 hi = sphere.pos + extent;
    // Checks the ball's extent against the box on each of the six faces.
    return lo.x >= minCorner.x && maxCorner.x >= hi.x && lo.y >= minCorner.y && maxCorner.y >= hi.y &&
           lo.z >= minCorner.z && maxCorner.z >= hi.z;
}

Sphere AABB::MinimalEnclosingSphere() const {
    // The radius is half the diagonal. The box (0,0,0) to (2,2,2) gives centre (1,1,1) and radius
    // sqrt(3).
    return Sphere((minCorner + maxCorner) * 0.5f, (maxCorner - minCorner).Length() * 0.5f);
}

Sphere AABB::MaximalContainedSphere() const {
    const float3 h = (maxCorner - minCorner) * 0.5f;
    // The smallest half-extent is the largest radius that fits on every axis.
    return Sphere((minCorner + maxCorner) * 0.5f, h.MinElement());
}

void OBB::SetFrom(const Sphere &sphere) {
    pos = sphere.pos;
    // The box is axis-aligned, with half-size r on each axis.
    halfSize = float3(sphere.r, sphere.r, sphere.r);
    axis[0] = float3(1.f, 0.f, 0.f);
    axis[1] = float3(0.f, 1.f, 0.f);
    axis[2] = float3(0.f, 0.f, 1.f);
}

// The half diagonal reaches every corner of the box.
Sphere OBB::MinimalEnclosingSphere() const { return Sphere(pos, HalfDiagonal().Length()); }

Sphere OBB::MaximalContainedSphere() const { return Sphere(pos, halfSize.MinElement()); }

}  // namespace math
