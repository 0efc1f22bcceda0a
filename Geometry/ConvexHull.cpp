#include <algorithm>
#include <cmath>
#include <set>

#include "Geometry/OBB.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/PolyhedronEdges.h"
#include "Math/Assume.h"

namespace math {

namespace {

using IndexPair = std::pair<int, int>;
using polyhedron_edges::ForEachDirectedEdge;

// A face's plane derived once, when the face is made, and kept beside it while a hull grows:
// the same bits FacePlane would give, without deriving every plane again for every point.
struct HullFaces {
    Polyhedron &p;
    std::vector<Plane> planes;

    explicit HullFaces(Polyhedron &polyhedron) : p(polyhedron) {
        for (size_t i = 0; i < p.f.size(); ++i) planes.push_back(p.FacePlane(static_cast<int>(i)));
    }

    void Merge(const float3 &point) {
        std::set<IndexPair> seen;
        size_t kept = 0;
        for (size_t i = 0; i < p.f.size(); ++i) {
            if (planes[i].SignedDistance(point) <= 0.f) {
                if (kept != i) {
                    p.f[kept] = std::move(p.f[i]);
                    planes[kept] = planes[i];
                }
                ++kept;
                continue;
            }
            ForEachDirectedEdge(p.f[i], [&](int a, int b) { seen.insert(IndexPair(a, b)); });
        }
        p.f.resize(kept);
        planes.resize(kept);
        if (seen.empty()) return;
        const int m = static_cast<int>(p.v.size());
        p.v.push_back(point);
        // The horizon: the edges of the seen faces whose other side stays.
        for (const IndexPair &e : seen) {
            if (seen.count(IndexPair(e.second, e.first))) continue;
            p.f.push_back(Polyhedron::Face{{e.first, e.second, m}});
            planes.push_back(p.FacePlane(static_cast<int>(p.f.size() - 1)));
        }
    }
};

Polyhedron OneFaceOfAll(const float3 *pointArray, int numPoints) {
    Polyhedron p;
    if (!pointArray || numPoints <= 0) return p;
    p.v.assign(pointArray, pointArray + numPoints);
    Polyhedron::Face face;
    for (int i = 0; i < numPoints; ++i) face.v.push_back(i);
    p.f.push_back(face);
    return p;
}

struct D3 {
    double x, y, z;
    explicit D3(const float3 &p) : x(p.x), y(p.y), z(p.z) {}
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    D3 operator-(const D3 &o) const { return D3(x - o.x, y - o.y, z - o.z); }
    double Dot(const D3 &o) const { return x * o.x + y * o.y + z * o.z; }
    D3 Cross(const D3 &o) const { return D3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    double Length() const { return std::sqrt(Dot(*this)); }
};

// The first four candidates that span a solid: each next one must leave the point, line or
// plane of those before it by more than a millionth of the extent of the candidates. Exact
// in double for float input, so a flat start (four corners of one box face) is never taken.
bool FirstTetrahedron(const float3 *points, const std::vector<int> &candidates, int out[4]) {
    const D3 p0(points[candidates[0]]);
    double extent = 0.0;
    for (int index : candidates) extent = std::max(extent, (D3(points[index]) - p0).Length());
    const double tolerance = 1e-6 * extent;
    if (!(tolerance > 0.0)) return false;
    int found = 1;
    out[0] = candidates[0];
    D3 edge(0, 0, 0);
    D3 normal(0, 0, 0);
    for (size_t k = 1; k < candidates.size() && found < 4; ++k) {
        const D3 d = D3(points[candidates[k]]) - p0;
        double away = 0.0;
        if (found == 1) away = d.Length();
        if (found == 2) away = edge.Cross(d).Length() / edge.Length();
        if (found == 3) away = std::fabs(normal.Dot(d)) / normal.Length();
        if (!(away > tolerance)) continue;
        if (found == 1) edge = d;
        if (found == 2) normal = edge.Cross(d);
        out[found++] = candidates[k];
    }
    return found == 4;
}

const float3 kHullDirections[13] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},  {1, 1, 0},  {1, 0, 1},  {0, 1, 1}, {1, -1, 0},
                                    {1, 0, -1}, {0, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}};

}  // namespace

void Polyhedron::MergeConvex(const float3 &point) { HullFaces(*this).Merge(point); }

void Polyhedron::RemoveRedundantVertices() {
    std::set<int> used;
    for (const Face &face : f) used.insert(face.v.begin(), face.v.end());
    const std::vector<int> kept(used.begin(), used.end());
    for (Face &face : f) {
        for (int &index : face.v) {
            const auto at = std::lower_bound(kept.begin(), kept.end(), index);
            const int newIndex = at != kept.end() && *at == index ? static_cast<int>(at - kept.begin()) : -1;
            MATH_ASSUME(newIndex != -1, "newIndex != -1", "Geometry/Polyhedron", 1668);
            index = newIndex;
        }
    }
    // An index the faces use but the vertex list lacks keeps its slot as NaN.
    std::vector<float3> compact;
    for (int index : kept) compact.push_back(Vertex(index));
    v = std::move(compact);
    MATH_ASSUME(FaceIndicesValid(), "FaceIndicesValid()", "Geometry/Polyhedron", 1677);
}

// The extreme points along a few directions go first, as they hold most of the others. The
// start is sought among all of the points: a set whose extreme points span no solid may still
// hold four points that do.
Polyhedron Polyhedron::ConvexHull(const float3 *pointArray, int numPoints) {
    if (!pointArray || numPoints < 4) return OneFaceOfAll(pointArray, numPoints);
    std::set<int> extremes;
    for (const float3 &dir : kHullDirections) {
        int smallest;
        int largest;
        OBB::ExtremePointsAlongDirection(dir, pointArray, numPoints, smallest, largest);
        extremes.insert(smallest);
        extremes.insert(largest);
    }

    // The extreme points first, ascending, then the rest in array order.
    std::vector<int> order(extremes.begin(), extremes.end());
    for (int i = 0; i < numPoints; ++i)
        if (!extremes.count(i)) order.push_back(i);
    int start[4];
    if (!FirstTetrahedron(pointArray, order, start)) return OneFaceOfAll(pointArray, numPoints);

    Polyhedron p;
    for (int index : start) p.v.push_back(pointArray[index]);
    p.f = {Face{{0, 1, 2}}, Face{{0, 1, 3}}, Face{{0, 2, 3}}, Face{{1, 2, 3}}};
    p.OrientNormalsOutsideConvex();
    MATH_ASSUME(p.IsClosed(), "p.IsClosed()", "Geometry/Polyhedron", 1338);
    MATH_ASSUME(p.IsConvex(), "p.IsConvex()", "Geometry/Polyhedron", 1339);
    MATH_ASSUME(p.FaceIndicesValid(), "p.FaceIndicesValid()", "Geometry/Polyhedron", 1340);
    MATH_ASSUME(p.EulerFormulaHolds(), "p.EulerFormulaHolds()", "Geometry/Polyhedron", 1341);

    HullFaces hull(p);
    for (int index : order)
        if (std::find(start, start + 4, index) == start + 4) hull.Merge(pointArray[index]);

    MATH_ASSUME(p.FaceIndicesValid(), "p.FaceIndicesValid()", "Geometry/Polyhedron", 1371);
    MATH_ASSUME(p.IsClosed(), "p.IsClosed()", "Geometry/Polyhedron", 1372);
    MATH_ASSUME(p.IsConvex(), "p.IsConvex()", "Geometry/Polyhedron", 1373);
    p.RemoveRedundantVertices();
    return p;
}

}  // namespace math
