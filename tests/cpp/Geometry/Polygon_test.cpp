/*
 * Tests math::Polygon against independent references: Boost.Geometry on outlines flattened back
 * out of 3D frames, lattice stars whose areas are known exactly, brute-force distances from the
 * oracle helpers, and hand-listed cases. PolygonSource makes random simple outlines, either
 * star-shaped or untangled, and embeds each in a flat or tilted frame. It keeps the flattened
 * Boost region and the closed boundary linestring, so triangulation, containment, sampling and
 * distance can be checked against them. LatticeStars places integer outlines with steps that are
 * exact in float, which stresses triangulation where vertices lie exactly on diagonals. The
 * remaining tests pin planes and frames, edge accessors at out-of-range indices, shape predicates,
 * measures, random draw sequences, transforms, bounds, box intersection, text and 2D line helpers.
 */
#include "Geometry/Polygon.h"

#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/AABB2D.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "geometry_oracle.h"

using math::float2;
using math::float3;
using math::LCG;
using math::Line;
using math::LineSegment;
using math::Plane;
using math::Polygon;
using math::PolygonAxes;
using math::Ray;
using math::Triangle;
using namespace oracle;

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BLine = bg::model::linestring<BPoint>;

// Keeps the vertices in the given order, so the list fixes both the winding and the start vertex.
Polygon Make(std::initializer_list<float3> vertices) {
    Polygon p;
    p.vertices = vertices;
    return p;
}

// Places a 2D outline in the plane z = 0, counter-clockwise seen from +z when listed
// counter-clockwise.
Polygon Flat(const std::vector<std::pair<float, float>> &xy) {
    Polygon p;
    for (const auto &v : xy) p.vertices.emplace_back(v.first, v.second, 0.f);
    return p;
}

// The triangles as vertex index triples, found by bitwise vertex identity.
std::vector<std::vector<int>> Indices(const Polygon &p, const std::vector<Triangle> &triangles) {
    // Compares bitwise rather than with a tolerance, because Triangulate copies vertices
    // unchanged. A vertex that is repeated maps to its lowest index, and a vertex not found maps
    // to -1.
    auto index = [&](const float3 &v) {
        for (int i = 0; i < p.NumVertices(); ++i)
            if (p.vertices[i].BitEquals(v)) return i;
        return -1;
    };
    std::vector<std::vector<int>> out;
    for (const Triangle &t : triangles) out.push_back({index(t.a), index(t.b), index(t.c)});
    return out;
}

double TriangleAreaSum(const std::vector<Triangle> &triangles) {
    double sum = 0;
    // Half the length of the cross product, in double. The area is unsigned, so a flipped or
    // overlapping triangle adds to the sum instead of cancelling and spoils the comparison with
    // the polygon's area.
    for (const Triangle &t : triangles) sum += 0.5 * Length(Cross(D3(t.b) - D3(t.a), D3(t.c) - D3(t.a)));
    return sum;
}

const Polygon kSquare = Flat({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

// An orthonormal frame in double that embeds 2D outlines in 3D.
struct Frame3 {
    D3 origin, ex, ey, ez;

    // Computes in double and rounds to float once, so the polygon's vertices carry a single
    // rounding.
    float3 Embed(double x, double y) const {
        const D3 p = origin + ex * x + ey * y;
        return float3(float(p.x), float(p.y), float(p.z));
    }
    // Undoes Embed, since ex and ey are orthonormal, and drops the height. The result differs from
    // the drawn 2D point only by the float rounding of the vertex.
    BPoint Flatten(const float3 &p) const {
        const D3 d = D3(p) - origin;
        return BPoint(Dot(d, ex), Dot(d, ey));
    }
    double Height(const float3 &p) const { return Dot(D3(p) - origin, ez); }
};

// A zero vector gives non-finite components; callers pass only vectors kept away from zero.
D3 Unit(const D3 &v) { return v * (1 / Length(v)); }

// A random simple polygon with its outline as the oracle sees it.
struct Sample {
    Polygon polygon;
    Frame3 frame;
    BPolygon region;
    BLine boundary;
};

// Twice the signed area of abc, positive when c lies left of a→b. For example a = (0,0), b =
// (1,0), c = (0,1) gives 1·1 − 0·0 = 1.
double Orient(const BPoint &a, const BPoint &b, const BPoint &c) {
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

bool Cross2D(const BPoint &a, const BPoint &b, const BPoint &c, const BPoint &d) {
    // Both products must be strictly negative. Touching or collinear segments give a zero product
    // and do not count as crossing.
    return Orient(a, b, c) * Orient(a, b, d) < 0 && Orient(c, d, a) * Orient(c, d, b) < 0;
}

class PolygonSource {
public:
    // Two independent streams: engine_ shapes the outline and random_ picks the tilted frame.
    explicit PolygonSource(uint32_t seed) : engine_(seed), random_(seed + 1) {}

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
    int Count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

    // Vertices at sorted angles around the origin, no two more than half a turn apart, so
    // that the origin sees the whole outline.
    std::vector<BPoint> Star() {
        const int n = Count(4, 24);
        std::vector<double> angles;
        // Redraws the whole angle set until the origin sees every vertex, which makes the outline
        // star-shaped and therefore simple.
        do {
            angles.clear();
            for (int i = 0; i < n; ++i) angles.push_back(Uniform(0, 2 * M_PI));
            std::sort(angles.begin(), angles.end());
        } while (!SeenFromTheOrigin(angles));
        std::vector<BPoint> outline;
        for (double a : angles) {
            // Radii from 2 to 10 keep every vertex at least 2 from the origin and inside the ±11
            // square that the containment test samples.
            const double r = Uniform(2, 10);
            outline.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return outline;
    }

    // Random points, with crossing edge pairs uncrossed by reversing the chain between them
    // until none is left.
    std::vector<BPoint> Untangled() {
        const int n = Count(4, 16);
        std::vector<BPoint> outline;
        for (int i = 0; i < n; ++i) outline.emplace_back(Uniform(-10, 10), Uniform(-10, 10));
        // Repeats passes until a whole pass reverses nothing. Reversing the chain between two
        // properly crossing edges strictly shortens the closed outline, so the loop ends.
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < n; ++i) {
                // Starting at i + 2 skips the edge that shares vertex i + 1.
                for (int j = i + 2; j < n; ++j) {
                    // Edges 0 and n − 1 share vertex 0, so this pair is skipped.
                    if (i == 0 && j == n - 1) continue;
                    if (Cross2D(outline[i], outline[i + 1], outline[j], outline[(j + 1) % n])) {
                        std::reverse(outline.begin() + i + 1, outline.begin() + j + 1);
                        changed = true;
                    }
                }
            }
        }
        return outline;
    }

    // Either winding, any start vertex, in the plane z = 0 or in a tilted plane.
    Sample Embed(std::vector<BPoint> outline) {
        // Random winding and a random start vertex, so no test depends on either.
        if (Count(0, 1)) std::reverse(outline.begin(), outline.end());
        std::rotate(outline.begin(), outline.begin() + Count(0, int(outline.size()) - 1), outline.end());
        Sample s;
        if (Count(0, 1)) {
            s.frame = {D3(0, 0, 0), D3(1, 0, 0), D3(0, 1, 0), D3(0, 0, 1)};
        } else {
            const D3 ez = Unit(D3(random_.Direction()));
            // The helper axis is kept from being nearly parallel to ez, so that the cross product
            // is well conditioned before it is normalized.
            const D3 ex = Unit(Cross(ez, std::fabs(ez.x) < 0.9 ? D3(1, 0, 0) : D3(0, 1, 0)));
            // ey = ez × ex makes the frame right-handed, so a counter-clockwise 2D outline turns
            // counter-clockwise around ez.
            s.frame = {D3(random_.Point(20.f)), ex, Cross(ez, ex), ez};
        }
        for (const BPoint &q : outline) s.polygon.vertices.push_back(s.frame.Embed(q.x(), q.y()));
        // Region and boundary come from the float vertices flattened back, not from the drawn
        // doubles, so the oracle sees the same rounded outline as the polygon.
        for (const float3 &v : s.polygon.vertices) {
            const BPoint q = s.frame.Flatten(v);
            bg::append(s.region.outer(), q);
            bg::append(s.boundary, q);
        }
        // Boost linestrings are open, so the first point is appended again to close the boundary.
        bg::append(s.boundary, s.boundary.front());
        // Boost's polygon model expects a particular orientation and closure; correct fixes both
        // whatever the random winding was.
        bg::correct(s.region);
        return s;
    }

    // Every third sample is an untangled random outline; the others are stars.
    Sample Next(int i) { return Embed(i % 3 == 2 ? Untangled() : Star()); }

private:
    static bool SeenFromTheOrigin(const std::vector<double> &sorted) {
        // Starts with the gap that wraps from the last angle through 2π to the first. For {0.1,
        // 3.0, 6.0} the gaps are 0.38, 2.9 and 3.0, and since 3.0 ≥ 0.9π ≈ 2.83 the set is
        // rejected.
        double gap = sorted.front() + 2 * M_PI - sorted.back();
        for (size_t i = 1; i < sorted.size(); ++i) gap = std::max(gap, sorted[i] - sorted[i - 1]);
        return gap < 0.9 * M_PI;
    }

    std::mt19937 engine_;
    Random random_;
};

// Inside the region, or so close to its boundary that rounding decides.
bool InsideOrOnBoundary(const Sample &s, const float3 &p) {
    const BPoint q = s.frame.Flatten(p);
    // bg::within is false on the boundary itself, so the 1e-4 distance accepts points that
    // rounding puts on or just across an edge.
    return bg::within(q, s.region) || bg::distance(q, s.boundary) < 1e-4;
}

const int kSamples = 3000;

// Star outlines on an integer lattice, laid into a tilted plane by steps that are exact in
// float: lattice points that line up stay exactly in line in 3D, as outlines drawn on a grid
// do, so outline vertices often lie exactly on candidate diagonals.
class LatticeStars {
public:
    explicit LatticeStars(uint32_t seed) : engine_(seed) {}

    struct Star {
        Polygon polygon;
        D3 normal;        // of the lattice plane, along which the outline runs counter-clockwise
        double area = 0;  // exact
    };

    Star Next() {
        std::vector<std::pair<int, int>> outline = Outline();
        if (Count(0, 1)) std::reverse(outline.begin(), outline.end());
        std::rotate(outline.begin(), outline.begin() + Count(0, int(outline.size()) - 1), outline.end());
        D3 a, b;
        // Redraws until the steps clearly span a plane: the sine of their angle is at least 0.3,
        // and the cross product has a length of at least 0.5.
        do { a = Step(), b = Step(); } while (Length(Cross(a, b)) < std::max(0.3 * Length(a) * Length(b), 0.5));
        // Origin coordinates are multiples of 1/64 within ±64, so adding lattice steps stays
        // exact.
        const D3 origin(Count(-4096, 4096) / 64.0, Count(-4096, 4096) / 64.0, Count(-4096, 4096) / 64.0);
        Star s;
        double twiceArea = 0;
        // Shoelace sum over the integer lattice coordinates, with prev wrapping from the last
        // vertex to the first, so the sum is an exact integer. For the unit square (0,0), (1,0),
        // (1,1), (0,1) the terms are 0, 0, 1 and 1, which gives 2.
        for (size_t k = 0, prev = outline.size() - 1; k < outline.size(); prev = k++) {
            twiceArea +=
                double(outline[prev].first) * outline[k].second - double(outline[prev].second) * outline[k].first;
            // Coordinates up to 16 times steps in eighths up to 3 add to values that float holds
            // exactly, so vertices that line up on the lattice stay exactly in line.
            const D3 p = origin + a * outline[k].first + b * outline[k].second;
            s.polygon.vertices.emplace_back(float(p.x), float(p.y), float(p.z));
        }
        // Flips the lattice normal by the sign of the shoelace sum, so the outline turns
        // counter-clockwise around s.normal whichever winding was drawn.
        s.normal = Cross(a, b) * (twiceArea > 0 ? 1 : -1);
        // The area in 3D is the lattice area scaled by the area of the step parallelogram |a × b|.
        s.area = 0.5 * std::fabs(twiceArea) * Length(s.normal);
        return s;
    }

private:
    int Count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

    // A lattice step of eighths, so that sums of a few dozen steps stay exact floats.
    D3 Step() { return D3(Count(-24, 24) / 8.0, Count(-24, 24) / 8.0, Count(-24, 24) / 8.0); }

    // Lattice points at distinct angles around the lattice origin, in angle order, no gap of
    // half a turn or more: the origin sees the whole outline, which is therefore simple.
    std::vector<std::pair<int, int>> Outline() {
        // Retries until the drawn points form an outline of at least four vertices with no gap of
        // half a turn.
        for (;;) {
            std::vector<std::pair<double, std::pair<int, int>>> points;
            const int n = Count(4, 24);
            for (int k = 0; k < n; ++k) {
                const int x = Count(-16, 16), y = Count(-16, 16);
                // The origin has no angle, and as an outline vertex it would break the star.
                if (x == 0 && y == 0) continue;
                points.push_back({std::atan2(double(y), double(x)), {x, y}});
            }
            std::sort(points.begin(), points.end());
            std::vector<std::pair<int, int>> outline;
            for (size_t k = 0; k < points.size(); ++k) {
                const auto &[x, y] = points[k].second;
                // Same ray: cross product zero and dot product positive with the last kept point.
                // Only the first point of each ray, in sort order, is kept; this also drops exact
                // duplicates.
                const bool sameRay = !outline.empty() && outline.back().first * y == outline.back().second * x &&
                                     outline.back().first * x + outline.back().second * y > 0;
                if (!sameRay) outline.push_back({x, y});
            }
            if (outline.size() >= 4 && WholeTurnSeen(outline)) return outline;
        }
    }

    // Every consecutive pair, including last to first, must turn strictly counter-clockwise around
    // the origin.
    static bool WholeTurnSeen(const std::vector<std::pair<int, int>> &outline) {
        for (size_t k = 0, prev = outline.size() - 1; k < outline.size(); prev = k++) {
            const auto &[px, py] = outline[prev];
            const auto &[x, y] = outline[k];
            if (px * y - py * x <= 0) return false;  // a gap of half a turn or more
        }
        return true;
    }

    std::mt19937 engine_;
};

// The area of the triangle projected onto the normal: positive when the triangle turns the same
// way as the outline, negative when it is flipped.
double SignedArea(const Triangle &t, const D3 &normal) {
    return 0.5 * Dot(Cross(D3(t.b) - D3(t.a), D3(t.c) - D3(t.a)), normal) / Length(normal);
}

}  // namespace

// For each random simple outline, Triangulate must give exactly n − 2 triangles whose unsigned
// areas add to the Boost area. Area() must agree, and every centroid must lie in the region.
TEST(PolygonProperties, TriangulationCoversExactlyThePolygon) {
    PolygonSource source(2101);
    for (int i = 0; i < kSamples; ++i) {
        const Sample s = source.Next(i);
        const std::vector<Triangle> triangles = s.polygon.Triangulate();
        // The absolute value is taken because the sign of bg::area depends on the orientation that
        // correct chose.
        const double area = std::fabs(bg::area(s.region));
        ASSERT_EQ(int(triangles.size()), s.polygon.NumVertices() - 2) << s.polygon.ToString();
        EXPECT_NEAR(TriangleAreaSum(triangles), area, 1e-4 * area) << s.polygon.ToString();
        EXPECT_NEAR(s.polygon.Area(), area, 1e-4 * area);
        for (const Triangle &t : triangles) EXPECT_TRUE(InsideOrOnBoundary(s, t.Centroid())) << t.ToString();
    }
}

// Tilted lattice stars at volume: every triangle turns with the outline and together they
// cover its area exactly once.
TEST(PolygonProperties, LatticeStarsInTiltedPlanesTriangulateExactly) {
    LatticeStars source(2105);
    // Each star is checked with ASSERT, so the first failure ends the test instead of flooding the
    // output over 100000 outlines.
    for (int i = 0; i < 100000; ++i) {
        const LatticeStars::Star s = source.Next();
        const std::vector<Triangle> triangles = s.polygon.Triangulate();
        ASSERT_EQ(int(triangles.size()), s.polygon.NumVertices() - 2) << s.polygon.ToString();
        double sum = 0;
        for (const Triangle &t : triangles) {
            const double area = SignedArea(t, s.normal);
            // The bound is relative to the whole area and allows rounding only. A truly flipped
            // triangle gives a clearly negative value.
            ASSERT_GE(area, -1e-9 * s.area) << s.polygon.ToString() << " " << t.ToString();
            sum += area;
        }
        // Non-negative triangles whose sum equals the area cannot overlap, so the outline is
        // covered exactly once.
        ASSERT_NEAR(sum, s.area, 1e-6 * s.area) << s.polygon.ToString();
    }
}

TEST(PolygonProperties, RandomInteriorPointsLieInside) {
    PolygonSource source(2102);
    LCG lcg;
    lcg.Seed(777, 69621, 0, 0x7FFFFFFF);
    for (int i = 0; i < kSamples; ++i) {
        const Sample s = source.Next(i);
        for (int k = 0; k < 10; ++k) {
            // Ten draws per outline from one shared generator.
            const float3 p = s.polygon.FastRandomPointInside(lcg);
            EXPECT_TRUE(InsideOrOnBoundary(s, p)) << s.polygon.ToString() << " " << p.ToString();
            // The drawn point must also stay on the polygon's plane, not merely inside its outline
            // when flattened.
            EXPECT_LT(std::fabs(s.frame.Height(p)), 1e-4);
        }
    }
}

TEST(PolygonProperties, ContainsAgreesWithOracleAwayFromTheBoundary) {
    PolygonSource source(2103);
    int inside = 0, outside = 0;
    for (int i = 0; i < kSamples; ++i) {
        const Sample s = source.Next(i);
        const Plane plane = s.polygon.PlaneCCW();
        const D3 normal(plane.normal);
        // Computed once per polygon and reused for every query below, alongside the overload that
        // derives its own axes.
        const PolygonAxes axes = s.polygon.ContainmentAxes();  // derived once, as callers may
        for (int k = 0; k < 20; ++k) {
            const double x = source.Uniform(-11, 11), y = source.Uniform(-11, 11);
            const BPoint q(x, y);
            // Points within 1e-2 of the boundary are skipped, since rounding could decide them
            // either way.
            if (bg::distance(q, s.boundary) < 1e-2) continue;
            const bool expected = bg::within(q, s.region);
            (expected ? inside : outside)++;
            // On the polygon's own plane, as the engine drops points onto it: the plane of the
            // first spanning corner carries the vertices' rounding, which far from that corner
            // can exceed the thickness. 0.002 off it still counts with the engine's 1e-5.
            const D3 inFrame = s.frame.origin + s.frame.ex * x + s.frame.ey * y;
            // Drops the frame point onto the polygon's own plane by subtracting its signed
            // distance along the normal.
            const D3 onPlane = inFrame - normal * (Dot(normal, inFrame) - plane.d);
            // The verdict must not change at 0.002 on either side of the plane.
            for (double h : {0.0, 0.002, -0.002}) {
                const D3 p = onPlane + normal * h;
                const float3 q3(float(p.x), float(p.y), float(p.z));
                EXPECT_EQ(s.polygon.Contains(q3, 1e-5f), expected)
                    << s.polygon.ToString() << " (" << x << ", " << y << ", " << h << ")";
                EXPECT_EQ(s.polygon.Contains(q3, 1e-5f, axes), expected);
            }
            // At 0.004 off the plane even an interior point must be refused.
            const D3 far = onPlane + normal * 0.004;
            EXPECT_FALSE(s.polygon.Contains(float3(float(far.x), float(far.y), float(far.z)), 1e-5f));
        }
    }
    // Checks that both verdicts were sampled often enough for the agreement to mean something.
    EXPECT_GT(inside, 10000);
    EXPECT_GT(outside, 10000);
}

TEST(PolygonProperties, DistanceAgreesWithBruteForceDistanceToTheEdges) {
    PolygonSource source(2104);
    for (int i = 0; i < kSamples; ++i) {
        const Sample s = source.Next(i);
        for (int k = 0; k < 5; ++k) {
            // Points reach past the outline, whose vertices lie within radius 10 or in the ±10
            // square, and up to 3 off the plane.
            const double x = source.Uniform(-14, 14), y = source.Uniform(-14, 14), h = source.Uniform(-3, 3);
            const D3 p = s.frame.origin + s.frame.ex * x + s.frame.ey * y + s.frame.ez * h;
            const float3 pf(float(p.x), float(p.y), float(p.z));
            const BPoint q = s.frame.Flatten(pf);
            // kInf is float infinity, widened to double as the starting minimum.
            double planar = kInf;
            for (int e = 0; e < s.polygon.NumEdges(); ++e) {
                const LineSegment edge = s.polygon.Edge(e);
                // The oracle's distance from the point to each edge segment, minimized over all
                // edges.
                planar = std::min(planar, Distance(D3(pf), SegmentSet(edge.a, edge.b)));
            }
            // The edges' distance holds outside; inside, the height above the plane.
            const double height = s.frame.Height(pf);
            // Inside the flattened region the nearest point can also be the projection onto the
            // face, so the height competes with the edge distance.
            const double expected = bg::within(q, s.region) ? std::min(std::fabs(height), planar) : planar;
            EXPECT_NEAR(s.polygon.Distance(pf), expected, 1e-3) << s.polygon.ToString() << " " << pf.ToString();
        }
    }
}

// Pins the exact triangle index lists, so a change in the order in which ears are chosen shows up
// as a failure, and checks the area sum for each case.
TEST(PolygonTriangulate, ListedOutlines) {
    struct Case {
        const char *name;
        Polygon polygon;
        std::vector<std::vector<int>> triangles;
    };
    const Case cases[] = {
        {"quad", kSquare, {{0, 1, 2}, {0, 2, 3}}},
        {"convex pentagon", Flat({{0, 0}, {2, -1}, {4, 0}, {4, 4}, {0, 4}}), {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {"L", Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}},
        {"arrow", Flat({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}), {{1, 2, 3}, {0, 1, 3}, {0, 3, 4}}},
        // Outlines an ear test without the remaining vertices would cover wrongly or only in part.
        {"notch", Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}}), {{1, 2, 3}, {0, 1, 3}, {0, 3, 4}}},
        {"pocket", Flat({{0, 0}, {4, 0}, {0, 4}, {1, 2}, {1, 1}}), {{1, 2, 3}, {1, 3, 4}, {1, 4, 0}}},
        {"dart", Flat({{0, 0}, {4, 0}, {4, 4}, {2, 1}}), {{1, 2, 3}, {1, 3, 0}}},
        {"L from its inner corner",
         Flat({{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}}),
         {{1, 2, 3}, {1, 3, 4}, {0, 1, 4}, {0, 4, 5}}},
        {"triangle", Flat({{0, 0}, {1, 0}, {0, 1}}), {{0, 1, 2}}},
        {"two vertices", Flat({{0, 0}, {1, 0}}), {}},
    };
    for (const Case &c : cases) {
        const std::vector<Triangle> triangles = c.polygon.Triangulate();
        EXPECT_EQ(Indices(c.polygon, triangles), c.triangles) << c.name;
        EXPECT_NEAR(TriangleAreaSum(triangles), c.polygon.Area(), 1e-5) << c.name;
    }
    // Wound clockwise, the outline is clipped all the same.
    Polygon clockwise = Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}});
    std::reverse(clockwise.vertices.begin(), clockwise.vertices.end());
    EXPECT_NEAR(TriangleAreaSum(clockwise.Triangulate()), 14.0, 1e-5);
    // Repeated and straight-through vertices, common in modelled faces, cost a flat triangle each.
    for (const Polygon &p : {Flat({{0, 0}, {2, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}),
                             Flat({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}})}) {
        const std::vector<Triangle> triangles = p.Triangulate();
        EXPECT_EQ(int(triangles.size()), p.NumVertices() - 2) << p.ToString();
        EXPECT_NEAR(TriangleAreaSum(triangles), 3.0, 1e-6) << p.ToString();
    }
    // A self-crossing outline stops with what it found.
    const Polygon bowtie = Flat({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    // A crossing outline may yield fewer triangles, but never more than two here.
    EXPECT_LE(bowtie.Triangulate().size(), 2u);
    // Small outlines are not turned away by the absolute thresholds of the 2D line test.
    Polygon tiny = Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}});
    // Shrinks the notch a thousandfold; it must give the same triangles as at full size.
    for (float3 &v : tiny.vertices) v *= 0.001f;
    EXPECT_EQ(Indices(tiny, tiny.Triangulate()), (std::vector<std::vector<int>>{{1, 2, 3}, {0, 1, 3}, {0, 3, 4}}));
}

// A simple star in a tilted plane whose vertex 20 halves the segment from vertex 0 to vertex 18
// exactly: an ear with that diagonal must wait, or the rest of the outline touches itself there.
TEST(PolygonTriangulate, TiltedStarWithAVertexOnADiagonal) {
    const Polygon star = Make({{1.640625f, 7.375f, -50.171875f},      {3.765625f, 0.5625f, -47.546875f},
                               {2.890625f, 1.65625f, -38.359375f},    {1.015625f, 6.375f, -32.921875f},
                               {6.015625f, -9.375f, -28.421875f},     {0.984375f, 4.78125f, -22.796875f},
                               {2.203125f, -0.75f, -11.546875f},      {-0.234375f, 6.75f, -12.671875f},
                               {-2.921875f, 15.15625f, -14.734375f},  {-4.609375f, 18.75f, -5.921875f},
                               {-7.890625f, 28.9375f, -7.984375f},    {-6.515625f, 27.21875f, -22.421875f},
                               {-11.265625f, 40.28125f, -15.296875f}, {-6.671875f, 28.75f, -28.796875f},
                               {-6.859375f, 29.875f, -32.171875f},    {-8.921875f, 37.5f, -40.796875f},
                               {-7.921875f, 35.65625f, -47.734375f},  {-6.390625f, 32.40625f, -55.796875f},
                               {-3.859375f, 22.5625f, -42.296875f},   {-1.296875f, 17.28125f, -56.734375f},
                               {-1.109375f, 14.96875f, -46.234375f}});
    // The pinned area and triangle count hold only for this outline; the ASSERTs stop the test
    // before the per-triangle checks if it changes.
    ASSERT_TRUE(star.IsSimple());
    const D3 normal(star.NormalCCW());
    const double area = star.Area();
    ASSERT_NEAR(area, 1287.83, 0.01);
    const std::vector<Triangle> triangles = star.Triangulate();
    // 21 vertices give 19 triangles.
    ASSERT_EQ(triangles.size(), 19u);
    double sum = 0;
    for (const Triangle &t : triangles) {
        // Each triangle must turn with the outline, with no rounding allowance.
        EXPECT_GE(SignedArea(t, normal), 0) << t.ToString();
        sum += SignedArea(t, normal);
    }
    EXPECT_NEAR(sum, area, 1e-6 * area);
}

// A star of n points in a tilted plane: every other vertex drawn in, so that many corners
// are no ears and the clipping loop walks past them.
Polygon TiltedStar(int n) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float r = i % 2 ? 6.f : 10.f;
        const float x = r * std::cos(a), y = r * std::sin(a);
        p.vertices.emplace_back(x, y, 0.3f * x - 0.2f * y + 5.f);
    }
    return p;
}

// Counts the calls and throws on the limit-th one, so the test can see exactly how many checks ran
// before the throw.
struct ThrowAfter {
    int limit;
    int calls = 0;
    void operator()() {
        if (++calls == limit) throw std::runtime_error("stop");
    }
};

TEST(PolygonTriangulate, CheckThatNeverThrowsGivesTheSameTriangles) {
    const Polygon star = TiltedStar(3000);
    int calls = 0;
    // The check counts its calls and never throws; the triangles must then match the plain call
    // bit for bit.
    const std::vector<Triangle> checked = star.Triangulate([&calls] { ++calls; });
    const std::vector<Triangle> plain = star.Triangulate();
    // The check must run often during the clipping of 3000 vertices, not just once.
    EXPECT_GT(calls, 100);
    // 3000 vertices give 2998 triangles.
    ASSERT_EQ(plain.size(), 2998u);
    ASSERT_EQ(checked.size(), plain.size());
    for (size_t k = 0; k < plain.size(); ++k) {
        const Triangle &p = plain[k], &c = checked[k];
        EXPECT_TRUE(p.a.BitEquals(c.a) && p.b.BitEquals(c.b) && p.c.BitEquals(c.c)) << "triangle " << k;
    }
    // An empty check is the plain call.
    EXPECT_EQ(Indices(star, star.Triangulate(math::CancelCheck{})), Indices(star, plain));
}

// A hundred thousand vertices would take minutes to clip; the throwing check ends it at once.
TEST(PolygonTriangulate, ThrowingCheckAbandonsALargeOutline) {
    const Polygon star = TiltedStar(100000);
    for (int limit : {1, 5}) {
        ThrowAfter check{limit};
        // std::ref passes the functor by reference, so check.calls is read from this object after
        // the throw and not from a copy.
        EXPECT_THROW(star.Triangulate(std::ref(check)), std::runtime_error) << limit;
        // Exactly limit calls means the triangulation stopped at the first throw and did not call
        // the check again.
        EXPECT_EQ(check.calls, limit);
    }
}

TEST(PolygonPlane, OrientationFallbacksAndEmpty) {
    struct Case {
        const char *name;
        Polygon polygon;
        float3 normal;
        float d;
    };
    const float3 ccwSquare[] = {float3(0, 0, 0), float3(1, 0, 0), float3(1, 1, 0), float3(0, 1, 0)};
    // The expected fallbacks: collinear vertices along x give +z with d = 2, collinear vertices
    // along z give −x. Two vertices give +z, a coincident pair gives +z through z = 1, and a
    // single vertex gives +y with d = 4.
    const Case cases[] = {
        {"square", kSquare, float3(0, 0, 1), 0},
        {"square clockwise", Make({ccwSquare[0], ccwSquare[3], ccwSquare[2], ccwSquare[1]}), float3(0, 0, -1), 0},
        {"notch, reflex first corner", Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}}), float3(0, 0, 1), 0},
        {"L from its inner corner", Flat({{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}}), float3(0, 0, 1), 0},
        {"collinear along x", Make({float3(0, 0, 2), float3(1, 0, 2), float3(2, 0, 2), float3(5, 0, 2)}),
         float3(0, 0, 1), 2},
        {"collinear along z", Make({float3(0, 0, 0), float3(0, 0, 1), float3(0, 0, 2), float3(0, 0, 3)}),
         float3(-1, 0, 0), 0},
        {"two vertices", Make({float3(0, 0, 0), float3(0, 1, 0)}), float3(0, 0, 1), 0},
        {"coincident pair", Make({float3(1, 1, 1), float3(1, 1, 1)}), float3(0, 0, 1), 1},
        {"one vertex", Make({float3(3, 4, 5)}), float3(0, 1, 0), 4},
    };
    for (const Case &c : cases) {
        const Plane plane = c.polygon.PlaneCCW();
        EXPECT_TRUE(Near(plane.normal, D3(c.normal), 1e-6)) << c.name;
        EXPECT_NEAR(plane.d, c.d, 1e-6) << c.name;
        // The clockwise normal and plane are the counter-clockwise ones negated, the fallbacks
        // included.
        EXPECT_TRUE(Near(c.polygon.NormalCW(), D3(c.normal) * -1, 1e-6)) << c.name;
        EXPECT_NEAR(c.polygon.PlaneCW().d, -c.d, 1e-6) << c.name;
    }
    // Three collinear vertices give an all-NaN plane, unlike the four-vertex collinear cases
    // above.
    const Plane collinearThree = Make({float3(0, 0, 0), float3(1, 0, 0), float3(2, 0, 0)}).PlaneCCW();
    EXPECT_TRUE(AllNaN(collinearThree.normal) && std::isnan(collinearThree.d));
    const Plane empty = Polygon().PlaneCCW();
    EXPECT_TRUE(AllNaN(empty.normal) && std::isnan(empty.d));
    EXPECT_TRUE(AllNaN(Polygon().NormalCCW()));
    EXPECT_TRUE(AllNaN(Polygon().EdgeNormal(0)));
}

TEST(PolygonPlane, SplitEdgeNoiseDoesNotPickThePlane) {
    // Vertex 1 halves the edge from vertex 0 to vertex 2, off it by rounding.
    const float3 a(-11.836f, 36.335f, 25.523f), b(90.117f, -92.677f, -99.409f), w(10, 20, 30);
    // The midpoint m is off the line through a and b only by float rounding.
    const float3 m = a + (b - a) * 0.5f;
    const Polygon face = Make({a, m, b, b + w, a + w});
    // The first corner does span a nonzero cross product, so it is not treated as degenerate.
    ASSERT_GT((m - a).Cross(b - a).LengthSq(), 1e-8f);
    const D3 truth = Unit(Cross(D3(b) - D3(a), D3(w)));
    // The first corner's normal points well away from the face's true normal, so a plane taken
    // from it would be wrong.
    ASSERT_FALSE(Near((m - a).Cross(b - a).Normalized(), truth, 0.1));
    // The normal must still match the true one within 1e-5, and the area must match the
    // parallelogram |(b − a) × w|.
    EXPECT_TRUE(Near(face.NormalCCW(), truth, 1e-5));
    EXPECT_NEAR(face.Area(), Length(Cross(D3(b) - D3(a), D3(w))), 1e-2);
    EXPECT_TRUE(face.Contains(face.Centroid(), 1e-5f));
}

TEST(PolygonFrame, BasisMappingAndRepeatedFirstVertex) {
    const Polygon tilted = Make({float3(1, 0, 0), float3(3, 0, 1), float3(3, 2, 1), float3(1, 2, 0)});
    const float3 u = tilted.BasisU(), v = tilted.BasisV(), n = tilted.NormalCCW();
    // BasisU follows the first edge, (2,0,1) normalized, and BasisV completes a right-handed frame
    // with the normal.
    EXPECT_TRUE(Near(u, Unit(D3(2, 0, 1)), 1e-6));
    EXPECT_NEAR(u.Dot(v), 0, 1e-6);
    EXPECT_TRUE(Near(u.Cross(v), D3(n), 1e-6));  // right-handed
    const float3 p(2.5f, 1.5f, 0.75f);
    EXPECT_TRUE(Near(tilted.MapFrom2D(tilted.MapTo2D(p)), D3(p), 1e-5));
    // The integer overload maps vertex indices: vertex 0 lands at the 2D origin, and indices out
    // of range give NaN.
    EXPECT_EQ(tilted.MapTo2D(0).x, 0.f);
    EXPECT_EQ(tilted.MapTo2D(0).y, 0.f);
    EXPECT_TRUE(std::isnan(tilted.MapTo2D(4).x) && std::isnan(tilted.MapTo2D(-1).y));
    EXPECT_TRUE(std::isnan(Polygon().MapTo2D(p).x));
    EXPECT_TRUE(AllNaN(Polygon().MapFrom2D(float2(1, 1))));
    // A single vertex has no edge, so the basis is exactly the x and y unit vectors.
    EXPECT_TRUE(SameBits(Make({float3(5, 5, 5)}).BasisU(), float3::unitX));
    EXPECT_TRUE(SameBits(Make({float3(5, 5, 5)}).BasisV(), float3::unitY));

    // A vertical face whose first two vertices coincide: the frame stays in the face.
    const Polygon wall = Make({float3(0, 0, 0), float3(0, 0, 0), float3(0, 4, 0), float3(0, 4, 4), float3(0, 0, 4)});
    // Both basis vectors must stay perpendicular to the normal even though the first edge has zero
    // length.
    EXPECT_NEAR(wall.BasisU().Dot(wall.NormalCCW()), 0, 1e-6);
    EXPECT_NEAR(wall.BasisV().Dot(wall.NormalCCW()), 0, 1e-6);
    EXPECT_TRUE(wall.Contains(float3(0, 1, 1), 1e-5f));
    EXPECT_FALSE(wall.Contains(float3(0, 5, 1), 1e-5f));
    EXPECT_TRUE(Near(wall.MapFrom2D(wall.MapTo2D(float3(0, 3, 1))), D3(0, 3, 1), 1e-6));
    // Every vertex at one point: a direction perpendicular to the normal.
    const Polygon point = Make({float3(1, 2, 3), float3(1, 2, 3)});
    // With every vertex at one point, BasisU must still be a unit vector perpendicular to the
    // normal.
    EXPECT_NEAR(point.BasisU().Dot(point.NormalCCW()), 0, 1e-6);
    EXPECT_NEAR(point.BasisU().Length(), 1, 1e-6);
}

TEST(PolygonContains, PointsOnTheSquareAndThroughVertices) {
    struct Case {
        Polygon polygon;
        float3 p;
        bool inside;
    };
    const Polygon bump = Flat({{0, 0}, {4, 0}, {5, 2}, {4, 4}, {0, 4}});
    // The left edge counts as inside and the right edge does not. 0.003 above the square counts
    // but 0.004 below does not, consistent with the 0.002 and 0.004 used in the randomized test.
    const Case cases[] = {
        {kSquare, float3(0.5f, 0.5f, 0), true},
        {kSquare, float3(1.5f, 0.5f, 0), false},
        {kSquare, float3(0, 0.5f, 0), true},   // left edge
        {kSquare, float3(1, 0.5f, 0), false},  // right edge
        {kSquare, float3(0.5f, 0.5f, 0.003f), true},
        {kSquare, float3(0.5f, 0.5f, -0.004f), false},
        {bump, float3(2, 2, 0), true},  // the ray runs through vertex 2
        {bump, float3(5.5f, 2, 0), false},
        {bump, float3(-1, 2, 0), false},
        {bump, float3(2, 0, 0), true},   // on the bottom edge, through vertices 0 and 1
        {bump, float3(2, 4, 0), false},  // on the top edge
        {Flat({{0, 0}, {1, 0}}), float3(0.5f, 0, 0), false},
    };
    for (const Case &c : cases) {
        // Each case is checked with and without precomputed axes, which must agree.
        EXPECT_EQ(c.polygon.Contains(c.p, 1e-5f), c.inside) << c.p.ToString();
        EXPECT_EQ(c.polygon.Contains(c.p, 1e-5f, c.polygon.ContainmentAxes()), c.inside) << c.p.ToString();
    }

    // One polygon contains another only if all of its vertices lie inside. An empty polygon is
    // contained.
    EXPECT_TRUE(kSquare.Contains(Flat({{0.2f, 0.2f}, {0.8f, 0.3f}}), 1e-5f));
    EXPECT_FALSE(kSquare.Contains(Flat({{0.2f, 0.2f}, {1.8f, 0.3f}}), 1e-5f));
    EXPECT_TRUE(kSquare.Contains(Polygon(), 1e-5f));

    // Segments keep 0.001 from the boundary; the thickness is a plain distance.
    EXPECT_TRUE(kSquare.Contains(LineSegment(float3(0.2f, 0.2f, 0.01f), float3(0.8f, 0.7f, 0)), 0.02f));
    EXPECT_FALSE(kSquare.Contains(LineSegment(float3(0.2f, 0.2f, 0.03f), float3(0.8f, 0.7f, 0)), 0.02f));
    EXPECT_FALSE(kSquare.Contains(LineSegment(float3(0.2f, 0.2f, 0), float3(0.9995f, 0.7f, 0)), 0.02f));
    EXPECT_FALSE(kSquare.Contains(LineSegment(float3(0.2f, 0.2f, 0), float3(1.5f, 0.7f, 0)), 0.02f));
    // A triangle is contained only when it lies wholly inside; one vertex at x = 1.9 is enough to
    // refuse it.
    EXPECT_TRUE(kSquare.Contains(Triangle(float3(0.1f, 0.1f, 0), float3(0.9f, 0.1f, 0), float3(0.5f, 0.9f, 0)), 0.01f));
    EXPECT_FALSE(
        kSquare.Contains(Triangle(float3(0.1f, 0.1f, 0), float3(1.9f, 0.1f, 0), float3(0.5f, 0.9f, 0)), 0.01f));

    // Contains2D tests in the polygon's plane. A two-vertex polygon contains nothing.
    EXPECT_TRUE(kSquare.Contains2D(LineSegment(float3(0.2f, 0.2f, 0), float3(0.8f, 0.7f, 0))));
    EXPECT_FALSE(kSquare.Contains2D(LineSegment(float3(0.2f, 0.2f, 0), float3(1.8f, 0.7f, 0))));
    EXPECT_FALSE(Flat({{0, 0}, {1, 0}}).Contains2D(LineSegment(float3(0.2f, 0.2f, 0), float3(0.3f, 0.2f, 0))));
}

TEST(PolygonIntersects, LinesPlanesAndPolygons) {
    const float3 above(0.5f, 0.5f, 1), down(0, 0, -1);
    // A line hits in either direction, but a ray only in the direction that points toward the
    // face.
    EXPECT_TRUE(kSquare.Intersects(Line(above, down)));
    EXPECT_TRUE(kSquare.Intersects(Line(above, -down)));
    EXPECT_FALSE(kSquare.Intersects(Line(float3(1.5f, 0.5f, 1), down)));
    EXPECT_TRUE(kSquare.Intersects(Ray(above, down)));
    EXPECT_FALSE(kSquare.Intersects(Ray(above, -down)));
    EXPECT_TRUE(kSquare.Intersects(LineSegment(above, float3(0.5f, 0.5f, -1))));
    // A segment ending exactly on the face counts; one that stops 0.1 short does not.
    EXPECT_TRUE(kSquare.Intersects(LineSegment(above, float3(0.5f, 0.5f, 0))));  // ending on the face
    EXPECT_FALSE(kSquare.Intersects(LineSegment(above, float3(0.5f, 0.5f, 0.1f))));

    EXPECT_TRUE(kSquare.Intersects(Plane(float3(1, 0, 0), 0.5f)));
    // The plane x = 1.00005 is within 1e-4 of the edge x = 1, so it counts; at x = 1.001 it does
    // not.
    EXPECT_TRUE(kSquare.Intersects(Plane(float3(1, 0, 0), 1.00005f)));  // within 1e-4
    EXPECT_FALSE(kSquare.Intersects(Plane(float3(1, 0, 0), 1.001f)));
    EXPECT_FALSE(Polygon().Intersects(Plane(float3(1, 0, 0), 0)));

    struct Case {
        const char *name;
        Polygon other;
        bool hit;
    };
    const Case cases[] = {
        {"overlapping in the plane", Flat({{0.5f, 0.5f}, {2, 0.5f}, {2, 2}, {0.5f, 2}}), true},
        {"inside in the plane", Flat({{0.2f, 0.2f}, {0.4f, 0.2f}, {0.4f, 0.4f}}), true},
        {"crossing edges only", Flat({{0.5f, -0.5f}, {0.6f, -0.5f}, {0.6f, 1.5f}, {0.5f, 1.5f}}), true},
        {"apart in the plane", Flat({{2, 2}, {3, 2}, {3, 3}}), false},
        {"parallel, above", Make({float3(0, 0, 0.01f), float3(1, 0, 0.01f), float3(1, 1, 0.01f)}), false},
        {"standing across", Make({float3(0.5f, -1, -1), float3(0.5f, 2, -1), float3(0.5f, 0.5f, 1)}), true},
        {"standing beside", Make({float3(1.5f, -1, -1), float3(1.5f, 2, -1), float3(1.5f, 0.5f, 1)}), false},
    };
    for (const Case &c : cases) {
        // Intersection is checked in both directions, and for three-vertex cases also against the
        // equal Triangle.
        EXPECT_EQ(kSquare.Intersects(c.other, 0.001f), c.hit) << c.name;
        EXPECT_EQ(c.other.Intersects(kSquare, 0.001f), c.hit) << c.name;
        if (c.other.NumVertices() == 3) {
            const Triangle t(c.other.vertices[0], c.other.vertices[1], c.other.vertices[2]);
            EXPECT_EQ(kSquare.Intersects(t, 0.001f), c.hit) << c.name;
        }
    }
}

TEST(PolygonEdges, IndicesOutOfRangeAndDiagonals) {
    // Edge 3 wraps from the last vertex back to vertex 0.
    EXPECT_TRUE(SameBits(kSquare.Edge(3).a, float3(0, 1, 0)) && SameBits(kSquare.Edge(3).b, float3::zero));
    // Indices below zero or at the vertex count and beyond give NaN for every accessor, not a
    // wrapped edge.
    for (int i : {-1, 4, 100}) {
        EXPECT_TRUE(AllNaN(kSquare.Edge(i).a) && AllNaN(kSquare.Edge(i).b)) << i;
        EXPECT_TRUE(AllNaN(kSquare.EdgeNormal(i))) << i;
        EXPECT_TRUE(AllNaN(kSquare.EdgePlane(i).normal) && std::isnan(kSquare.EdgePlane(i).d)) << i;
        EXPECT_TRUE(AllNaN(kSquare.Vertex(i))) << i;
        EXPECT_TRUE(AllNaN(kSquare.Diagonal(i, 1).a)) << i;
        EXPECT_TRUE(AllNaN(kSquare.Diagonal(1, i).b)) << i;
    }
    EXPECT_TRUE(AllNaN(Polygon().Edge(0).a));
    const Polygon single = Make({float3(1, 2, 3)});
    // A single vertex gives a zero-length edge at that vertex even for index 5, and in 2D that
    // vertex sits at the origin.
    EXPECT_TRUE(SameBits(single.Edge(5).a, float3(1, 2, 3)) && SameBits(single.Edge(5).b, float3(1, 2, 3)));
    EXPECT_TRUE(SameBits(single.Edge2D(0).b, float3::zero));
    EXPECT_TRUE(AllNaN(Polygon().Edge2D(0).a));
    const LineSegment last2D = kSquare.Edge2D(3);
    EXPECT_TRUE(SameBits(last2D.a, float3(0, 1, 0)) && SameBits(last2D.b, float3::zero));
    const LineSegment outside2D = kSquare.Edge2D(-2);
    // Out of range, Edge2D gives NaN x and y but keeps z at 0.
    EXPECT_TRUE(std::isnan(outside2D.a.x) && std::isnan(outside2D.b.y) && outside2D.a.z == 0);

    // Edge normals of the counter-clockwise square point out of the square. EdgePlane(1) is x = 1,
    // so (2, 0.5, 0) lies at distance 1.
    EXPECT_TRUE(Near(kSquare.EdgeNormal(0), D3(0, -1, 0), 1e-6));  // pointing out
    EXPECT_TRUE(Near(kSquare.EdgeNormal(1), D3(1, 0, 0), 1e-6));
    const Plane edgePlane = kSquare.EdgePlane(1);
    EXPECT_NEAR(edgePlane.SignedDistance(float3(2, 0.5f, 0)), 1, 1e-6);

    struct Case {
        Polygon polygon;
        int i, j;
        bool exists;
    };
    const Polygon hexagon = Flat({{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}});
    const Polygon l = Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // Adjacent, equal and out-of-range indices are never diagonals. In the hexagon, vertices 0 and
    // 5 are adjacent.
    const Case cases[] = {
        {kSquare, 0, 2, true},   {kSquare, 3, 1, true},
        {kSquare, 0, 1, false},  {kSquare, 0, 3, false},
        {kSquare, 3, 0, false},  {kSquare, 2, 2, false},
        {kSquare, -1, 2, false}, {kSquare, 0, 4, false},
        {hexagon, 0, 3, true},   {hexagon, 1, 4, true},
        {hexagon, 0, 5, false},  {l, 0, 3, false},  // every diagonal of a concave outline is refused
    };
    for (const Case &c : cases) EXPECT_EQ(c.polygon.DiagonalExists(c.i, c.j), c.exists) << c.i << "," << c.j;

    const std::vector<float2> points = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    // IsAnEar refuses indices outside the point list in either argument.
    EXPECT_TRUE(math::IsAnEar(points, 0, 2));
    for (const auto &ij : {std::make_pair(-1, 2), std::make_pair(0, 4), std::make_pair(4, 1), std::make_pair(1, -3)})
        EXPECT_FALSE(math::IsAnEar(points, ij.first, ij.second)) << ij.first << "," << ij.second;
}

TEST(PolygonShape, ConvexSimplePlanarDegenerate) {
    const Polygon notch = Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}});
    const Polygon bowtie = Flat({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    Polygon clockwise = kSquare;
    std::reverse(clockwise.vertices.begin(), clockwise.vertices.end());
    EXPECT_TRUE(kSquare.IsConvex());
    EXPECT_TRUE(clockwise.IsConvex());  // its own frame sees it counter-clockwise
    EXPECT_FALSE(notch.IsConvex());
    // A vertex on a straight run does not make the outline non-convex.
    EXPECT_TRUE(Flat({{0, 0}, {1, 0}, {2, 0}, {2, 2}}).IsConvex());  // a straight corner passes
    // An empty polygon is not convex but counts as simple.
    EXPECT_FALSE(Polygon().IsConvex());
    EXPECT_TRUE(kSquare.IsSimple());
    EXPECT_TRUE(notch.IsSimple());
    EXPECT_FALSE(bowtie.IsSimple());
    EXPECT_TRUE(Polygon().IsSimple());

    Polygon bent = kSquare;
    bent.vertices[3].z = 0.01f;
    // Raising one corner by 0.01 passes a tolerance of 2e-4 and fails one of 5e-5.
    EXPECT_TRUE(bent.IsPlanar(2e-4f));
    EXPECT_FALSE(bent.IsPlanar(5e-5f));
    EXPECT_FALSE(Polygon().IsPlanar(1));
    EXPECT_TRUE(Flat({{0, 0}, {1, 0}, {0, 1}}).IsPlanar(0));

    EXPECT_TRUE(Flat({{0, 0}, {1, 0}}).IsDegenerate(1e-3f));
    // A 1 × 0.0001 sliver counts as degenerate at 1e-3, as two vertices do.
    EXPECT_TRUE(Flat({{0, 0}, {1, 0}, {1, 0.0001f}, {0, 0.0001f}}).IsDegenerate(1e-3f));
    EXPECT_FALSE(kSquare.IsDegenerate(1e-3f));
    EXPECT_TRUE(kSquare.IsFinite());
    EXPECT_FALSE(Make({float3(0, 0, 0), float3::nan}).IsFinite());
    EXPECT_TRUE(Polygon().IsFinite());
    EXPECT_TRUE(Polygon().IsNull());

    Polygon nudged = kSquare;
    nudged.vertices[2].x += 0.0009f;
    // Equals passes a coordinate moved by 0.0009 and fails one moved by 0.0011, while BitEquals
    // fails any change.
    EXPECT_TRUE(kSquare.Equals(nudged));
    EXPECT_FALSE(kSquare.BitEquals(nudged));
    EXPECT_TRUE(kSquare.BitEquals(kSquare));
    nudged.vertices[2].x += 0.0002f;
    EXPECT_FALSE(kSquare.Equals(nudged));
    // A different vertex count is never equal.
    EXPECT_FALSE(kSquare.Equals(Flat({{0, 0}, {1, 0}, {1, 1}})));
    EXPECT_TRUE(Polygon().Equals(Polygon()));
}

TEST(PolygonMeasures, AreaPerimeterCentroidAndBoundaryPoints) {
    Polygon clockwise = kSquare;
    std::reverse(clockwise.vertices.begin(), clockwise.vertices.end());
    EXPECT_FLOAT_EQ(kSquare.Area(), 1.f);
    EXPECT_FLOAT_EQ(clockwise.Area(), 1.f);
    EXPECT_FLOAT_EQ(Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}}).Area(), 14.f);
    EXPECT_EQ(Flat({{0, 0}, {1, 0}}).Area(), 0.f);
    EXPECT_FLOAT_EQ(kSquare.Perimeter(), 4.f);
    EXPECT_EQ(Polygon().Perimeter(), 0.f);
    // Centroid is the vertex average: x sums to 0 + 2 + 4 + 4 + 0 = 10 and y to 0 + 1 + 0 + 4 + 4
    // = 9, over 5 vertices.
    EXPECT_TRUE(SameBits(Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}}).Centroid(), float3(10, 9, 0) / 5.f));
    EXPECT_TRUE(AllNaN(Polygon().Centroid()));

    struct Case {
        float t;
        float3 point;
    };
    // t is a fraction of the perimeter of 4 and wraps. t = 0.125 is 0.5 along the first edge, t =
    // 1.25 acts as 0.25 and reaches (1,0,0), and t = −0.25 acts as 0.75 and reaches (0,1,0).
    const Case cases[] = {{0, float3(0, 0, 0)},         {1, float3(0, 0, 0)},     {0.5f, float3(1, 1, 0)},
                          {0.125f, float3(0.5f, 0, 0)}, {1.25f, float3(1, 0, 0)}, {-0.25f, float3(0, 1, 0)}};
    for (const Case &c : cases) EXPECT_TRUE(Near(kSquare.PointOnEdge(c.t), D3(c.point), 1e-6)) << c.t;
    EXPECT_TRUE(AllNaN(Polygon().PointOnEdge(0.3f)));
    // A single vertex is returned for any t.
    EXPECT_TRUE(SameBits(Make({float3(1, 2, 3)}).PointOnEdge(0.3f), float3(1, 2, 3)));

    LCG lcg;
    lcg.Seed(99, 69621, 0, 0x7FFFFFFF);
    for (int i = 0; i < 100; ++i) {
        const float3 p = kSquare.RandomPointOnEdge(lcg);
        const float offBoundary =
            std::min(std::min(std::fabs(p.x), std::fabs(p.x - 1)), std::min(std::fabs(p.y), std::fabs(p.y - 1)));
        EXPECT_LT(offBoundary, 1e-6f) << p.ToString();
    }

    float projection = 0;
    // (1,0,0) and (1,1,0) tie at a projection of 1; the first in vertex order is returned.
    EXPECT_TRUE(SameBits(kSquare.ExtremePoint(float3(1, 0, 0), projection), float3(1, 0, 0)));  // lowest index wins
    EXPECT_EQ(projection, 1.f);
    EXPECT_TRUE(AllNaN(kSquare.ExtremePoint(float3::nan, projection)));
    // A NaN direction gives a NaN point and sets the projection to −infinity.
    EXPECT_EQ(projection, -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(AllNaN(Polygon().ExtremePoint(float3(1, 0, 0))));
    float lo, hi;
    // Along (1,1,0) the vertices project to 0, 1, 2 and 1, so the range is 0 to 2.
    kSquare.ProjectToAxis(float3(1, 1, 0), lo, hi);
    EXPECT_EQ(lo, 0.f);
    EXPECT_EQ(hi, 2.f);
}

TEST(PolygonRandom, DrawSequence) {
    LCG lcg, replay;
    lcg.Seed(4242, 69621, 0, 0x7FFFFFFF);
    replay = lcg;
    // With no triangle, the generator is left untouched.
    EXPECT_TRUE(AllNaN(Flat({{0, 0}, {1, 0}}).FastRandomPointInside(lcg)));
    EXPECT_EQ(lcg.lastNumber, replay.lastNumber);  // nothing drawn

    const Polygon triangle = Flat({{0, 0}, {4, 0}, {0, 3}});
    const Triangle only(triangle.vertices[0], triangle.vertices[1], triangle.vertices[2]);
    const float3 p = triangle.FastRandomPointInside(lcg);
    // A triangle index is drawn even when only one triangle exists, and the triangle's own draws
    // follow it.
    EXPECT_EQ(replay.Int(0, 0), 0);
    EXPECT_TRUE(SameBits(p, only.RandomPointInside(replay)));
    EXPECT_EQ(lcg.lastNumber, replay.lastNumber);

    // One draw for the triangle, whatever its area, then the triangle's own draws.
    const Polygon l = Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    const std::vector<Triangle> triangles = l.Triangulate();
    for (int i = 0; i < 100; ++i) {
        const float3 q = l.FastRandomPointInside(lcg);
        const int k = replay.Int(0, int(triangles.size()) - 1);
        EXPECT_TRUE(SameBits(q, triangles[k].RandomPointInside(replay)));
    }
}

// A triangulation made once draws what the polygon draws point after point: the same
// points from the same generator, the generator left in the same state.
TEST(PolygonRandom, TriangulationMadeOnceDrawsAsThePolygon) {
    // The last outline is one whose triangulation the comment on it calls partial; the sampler
    // must still match the polygon draw for draw.
    const Polygon polygons[] = {
        Flat({{0, 0}, {1, 0}}),                                  // no triangle
        Flat({{0, 0}, {4, 0}, {0, 3}}),                          // one
        Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}),  // concave
        Flat({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {0, 4}}),          // a partial triangulation
    };
    LCG lcg, replay;
    lcg.Seed(31337, 69621, 0, 0x7FFFFFFF);
    replay = lcg;
    for (const Polygon &p : polygons) {
        const std::vector<Triangle> triangles = p.Triangulate();
        for (int i = 0; i < 50; ++i) {
            const float3 once = math::RandomPointInTriangles(triangles, lcg);
            EXPECT_TRUE(SameBits(once, p.FastRandomPointInside(replay))) << p.ToString();
            // ASSERT stops at the first desynchronized draw, since every later comparison would
            // fail as well.
            ASSERT_EQ(lcg.lastNumber, replay.lastNumber) << p.ToString();
        }
    }
}

TEST(PolygonClosestPoint, FewVerticesAndSegments) {
    // Fewer than three vertices give NaN for the point, the distance and the segment's output
    // point.
    for (const Polygon &p : {Polygon(), Flat({{0, 0}}), Flat({{0, 0}, {1, 0}})}) {
        EXPECT_TRUE(AllNaN(p.ClosestPoint(float3(1, 1, 1))));
        EXPECT_TRUE(std::isnan(p.Distance(float3(1, 1, 1))));
        float3 onSegment;
        EXPECT_TRUE(AllNaN(p.ClosestPoint(LineSegment(float3(0, 0, 1), float3(1, 1, 1)), &onSegment)));
        EXPECT_TRUE(AllNaN(onSegment));
    }
    EXPECT_TRUE(Near(kSquare.ClosestPoint(float3(0.3f, 0.6f, 2)), D3(0.3, 0.6, 0), 1e-6));
    EXPECT_FLOAT_EQ(kSquare.Distance(float3(2, 0.5f, 0)), 1.f);
    float3 onSegment;
    // A segment outside the square reaches it at the edge point (1, 0.5, 0), from its own endpoint
    // (2, 0.5, 1).
    const float3 c = kSquare.ClosestPoint(LineSegment(float3(2, 0.5f, 1), float3(3, 0.5f, 1)), &onSegment);
    EXPECT_TRUE(Near(c, D3(1, 0.5, 0), 1e-6));
    EXPECT_TRUE(Near(onSegment, D3(2, 0.5, 1), 1e-6));
    EXPECT_TRUE(
        Near(kSquare.ClosestPoint(LineSegment(float3(0.5f, 0.5f, 1), float3(0.5f, 0.5f, -1))), D3(0.5, 0.5, 0), 1e-6));
}

TEST(PolygonTransform, TranslateRotate) {
    // A quarter turn about z maps (1,1,0) to (−1,1,0) by matrix or by quaternion.
    const math::float3x3 m = math::float3x3::RotateZ(1.5707964f);
    const math::Quat q = math::Quat::RotateZ(1.5707964f);
    for (const Polygon &turned : {m * kSquare, q * kSquare}) {
        ASSERT_EQ(turned.NumVertices(), 4);
        EXPECT_TRUE(Near(turned.vertices[2], D3(-1, 1, 0), 1e-6));
    }
    Polygon moved = kSquare;
    moved.Translate(float3(0, 0, 2));
    EXPECT_TRUE(Near(moved.NormalCCW(), D3(0, 0, 1), 1e-6));
    EXPECT_FLOAT_EQ(moved.PlaneCCW().d, 2.f);
    // Transforming an empty polygon leaves it empty.
    Polygon empty;
    empty.Transform(m);
    EXPECT_TRUE(empty.IsNull());
}

TEST(PolygonTransform, AffineMatricesMapEveryVertexAsAPoint) {
    // A quarter turn scaled by 2, then moved by (5,0,−1). (1,1,0) turns to (−1,1,0), doubles to
    // (−2,2,0) and moves to (3,2,−1).
    const math::float3x4 m(math::float3x3::RotateZ(1.5707964f) * 2.f, float3(5, 0, -1));
    Polygon moved = kSquare;
    moved.Transform(m);
    for (const Polygon &mapped : {moved, m * kSquare}) {
        ASSERT_EQ(mapped.NumVertices(), 4);
        EXPECT_TRUE(Near(mapped.vertices[2], D3(3, 2, -1), 1e-6));
        // Bit-identical to MulPos, so the translation is applied to every vertex as a point.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameBits(mapped.vertices[i], m.MulPos(kSquare.vertices[i])));
    }
    Polygon empty;
    empty.Transform(m);
    EXPECT_TRUE(empty.IsNull());
}

TEST(PolygonBounds, MinimalEnclosingBoxOfTheVertices) {
    const Polygon p = Make({float3(1, -2, 3), float3(-4, 5, 0), float3(2, 2, -6), float3(0, 7, 1)});
    const math::AABB box = p.MinimalEnclosingAABB();
    EXPECT_TRUE(SameBits(box.minCorner, float3(-4, -2, -6)));
    EXPECT_TRUE(SameBits(box.maxCorner, float3(2, 7, 3)));
    const math::AABB empty = Polygon().MinimalEnclosingAABB();
    // An empty polygon gives the inverted box from +infinity to −infinity.
    EXPECT_TRUE(SameBits(empty.minCorner, float3::inf));
    EXPECT_TRUE(SameBits(empty.maxCorner, -float3::inf));
}

// Random convex polygons in random planes against both box types; the verdict of separating
// axes in double (box axes, the polygon's normal, crosses of box axes with polygon edges).
TEST(PolygonBoxes, ConvexTestAgreesWithSeparatingAxesInDouble) {
    Random random(71);
    int hits[2] = {0, 0}, misses[2] = {0, 0};
    for (int n = 0; n < 1500; ++n) {
        const float3 normal = random.Direction();
        float3 u, w;
        normal.PerpendicularBasis(u, w);
        const float3 center = random.Point(4.f);
        const float radius = random.Uniform(0.5f, 3.f);
        const int count = 3 + n % 5;
        Polygon polygon;
        for (int k = 0; k < count; ++k) {
            // Each vertex gets a jittered angle inside its own sector of the circle, so the order
            // holds and the polygon is convex.
            const float angle = 6.2831853f * (k + random.Uniform(0.1f, 0.9f)) / count;
            polygon.vertices.push_back(center + u * (radius * std::cos(angle)) + w * (radius * std::sin(angle)));
        }
        const math::AABB aabb =
            math::AABB::FromCenterAndSize(random.Point(2.f), random.Point(3.f).Abs() + float3(0.5f));
        const math::float3x3 r = math::float3x3::RotateAxisAngle(random.Direction(), random.Uniform(-3.f, 3.f));
        const math::OBB obb(random.Point(2.f), random.Point(1.5f).Abs() + float3(0.25f), r.Col(0), r.Col(1), r.Col(2));
        std::vector<D3> vertices, edges;
        for (int k = 0; k < count; ++k) {
            vertices.push_back(D3(polygon.vertices[k]));
            edges.push_back(D3(polygon.vertices[(k + 1) % count]) - D3(polygon.vertices[k]));
        }
        const std::vector<D3> unitAxes = {D3(1, 0, 0), D3(0, 1, 0), D3(0, 0, 1)};
        const std::vector<D3> obbAxes = {D3(obb.axis[0]), D3(obb.axis[1]), D3(obb.axis[2])};
        // The polygon normal in double, from the first two edges, which are never parallel on a
        // convex outline.
        const D3 polygonNormal = Cross(edges[0], edges[1]);
        const double separation[2] = {
            Separation(vertices, Corners(aabb), SeparatingAxes({polygonNormal}, edges, unitAxes, unitAxes)),
            Separation(vertices, Corners(obb), SeparatingAxes({polygonNormal}, edges, obbAxes, obbAxes))};
        const bool result[2] = {math::Convex_Intersects_Polygon(aabb, polygon),
                                math::Convex_Intersects_Polygon(obb, polygon)};
        for (int k = 0; k < 2; ++k) {
            if (std::fabs(separation[k]) < 1e-3) continue;  // too close to call in float
            // A negative separation is taken as overlap.
            EXPECT_EQ(result[k], separation[k] < 0) << "case " << n << (k ? " oriented" : " axis-aligned");
            ++(separation[k] < 0 ? hits : misses)[k];
        }
    }
    // Both hits and misses must occur often enough for each box type.
    for (int k = 0; k < 2; ++k) {
        EXPECT_GT(hits[k], 100);
        EXPECT_GT(misses[k], 100);
    }
    EXPECT_FALSE(math::Convex_Intersects_Polygon(math::AABB(float3(-1.f), float3(1.f)), Polygon()));
}

TEST(PolygonText, ToString) {
    EXPECT_EQ(Polygon().ToString(), "Polygon(0 vertices)");
    // Coordinates are printed with three decimals, and NaN is printed as nan.
    EXPECT_EQ(Make({float3(1, 2, 3)}).ToString(), "Polygon(1 vertices:(1.000, 2.000, 3.000))");
    EXPECT_EQ(Make({float3(1, 2, 3), float3(-0.5f, float3::nan.x, 0)}).ToString(),
              "Polygon(2 vertices:(1.000, 2.000, 3.000),(-0.500, nan, 0.000))");
}

TEST(PolygonTwoD, LineIntersections) {
    // Starting values that show whether a call writes out.
    float2 out(7, 7);
    // Two segments of length 0.005 crossing at right angles count as parallel.
    EXPECT_FALSE(math::IntersectLineLine2D(float2(0, 0), float2(0.005f, 0), float2(0.0025f, -0.0025f),
                                           float2(0.0025f, 0.0025f), out));
    // The parallel rejection leaves out untouched.
    EXPECT_EQ(out.x, 7.f);
    EXPECT_TRUE(math::IntersectLineLine2D(float2(0, 0), float2(2, 0), float2(3, -1), float2(3, 1), out));
    // out holds the parameters along each line, not the point: 2t = 3 gives t = 1.5 on the first
    // line, and −1 + 2s = 0 gives s = 0.5 on the second.
    EXPECT_FLOAT_EQ(out.x, 1.5f);
    EXPECT_FLOAT_EQ(out.y, 0.5f);
    EXPECT_FALSE(math::IntersectLineSegmentLineSegment2D(float2(0, 0), float2(2, 0), float2(3, -1), float2(3, 1), out));
    EXPECT_FLOAT_EQ(out.x, 1.5f);  // written although the segments miss
    // Segments meeting only at the shared endpoint (2,0) count as intersecting.
    EXPECT_TRUE(math::IntersectLineSegmentLineSegment2D(float2(0, 0), float2(2, 0), float2(2, 0), float2(2, 1), out));
}
