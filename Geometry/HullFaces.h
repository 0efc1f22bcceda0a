#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "Geometry/HullPlane.h"
#include "Geometry/Polyhedron.h"

namespace math {

// The extent of a set of points from the origin: its largest coordinate magnitude, the scale
// at which float coordinates are rounded. Non-finite coordinates do not count.
double HullExtent(const float3 *points, int count);

// The first four of the candidate indices that span a solid: each must leave the point, line
// or plane of those before it by more than a millionth of the candidates' size and by more
// than the hull's tolerance for the extent. False when no four do.
bool SpanningStart(const float3 *points, const std::vector<int> &candidates, double extent, int out[4]);

// A convex polyhedron with outward normals that grows one point at a time, each face's plane
// kept beside it. Two tolerances, both relative to the extent of the points:
// - the tolerance, 2^-22 of the extent, a few float roundings: a point closer than that to the
//   polyhedron is held by it and not added, which merges duplicates and near-duplicates and
//   keeps points that rounding lifts off a flat face from crumpling it;
// - the flat tolerance, 2^-40 of the extent, far below any rounding of float input and above
//   the rounding of the double planes: a face whose plane passes that close to a point lies in
//   one plane with it.
class HullFaces {
public:
    HullFaces(Polyhedron &polyhedron, double extent);

    // Flips the faces whose plane sees the mean of the vertices, as OrientNormalsOutsideConvex
    // does, but on the double planes, which stay right for a start that float rounding
    // flattens far from the origin.
    void OrientOutside();
    // Adds the point unless the polyhedron holds it within the tolerance: the faces that see
    // it give way to a fan from it over their horizon, which is always one closed loop.
    void Merge(const float3 &point);
    // No vertex above any face plane by more than the tolerance.
    bool IsConvex() const;

private:
    struct Candidate {
        int face;
        double distance;  // of the point above the face plane
        bool visible;
        int family;  // of the flat faces next to the visible ones; -1 for none
    };
    struct DirectedEdge {
        int a, b;
        int candidate;
        bool operator<(const DirectedEdge &o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    using Edge = std::pair<int, int>;
    using EdgeIt = std::vector<DirectedEdge>::const_iterator;

    HullPlane PlaneOf(int faceIndex) const;
    bool IsFlat(const Candidate &c) const { return std::fabs(c.distance) <= flat_; }
    bool Holds(const float3 &point) const;
    double FaceDistance(int faceIndex, const float3 &point) const;
    void MarkVisible();
    void JoinBuryingFamilies();
    std::pair<EdgeIt, EdgeIt> EdgesOf(int a, int b) const;
    std::vector<Edge> HorizonEdges() const;
    static bool IsOneLoop(const std::vector<Edge> &horizon);
    std::vector<Edge> ShellVisible();
    void Replace(const float3 &point, const std::vector<Edge> &horizon);

    Polyhedron &p_;
    std::vector<HullPlane> planes_;
    double tolerance_;
    double flat_;
    // Scratch of one merge: the faces whose plane passes within the tolerance of the point or
    // below it, and their directed edges, sorted.
    std::vector<Candidate> candidates_;
    std::vector<DirectedEdge> edges_;
};

}  // namespace math
