/*
 * Checks the sphere type against independent formulas: measures and bounding boxes, finiteness
 * states, transforms, point and shape distances, containment, line, ray and segment intersection
 * roots, triangulation, seeded random sampling and the text forms. Many tests draw shapes from
 * oracle::Random with fixed seeds and compare with double-precision references such as LineRoots
 * and the oracle distances, or with glm's ray-sphere test. Near-tangent lines are skipped, because
 * float rounding decides their hit count. HitOutputs preloads every output with a sentinel, so a
 * test can prove that a miss writes nothing. SeededLCG builds generators with identical state, so
 * one can replay another's draws and demand bit-equal results.
 */
#include "Geometry/Sphere.h"

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"
#include "Geometry/geometry_oracle.h"
#include "Math/FloatCodec.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4.h"
#include "Math/float4x4.h"
#include "log_capture.h"

using math::AABB;
using math::float2;
using math::float3;
using math::float4;
using math::Line;
using math::LineSegment;
using math::OBB;
using math::Plane;
using math::Ray;
using math::Sphere;
using math::Triangle;
using oracle::D3;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// Preloaded into output variables so a test can tell, by comparing bits, whether a call wrote to
// them.
const float3 kSentinel(123.f, -456.f, 789.f);
const float kSentinelF = -321.f;

// Two generators built from the same seed yield the same draw sequence; the random tests replay
// one against the other and require bit-equal points.
math::LCG SeededLCG(unsigned seed) {
    math::LCG lcg;
    lcg.Seed(seed, 69621, 0, 2147483647);
    return lcg;
}

// Copies the components into a glm vector so the same ray can be handed to
// glm::intersectRaySphere.
glm::vec3 G(const float3 &v) { return glm::vec3(v.x, v.y, v.z); }

// The roots of |pos + t dir - c| = r in double, for a unit dir: none when the discriminant is
// negative.
struct Roots {
    // When real is true, t1 <= t2, because the square root is never negative.
    bool real;
    double t1, t2;
};
// With a = pos - centre and a unit dir, the t² coefficient is 1, so t = (-b ± sqrt(b² - 4c)) / 2
// with b = 2 a·dir and c = a·a - r². Example: pos (0,0,-5), dir (0,0,1), unit sphere at the
// origin: b = -10, c = 24, disc = 4, roots 4 and 6.
Roots LineRoots(const float3 &pos, const float3 &dir, const Sphere &s) {
    const D3 a = D3(pos) - D3(s.pos);
    const double b = 2 * oracle::Dot(a, D3(dir));
    const double disc = b * b - 4 * (oracle::Dot(a, a) - double(s.r) * s.r);
    // A discriminant of exactly zero still counts as real and gives t1 == t2.
    if (disc < 0) return {false, 0, 0};
    return {true, (-b - std::sqrt(disc)) / 2, (-b + std::sqrt(disc)) / 2};
}

// Output slots for Sphere::Intersects, each starting at a sentinel so untouched outputs can be
// detected.
struct HitOutputs {
    float3 point = kSentinel;
    float3 normal = kSentinel;
    float d = kSentinelF;
    float d2 = kSentinelF;
    // True only if all four slots still hold their sentinels. point and normal are compared bit
    // for bit, and a NaN written to d or d2 also fails the == test.
    bool Untouched() const {
        return point.BitEquals(kSentinel) && normal.BitEquals(kSentinel) && d == kSentinelF && d2 == kSentinelF;
    }
};

template <typename Shape>
int Hit(const Sphere &s, const Shape &shape, HitOutputs &out) {
    return s.Intersects(shape, &out.point, &out.normal, &out.d, &out.d2);
}

}  // namespace

TEST(SphereMeasures, VolumeAreaBoxesAndExtremes) {
    const Sphere s(float3(1, 2, 3), 2.f);
    // With r = 2 the volume grows with r³ = 8 and the area with r² = 4 against the same constant
    // factor.
    EXPECT_FLOAT_EQ(s.Volume(), 12.566371f * 8.f / 3.f);
    EXPECT_FLOAT_EQ(s.SurfaceArea(), 12.566371f * 4.f);
    const AABB box = s.MinimalEnclosingAABB();
    // The box is pos ± r on each axis: (1,2,3) ± 2 gives (-1,0,1) and (3,4,5).
    EXPECT_TRUE(oracle::SameBits(box.minCorner, float3(-1, 0, 1)));
    EXPECT_TRUE(oracle::SameBits(box.maxCorner, float3(3, 4, 5)));

    // Half the largest cube's edge: contained, not maximal.
    const AABB inner = Sphere(float3(0, 0, 0), 1.f).MaximalContainedAABB();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(inner.minCorner.At(axis), -0.28867513f);
        EXPECT_FLOAT_EQ(inner.maxCorner.At(axis), 0.28867513f);
    }

    float projection;
    // The extreme point is pos + r times the normalised direction: (1,2,3) + (0,0,2) = (1,2,5).
    // The projection is taken against the unnormalised direction: 5 × 5 = 25.
    const float3 e = s.ExtremePoint(float3(0, 0, 5), projection);
    EXPECT_TRUE(oracle::SameBits(e, float3(1, 2, 5)));
    EXPECT_FLOAT_EQ(projection, 25.f);
    float lo, hi;
    // The centre projects onto (0,2,0) as 2 × 2 = 4, and the interval extends r = 2 either side,
    // giving [2, 6].
    s.ProjectToAxis(float3(0, 2, 0), lo, hi);
    EXPECT_FLOAT_EQ(lo, 2.f);
    EXPECT_FLOAT_EQ(hi, 6.f);
}

TEST(SphereStates, FiniteDegenerateNegativeInfinityAndBits) {
    // Zero and negative radii are finite but degenerate, an infinite radius is neither finite nor
    // degenerate, and an infinite centre or a NaN radius is both non-finite and degenerate.
    struct Case {
        Sphere s;
        bool finite;
        bool degenerate;
    } cases[] = {
        {Sphere(float3(0, 0, 0), 1.f), true, false},   {Sphere(float3(0, 0, 0), 0.f), true, true},
        {Sphere(float3(0, 0, 0), -1.f), true, true},   {Sphere(float3(kInf, 0, 0), 1.f), false, true},
        {Sphere(float3(0, 0, 0), kInf), false, false}, {Sphere(float3(0, 0, 0), kNaN), false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.s.IsFinite(), c.finite) << c.s.ToString();
        EXPECT_EQ(c.s.IsDegenerate(), c.degenerate) << c.s.ToString();
    }
    Sphere s(float3(1, 1, 1), 1.f);
    // SetDegenerate fills both the centre and the radius with NaN.
    s.SetDegenerate();
    EXPECT_TRUE(oracle::AllNaN(s.pos));
    EXPECT_TRUE(std::isnan(s.r));
    s.SetNegativeInfinity();
    EXPECT_TRUE(s.BitEquals(Sphere(float3(0, 0, 0), -kInf)));
    // BitEquals tells +0 from -0, so the empty sphere's centre must be exactly +0.
    EXPECT_FALSE(s.BitEquals(Sphere(float3(-0.f, 0, 0), -kInf)));
    // The empty start contains every point (r * r is +inf).
    EXPECT_TRUE(s.Contains(float3(1e30f, 0, 0)));
}

TEST(SphereTransform, MatricesScaleByTheFirstColumnAndQuaternionsKeepTheRadius) {
    const Sphere s(float3(1, 2, 3), 2.f);
    const math::float3x3 scale3 = math::float3x3::UniformScale(3.f);
    // A uniform scale of 3 moves the centre to (3,6,9) and multiplies the radius 2 to 6.
    const Sphere a = scale3 * s;
    EXPECT_TRUE(oracle::SameBits(a.pos, float3(3, 6, 9)));
    EXPECT_FLOAT_EQ(a.r, 6.f);
    math::float3x4 affine = math::float3x4::UniformScale(3.f);
    // Column 3 is the translation, so the scaled centre (3,6,9) shifts to (4,6,9) while the radius
    // stays 6.
    affine.SetCol(3, float3(1, 0, 0));
    const Sphere b = affine * s;
    EXPECT_TRUE(oracle::SameBits(b.pos, float3(4, 6, 9)));
    EXPECT_FLOAT_EQ(b.r, 6.f);
    // Widening the same affine matrix to 4×4 must give the identical sphere, bit for bit.
    const Sphere c = math::float4x4(affine) * s;
    EXPECT_TRUE(c.BitEquals(b));
    // A quarter turn about z maps (1,2,3) to (-2,1,3). Rotation leaves the radius exactly 2, so
    // the radius is compared with EXPECT_EQ.
    const math::Quat q = math::Quat::RotateZ(1.5707964f);
    const Sphere d = q * s;
    EXPECT_TRUE(oracle::Near(d.pos, D3(-2, 1, 3), 1e-5));
    EXPECT_EQ(d.r, 2.f);
    Sphere e = s;
    e.Translate(float3(1, 1, 1));
    EXPECT_TRUE(oracle::SameBits(e.pos, float3(2, 3, 4)));
}

TEST(SpherePointQueries, AgainstDirectFormulas) {
    oracle::Random random(5);
    for (int i = 0; i < 300; ++i) {
        const Sphere s(random.Point(), random.Uniform(0.1f, 4.f));
        const float3 p = random.Point();
        const double centre = oracle::Distance(D3(p), D3(s.pos));
        // Inside points are at distance 0. Outside points are at the centre distance minus r, so
        // the clamp at zero is part of the reference.
        EXPECT_NEAR(s.Distance(p), std::max(0.0, centre - s.r), 1e-5);
        EXPECT_NEAR(p.Distance(s), std::max(0.0, centre - s.r), 1e-5);
        EXPECT_NEAR(s.MaxDistance(p), centre + s.r, 1e-5);
        // Containment includes the boundary: a point exactly r away counts as inside.
        EXPECT_EQ(s.Contains(p), centre <= s.r) << centre - s.r;
        const float3 c = s.ClosestPoint(p);
        // Inside points are their own closest point. Outside points are pulled along the ray from
        // the centre to the surface, scaling the offset by r / centre distance.
        if (centre <= s.r)
            EXPECT_TRUE(oracle::Near(c, D3(p), 1e-5));
        else
            EXPECT_TRUE(oracle::Near(c, D3(s.pos) + (D3(p) - D3(s.pos)) * (s.r / centre), 1e-5));
    }
    const Sphere unit(float3(1, 2, 3), 1.f);
    // The centre is its own closest point, never NaN.
    EXPECT_TRUE(oracle::SameBits(unit.ClosestPoint(unit.pos), unit.pos));
    EXPECT_EQ(unit.Distance(unit.pos), 0.f);
    // A NaN coordinate propagates into the distance, and Contains is false because every
    // comparison with NaN fails.
    EXPECT_TRUE(std::isnan(unit.Distance(float3(kNaN, 0, 0))));
    EXPECT_FALSE(unit.Contains(float3(kNaN, 0, 0)));
    // The point lies 1.0001 from the centre: inside with a tolerance of 1e-3, outside with none.
    EXPECT_TRUE(unit.Contains(float3(1, 2, 4.0001f), 1e-3f));
    EXPECT_FALSE(unit.Contains(float3(1, 2, 4.0001f)));
}

TEST(SphereContainment, ShapesAreContainedWhenAllTheirPointsAre) {
    const Sphere s(float3(0, 0, 0), 2.f);
    // A polygon with no vertices has no point outside, so it counts as contained.
    math::Polygon empty;
    math::Polygon square;
    square.vertices = {float3(-1, -1, 0), float3(1, -1, 0), float3(1, 1, 0), float3(-1, 1, 0)};
    math::Polygon wide = square;
    // The added vertex (0,3,0) lies 3 from the centre, beyond r = 2.
    wide.vertices.push_back(float3(0, 3, 0));
    // Worked boundaries for r = 2: the cube corner 1.1(1,1,1) lies 1.1√3 ≈ 1.905 away (in), and
    // 1.2(1,1,1) lies ≈ 2.078 away (out). The sphere at distance 1 with r 1 reaches exactly 2
    // (in), with r 1.5 reaches 2.5 (out), and with tolerance 0.6 is accepted since 2.5 ≤ 2.6.
    // Touching segment endpoints count as inside.
    struct Case {
        const char *name;
        bool contained;
        bool expected;
    } cases[] = {
        {"segment in", s.Contains(LineSegment(float3(-1, 0, 0), float3(1, 1, 1))), true},
        {"segment out", s.Contains(LineSegment(float3(-1, 0, 0), float3(2, 1, 1))), false},
        {"segment touching", s.Contains(LineSegment(float3(-2, 0, 0), float3(0, 2, 0))), true},
        {"segment NaN", s.Contains(LineSegment(float3(0, 0, 0), float3(kNaN, 0, 0))), false},
        {"triangle in", s.Contains(Triangle(float3(1, 0, 0), float3(0, 1, 0), float3(0, 0, 1))), true},
        {"triangle out", s.Contains(Triangle(float3(1, 0, 0), float3(0, 1, 0), float3(0, 0, 2.5f))), false},
        {"empty polygon", s.Contains(empty), true},
        {"square", s.Contains(square), true},
        {"wide polygon", s.Contains(wide), false},
        {"cube in", s.Contains(AABB(float3(-1.1f), float3(1.1f))), true},
        {"cube out", s.Contains(AABB(float3(-1.2f), float3(1.2f))), false},
        {"obb in", s.Contains(OBB(AABB(float3(-1.1f), float3(1.1f)))), true},
        {"obb out", s.Contains(OBB(AABB(float3(0.f), float3(1.2f)))), false},
        {"sphere in", s.Contains(Sphere(float3(1, 0, 0), 1.f)), true},
        {"sphere out", s.Contains(Sphere(float3(1, 0, 0), 1.5f)), false},
        {"sphere eps", s.Contains(Sphere(float3(1, 0, 0), 1.5f), 0.6f), true},
    };
    for (const Case &c : cases) EXPECT_EQ(c.contained, c.expected) << c.name;
}

TEST(SphereIntersectLine, RootsAgainstDoubleFormula) {
    oracle::Random random(7);
    int two = 0, none = 0;
    for (int i = 0; i < 500; ++i) {
        const Sphere s(random.Point(3.f), random.Uniform(0.5f, 3.f));
        const float3 pos = random.Point(6.f);
        // Aiming at a random point within 2r of the centre makes roughly half the lines hit, so
        // both branches are exercised; the counts at the end check this.
        const float3 dir = (s.pos + random.Point(2.f * s.r) - pos).Normalized();  // near the sphere
        const Roots roots = LineRoots(pos, dir, s);
        float t1, t2;
        // The static form works on a raw centre and radius, writes the parameters into t1 and t2,
        // and returns the number of roots it found.
        const int n = Sphere::IntersectLine(pos, dir, s.pos, s.r, t1, t2);
        if (!roots.real) {
            EXPECT_EQ(n, 0);
            // A miss writes the empty interval t1 = +inf, t2 = -inf, not leaving the outputs
            // unset.
            EXPECT_EQ(t1, kInf);
            EXPECT_EQ(t2, -kInf);
            ++none;
            continue;
        }
        if (roots.t2 - roots.t1 < 0.05) continue;  // nearly tangent: the rounding decides
        ASSERT_EQ(n, 2);
        EXPECT_NEAR(t1, roots.t1, 1e-4);
        EXPECT_NEAR(t2, roots.t2, 1e-4);
        ++two;
    }
    // Minimum counts ensure the random setup really produced many two-root lines and many misses.
    EXPECT_GT(two, 100);
    EXPECT_GT(none, 50);

    // A discriminant between 0 and 1e-4 gives one root at -b/2.
    float t1, t2;
    const float h = 0.999995f;
    // Trace: a = (0,h,0) and dir = (1,0,0) give b = 0 and c = h² - 1 ≈ -1e-5, so the discriminant
    // is about 4e-5. That lies inside the one-root window, and the root is -b/2 = 0.
    EXPECT_EQ(Sphere::IntersectLine(float3(0, h, 0), float3(1, 0, 0), float3(0, 0, 0), 1.f, t1, t2), 1);
    EXPECT_EQ(t1, 0.f);
    EXPECT_EQ(t2, 0.f);
}

TEST(SphereIntersects, RayLineAndSegmentAgainstDoubleFormula) {
    oracle::Random random(8);
    for (int i = 0; i < 500; ++i) {
        const Sphere s(random.Point(3.f), random.Uniform(0.5f, 3.f));
        const float3 a = random.Point(6.f);
        const float3 b = random.Point(6.f);
        // b - a is normalised, so line parameters are distances along dir and roots.t1 / length is
        // the matching segment fraction.
        const float3 dir = (b - a).Normalized();
        const Roots roots = LineRoots(a, dir, s);
        if (roots.real && roots.t2 - roots.t1 < 0.05) continue;

        HitOutputs line, ray, segment;
        const int nLine = Hit(s, Line(a, dir), line);
        const int nRay = Hit(s, Ray(a, dir), ray);
        const int nSegment = Hit(s, LineSegment(a, b), segment);
        const double length = oracle::Distance(D3(a), D3(b));
        if (!roots.real) {
            // With no real roots, all three shapes miss and none of them writes any output.
            EXPECT_EQ(nLine + nRay + nSegment, 0);
            EXPECT_TRUE(line.Untouched() && ray.Untouched() && segment.Untouched());
            continue;
        }
        // The full line always reports both roots. Its point is the entry at t1, and its normal is
        // (entry - centre) / r.
        EXPECT_EQ(nLine, 2);
        EXPECT_NEAR(line.d, roots.t1, 1e-4);
        EXPECT_NEAR(line.d2, roots.t2, 1e-4);
        const D3 entry = D3(a) + D3(dir) * roots.t1;
        EXPECT_TRUE(oracle::Near(line.point, entry, 1e-4));
        EXPECT_TRUE(oracle::Near(line.normal, (entry - D3(s.pos)) * (1 / double(s.r)), 1e-4));

        // The ray misses only when both roots lie behind its origin, that is when t2 < 0.
        if (roots.t2 < 0) {
            EXPECT_EQ(nRay, 0);
            EXPECT_TRUE(ray.Untouched());
        } else {
            EXPECT_EQ(nRay, 2);
            const double t = roots.t1 < 0 ? roots.t2 : roots.t1;  // from inside: the exit
            EXPECT_NEAR(ray.d, t, 1e-4);
            EXPECT_TRUE(oracle::Near(ray.point, D3(a) + D3(dir) * t, 1e-4));
        }

        // The segment hits when the root interval [t1, t2] overlaps the segment's span [0,
        // length].
        const bool segmentHits = roots.t2 >= 0 && roots.t1 <= length;
        EXPECT_EQ(nSegment, segmentHits ? 1 : 0);
        if (segmentHits) {
            // The line's entry point, before a when a lies inside.
            EXPECT_NEAR(segment.d, roots.t1 / length, 1e-4);
            EXPECT_NEAR(segment.d2, roots.t2 / length, 1e-4);
            // The segment point is checked to 1e-3 rather than 1e-4, because it is rebuilt from a
            // fraction of the segment length.
            EXPECT_TRUE(oracle::Near(segment.point, entry, 1e-3));
        } else {
            EXPECT_TRUE(segment.Untouched());
        }

        // The planar types' own forms.
        float d = kSentinelF;
        // Line::Intersects returns a bool, and it must agree with whether the sphere's own
        // overload found any hit.
        EXPECT_EQ(Line(a, dir).Intersects(s, nullptr, nullptr, &d), nLine > 0);
        EXPECT_EQ(Ray(a, dir).Intersects(s), nRay > 0);
        EXPECT_EQ(LineSegment(a, b).Intersects(s, nullptr, nullptr, nullptr), nSegment > 0);
    }
}

TEST(SphereIntersects, RaysAgreeWithGlm) {
    oracle::Random random(9);
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        const Sphere s(random.Point(3.f), random.Uniform(0.5f, 3.f));
        const float3 pos = random.Point(8.f);
        const float3 dir = (s.pos + random.Point(2.f * s.r) - pos).Normalized();
        const Roots roots = LineRoots(pos, dir, s);
        // Only rays starting outside the sphere and not nearly tangent are compared with glm.
        if (s.Contains(pos) || (roots.real && roots.t2 - roots.t1 < 0.05)) continue;
        glm::vec3 glmPoint, glmNormal;
        const bool glmHit = glm::intersectRaySphere(G(pos), G(dir), G(s.pos), s.r, glmPoint, glmNormal);
        float3 point, normal;
        float d;
        const bool hit = Ray(pos, dir).Intersects(s, &point, &normal, &d);
        ASSERT_EQ(hit, glmHit) << i;
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(point.x, glmPoint.x, 1e-4f);
        EXPECT_NEAR(point.y, glmPoint.y, 1e-4f);
        EXPECT_NEAR(point.z, glmPoint.z, 1e-4f);
        EXPECT_NEAR(normal.x, glmNormal.x, 1e-4f);
        EXPECT_NEAR(normal.y, glmNormal.y, 1e-4f);
        EXPECT_NEAR(normal.z, glmNormal.z, 1e-4f);
        float glmDistance;
        // This glm overload takes the squared radius, hence s.r * s.r. It reports the distance
        // along dir, which must match d.
        ASSERT_TRUE(glm::intersectRaySphere(G(pos), G(dir), G(s.pos), s.r * s.r, glmDistance));
        EXPECT_NEAR(d, glmDistance, 1e-4f);
    }
    EXPECT_GT(hits, 100);
}

TEST(SphereIntersects, RayEdgeCases) {
    const Sphere unit(float3(0, 0, 0), 1.f);
    HitOutputs out;
    // From the centre: the exit point, both roots reported.
    EXPECT_EQ(Hit(unit, Ray(float3(0, 0, 0), float3(0, 0, 1)), out), 2);
    EXPECT_FLOAT_EQ(out.d, 1.f);
    EXPECT_FLOAT_EQ(out.d2, 1.f);
    EXPECT_TRUE(oracle::Near(out.point, D3(0, 0, 1), 1e-6));
    EXPECT_TRUE(oracle::Near(out.normal, D3(0, 0, 1), 1e-6));

    HitOutputs away, miss;
    // From (0,0,2) going +z the roots are -3 and -1, both behind the origin, so the ray misses and
    // writes nothing.
    EXPECT_EQ(Hit(unit, Ray(float3(0, 0, 2), float3(0, 0, 1)), away), 0);
    EXPECT_TRUE(away.Untouched());
    // The ray runs along x = 0, y = 2, two units from the centre of a unit sphere, so it has no
    // real roots.
    EXPECT_EQ(Hit(unit, Ray(float3(0, 2, -5), float3(0, 0, 1)), miss), 0);
    EXPECT_TRUE(miss.Untouched());

    // Null outputs are allowed throughout.
    EXPECT_EQ(unit.Intersects(Ray(float3(0, 0, -5), float3(0, 0, 1)), nullptr, nullptr, nullptr, nullptr), 2);
    // A segment of zero length inside reports its point rather than 0/0.
    HitOutputs point;
    EXPECT_EQ(Hit(unit, LineSegment(float3(0.5f, 0, 0), float3(0.5f, 0, 0)), point), 1);
    EXPECT_EQ(point.d, 0.f);
    EXPECT_TRUE(oracle::SameBits(point.point, float3(0.5f, 0, 0)));
}

TEST(SphereShapes, DistancesToPlanarShapesAgainstDoubleFormulas) {
    oracle::Random random(10);
    for (int i = 0; i < 200; ++i) {
        const Sphere s(random.Point(), random.Uniform(0.1f, 3.f));
        const float3 a = random.Point(), b = random.Point(), c = random.Point();
        const float3 dir = random.Direction();
        // Turns a centre-to-shape distance into a surface-to-shape distance, clamped at 0 when the
        // shape reaches inside.
        const auto outside = [&](double centreDistance) { return std::max(0.0, centreDistance - s.r); };
        const D3 centre(s.pos);
        EXPECT_NEAR(s.Distance(Line(a, dir)), outside(oracle::Distance(centre, oracle::LineSet(a, dir))), 1e-4);
        EXPECT_NEAR(s.Distance(Ray(a, dir)), outside(oracle::Distance(centre, oracle::RaySet(a, dir))), 1e-4);
        EXPECT_NEAR(s.Distance(LineSegment(a, b)), outside(oracle::Distance(centre, oracle::SegmentSet(a, b))), 1e-4);
        const AABB box(a.Min(b), a.Max(b));
        // Clamping the centre into the box on each axis gives the box's closest point, the
        // reference for both box types.
        const D3 clamped(std::clamp<double>(centre.x, box.minCorner.x, box.maxCorner.x),
                         std::clamp<double>(centre.y, box.minCorner.y, box.maxCorner.y),
                         std::clamp<double>(centre.z, box.minCorner.z, box.maxCorner.z));
        const double boxDistance = oracle::Distance(centre, clamped);
        EXPECT_NEAR(s.Distance(box), outside(boxDistance), 1e-4);
        EXPECT_NEAR(s.Distance(OBB(box)), outside(boxDistance), 1e-4);
        float3 closest = kSentinel;
        // The AABB overload writes its closest point even on a miss, and the test checks it
        // against the clamped centre either way.
        EXPECT_EQ(s.Intersects(box, &closest), boxDistance <= s.r);
        EXPECT_TRUE(oracle::Near(closest, clamped, 1e-5));
        closest = kSentinel;
        const bool obbHit = s.Intersects(OBB(box), &closest);
        // The hit flag is checked only when the distance is more than 1e-4 from r, because at the
        // boundary rounding decides.
        if (std::fabs(boxDistance - s.r) > 1e-4) { EXPECT_EQ(obbHit, boxDistance <= s.r); }
        EXPECT_TRUE(oracle::Near(closest, clamped, 1e-4));

        const Triangle triangle(a, b, c);
        const float3 onTriangle = triangle.ClosestPoint(s.pos);
        const double triangleDistance = oracle::Distance(D3(onTriangle), centre);
        EXPECT_NEAR(s.Distance(triangle), outside(triangleDistance), 1e-5);
        closest = kSentinel;
        EXPECT_EQ(s.Intersects(triangle, &closest), triangleDistance <= s.r);
        // The closest point written by the sphere is bit-identical to Triangle::ClosestPoint of
        // the centre.
        EXPECT_TRUE(closest.BitEquals(onTriangle));
        EXPECT_EQ(triangle.Intersects(s), triangleDistance <= s.r);

        const Plane plane(a, dir);
        // Direction() gives a unit normal, so |n·(c - a)| is the centre's distance from the plane
        // through a.
        const double planeDistance = std::fabs(oracle::Dot(D3(dir), centre - D3(a)));
        EXPECT_NEAR(s.Distance(plane), outside(planeDistance), 1e-4);
        if (std::fabs(planeDistance - s.r) > 1e-4) { EXPECT_EQ(s.Intersects(plane), planeDistance <= s.r); }
    }
}

TEST(SphereShapes, PlaneSignedDistanceOfTheInterval) {
    const Plane ground(float3(0, 0, 1), 1.f);
    // For the plane z = 1: the centre at z = 5 is 4 above, less r gives 3; at z = -5 it is -6, and
    // the top is at -5. A centre within r of the plane, as at z = 1.5 (0.5 away) or z = 2 (exactly
    // r), gives 0.
    struct Case {
        Sphere s;
        float expected;
    } cases[] = {
        {Sphere(float3(0, 0, 5), 1.f), 3.f},     // above: the near end
        {Sphere(float3(0, 0, -5), 1.f), -5.f},   // below: the near end is the top
        {Sphere(float3(0, 0, 1.5f), 1.f), 0.f},  // straddling
        {Sphere(float3(0, 0, 2), 1.f), 0.f},     // touching
    };
    for (const Case &c : cases) EXPECT_FLOAT_EQ(ground.SignedDistance(c.s), c.expected) << c.s.ToString();
}

TEST(SphereShapes, PolygonIntersectionThroughItsTriangles) {
    math::Polygon square;
    square.vertices = {float3(0, 0, 0), float3(2, 0, 0), float3(2, 2, 0), float3(0, 2, 0)};
    // The sphere reaches 0.6 below its centre at z = 0.5, so it crosses the square's plane inside
    // the square.
    EXPECT_TRUE(square.Intersects(Sphere(float3(1, 1, 0.5f), 0.6f)));
    // The centre is 0.5 beyond the edge x = 2, within r = 0.6.
    EXPECT_TRUE(Sphere(float3(2.5f, 1, 0), 0.6f).Intersects(square));
    EXPECT_FALSE(Sphere(float3(1, 1, 1), 0.5f).Intersects(square));
    // An empty polygon never intersects, even though Contains counts it as contained.
    EXPECT_FALSE(Sphere(float3(1, 1, 0), 5.f).Intersects(math::Polygon()));
}

TEST(SphereShapes, BoxesMadeFromAndAroundSpheres) {
    const Sphere s(float3(1, 2, 3), 0.5f);
    // The box is pos ± r: (1,2,3) ± 0.5.
    const AABB box(s);
    EXPECT_TRUE(oracle::SameBits(box.minCorner, float3(0.5f, 1.5f, 2.5f)));
    EXPECT_TRUE(oracle::SameBits(box.maxCorner, float3(1.5f, 2.5f, 3.5f)));
    AABB set;
    set.SetFrom(s);
    EXPECT_TRUE(set.minCorner.BitEquals(box.minCorner) && set.maxCorner.BitEquals(box.maxCorner));
    EXPECT_TRUE(box.Contains(s));
    // A radius of 0.6 overflows every face. The shifted sphere overflows the top face by 0.1.
    EXPECT_FALSE(box.Contains(Sphere(s.pos, 0.6f)));
    EXPECT_FALSE(box.Contains(Sphere(s.pos + float3(0, 0, 0.1f), 0.5f)));

    AABB grown(float3(0, 0, 0), float3(1, 1, 1));
    // Only max x grows, to 2 + 0.5; the sphere's y and z extents fit within the unit box.
    grown.Enclose(Sphere(float3(2, 0.5f, 0.5f), 0.5f));
    EXPECT_TRUE(oracle::SameBits(grown.minCorner, float3(0, 0, 0)));
    EXPECT_TRUE(oracle::SameBits(grown.maxCorner, float3(2.5f, 1, 1)));

    const AABB slab(float3(0, 0, 0), float3(2, 4, 6));
    const Sphere outer = slab.MinimalEnclosingSphere();
    EXPECT_TRUE(oracle::SameBits(outer.pos, float3(1, 2, 3)));
    // The half diagonal of a 2×4×6 box is sqrt(4 + 16 + 36) / 2 = sqrt(56) / 2.
    EXPECT_FLOAT_EQ(outer.r, std::sqrt(56.f) * 0.5f);
    const Sphere inner = slab.MaximalContainedSphere();
    EXPECT_TRUE(oracle::SameBits(inner.pos, float3(1, 2, 3)));
    // The largest contained sphere is limited by the shortest edge: 2 / 2 = 1.
    EXPECT_EQ(inner.r, 1.f);

    OBB cube;
    // An OBB built from a sphere is a cube aligned with the world axes, with half size r.
    cube.SetFrom(s);
    EXPECT_TRUE(oracle::SameBits(cube.pos, s.pos));
    EXPECT_TRUE(oracle::SameBits(cube.halfSize, float3(0.5f)));
    EXPECT_TRUE(oracle::SameBits(cube.axis[0], float3(1, 0, 0)));
    EXPECT_TRUE(oracle::SameBits(cube.axis[1], float3(0, 1, 0)));
    EXPECT_TRUE(oracle::SameBits(cube.axis[2], float3(0, 0, 1)));
    const OBB tilted(float3(1, 1, 1), float3(1, 2, 3), float3(0, 1, 0), float3(-1, 0, 0), float3(0, 0, 1));
    // The enclosing radius is the length of halfSize (1,2,3), sqrt(14), whatever the axis order.
    // The contained radius is the smallest half size, 1.
    EXPECT_FLOAT_EQ(tilted.MinimalEnclosingSphere().r, std::sqrt(14.f));
    EXPECT_EQ(tilted.MaximalContainedSphere().r, 1.f);
    EXPECT_TRUE(oracle::SameBits(tilted.MaximalContainedSphere().pos, float3(1, 1, 1)));
}

TEST(SphereSpheres, DistanceAndIntersection) {
    const Sphere a(float3(0, 0, 0), 1.f);
    // Between centres 5 apart, subtracting radii 1 and 2 leaves 2.
    EXPECT_FLOAT_EQ(a.Distance(Sphere(float3(5, 0, 0), 2.f)), 2.f);
    // Overlapping spheres report 0, not a negative gap.
    EXPECT_EQ(a.Distance(Sphere(float3(2, 0, 0), 2.f)), 0.f);
    EXPECT_TRUE(a.Intersects(Sphere(float3(3, 0, 0), 2.f)));  // touching
    EXPECT_FALSE(a.Intersects(Sphere(float3(3.01f, 0, 0), 2.f)));
}

namespace {
// Positive when the triangle winds counter-clockwise seen from outside the sphere.
double Winding(const Sphere &s, const float3 *t) {
    // The face normal is dotted with the offset from the centre to a vertex. For a triangle on the
    // surface this is positive when the normal points outward.
    const D3 faceNormal = oracle::Cross(D3(t[1]) - D3(t[0]), D3(t[2]) - D3(t[0]));
    return oracle::Dot(faceNormal, D3(t[0]) - D3(s.pos));
}
}  // namespace

TEST(SphereTriangulate, CountsGrowByNineAndVerticesLieOnTheSurface) {
    const Sphere s(float3(1, -2, 3), 2.f);
    struct Case {
        int numVertices;
        int expected;
    } cases[] = {{0, 0}, {23, 0}, {24, 24}, {32, 24}, {33, 33}, {41, 33}, {42, 42}, {100, 96}, {1000, 996}};
    for (const Case &c : cases) {
        // At least one element is allocated, so data() points to real storage even when zero
        // vertices are requested.
        std::vector<float3> pos(static_cast<size_t>(std::max(c.numVertices, 1)));
        std::vector<float3> normal(pos.size());
        std::vector<float2> uv(pos.size());
        int n = -1;
        // Captures anything the call prints to stderr; a valid request must print nothing.
        const std::string log =
            StderrOf([&] { n = s.Triangulate(pos.data(), normal.data(), uv.data(), c.numVertices, true); });
        EXPECT_EQ(n, c.expected) << c.numVertices;
        EXPECT_EQ(log, "");
        EXPECT_EQ((n - 24) % 9 == 0 || n == 0, true);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(pos[i].Distance(s.pos), s.r, 1e-5f);
            // The normal is the unit offset from the centre: dividing by r = 2 is multiplying by
            // 0.5.
            EXPECT_TRUE(oracle::Near(normal[i], (D3(pos[i]) - D3(s.pos)) * 0.5, 1e-5));
            EXPECT_TRUE(uv[i].x >= 0.f && uv[i].x <= 1.f && uv[i].y >= 0.f && uv[i].y <= 1.f);
        }
        // Every triangle winds the same way: clockwise seen from outside.
        for (int i = 0; i + 2 < n; i += 3) EXPECT_LT(Winding(s, &pos[i]), 0.0);
    }
    float3 out[33];
    // A null position array makes the call produce nothing.
    EXPECT_EQ(s.Triangulate(nullptr, nullptr, nullptr, 24, true), 0);
    // Normals and UVs may be null. Passing false reverses the winding, which the loop below
    // checks.
    EXPECT_EQ(s.Triangulate(out, nullptr, nullptr, 33, false), 33);
    for (int i = 0; i < 33; i += 3) EXPECT_GT(Winding(s, &out[i]), 0.0);
}

TEST(SphereRandom, PointsInsideAndOnTheSurfaceAreDeterministic) {
    for (float radius : {1.f, 5.f, 0.01f}) {
        const Sphere s(float3(1, 2, 3), radius);
        math::LCG lcg = SeededLCG(42), again = SeededLCG(42);
        D3 mean;
        int octants[8] = {};
        const int count = 2000;
        for (int i = 0; i < count; ++i) {
            const float3 surface = s.RandomPointOnSurface(lcg);
            // The tolerance scales with the radius, so large spheres are held to a relative bound.
            EXPECT_NEAR(surface.Distance(s.pos), radius, 1e-6f * std::max(1.f, radius));
            EXPECT_TRUE(surface.BitEquals(s.RandomPointOnSurface(again)));
            const float3 inside = s.RandomPointInside(lcg);
            EXPECT_LE(inside.Distance(s.pos), radius * (1 + 1e-6f));
            // The static form with an explicit centre and radius consumes the same draws and
            // yields the same point as the member.
            EXPECT_TRUE(inside.BitEquals(Sphere::RandomPointInside(again, s.pos, radius)));
            // Mean and octant counts of the unit directions test the spread: with 2000 draws each
            // octant must exceed 250 - 80 = 170.
            const D3 u = (D3(surface) - D3(s.pos)) * (1 / double(radius));
            mean = mean + u;
            ++octants[(u.x > 0) * 4 + (u.y > 0) * 2 + (u.z > 0)];
        }
        EXPECT_LT(oracle::Length(mean * (1.0 / count)), 0.06) << radius;
        for (int o : octants) EXPECT_GT(o, count / 8 - 80) << radius;
    }
}

TEST(SphereRandom, TinyZeroAndNegativeRadii) {
    // Below r = 0.001 no draw is long enough to be a direction: after 1000 tries of three draws
    // the point is pos + (r, 0, 0).
    const Sphere tiny(float3(1, 1, 1), 0.0005f);
    math::LCG lcg = SeededLCG(3);
    const float3 p = tiny.RandomPointOnSurface(lcg);
    EXPECT_TRUE(p.BitEquals(float3(1, 1, 1) + float3(0.0005f, 0, 0)));
    math::LCG counter = SeededLCG(3);
    int draws = 0;
    // Steps a second generator until its last output matches, counting the draws the sampler
    // consumed. At least 3000 confirms the roughly 1000 three-draw tries.
    while (counter.lastNumber != lcg.lastNumber && draws < 40000) {
        counter.Int();
        ++draws;
    }
    EXPECT_GE(draws, 3000);

    // Zero radius: the centre, without advancing the generator.
    const Sphere point(float3(4, 5, 6), 0.f);
    math::LCG still = SeededLCG(9);
    EXPECT_TRUE(point.RandomPointInside(still).BitEquals(point.pos));
    EXPECT_TRUE(point.RandomPointOnSurface(still).BitEquals(point.pos));
    // Both calls left the generator untouched, so its last number still equals a freshly seeded
    // one.
    EXPECT_EQ(still.lastNumber, SeededLCG(9).lastNumber);

    const Sphere negative(float3(0, 0, 0), -2.f);
    math::LCG lcg2 = SeededLCG(11);
    // Surface points of a negative radius lie at distance |r| = 2 from the centre.
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(negative.RandomPointOnSurface(lcg2).Length(), 2.f, 1e-5f);
}

TEST(SphereRandom, VectorMembersDrawThroughTheSphere) {
    math::LCG a = SeededLCG(77), b = SeededLCG(77);
    for (int i = 0; i < 200; ++i) {
        // The float3 and float4 helpers must consume the same draws as the sphere methods, bit for
        // bit, so a and b stay in step.
        const float3 dir = float3::RandomDir(a, 3.f);
        EXPECT_TRUE(dir.BitEquals(Sphere(float3(0, 0, 0), 3.f).RandomPointOnSurface(b)));
        const float3 inside = float3::RandomSphere(a, float3(1, 1, 1), 2.f);
        EXPECT_TRUE(inside.BitEquals(Sphere(float3(1, 1, 1), 2.f).RandomPointInside(b)));

        const float3 v(1, 2, 3);
        const float3 perpendicular = v.RandomPerpendicular(a);
        EXPECT_NEAR(perpendicular.Length(), 1.f, 1e-5f);
        EXPECT_NEAR(perpendicular.Dot(v), 0.f, 1e-5f);
        // RandomPerpendicular matches Perpendicular called with a fresh unit random direction and
        // float3(0,0,1).
        EXPECT_TRUE(perpendicular.BitEquals(v.Perpendicular(float3::RandomDir(b, 1.f), float3(0, 0, 1))));

        const float4 dir4 = float4::RandomDir(a, 2.f);
        // The four-component direction has w = 0. The sphere point has w = 1, whatever w the
        // centre had (here 7).
        EXPECT_EQ(dir4.w, 0.f);
        EXPECT_TRUE(dir4.xyz().BitEquals(float3::RandomDir(b, 2.f)));
        const float4 inside4 = float4::RandomSphere(a, float4(1, 2, 3, 7), 0.5f);
        EXPECT_EQ(inside4.w, 1.f);
        EXPECT_TRUE(inside4.xyz().BitEquals(float3::RandomSphere(b, float3(1, 2, 3), 0.5f)));
        const float4 v4(1, 2, 3, 0);
        const float4 perpendicular4 = v4.RandomPerpendicular(a);
        EXPECT_NEAR(perpendicular4.xyz().Dot(v4.xyz()), 0.f, 1e-5f);
        EXPECT_NEAR(perpendicular4.xyz().Length(), 1.f, 1e-5f);
        EXPECT_TRUE(
            perpendicular4.xyz().BitEquals(v4.Perpendicular(float4::RandomDir(b, 1.f), float4(0, 0, 1, 0)).xyz()));
    }
}

TEST(SphereText, ToStringIsExactAndSizeSafe) {
    // Values are printed with two decimals, so 3.125 appears as 3.12.
    EXPECT_EQ(Sphere(float3(1, -2.5f, 3.125f), 0.5f).ToString(), "Sphere(pos:(1.00, -2.50, 3.12) r:0.50)");
    // A negated NaN prints as plain nan, with no sign.
    EXPECT_EQ(Sphere(float3(-kNaN, 0, 0), kNaN).ToString(), "Sphere(pos:(nan, 0.00, 0.00) r:nan)");
    const float big = -3.4e38f;
    char expected[512];
    std::snprintf(expected, sizeof expected, "Sphere(pos:(%.2f, %.2f, %.2f) r:%.2f)", double(big), double(big),
                  double(big), double(big));
    // Even a value of about -3.4e38, printed with two decimals in every slot, must come out whole.
    EXPECT_EQ(Sphere(float3(big), big).ToString(), expected);
    std::ostringstream stream;
    stream << Sphere(float3(0, 0, 0), 1.f);
    EXPECT_EQ(stream.str(), "Sphere(pos:(0.00, 0.00, 0.00) r:1.00)");
}

TEST(SphereText, SerializedNumbersReadBackBitForBit) {
    // The serialized form is the shortest text that reads back and drops the leading zero, as in
    // .5.
    EXPECT_EQ(Sphere(float3(1, -2.5f, 0.5f), 100.f).SerializeToString(), "1,-2.5,.5,100");
    // Every pair of these values, including -0, a subnormal, the extremes, both infinities and
    // NaN, must survive a round trip with exact bits.
    const float values[] = {0.1f, -0.f, 3.4e38f, -1.17549435e-38f, 1e-45f, kInf, -kInf, kNaN};
    for (const float a : values) {
        for (const float b : values) {
            const Sphere s(float3(a, b, a), b);
            const std::string text = s.SerializeToString();
            const char *at = text.c_str();
            float back[4];
            for (float &value : back) {
                value = math::DeserializeFloat(at, &at);
                if (*at == ',') ++at;  // the reader leaves the separator after a NaN pattern
            }
            // All four values and their separators are consumed, so nothing follows the last
            // number.
            EXPECT_EQ(*at, '\0') << text;
            EXPECT_TRUE(Sphere(float3(back[0], back[1], back[2]), back[3]).BitEquals(s)) << text;
        }
    }
    // Serializing the widest negative values prints no warnings.
    EXPECT_EQ(StderrOf([] { (void)Sphere(float3(-3.4e38f), -3.4e38f).SerializeToString(); }), "");
}

TEST(SphereText, EveryFormReadsBack) {
    const Sphere s(float3(1.f, -2.5f, 0.1f), 3.25f);
    // In the code form 0.1f appears as its exact value as a double, 1.0000000149011612e-1, so it
    // reads back exactly.
    EXPECT_EQ(s.SerializeToCodeString(), "Sphere(float3(1,-2.5,1.0000000149011612e-1),3.25)");
    struct Case {
        std::string text;
        bool exact;  // printed forms keep two decimals only
    };
    const Case cases[] = {{s.SerializeToString(), true}, {s.SerializeToCodeString(), true}, {s.ToString(), false}};
    for (const Case &c : cases) {
        const char *end = nullptr;
        const Sphere back = Sphere::FromString(c.text.c_str(), &end);
        if (c.exact) {
            EXPECT_TRUE(back.BitEquals(s)) << c.text;
        } else {
            EXPECT_TRUE(back.pos.Equals(float3(1.f, -2.5f, 0.1f), 0.01f)) << c.text;
            EXPECT_NEAR(back.r, 3.25f, 0.01f) << c.text;
        }
        // FromString always moves end past what it read.
        EXPECT_GT(end, c.text.c_str()) << c.text;
    }
    // Null text yields a sphere with every component NaN.
    const Sphere fromNull = Sphere::FromString(nullptr);
    EXPECT_TRUE(std::isnan(fromNull.pos.x) && std::isnan(fromNull.pos.y) && std::isnan(fromNull.pos.z));
    EXPECT_TRUE(std::isnan(fromNull.r));
}
