/*
 * Derives a polygon's geometry from its vertex list alone, recomputing planes and frames on each
 * call. PlaneCCW is the central derivation: the 2D frame, edge normals, area and most plane-based
 * tests build on it. Triangulate maps the outline into that frame, makes it counter-clockwise and
 * clips ears, and the closest-point and random-point queries work over the resulting triangles.
 * Containment counts outline crossings in the frame. Intersection tests either find an edge that
 * pierces the other shape's plane inside it, or pair a GJK test with edge tests.
 */
#include "Geometry/Polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "Algorithm/GJK.h"
#include "Algorithm/Random/LCG.h"
#include "Geometry/AABB.h"
#include "Geometry/BoxNumbering.h"
#include "Geometry/ExtremePoint.h"
#include "Geometry/Frustum.h"
#include "Geometry/Line.h"
#include "Geometry/LineSegment.h"
#include "Geometry/MatrixMap.h"
#include "Geometry/NearestPair.h"
#include "Geometry/OBB.h"
#include "Geometry/Plane.h"
#include "Geometry/PolygonCrossings.h"
#include "Geometry/Ray.h"
#include "Math/Assume.h"
#include "Math/MathFunc.h"
#include "Math/Quat.h"
#include "Math/TextForms.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

namespace math {

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

LineSegment NaNSegment() { return LineSegment(float3::nan, float3::nan); }

// A single vertex answers every index with its zero-length edge; an empty polygon has no edge.
bool HasEdge(const Polygon &polygon, int i) {
    const int n = polygon.NumVertices();
    return n == 1 || (i >= 0 && i < n);
}

// The 2D frame of a polygon with at least one vertex, derived once for a whole operation.
struct Frame {
    float3 origin;
    float3 u;
    float3 v;

    // Gives the components of p - origin along u and along v; the offset along the normal is
    // dropped.
    float2 Map(const float3 &p) const {
        const float3 d = p - origin;
        return float2(d.Dot(u), d.Dot(v));
    }
};

float3 BasisVFor(const Polygon &polygon, const float3 &u) {
    // Fewer than two vertices pair unitY with the unitX that BasisU gives them.
    if (polygon.NumVertices() < 2) return float3::unitY;
    return polygon.NormalCCW().Cross(u).Normalized();
}

Frame MakeFrame(const Polygon &polygon) {
    const float3 u = polygon.BasisU();
    // The origin is vertex 0, so vertex 0 always maps to (0, 0).
    return Frame{polygon.vertices[0], u, BasisVFor(polygon, u)};
}

std::vector<float2> MapVertices(const Polygon &polygon, const Frame &frame) {
    std::vector<float2> points;
    points.reserve(polygon.vertices.size());
    for (const float3 &v : polygon.vertices) points.push_back(frame.Map(v));
    return points;
}

float3 MappedVertex3(const Polygon &polygon, const Frame &frame, int i) {
    // An out-of-range index gives a NaN point; z is 0, so 2D edges can reuse the 3D LineSegment
    // tests.
    const float2 q = i >= 0 && i < polygon.NumVertices() ? frame.Map(polygon.vertices[i]) : float2::nan;
    return float3(q.x, q.y, 0.f);
}

LineSegment Edge2DIn(const Polygon &polygon, const Frame &frame, int i) {
    return LineSegment(MappedVertex3(polygon, frame, i),
                       MappedVertex3(polygon, frame, (i + 1) % polygon.NumVertices()));
}

// The first vertex triple that spans a plane. Besides the absolute bound, the corner must not
// be nearly straight: float noise on a vertex that splits an edge clears any absolute bound.
bool FirstCornerPlane(const std::vector<float3> &v, Plane &out) {
    const int n = static_cast<int>(v.size());
    for (int i = 0; i + 2 < n; ++i) {
        for (int j = i + 1; j + 1 < n; ++j) {
            const float3 e1 = v[j] - v[i];
            for (int k = j + 1; k < n; ++k) {
                const float3 e2 = v[k] - v[i];
                const float3 c = e1.Cross(e2);
                const float lengthSq = c.LengthSq();
                // The second test asks that sin² of the corner angle exceed 1e-6 and is computed
                // in double. For e1 = (1,0,0) and e2 = (1,0.0005,0), lengthSq is 2.5e-7: that
                // passes 1e-8 but fails the roughly 1e-6 relative bound.
                if (lengthSq > 1e-8f && lengthSq > 1e-6 * static_cast<double>(e1.LengthSq()) * e2.LengthSq()) {
                    const float3 normal = c * (1.f / c.Length());
                    // The plane passes through v[i], with its normal already of unit length.
                    out = Plane(normal, normal.Dot(v[i]));
                    return true;
                }
            }
        }
    }
    // No triple spans a plane, for example when every vertex lies on one line; the caller then
    // falls back to a plane through two points.
    return false;
}

// A reflex first corner would turn the normal away from the side the outline runs
// counter-clockwise from: the summed fan cross products tell the winding.
void OrientCounterClockwise(const std::vector<float3> &v, Plane &plane) {
    float3 sum = float3::zero;
    // The fan sum is twice the vector area. For the square (0,0,0),(1,0,0),(1,1,0),(0,1,0) it is
    // (0,0,2), so a normal of (0,0,-1) would be reversed.
    for (size_t i = 1; i < v.size(); ++i) sum += (v[i - 1] - v[0]).Cross(v[i] - v[0]);
    if (plane.normal.Dot(sum) < 0.f) plane.ReverseNormal();
}

Plane PlaneThroughTwoPoints(const float3 &p0, const float3 &p1) {
    const float3 dir = (p1 - p0).Normalized();
    // The plane contains the line from p0 to p1; the hint vectors pick the normal among those
    // perpendicular to it.
    return Plane(Line(p0, dir), dir.Perpendicular(float3::unitY, float3::unitZ));
}

double ShoelaceSum(const std::vector<float2> &p) {
    double sum = 0;
    for (size_t k = 0, prev = p.size() - 1; k < p.size(); prev = k++)
        sum += static_cast<double>(p[prev].x) * p[k].y - static_cast<double>(p[prev].y) * p[k].x;
    return sum;
}

// The turn of three vertices as seen along the frame normal, taken from the 3D vertices in
// double: differences of floats and their products are exact there, so vertices that lie in
// one line in 3D give exactly 0, which the rounded 2D map does not preserve.
class OutlineTurns {
public:
    // Only a reference to v is kept, so the vertex vector must outlive this object.
    OutlineTurns(const std::vector<float3> &v, const float3 &normal) : v_(v), normal_{normal.x, normal.y, normal.z} {}

    // Returns normal · ((b - a) × (c - a)): positive when a, b, c turn counter-clockwise seen from
    // the normal side, and 0 for a straight corner.
    double operator()(int a, int b, int c) const {
        const Exact3 e = Difference(b, a), f = Difference(c, a);
        return normal_.x * (e.y * f.z - e.z * f.y) + normal_.y * (e.z * f.x - e.x * f.z) +
               normal_.z * (e.x * f.y - e.y * f.x);
    }

private:
    struct Exact3 {
        double x, y, z;
    };
    Exact3 Difference(int b, int a) const {
        return {static_cast<double>(v_[b].x) - v_[a].x, static_cast<double>(v_[b].y) - v_[a].y,
                static_cast<double>(v_[b].z) - v_[a].z};
    }

    const std::vector<float3> &v_;
    Exact3 normal_;
};

// A chain of the outline can lie wholly inside a candidate ear while crossing none of the edges
// the ear test looks at: any remaining vertex inside rules the ear out. So does one on the new
// diagonal, which clipping would leave as a point where the rest of the outline touches itself;
// vertices on the ear's two outline edges (repeats, straight-through vertices) do not.
bool HoldsOtherVertex(const OutlineTurns &turn, const std::vector<int> &index, int i0, int i1, int i2) {
    const int a = index[i0], b = index[i1], c = index[i2];
    for (int k = 0; k < static_cast<int>(index.size()); ++k) {
        if (k == i0 || k == i1 || k == i2) continue;
        const int q = index[k];
        if (turn(a, b, q) > 0 && turn(b, c, q) > 0 && turn(c, a, q) >= 0) return true;
    }
    return false;
}

bool IsClippableEar(const std::vector<float2> &p, const std::vector<int> &index, const OutlineTurns &turn, int i0,
                    int i1, int i2) {
    // The checks run cheapest first. The corner must be convex or straight, the 2D diagonal from
    // i0 to i2 must cross no outline edge, and no other vertex may lie inside.
    return turn(index[i0], index[i1], index[i2]) >= 0 && IsAnEar(p, i0, i2) &&
           !HoldsOtherVertex(turn, index, i0, i1, i2);
}

// Ear clipping over the outline p, counter-clockwise in 2D and seen along the normal;
// index[k] names the vertex of p[k]. Every step scans the whole outline, so a check per step
// costs little beside it; a step takes about a millisecond at 100,000 vertices.
void ClipEars(std::vector<float2> &p, std::vector<int> &index, const std::vector<float3> &v, const float3 &normal,
              const CancelCheck &check, std::vector<Triangle> &out) {
    const OutlineTurns turn(v, normal);
    int m = static_cast<int>(p.size());
    // i0, i1 and i2 are three consecutive positions, with the corner at i1. failures counts
    // rejections since the last ear, and turns counts rotations.
    int i0 = 0, i1 = 1, i2 = 2, failures = 0, turns = 0;
    while (m >= 4) {
        if (check) check();
        if (failures >= m) {
            // The ear test never accepts the corners at positions 0, m-2 and m-1: turn the outline
            // so that every corner comes to position 1. A full turn without an ear means the
            // outline crosses itself.
            if (turns >= m) break;
            // p and index rotate together, so index[k] still names the vertex of p[k].
            std::rotate(p.begin(), p.begin() + 1, p.end());
            std::rotate(index.begin(), index.begin() + 1, index.end());
            i0 = 0, i1 = 1, i2 = 2, failures = 0;
            ++turns;
            continue;
        }
        if (IsClippableEar(p, index, turn, i0, i1, i2)) {
            // The triangle is built from the original 3D vertices, in outline order, so it keeps
            // the outline's winding.
            out.emplace_back(v[index[i0]], v[index[i1]], v[index[i2]]);
            p.erase(p.begin() + i1);
            index.erase(index.begin() + i1);
            --m;
            failures = turns = 0;
            // The corner at i0 lost its neighbour and is tested again. At i0 == 0 the window
            // already holds the changed corner at position 1, and position 0 is never accepted
            // anyway.
            if (i0 > 0) {  // step back to the corner before the removed vertex
                i0 = (i0 + m - 1) % m;
                i1 = (i1 + m - 1) % m;
                i2 = (i2 + m - 1) % m;
            }
        } else {
            i0 = i1;
            i1 = i2;
            // The window slides one corner on, with i2 wrapping to position 0.
            i2 = (i2 + 1) % m;
            ++failures;
        }
    }
    // A break on a self-crossing outline leaves m above 3, so only the triangles clipped so far
    // are returned.
    if (m == 3) out.emplace_back(v[index[0]], v[index[1]], v[index[2]]);
}

// For a point query the partner is the point itself; for a segment query Triangle::ClosestPoint
// writes the segment point that pairs with the result.
float3 ClosestWithPartner(const Triangle &t, const float3 &p, float3 &partner) {
    partner = p;
    return t.ClosestPoint(p);
}

float3 ClosestWithPartner(const Triangle &t, const LineSegment &s, float3 &partner) {
    return t.ClosestPoint(s, &partner);
}

// The closest pair over the triangles, the earliest triangle winning ties.
template <typename Query>
float3 ClosestOverTriangles(const std::vector<Triangle> &triangles, const Query &query, float3 *outPartner) {
    return NearestPair(
        triangles.size(), [&](size_t i, float3 &partner) { return ClosestWithPartner(triangles[i], query, partner); },
        outPartner);
}

// These overloads let the templates below take a Polygon or a Triangle alike.
int CornerCount(const Polygon &polygon) { return polygon.NumVertices(); }
int CornerCount(const Triangle &) { return 3; }

// Where the segment crosses the plane (its 0..1 parameter), the crossing point lies in shape.
template <typename Shape>
bool SegmentHitsInside(const LineSegment &s, const Plane &plane, const Shape &shape) {
    float t;
    // t is measured along s.b - s.a, so it is the segment's own 0..1 parameter. A segment parallel
    // to the plane and off it returns false here.
    if (!Plane::IntersectLinePlane(plane.normal, plane.d, s.a, s.b - s.a, t)) return false;
    return t >= 0.f && t <= 1.f && shape.Contains(s.GetPoint(t), 1e-5f);
}

template <typename Edges, typename Inside>
bool AnyEdgeHitsInside(const Edges &edges, const Plane &plane, const Inside &inside) {
    for (int i = 0; i < CornerCount(edges); ++i)
        if (SegmentHitsInside(edges.Edge(i), plane, inside)) return true;
    return false;
}

// Parallel planes: the outlines, taken edge by edge from the previous vertex, cross in 2D.
template <typename Shape>
bool OutlinesCross(const Polygon &a, const Shape &b, const float3 &normal, const float3 &origin) {
    float3 u, w;
    normal.PerpendicularBasis(u, w);
    auto map = [&](const float3 &x) { return float2(u.Dot(x - origin), w.Dot(x - origin)); };
    const int na = a.NumVertices();
    const int nb = CornerCount(b);
    for (int i = 0; i < na; ++i) {
        // Each edge runs from the previous vertex to vertex i, with i = 0 wrapping to the last
        // vertex.
        const float2 startA = map(a.Vertex((i + na - 1) % na));
        const float2 dirA = map(a.Vertex(i)) - startA;
        for (int j = 0; j < nb; ++j) {
            const float2 startB = map(b.Vertex((j + nb - 1) % nb));
            float s, t;
            if (LineSegment2DLineSegment2DIntersect(startA, dirA, startB, map(b.Vertex(j)) - startB, s, t)) return true;
        }
    }
    return false;
}

template <typename Shape>
bool Polygon_Intersects_Polygon(const Polygon &a, const Shape &b, float polygonThickness) {
    const Plane planeA = a.PlaneCCW();
    const Plane planeB = b.PlaneCCW();
    // The normals are parallel or opposite, so the two planes are treated as one up to their
    // offset.
    if (planeA.normal.Cross(planeB.normal).IsZero(1e-7f)) {
        const float3 firstA = a.Vertex(0);
        const float3 firstB = b.Vertex(0);
        // The gap between the planes is measured along A's normal through the two first vertices.
        if (std::fabs(planeA.normal.Dot(firstA) - planeA.normal.Dot(firstB)) > polygonThickness) return false;
        // An infinite thicknessSq turns off the plane-distance check, so only the 2D inside test
        // counts. This covers one polygon lying wholly inside the other, where no outlines cross.
        if (b.Contains(firstA, kInf) || a.Contains(firstB, kInf)) return true;
        return OutlinesCross(a, b, planeA.normal, firstA);
    }
    // When the planes are not parallel, the shapes meet only where an edge of one crosses the
    // other's plane inside the other.
    return AnyEdgeHitsInside(b, planeA, a) || AnyEdgeHitsInside(a, planeB, b);
}

// Box is AABB, OBB or Frustum: the tests differ only in the box's own segment test and edges.
// An empty polygon has no edge to meet.
template <typename Box>
bool ConvexIntersectsPolygon(const Box &box, const Polygon &polygon) {
    const int n = polygon.NumVertices();
    for (int i = 0; i < n; ++i) {
        const float3 &previous = polygon.vertices[i == 0 ? n - 1 : i - 1];
        // A polygon edge that meets the box covers the cases of touching and of the polygon lying
        // inside the box.
        if (box.Intersects(LineSegment(previous, polygon.vertices[i]))) return true;
    }
    for (int k = 0; k < box::kNumEdges; ++k)
        if (polygon.Intersects(box.Edge(k))) return true;
    return false;
}

}  // namespace

int Polygon::NumVertices() const { return static_cast<int>(vertices.size()); }

int Polygon::NumEdges() const { return NumVertices(); }

float3 Polygon::Vertex(int i) const { return i >= 0 && i < NumVertices() ? vertices[i] : float3::nan; }

LineSegment Polygon::Edge(int i) const {
    if (!HasEdge(*this, i)) return NaNSegment();
    // With one vertex, any i, negative too, reduces to 0 under % 1, giving a zero-length edge at
    // that vertex.
    return LineSegment(vertices[i % NumVertices()], vertices[(i + 1) % NumVertices()]);
}

LineSegment Polygon::Edge2D(int i) const {
    const int n = NumVertices();
    if (n == 0) return NaNSegment();
    // A single vertex maps to the frame origin, so its edge is a point at (0, 0, 0).
    if (n == 1) return LineSegment(float3::zero, float3::zero);
    // The frame is rebuilt on each call; Contains2D builds it once for all edges.
    return Edge2DIn(*this, MakeFrame(*this), i);
}

LineSegment Polygon::Diagonal(int i, int j) const {
    const int n = NumVertices();
    if (i < 0 || j < 0 || i >= n || j >= n) return NaNSegment();
    return LineSegment(vertices[i], vertices[j]);
}

bool Polygon::DiagonalExists(int i, int j) const {
    const int n = NumVertices();
    if (i < 0 || j < 0 || n < 3 || i == j || i >= n || j >= n) return false;
    const int lo = std::min(i, j);
    const int hi = std::max(i, j);
    if (hi == lo + 1) return false;
    if (lo == 0 && hi == n - 1) return false;  // the closing edge
    const Plane plane = PlaneCCW();
    const LineSegment diagonal = plane.Project(LineSegment(vertices[lo], vertices[hi]));
    for (int e = 0; e < n; ++e) {
        // The four edges that end or start at lo or hi touch the diagonal at its ends and are
        // skipped. For n = 6, lo = 1, hi = 4, only edges 2 and 5 are tested.
        if (e == (lo + n - 1) % n || e == lo || e == hi - 1 || e == hi) continue;
        if (plane.Project(Edge(e)).Intersects(diagonal, 0.001f)) return false;
    }
    // A diagonal that meets no edge still counts only when the whole polygon is convex.
    return IsConvex();
}

float3 Polygon::EdgeNormal(int i) const {
    if (!HasEdge(*this, i)) return float3::nan;
    // Edge direction × normal points right of the edge seen from the normal side. For the
    // counter-clockwise square edge (0,0,0)→(1,0,0) with normal +z it is (0,-1,0), away from the
    // square.
    return Edge(i).Dir().Cross(NormalCCW()).Normalized();
}

Plane Polygon::EdgePlane(int i) const {
    if (!HasEdge(*this, i)) return Plane(float3::nan, kNaN);
    // The plane passes through the edge's start and faces the way EdgeNormal points.
    return Plane(Edge(i).a, EdgeNormal(i));
}

Plane Polygon::PlaneCCW() const {
    const int n = NumVertices();
    const std::vector<float3> &v = vertices;
    if (n == 0) return Plane(float3::nan, kNaN);
    if (n == 1) return Plane(v[0], float3::unitY);
    // Exactly three vertices use the three-point plane directly, without the near-straight test;
    // collinear ones give NaN.
    if (n == 3) return Plane(v[0], v[1], v[2]);
    Plane plane;
    if (n >= 4 && FirstCornerPlane(v, plane)) {
        OrientCounterClockwise(v, plane);
        return plane;
    }
    // Two vertices, or four or more with no spanning triple, give a plane through the line of the
    // first two.
    return PlaneThroughTwoPoints(v[0], v[1]);
}

Plane Polygon::PlaneCW() const {
    Plane plane = PlaneCCW();
    plane.ReverseNormal();
    return plane;
}

float3 Polygon::NormalCCW() const { return PlaneCCW().normal; }

float3 Polygon::NormalCW() const { return PlaneCW().normal; }

float3 Polygon::BasisU() const {
    const int n = NumVertices();
    if (n < 2) return float3::unitX;
    float3 u = vertices[1] - vertices[0];
    // A zero length leaves u rejected, and the search moves on.
    if (u.Normalize() > 0.f) return u;
    // Vertex 1 repeats vertex 0: (1, 0, 0) need not lie in the plane, so take the first
    // direction along the outline that does.
    for (int k = 2; k < n; ++k) {
        u = vertices[k] - vertices[0];
        if (u.Normalize() > 0.f) return u;
    }
    // This is reached only when every vertex coincides with vertex 0.
    return NormalCCW().Perpendicular(float3::unitY, float3::unitZ);
}

float3 Polygon::BasisV() const { return BasisVFor(*this, BasisU()); }

float2 Polygon::MapTo2D(const float3 &p) const {
    if (vertices.empty()) return float2::nan;
    return MakeFrame(*this).Map(p);
}

float2 Polygon::MapTo2D(int i) const {
    if (i < 0 || i >= NumVertices()) return float2::nan;
    return MapTo2D(vertices[i]);
}

float3 Polygon::MapFrom2D(const float2 &q) const {
    if (vertices.empty()) return float3::nan;
    const Frame frame = MakeFrame(*this);
    // This inverts Map along u and v, with the result lying in the frame's plane.
    return frame.origin + q.x * frame.u + q.y * frame.v;
}

bool Polygon::IsNull() const { return vertices.empty(); }

bool Polygon::IsFinite() const {
    for (const float3 &v : vertices)
        if (!v.IsFinite()) return false;
    return true;
}

// A polygon counts as degenerate when it has fewer than three vertices or an area at most epsilon.
bool Polygon::IsDegenerate(float epsilon) const { return NumVertices() < 3 || Area() <= epsilon; }

bool Polygon::IsPlanar(float epsilonSq) const {
    const int n = NumVertices();
    if (n == 0) return false;
    if (n < 4) return true;
    const float3 &v0 = vertices[0];
    const float3 normal = (vertices[1] - v0).Cross(vertices[2] - v0);
    // normal is left unnormalised: d equals |normal| times the plane distance, so d² ≤
    // epsilonSq·|normal|² compares squared distance with epsilonSq.
    const float bound = epsilonSq * normal.LengthSq();
    for (int i = 3; i < n; ++i) {
        const float d = normal.Dot(vertices[i] - v0);
        if (d * d > bound) return false;
    }
    return true;
}

bool Polygon::IsConvex() const {
    const int n = NumVertices();
    if (n == 0) return false;
    if (n <= 3) return true;
    const std::vector<float2> p = MapVertices(*this, MakeFrame(*this));
    for (int k = 0; k < n; ++k)
        if (!float2::OrientedCCW(p[(k + n - 2) % n], p[(k + n - 1) % n], p[k])) return false;
    return true;
}

bool Polygon::IsSimple() const {
    const int n = NumVertices();
    const Plane plane = PlaneCCW();
    std::vector<LineSegment> edges;
    edges.reserve(vertices.size());
    for (int i = 0; i < n; ++i) edges.push_back(plane.Project(Edge(i)));
    for (int i = 0; i < n; ++i) {
        // Only non-adjacent pairs are tested: j starts at i + 2, and the first and last edges
        // share vertex 0. The cost is quadratic in the vertex count.
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // they share vertex 0
            if (edges[i].Intersects(edges[j], 0.001f)) return false;
        }
    }
    return true;
}

bool Polygon::Equals(const Polygon &other) const {
    if (vertices.size() != other.vertices.size()) return false;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!vertices[i].Equals(other.vertices[i], 0.001f)) return false;
    return true;
}

bool Polygon::BitEquals(const Polygon &other) const {
    if (vertices.size() != other.vertices.size()) return false;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!vertices[i].BitEquals(other.vertices[i])) return false;
    return true;
}

float Polygon::Area() const {
    const int n = NumVertices();
    if (n < 3) return 0.f;
    float3 sum = float3::zero;
    // The sum of v_prev × v_i over a closed loop is twice the vector area wherever the origin
    // lies. For the unit square it is (0,0,2), giving an area of 1.
    for (int i = 0, prev = n - 1; i < n; prev = i++) sum += vertices[prev].Cross(vertices[i]);
    return 0.5f * std::fabs(NormalCCW().Dot(sum));
}

float Polygon::Perimeter() const {
    float perimeter = 0.f;
    // The closing edge is included; a single vertex gives 0.
    for (int i = 0; i < NumEdges(); ++i) perimeter += Edge(i).Length();
    return perimeter;
}

float3 Polygon::Centroid() const {
    if (vertices.empty()) return float3::nan;
    float3 sum = float3::zero;
    for (const float3 &v : vertices) sum += v;
    // This is the average of the vertices, not the centre of the area: extra vertices along one
    // edge pull it toward that edge.
    return sum / static_cast<float>(NumVertices());
}

float3 Polygon::PointOnEdge(float t) const {
    if (vertices.empty()) return float3::nan;
    if (vertices.size() == 1) return vertices[0];
    float length = Frac(t) * Perimeter();
    for (int i = 0; i < NumEdges(); ++i) {
        const LineSegment edge = Edge(i);
        const float edgeLength = edge.Length();
        // For the unit square and t = 0.25, the perimeter is 4, so length is 1; edge 0 has length
        // 1 and yields its end, vertex 1.
        if (edgeLength >= length) return edge.GetPoint(length / edgeLength);
        length -= edgeLength;
    }
    // Reached only when rounding leaves length just above the summed edge lengths.
    return vertices[0];
}

float3 Polygon::RandomPointOnEdge(LCG &lcg) const { return PointOnEdge(lcg.Float()); }

float3 RandomPointInTriangles(const std::vector<Triangle> &triangles, LCG &lcg) {
    if (triangles.empty()) return float3::nan;
    // Each triangle is picked with equal chance whatever its area, so small triangles get as many
    // points as large ones.
    const int k = lcg.Int(0, static_cast<int>(triangles.size()) - 1);
    return triangles[k].RandomPointInside(lcg);
}

// The polygon is triangulated again on each call.
float3 Polygon::FastRandomPointInside(LCG &lcg) const { return RandomPointInTriangles(Triangulate(), lcg); }

float3 Polygon::ExtremePoint(const float3 &direction) const {
    float unused;
    return ExtremePoint(direction, unused);
}

float3 Polygon::ExtremePoint(const float3 &direction, float &projectionDistance) const {
    return FarthestAlong(vertices.data(), vertices.size(), direction, projectionDistance);
}

void Polygon::ProjectToAxis(const float3 &direction, float &outMin, float &outMax) const {
    // The minimum is the projection of the vertex farthest along -direction.
    outMin = ExtremePoint(-direction).Dot(direction);
    outMax = ExtremePoint(direction).Dot(direction);
}

std::vector<Triangle> Polygon::Triangulate() const { return Triangulate(CancelCheck{}); }

std::vector<Triangle> Polygon::Triangulate(const CancelCheck &check) const {
    const int n = NumVertices();
    std::vector<Triangle> triangles;
    if (n < 3) return triangles;
    if (n == 3) {
        // Three vertices need no clipping and keep their order.
        triangles.emplace_back(vertices[0], vertices[1], vertices[2]);
        return triangles;
    }
    const Frame frame = MakeFrame(*this);
    std::vector<float2> p = MapVertices(*this, frame);
    // Ear clipping needs the outline counter-clockwise in 2D; negating y is exact.
    float3 normal = frame.u.Cross(frame.v);
    // A negative sum means the mapped outline runs clockwise. Flipping y mirrors it, and the
    // normal is negated so that OutlineTurns agrees with the mirrored map.
    if (ShoelaceSum(p) < 0) {
        for (float2 &q : p) q.y = -q.y;
        normal = -normal;
    }
    std::vector<int> index(vertices.size());
    // index starts as the identity; ClipEars removes entries from it as it clips.
    for (int k = 0; k < n; ++k) index[k] = k;
    ClipEars(p, index, vertices, normal, check, triangles);
    return triangles;
}

float3 ClosestPointOnTriangles(const std::vector<Triangle> &triangles, const float3 &p) {
    return ClosestOverTriangles(triangles, p, nullptr);
}

// The point is compared with the triangulation, so fewer than three vertices give no triangles to
// search.
float3 Polygon::ClosestPoint(const float3 &p) const { return ClosestPointOnTriangles(Triangulate(), p); }

float3 Polygon::ClosestPoint(const LineSegment &segment, float3 *outSegmentPos) const {
    return ClosestOverTriangles(Triangulate(), segment, outSegmentPos);
}

float3 Polygon::ClosestPoint(const LineSegment &segment) const { return ClosestPoint(segment, nullptr); }

float Polygon::Distance(const float3 &p) const { return ClosestPoint(p).Distance(p); }

bool Polygon::Contains(const float3 &p, float thicknessSq) const {
    return NumVertices() >= 3 && Contains(p, thicknessSq, ContainmentAxes());
}

// Computing the axes once lets a caller test many points without rebuilding the frame each time.
PolygonAxes Polygon::ContainmentAxes() const {
    const float3 u = BasisU();
    return PolygonAxes{u, BasisVFor(*this, u)};
}

bool Polygon::Contains(const float3 &p, float thicknessSq, const PolygonAxes &axes) const {
    if (NumVertices() < 3) return false;
    // u × v serves as the plane normal, and the product is compared squared with thicknessSq.
    const float planeDist = axes.u.Cross(axes.v).Dot(vertices[0] - p);
    if (planeDist * planeDist > thicknessSq) return false;
    // The point counts as inside when a ray from it crosses the outline an odd number of times,
    // counted with the polygon's vertices in the u, v plane.
    return CrossesOddTimes(vertices, p, axes.u, axes.v);
}

bool Polygon::Contains(const Polygon &other, float thicknessSq) const {
    // Only the other polygon's vertices are tested, not its edges.
    for (const float3 &v : other.vertices)
        if (!Contains(v, thicknessSq)) return false;
    return true;
}

bool Polygon::Contains(const LineSegment &segment, float thickness) const {
    if (NumVertices() < 3) return false;
    const Plane plane = PlaneCCW();
    // These are plain distances, unlike the squared thickness the point test takes.
    if (plane.Distance(segment.a) > thickness || plane.Distance(segment.b) > thickness) return false;
    const LineSegment projected = plane.Project(segment);
    if (!Contains(projected.a, 1e-5f) || !Contains(projected.b, 1e-5f)) return false;
    for (int i = 0; i < NumEdges(); ++i)
        if (plane.Project(Edge(i)).Intersects(projected, 0.001f)) return false;
    return true;
}

bool Polygon::Contains(const Triangle &triangle, float thickness) const {
    for (int k = 0; k < 3; ++k)
        if (!Contains(triangle.Edge(k), thickness)) return false;
    return true;
}

// The segment is compared with the edges mapped into this polygon's 2D frame, with z = 0, so it
// must be given in those coordinates.
bool Polygon::Contains2D(const LineSegment &segment) const {
    if (NumVertices() < 3) return false;
    const Frame frame = MakeFrame(*this);
    for (int i = 0; i < NumEdges(); ++i)
        if (segment.Intersects(Edge2DIn(*this, frame, i), 0.001f)) return false;
    return true;
}

bool Polygon::Intersects(const Line &line) const {
    float t;
    if (!PlaneCCW().Intersects(line, &t)) return false;
    // The hit point is tested with thicknessSq 1e-5, allowing for the rounding of the plane hit.
    return Contains(line.GetPoint(t), 1e-5f);
}

bool Polygon::Intersects(const Ray &ray) const {
    float t;
    if (!PlaneCCW().Intersects(ray, &t)) return false;
    return Contains(ray.GetPoint(t), 1e-5f);
}

bool Polygon::Intersects(const LineSegment &segment) const { return SegmentHitsInside(segment, PlaneCCW(), *this); }

AABB Polygon::MinimalEnclosingAABB() const { return AABB::MinimalEnclosingAABB(vertices.data(), NumVertices()); }

bool Polygon::Intersects(const Plane &plane) const {
    if (vertices.empty()) return false;
    float lo = plane.SignedDistance(vertices[0]);
    float hi = lo;
    for (const float3 &v : vertices) {
        const float d = plane.SignedDistance(v);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // The polygon meets the plane when its signed distances span from at most 1e-4 to at least
    // -1e-4, so touching counts.
    return lo <= 1e-4f && hi >= -1e-4f;
}

bool Polygon::Intersects(const Polygon &other, float polygonThickness) const {
    return Polygon_Intersects_Polygon(*this, other, polygonThickness);
}

bool Polygon::Intersects(const Triangle &triangle, float polygonThickness) const {
    return Polygon_Intersects_Polygon(*this, triangle, polygonThickness);
}

void Polygon::Translate(const float3 &offset) {
    for (float3 &v : vertices) v += offset;
}

void Polygon::Transform(const float3x3 &m) { m.BatchTransform(vertices.data(), NumVertices()); }

// BatchTransformPos applies the translation column too, unlike the float3x3 overload.
void Polygon::Transform(const float3x4 &m) { m.BatchTransformPos(vertices.data(), NumVertices()); }

void Polygon::Transform(const Quat &q) {
    for (float3 &v : vertices) v = q * v;
}

std::string Polygon::ToString() const {
    if (vertices.empty()) return "Polygon(0 vertices)";
    std::ostringstream text;
    text << "Polygon(" << NumVertices() << " vertices:";
    for (size_t i = 0; i < vertices.size(); ++i) text << (i ? "," : "") << vertices[i];
    text << ")";
    return text.str();
}

// TransformedCopy leaves the operand unchanged and transforms a copy.
Polygon operator*(const float3x3 &m, const Polygon &polygon) { return matrix_map::TransformedCopy(m, polygon); }

Polygon operator*(const float3x4 &m, const Polygon &polygon) { return matrix_map::TransformedCopy(m, polygon); }

Polygon operator*(const Quat &q, const Polygon &polygon) { return matrix_map::TransformedCopy(q, polygon); }

bool Convex_Intersects_Polygon(const AABB &box, const Polygon &polygon) {
    return ConvexIntersectsPolygon(box, polygon);
}

bool Convex_Intersects_Polygon(const OBB &box, const Polygon &polygon) { return ConvexIntersectsPolygon(box, polygon); }

bool Convex_Intersects_Polygon(const Frustum &frustum, const Polygon &polygon) {
    return ConvexIntersectsPolygon(frustum, polygon);
}

bool IntersectLineLine2D(const float2 &a1, const float2 &a2, const float2 &b1, const float2 &b2, float2 &out) {
    const float2 da = a2 - a1;
    const float2 db = b2 - b1;
    // den is the 2D cross product of the directions and is 0 for parallel lines.
    const float den = da.x * db.y - da.y * db.x;
    // The bound applies to the unnormalised directions, so how near parallel lines must be to be
    // rejected depends on the segments' lengths.
    if (std::fabs(den) < 1e-4f) return false;
    const float2 w = a1 - b1;
    const float r = 1.f / den;
    // out.x is the parameter along a and out.y the parameter along b. For a from (0,0) to (2,0)
    // and b from (1,-1) to (1,1): den = 4, w = (-1,1), and both are 0.5.
    out.x = (db.x * w.y - db.y * w.x) * r;
    out.y = (da.x * w.y - da.y * w.x) * r;
    return true;
}

bool IntersectLineSegmentLineSegment2D(const float2 &a1, const float2 &a2, const float2 &b1, const float2 &b2,
                                       float2 &out) {
    if (!IntersectLineLine2D(a1, a2, b1, b2, out)) return false;
    // The bounds are inclusive, so segments that only share an endpoint count as meeting.
    return out.x >= 0.f && out.x <= 1.f && out.y >= 0.f && out.y <= 1.f;
}

bool IsAnEar(const std::vector<float2> &points, int i, int j) {
    const int m = static_cast<int>(points.size());
    if (i < 0 || j < 0 || i >= m || j >= m) return false;
    float2 unused;
    auto meets = [&](int k0, int k1) {
        return IntersectLineSegmentLineSegment2D(points[i], points[j], points[k0], points[k1], unused);
    };
    // The edges ending at i and starting at j are not tested. The closing edge is, and when it
    // touches p[i] or p[j], the shared endpoint meets at parameter 0 or 1 and rejects the
    // diagonal. This is why the corners at positions 0, m-2 and m-1 are never accepted.
    if (i > 0) {
        if (meets(m - 1, 0)) return false;
        for (int k = 1; k < i; ++k)
            if (meets(k - 1, k)) return false;
    }
    for (int k = j + 1; k <= m - 2; ++k)
        if (meets(k, k + 1)) return false;
    return true;
}

// A 4x4 matrix maps points and directions by its rows 0 to 2, exactly as its 3x4 part does.
void Polygon::Transform(const float4x4 &m) { Transform(m.Float3x4Part()); }
Polygon operator*(const float4x4 &m, const Polygon &polygon) { return m.Float3x4Part() * polygon; }

// ---- Solid forms and the GJK tests ----

float3 Polygon::StartingPoint() const { return vertices.empty() ? float3::nan : vertices[0]; }

// A true result is only the first filter before the edge tests in Intersects.
bool Polygon::ConvexIntersects(const AABB &aabb) const { return GJKIntersect(*this, aabb); }

bool Polygon::ConvexIntersects(const OBB &obb) const { return GJKIntersect(*this, obb); }

bool Polygon::ConvexIntersects(const Frustum &frustum) const { return GJKIntersect(*this, frustum); }

// The edge tests run only once GJK reports contact.
bool Polygon::Intersects(const AABB &aabb) const {
    return ConvexIntersects(aabb) && Convex_Intersects_Polygon(aabb, *this);
}

bool Polygon::Intersects(const OBB &obb) const {
    return ConvexIntersects(obb) && Convex_Intersects_Polygon(obb, *this);
}

bool Polygon::Intersects(const Frustum &frustum) const {
    return ConvexIntersects(frustum) && Convex_Intersects_Polygon(frustum, *this);
}

// ---- Text forms ----

std::string Polygon::SerializeToString() const {
    std::string text = "(";
    // Each vertex is wrapped in parentheses, and the vertices are joined by ","; two vertices give
    // "((a),(b))" and none give "()".
    for (size_t i = 0; i < vertices.size(); ++i) text += (i ? ",(" : "(") + vertices[i].SerializeToString() + ")";
    return text + ")";
}

Polygon Polygon::FromString(const char *str, const char **outEnd) {
    Polygon polygon;
    // A null str gives an empty polygon and leaves *outEnd unwritten.
    if (str == nullptr) return polygon;
    str = detail::SkipPrefix(detail::SkipPrefix(str, "Polygon"), "(");
    // Each vertex consumes at least its "," or "(", so the loop ends.
    while (*str == ',' || *str == '(') {
        // The comma is passed over, so float3::FromString starts at the vertex's "(", as it does
        // for the first vertex; it writes its end back into str.
        if (*str == ',') ++str;
        polygon.vertices.push_back(float3::FromString(str, &str));
    }
    str = detail::SkipPrefix(str, ")");
    if (outEnd) *outEnd = str;
    return polygon;
}

}  // namespace math
