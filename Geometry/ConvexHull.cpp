#include <algorithm>
#include <set>

#include "Geometry/HullFaces.h"
#include "Geometry/OBB.h"
#include "Geometry/Polyhedron.h"
#include "Math/Assume.h"

namespace math {

namespace {

Polyhedron OneFaceOfAll(const float3 *pointArray, int numPoints) {
    Polyhedron p;
    if (!pointArray || numPoints <= 0) return p;
    p.v.assign(pointArray, pointArray + numPoints);
    Polyhedron::Face face;
    for (int i = 0; i < numPoints; ++i) face.v.push_back(i);
    p.f.push_back(face);
    return p;
}

const float3 kHullDirections[13] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1}, {1, 1, 0},  {1, 0, 1},  {0, 1, 1}, {1, -1, 0},
                                    {1, 0, -1}, {0, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}};

}  // namespace

void Polyhedron::MergeConvex(const float3 &point) {
    const double extent = std::max(HullExtent(v.data(), static_cast<int>(v.size())), HullExtent(&point, 1));
    HullFaces(*this, extent).Merge(point);
}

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
    const double extent = HullExtent(pointArray, numPoints);
    int start[4];
    if (!SpanningStart(pointArray, order, extent, start)) return OneFaceOfAll(pointArray, numPoints);

    Polyhedron p;
    for (int index : start) p.v.push_back(pointArray[index]);
    p.f = {Face{{0, 1, 2}}, Face{{0, 1, 3}}, Face{{0, 2, 3}}, Face{{1, 2, 3}}};
    HullFaces hull(p, extent);
    hull.OrientOutside();
    MATH_ASSUME(p.IsClosed(), "p.IsClosed()", "Geometry/Polyhedron", 1338);
    MATH_ASSUME(hull.IsConvex(), "p.IsConvex()", "Geometry/Polyhedron", 1339);
    MATH_ASSUME(p.FaceIndicesValid(), "p.FaceIndicesValid()", "Geometry/Polyhedron", 1340);
    MATH_ASSUME(p.EulerFormulaHolds(), "p.EulerFormulaHolds()", "Geometry/Polyhedron", 1341);

    for (int index : order)
        if (std::find(start, start + 4, index) == start + 4) hull.Merge(pointArray[index]);

    MATH_ASSUME(p.FaceIndicesValid(), "p.FaceIndicesValid()", "Geometry/Polyhedron", 1371);
    MATH_ASSUME(p.IsClosed(), "p.IsClosed()", "Geometry/Polyhedron", 1372);
    MATH_ASSUME(hull.IsConvex(), "p.IsConvex()", "Geometry/Polyhedron", 1373);
    p.RemoveRedundantVertices();
    return p;
}

}  // namespace math
