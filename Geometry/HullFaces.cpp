#include "Geometry/HullFaces.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <map>

#include "Geometry/PointTree.h"
#include "Geometry/PolyhedronEdges.h"

namespace math {

namespace {

using polyhedron_edges::ForEachDirectedEdge;

const double kTolerancePerExtent = 1.0 / 4194304.0;   // 2^-22
const double kFlatPerExtent = 1.0 / 1099511627776.0;  // 2^-40

// Differences of float coordinates are exact in double, and their products nearly so.
struct D3 {
    double x, y, z;
    explicit D3(const float3 &p) : x(p.x), y(p.y), z(p.z) {}
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    D3 operator-(const D3 &o) const { return D3(x - o.x, y - o.y, z - o.z); }
    D3 operator*(double s) const { return D3(x * s, y * s, z * s); }
    double Dot(const D3 &o) const { return x * o.x + y * o.y + z * o.z; }
    D3 Cross(const D3 &o) const { return D3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    double Length() const { return std::sqrt(Dot(*this)); }
};

}  // namespace

double HullExtent(const float3 *points, int count) {
    double extent = 0.0;
    for (int i = 0; i < count; ++i)
        for (float c : {points[i].x, points[i].y, points[i].z})
            if (std::isfinite(c)) extent = std::max(extent, static_cast<double>(std::fabs(c)));
    return extent;
}

bool SpanningStart(const float3 *points, const std::vector<int> &candidates, double extent, int out[4]) {
    const D3 p0(points[candidates[0]]);
    double size = 0.0;
    for (int index : candidates) size = std::max(size, (D3(points[index]) - p0).Length());
    const double tolerance = std::max(1e-6 * size, kTolerancePerExtent * extent);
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

HullFaces::HullFaces(Polyhedron &polyhedron, double extent)
    : p_(polyhedron), tolerance_(kTolerancePerExtent * extent), flat_(kFlatPerExtent * extent) {
    for (size_t i = 0; i < p_.f.size(); ++i) planes_.push_back(PlaneOf(static_cast<int>(i)));
}

HullPlane HullFaces::PlaneOf(int faceIndex) const {
    const std::vector<int> &i = p_.f[faceIndex].v;
    if (i.size() < 3) {
        const Plane plane = p_.FacePlane(faceIndex);
        return HullPlane{plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
    }
    const D3 a(p_.Vertex(i[0]));
    const D3 n = (D3(p_.Vertex(i[1])) - a).Cross(D3(p_.Vertex(i[2])) - a);
    const D3 unit = n * (1.0 / n.Length());
    return HullPlane{unit.x, unit.y, unit.z, unit.Dot(a)};
}

void HullFaces::OrientOutside() {
    D3 sum(0, 0, 0);
    for (const float3 &vertex : p_.v) sum = D3(sum.x + vertex.x, sum.y + vertex.y, sum.z + vertex.z);
    const D3 mean = sum * (1.0 / static_cast<double>(p_.v.size()));
    for (size_t i = 0; i < p_.f.size(); ++i) {
        const HullPlane &plane = planes_[i];
        if (D3(plane.x, plane.y, plane.z).Dot(mean) - plane.d <= 0.0) continue;
        p_.f[i].FlipWindingOrder();
        planes_[i] = PlaneOf(static_cast<int>(i));
    }
}

void HullFaces::Merge(const float3 &point) {
    candidates_.clear();
    bool seen = false;
    // The per-face scan, with locals, so that no store to the candidate list reloads them.
    const double x = point.x, y = point.y, z = point.z, tolerance = tolerance_;
    const HullPlane *planes = planes_.data();
    const int count = static_cast<int>(planes_.size());
    for (int i = 0; i < count; ++i) {
        const HullPlane &plane = planes[i];
        const double distance = plane.x * x + plane.y * y + plane.z * z - plane.d;
        if (distance >= -tolerance) {
            candidates_.push_back(Candidate{i, distance, false, -1});
            seen = seen || distance > tolerance;
        }
    }
    if (!seen && Holds(point)) return;
    MarkVisible();
    std::vector<Edge> horizon = HorizonEdges();
    if (!IsOneLoop(horizon)) horizon = ShellVisible();
    Replace(point, horizon);
}

// Within the tolerance of the polyhedron: of its nearest face, which is among the candidates
// when it is that close. Not only of every face plane: beside a thin polyhedron a point may
// stand above its faces by little and yet far from them.
bool HullFaces::Holds(const float3 &point) const {
    if (std::none_of(candidates_.begin(), candidates_.end(), [](const Candidate &c) { return c.distance > 0.0; }))
        return true;
    return std::any_of(candidates_.begin(), candidates_.end(),
                       [&](const Candidate &c) { return FaceDistance(c.face, point) <= tolerance_; });
}

// The distance from the point to the face, a convex polygon counter-clockwise about its normal.
double HullFaces::FaceDistance(int faceIndex, const float3 &point) const {
    const HullPlane &plane = planes_[faceIndex];
    const D3 normal(plane.x, plane.y, plane.z);
    const D3 q(point);
    bool inside = true;
    double nearest = std::numeric_limits<double>::infinity();
    ForEachDirectedEdge(p_.f[faceIndex], [&](int a, int b) {
        const D3 start(p_.Vertex(a));
        const D3 edge = D3(p_.Vertex(b)) - start;
        const D3 w = q - start;
        if (edge.Cross(w).Dot(normal) < 0.0) inside = false;
        const double lengthSq = edge.Dot(edge);
        const double t = lengthSq > 0.0 ? std::min(1.0, std::max(0.0, w.Dot(edge) / lengthSq)) : 0.0;
        nearest = std::min(nearest, (w - edge * t).Length());
    });
    return inside ? std::fabs(plane.SignedDistance(point)) : nearest;
}

// The faces that see the point. A point that stands above some face by more than the flat
// tolerance is seen by exactly those faces; one that stands above none by that much (far beside
// a thin polyhedron) by every face it stands above at all.
void HullFaces::MarkVisible() {
    const bool beyondFlat =
        std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate &c) { return c.distance > flat_; });
    const double sees = beyondFlat ? flat_ : 0.0;
    edges_.clear();
    for (size_t c = 0; c < candidates_.size(); ++c) {
        Candidate &candidate = candidates_[c];
        candidate.visible = candidate.distance > sees;
        candidate.family = -1;
        ForEachDirectedEdge(p_.f[candidate.face], [&](int a, int b) {
            edges_.push_back(DirectedEdge{a, b, static_cast<int>(c)});
        });
    }
    std::sort(edges_.begin(), edges_.end());
    JoinBuryingFamilies();
}

// The flat faces next to the visible ones come in families, each joined through shared edges
// to the visible faces directly or through others of its kind. A family goes all together or
// not at all: all where that buries a vertex, so that none is left in the middle of a flat face
// or a straight edge; otherwise not at all, and the flat faces keep their triangles.
void HullFaces::JoinBuryingFamilies() {
    auto acrossFlat = [&](int c, auto visit) {
        ForEachDirectedEdge(p_.f[candidates_[c].face], [&](int a, int b) {
            const auto across = EdgesOf(b, a);
            for (auto e = across.first; e != across.second; ++e) {
                const Candidate &next = candidates_[e->candidate];
                if (!next.visible && next.family < 0 && IsFlat(next)) visit(e->candidate);
            }
        });
    };
    int families = 0;
    std::vector<int> flat;
    for (size_t c = 0; c < candidates_.size(); ++c) {
        if (!candidates_[c].visible) continue;
        acrossFlat(static_cast<int>(c), [&](int start) {
            const size_t first = flat.size();
            candidates_[start].family = families;
            flat.push_back(start);
            for (size_t k = first; k < flat.size(); ++k)
                acrossFlat(flat[k], [&](int next) {
                    candidates_[next].family = families;
                    flat.push_back(next);
                });
            ++families;
        });
    }
    if (!families) return;

    // With every family in, a vertex of a family's face that the horizon misses is buried.
    for (int c : flat) candidates_[c].visible = true;
    std::vector<int> rim;
    for (const Edge &e : HorizonEdges()) {
        rim.push_back(e.first);
        rim.push_back(e.second);
    }
    std::sort(rim.begin(), rim.end());
    std::vector<char> buries(families, 0);
    for (int c : flat)
        for (int vertex : p_.f[candidates_[c].face].v)
            if (!std::binary_search(rim.begin(), rim.end(), vertex)) buries[candidates_[c].family] = 1;
    for (int c : flat) candidates_[c].visible = buries[candidates_[c].family];
}

// The candidate edges (a, b): one, or several where faces that are not convex share an edge.
std::pair<HullFaces::EdgeIt, HullFaces::EdgeIt> HullFaces::EdgesOf(int a, int b) const {
    return std::equal_range(edges_.begin(), edges_.end(), DirectedEdge{a, b, 0});
}

// The edges of the visible faces whose reverse no visible face has, ascending.
std::vector<HullFaces::Edge> HullFaces::HorizonEdges() const {
    auto visibleEdge = [&](int a, int b) {
        const auto range = EdgesOf(a, b);
        return std::any_of(range.first, range.second,
                           [&](const DirectedEdge &e) { return candidates_[e.candidate].visible; });
    };
    std::vector<Edge> horizon;
    for (const DirectedEdge &e : edges_) {
        if (!candidates_[e.candidate].visible || visibleEdge(e.b, e.a)) continue;
        if (horizon.empty() || horizon.back() != Edge(e.a, e.b)) horizon.push_back(Edge(e.a, e.b));
    }
    return horizon;
}

// One simple loop: every vertex starts one edge at most, and the walk from the first edge comes
// back to it through all of them.
bool HullFaces::IsOneLoop(const std::vector<Edge> &horizon) {
    if (horizon.empty()) return false;
    for (size_t k = 1; k < horizon.size(); ++k)
        if (horizon[k].first == horizon[k - 1].first) return false;
    size_t steps = 1;
    for (int at = horizon[0].second; at != horizon[0].first; ++steps) {
        const auto next = std::lower_bound(horizon.begin(), horizon.end(), Edge(at, INT_MIN));
        if (steps == horizon.size() || next == horizon.end() || next->first != at) return false;
        at = next->second;
    }
    return steps == horizon.size();
}

// Rounding left the visible faces in a shape whose border is not one loop (in pieces, or
// around a hole): keep of them a disk grown from the face that sees the point farthest, a face
// at a time, each added only where it meets the disk along one run of its edges and nowhere
// else. The disk's border is the horizon.
std::vector<HullFaces::Edge> HullFaces::ShellVisible() {
    std::vector<int> order;
    for (size_t c = 0; c < candidates_.size(); ++c)
        if (candidates_[c].visible) order.push_back(static_cast<int>(c));
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return candidates_[a].distance > candidates_[b].distance; });
    for (int c : order) candidates_[c].visible = false;

    std::map<int, int> next;  // the disk's border, each vertex to the next
    auto tryAdd = [&](int c) {
        const std::vector<int> &v = p_.f[candidates_[c].face].v;
        const size_t k = v.size();
        auto prev = [&](size_t i) { return v[(i + k - 1) % k]; };
        std::vector<char> shared(k);  // edge (v[i-1], v[i]) runs back along the border
        size_t count = 0;
        for (size_t i = 0; i < k; ++i) {
            const auto at = next.find(v[i]);
            shared[i] = at != next.end() && at->second == prev(i);
            count += shared[i];
        }
        if (!next.empty()) {
            if (count == 0 || count == k) return false;
            size_t runs = 0;
            for (size_t i = 0; i < k; ++i) runs += shared[i] && !shared[(i + k - 1) % k];
            if (runs != 1) return false;
            for (size_t i = 0; i < k; ++i)
                if (!shared[i] && !shared[(i + 1) % k] && next.count(v[i])) return false;
        }
        for (size_t i = 0; i < k; ++i)
            if (shared[i]) next.erase(v[i]);
        for (size_t i = 0; i < k; ++i)
            if (!shared[i]) next[prev(i)] = v[i];
        candidates_[c].visible = true;
        return true;
    };
    tryAdd(order[0]);
    for (bool grew = true; grew;) {
        grew = false;
        for (int c : order)
            if (!candidates_[c].visible && tryAdd(c)) grew = true;
    }
    return std::vector<Edge>(next.begin(), next.end());
}

// The visible faces give way, the others keeping their order, to a fan from the point over
// the horizon.
void HullFaces::Replace(const float3 &point, const std::vector<Edge> &horizon) {
    std::vector<int> gone;
    for (const Candidate &c : candidates_)
        if (c.visible) gone.push_back(c.face);
    gone.push_back(static_cast<int>(p_.f.size()));
    int to = gone[0];
    for (size_t k = 0; k + 1 < gone.size(); ++k) {
        const int from = gone[k] + 1, end = gone[k + 1];
        std::move(p_.f.begin() + from, p_.f.begin() + end, p_.f.begin() + to);
        std::copy(planes_.begin() + from, planes_.begin() + end, planes_.begin() + to);
        to += end - from;
    }
    p_.f.resize(to);
    planes_.resize(to);
    const int m = static_cast<int>(p_.v.size());
    p_.v.push_back(point);
    for (const Edge &e : horizon) {
        p_.f.push_back(Polyhedron::Face{{e.first, e.second, m}});
        planes_.push_back(PlaneOf(static_cast<int>(p_.f.size() - 1)));
    }
}

bool HullFaces::IsConvex() const {
    const PointTree vertices(p_.v);
    for (const HullPlane &plane : planes_)
        if (vertices.AnyAbove(plane, tolerance_)) return false;
    return true;
}

}  // namespace math
