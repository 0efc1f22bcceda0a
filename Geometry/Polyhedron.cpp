/*
 * Implements the polyhedron: positions in v and faces in f as index lists into v, with queries
 * (edges, face planes and normals, extremes, centroids, area, volume), validity checks (index
 * range, closedness, convexity, Euler's formula), in-place transforms and builders for the
 * platonic solids and for boxes and polygons as polyhedra. Most face and vertex lookups go through
 * range-checked helpers or Vertex, so a bad index gives NaN or an empty result. Edges are derived
 * from the faces on each call, never stored. SetEquals renumbers its argument's vertices and
 * reorders the faces of both polyhedra.
 */
#include "Geometry/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>

#include "Geometry/Line.h"
#include "Geometry/MatrixMap.h"
#include "Geometry/OBB.h"
#include "Geometry/PolyhedronEdges.h"
#include "Math/MathLog.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

namespace math {

namespace {

// Starting distance for FindClosestVertex, so that any finite distance replaces it.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using IndexPair = std::pair<int, int>;
using polyhedron_edges::ForEachDirectedEdge;

// The faces of a box polyhedron over the shared corner numbering, -X +X -Y +Y -Z +Z.
const int kBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {7, 6, 2, 3}, {0, 2, 6, 4}, {1, 5, 7, 3}};

// Eight corners in the box's CornerPoint numbering and six quads from kBoxFaces; both AABB and OBB
// supply CornerPoint.
template <typename Box>
Polyhedron BoxPolyhedron(const Box &box) {
    Polyhedron p;
    for (int i = 0; i < 8; ++i) p.v.push_back(box.CornerPoint(i));
    for (const int(&face)[4] : kBoxFaces) p.f.push_back(Polyhedron::Face{std::vector<int>(face, face + 4)});
    return p;
}

// The face's first `count` vertices, or null when the face index or one of those vertex
// indices is out of range, or the face has fewer indices than asked for.
const Polyhedron::Face *FaceWithVertices(const Polyhedron &p, int faceIndex, size_t count) {
    if (faceIndex < 0 || static_cast<size_t>(faceIndex) >= p.f.size()) return nullptr;
    const Polyhedron::Face &face = p.f[faceIndex];
    if (face.v.size() < count) return nullptr;
    for (size_t k = 0; k < count; ++k)
        if (face.v[k] < 0 || static_cast<size_t>(face.v[k]) >= p.v.size()) return nullptr;
    return &face;
}

// Checks only the first indices, up to three, since FacePlane and FaceNormal read no more; an
// empty face gives null, and a longer face with a bad later index still passes.
const Polyhedron::Face *ReadableFace(const Polyhedron &p, int faceIndex) {
    if (faceIndex < 0 || static_cast<size_t>(faceIndex) >= p.f.size()) return nullptr;
    const size_t size = p.f[faceIndex].v.size();
    if (size == 0) return nullptr;
    return FaceWithVertices(p, faceIndex, std::min<size_t>(size, 3));
}

// The direction that a two-index face's plane and normal lean towards.
float3 TwoIndexHint(const float3 &a, const float3 &b) { return (a - b).Perpendicular(float3::unitY, float3::unitZ); }

}  // namespace

// Reversing turns the face to its other side: {0, 1, 2} becomes {2, 1, 0}, and its FaceNormal then
// points the opposite way.
void Polyhedron::Face::FlipWindingOrder() { std::reverse(v.begin(), v.end()); }

// Indices joined by a comma and a space, e.g. {0, 1, 2} gives 0, 1, 2, the form FromString reads
// back.
std::string Polyhedron::Face::ToString() const {
    std::ostringstream text;
    for (size_t i = 0; i < v.size(); ++i) text << (i ? ", " : "") << v[i];
    return text.str();
}

// Reads base-10 integers, skipping commas and spaces between them. Reading stops at the first
// character that starts no number: 0, 1; 2 gives {0, 1}. A null or empty string gives an empty
// face.
Polyhedron::Face Polyhedron::Face::FromString(const char *str) {
    Face face;
    if (!str) return face;
    const char *p = str;
    while (*p) {
        char *end = nullptr;
        const long index = std::strtol(p, &end, 10);
        if (end == p) break;  // neither a number nor a separator: nothing more to read
        face.v.push_back(static_cast<int>(index));
        p = end;
        while (*p == ',' || *p == ' ') ++p;
    }
    return face;
}

// NaN outside v, so ExtremePoint can pass the -1 of a failed search straight through.
float3 Polyhedron::Vertex(int vertexIndex) const {
    if (vertexIndex < 0 || static_cast<size_t>(vertexIndex) >= v.size()) return float3::nan;
    return v[vertexIndex];
}

// Assumes each edge is shared by exactly two faces: a cube's 6 quads give 24 indices, 24 / 2 = 12.
// Faces with fewer than three indices count too, and an odd total rounds down.
int Polyhedron::NumEdges() const {
    size_t indices = 0;
    for (const Face &face : f) indices += face.v.size();
    return static_cast<int>(indices / 2);
}

// Undirected edges of faces with three or more indices, stored as (smaller, larger) so the two
// windings of a shared edge collapse to one; the set yields them sorted.
std::vector<std::pair<int, int>> Polyhedron::EdgeIndices() const {
    std::set<IndexPair> edges;
    for (const Face &face : f) {
        if (face.v.size() < 3) continue;
        ForEachDirectedEdge(face, [&](int a, int b) { edges.insert(IndexPair(std::min(a, b), std::max(a, b))); });
    }
    return std::vector<IndexPair>(edges.begin(), edges.end());
}

std::vector<LineSegment> Polyhedron::Edges() const {
    std::vector<LineSegment> segments;
    for (const IndexPair &e : EdgeIndices()) segments.push_back(LineSegment(Vertex(e.first), Vertex(e.second)));
    return segments;
}

// Rebuilds the whole edge list on each call, so edgeIndex follows the sorted order of EdgeIndices.
LineSegment Polyhedron::Edge(int edgeIndex) const {
    const std::vector<LineSegment> segments = Edges();
    if (edgeIndex < 0 || static_cast<size_t>(edgeIndex) >= segments.size())
        return LineSegment(float3::nan, float3::nan);
    return segments[edgeIndex];
}

// Empty for a face index out of range; a vertex index out of range becomes a NaN vertex through
// Vertex.
Polygon Polyhedron::FacePolygon(int faceIndex) const {
    Polygon polygon;
    if (faceIndex < 0 || static_cast<size_t>(faceIndex) >= f.size()) return polygon;
    for (int index : f[faceIndex].v) polygon.vertices.push_back(Vertex(index));
    return polygon;
}

std::vector<Polygon> Polyhedron::Faces() const {
    std::vector<Polygon> polygons;
    for (size_t i = 0; i < f.size(); ++i) polygons.push_back(FacePolygon(static_cast<int>(i)));
    return polygons;
}

// A face of three or more indices uses its first three vertices; a one-index face uses its vertex
// with float3::unitY.
Plane Polyhedron::FacePlane(int faceIndex) const {
    const Face *face = ReadableFace(*this, faceIndex);
    if (!face) return Plane(float3::nan, kNaN);
    const std::vector<int> &i = face->v;
    if (i.size() >= 3) return Plane(v[i[0]], v[i[1]], v[i[2]]);
    // The line keeps the second vertex as its direction, not the edge: a malformed two-index
    // face gets a plane through its first vertex only.
    if (i.size() == 2) return Plane(Line(v[i[0]], v[i[1]]), TwoIndexHint(v[i[0]], v[i[1]]));
    return Plane(v[i[0]], float3::unitY);
}

// Right-hand rule over the first three vertices: (0,0,0), (1,0,0), (0,1,0) give (1,0,0) × (0,1,0)
// = (0,0,1), facing the side from which they run counter-clockwise. Two indices use the hint
// direction as if it were a third point.
float3 Polyhedron::FaceNormal(int faceIndex) const {
    const Face *face = ReadableFace(*this, faceIndex);
    if (!face) return float3::nan;
    const std::vector<int> &i = face->v;
    if (i.size() >= 3) return (v[i[1]] - v[i[0]]).Cross(v[i[2]] - v[i[0]]).Normalized();
    if (i.size() == 2) {
        const float3 p = TwoIndexHint(v[i[0]], v[i[1]]);
        return (v[i[1]] - v[i[0]]).Cross(p - v[i[0]]).Normalized();
    }
    return float3::unitY;
}

// The first vertex with the largest dot product; -1 when v is empty or no product beats the
// starting value, NaN products included.
int Polyhedron::ExtremeVertex(const float3 &direction) const {
    int best = -1;
    float bestDot = -3.4028235e38f;
    for (size_t i = 0; i < v.size(); ++i) {
        const float d = direction.Dot(v[i]);
        if (d > bestDot) {
            bestDot = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

float3 Polyhedron::ExtremePoint(const float3 &direction) const { return Vertex(ExtremeVertex(direction)); }

// The minimum is the vertex extreme along -direction, projected back onto direction; an empty
// polyhedron gives NaN for both.
void Polyhedron::ProjectToAxis(const float3 &direction, float &outMin, float &outMax) const {
    outMin = ExtremePoint(-direction).Dot(direction);
    outMax = ExtremePoint(direction).Dot(direction);
}

int Polyhedron::NearestVertex(const float3 &point) const {
    float unused;
    return FindClosestVertex(point, unused);
}

// Squared distances avoid a square root; ties keep the earliest vertex. With no vertices the
// result is -1 and outDistanceSq stays infinite.
int Polyhedron::FindClosestVertex(const float3 &point, float &outDistanceSq) const {
    int best = -1;
    outDistanceSq = kInf;
    for (size_t i = 0; i < v.size(); ++i) {
        const float d2 = v[i].DistanceSq(point);
        if (d2 < outDistanceSq) {
            outDistanceSq = d2;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Mean of every vertex, including any that no face uses.
float3 Polyhedron::ApproximateConvexCentroid() const {
    if (v.empty()) return float3::nan;
    float3 sum = v[0];
    for (size_t i = 1; i < v.size(); ++i) sum += v[i];
    return sum / static_cast<float>(v.size());
}

// Sums tetrahedra from the vertex mean over a fan of every face.
float3 Polyhedron::ConvexCentroid() const {
    // Up to three vertices the result is their mean and no face is read.
    switch (v.size()) {
        case 0: return float3::nan;
        case 1: return v[0];
        case 2: return (v[0] + v[1]) / 2.f;
        case 3: return (v[0] + v[1] + v[2]) / 3.f;
        default: break;
    }
    // The vertex mean c is the shared apex: for a convex solid each fan triangle and c bound a
    // tetrahedron inside it.
    const float3 c = ApproximateConvexCentroid();
    float3 sum = float3::zero;
    float total = 0.f;
    for (const Face &face : f) {
        if (face.v.size() < 3) continue;
        const float3 a = Vertex(face.v[0]);
        for (size_t k = 0; k + 2 < face.v.size(); ++k) {
            const float3 b = Vertex(face.v[k + 1]);
            const float3 d = Vertex(face.v[k + 2]);
            // The absolute triple product is six times the tetrahedron's volume, a factor that
            // cancels in sum / total; (a + b + d + c) / 4 is its centroid. With no face of three
            // indices total stays 0 and the result is NaN.
            const float vol = std::fabs((a - c).Dot((b - c).Cross(d - c)));
            total += vol;
            sum += ((a + b + d + c) * 0.25f) * vol;
        }
    }
    return sum / total;
}

// Sum of the face polygon areas, whatever each face's winding.
float Polyhedron::SurfaceArea() const {
    float area = 0.f;
    for (size_t i = 0; i < f.size(); ++i) area += FacePolygon(static_cast<int>(i)).Area();
    return area;
}

// Divergence theorem: each face adds a point of it dotted with its unit normal, times its area,
// and a third of the sum is the volume. Unit cube at the origin: the three faces away from the
// origin add 1 each, 3 / 3 = 1. fabs accepts faces all wound outward or all inward.
float Polyhedron::Volume() const {
    float sum = 0.f;
    for (size_t i = 0; i < f.size(); ++i) {
        const Polygon face = FacePolygon(static_cast<int>(i));
        sum += face.Vertex(0).Dot(face.NormalCCW()) * face.Area();
    }
    return std::fabs(sum) / 3.f;
}

// Starts from the negative-infinity box so the first Enclose sets both corners; with no vertices
// that box is returned.
AABB Polyhedron::MinimalEnclosingAABB() const {
    AABB box;
    box.SetNegativeInfinity();
    for (const float3 &p : v) box.Enclose(p);
    return box;
}

// Each face is ear-clipped on its own and its triangles appended in face order.
std::vector<Triangle> Polyhedron::Triangulate() const {
    std::vector<Triangle> triangles;
    for (size_t i = 0; i < f.size(); ++i) {
        const std::vector<Triangle> t = FacePolygon(static_cast<int>(i)).Triangulate();
        triangles.insert(triangles.end(), t.begin(), t.end());
    }
    return triangles;
}

// Stricter than the lookups: every face needs three or more indices, all in range and none
// repeated. No faces passes.
bool Polyhedron::FaceIndicesValid() const {
    for (const Face &face : f) {
        if (face.v.size() < 3) return false;
        std::set<int> seen;
        for (int index : face.v) {
            if (index < 0 || static_cast<size_t>(index) >= v.size()) return false;
            if (!seen.insert(index).second) return false;
        }
    }
    return true;
}

// First pass: each directed edge may be used once, which also catches two faces wound the same way
// along a shared edge. Second pass: each directed edge needs its reverse somewhere; the warning
// names that missing reverse.
bool Polyhedron::IsClosed() const {
    std::set<IndexPair> directed;
    for (const Face &face : f) {
        bool twice = false;
        ForEachDirectedEdge(face, [&](int a, int b) {
            if (twice || directed.insert(IndexPair(a, b)).second) return;
            PrintToConsoleVariadic(LogWarning, "The edge (%d,%d) is used twice. Polyhedron is not simple and closed!",
                                   a, b);
            twice = true;
        });
        if (twice) return false;
    }
    for (const IndexPair &e : directed) {
        if (directed.count(IndexPair(e.second, e.first))) continue;
        PrintToConsoleVariadic(LogWarning, "The edge (%d,%d) does not exist. Polyhedron is not closed!", e.second,
                               e.first);
        return false;
    }
    return true;
}

// No vertex may lie more than 1e-3 on the positive side of any face plane, so a convex shape whose
// faces wind inward fails.
bool Polyhedron::IsConvex() const {
    for (size_t i = 0; i < f.size(); ++i) {
        const Plane plane = FacePlane(static_cast<int>(i));
        for (const float3 &p : v)
            if (plane.SignedDistance(p) > 1e-3f) return false;
    }
    return true;
}

// Uses NumEdges' count: a cube gives 8 + 6 - 12 = 2.
bool Polyhedron::EulerFormulaHolds() const {
    return static_cast<int>(v.size()) + static_cast<int>(f.size()) - NumEdges() == 2;
}

// Triangles pass as planar; larger faces are measured against the plane of their first three
// vertices.
bool Polyhedron::FacesAreNondegeneratePlanar(float epsilon) const {
    for (size_t i = 0; i < f.size(); ++i) {
        const Face &face = f[i];
        if (face.v.size() < 3) return false;
        if (face.v.size() == 3) continue;
        const Plane plane = FacePlane(static_cast<int>(i));
        for (int index : face.v)
            if (plane.Distance(Vertex(index)) > epsilon) return false;
    }
    return true;
}

void Polyhedron::FlipWindingOrder() {
    for (Face &face : f) face.FlipWindingOrder();
}

// The vertex mean stands in for an interior point, which holds for a convex solid; faces with it
// on their positive side are reversed.
void Polyhedron::OrientNormalsOutsideConvex() {
    if (v.empty()) return;
    const float3 c = ApproximateConvexCentroid();
    for (size_t i = 0; i < f.size(); ++i)
        if (FacePlane(static_cast<int>(i)).SignedDistance(c) > 0.f) f[i].FlipWindingOrder();
}

// Faces refer to vertices by index, so moving v moves every face without touching f.
void Polyhedron::Translate(const float3 &offset) {
    for (float3 &p : v) p += offset;
}

void Polyhedron::Transform(const float3x3 &m) { m.BatchTransform(v.data(), static_cast<int>(v.size())); }

void Polyhedron::Transform(const float3x4 &m) { m.BatchTransformPos(v.data(), static_cast<int>(v.size())); }

void Polyhedron::Transform(const float4x4 &m) {
    for (float3 &p : v) p = m.MulPos(p);
}

void Polyhedron::Transform(const Quat &q) {
    for (float3 &p : v) p = q * p;
}

// Swaps two positions and renumbers every face index naming either, so the shape is unchanged;
// equal or out-of-range indices do nothing.
void Polyhedron::SwapVertices(int i, int j) {
    const int n = static_cast<int>(v.size());
    if (i == j || i < 0 || j < 0 || i >= n || j >= n) return;
    std::swap(v[i], v[j]);
    for (Face &face : f)
        for (int &index : face.v) index = index == i ? j : index == j ? i : index;
}

// Rotating to the smallest index keeps cyclic order and winding: {3, 1, 2} becomes {1, 2, 3}. The
// sort then puts larger faces first.
void Polyhedron::CanonicalizeFaceArray() {
    for (Face &face : f)
        if (face.v.size() >= 2)
            std::rotate(face.v.begin(), std::min_element(face.v.begin(), face.v.end()), face.v.end());
    // Faces that compare equal are identical, so the order of the sort is immaterial.
    std::sort(f.begin(), f.end(), [](const Face &a, const Face &b) { return CmpFaces(a, b) < 0; });
}

// Greedy matching: vertex i pairs with other's nearest vertex, swapped into position i. A nearest
// vertex below i is already paired, and a squared distance above 1e-4 (distance 0.01) fails. After
// canonicalising both, every face here must appear in other.
bool Polyhedron::SetEquals(Polyhedron &other) {
    if (v.size() != other.v.size() || f.size() != other.f.size() || NumEdges() != other.NumEdges()) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        float d2;
        const int j = other.FindClosestVertex(v[i], d2);
        if (j < static_cast<int>(i) || d2 > 1e-4f) return false;
        other.SwapVertices(static_cast<int>(i), j);
    }
    CanonicalizeFaceArray();
    other.CanonicalizeFaceArray();
    for (const Face &face : f)
        if (!other.ContainsFace(face)) return false;
    return true;
}

void Polyhedron::MergeAdjacentPlanarFaces() {}

// Same size and the same cycle from the first occurrence of face.v[0]: {1, 2, 3} matches {2, 3, 1}
// but not {3, 2, 1}. An empty face matches any empty face.
bool Polyhedron::ContainsFace(const Face &face) const {
    const size_t n = face.v.size();
    for (const Face &g : f) {
        if (g.v.size() != n) continue;
        if (n == 0) return true;
        const auto start = std::find(g.v.begin(), g.v.end(), face.v[0]);
        if (start == g.v.end()) continue;
        const size_t k = static_cast<size_t>(start - g.v.begin());
        bool same = true;
        for (size_t j = 1; j < n && same; ++j) same = g.v[(k + j) % n] == face.v[j];
        if (same) return true;
    }
    return false;
}

// An empty polyhedron prints its count only; otherwise the positions follow, comma-separated.
std::string Polyhedron::ToString() const {
    if (v.empty()) return "Polyhedron(0 vertices)";
    std::ostringstream text;
    text << "Polyhedron(" << v.size() << " vertices:";
    for (size_t i = 0; i < v.size(); ++i) text << (i ? "," : "") << v[i];
    text << ")";
    return text.str();
}

// Negative, zero or positive as a is below, equal to or above b.
int IntTriCmp(int a, int b) { return a - b; }

// The size difference is taken b minus a, so larger faces sort first; faces of one size compare
// index by index.
int CmpFaces(const Polyhedron::Face &a, const Polyhedron::Face &b) {
    if (a.v.size() != b.v.size()) return static_cast<int>(b.v.size()) - static_cast<int>(a.v.size());
    for (size_t k = 0; k < a.v.size(); ++k)
        if (a.v[k] != b.v[k]) return IntTriCmp(a.v[k], b.v[k]);
    return 0;
}

template <>
void Swap<Polyhedron::Face>(Polyhedron::Face &a, Polyhedron::Face &b) {
    const Polyhedron::Face copy = a;
    a = b;
    b = copy;
}

// Each returns a copy made by matrix_map::TransformedCopy; p is taken by const reference.
Polyhedron operator*(const float3x3 &m, const Polyhedron &p) { return matrix_map::TransformedCopy(m, p); }
Polyhedron operator*(const float3x4 &m, const Polyhedron &p) { return matrix_map::TransformedCopy(m, p); }
Polyhedron operator*(const float4x4 &m, const Polyhedron &p) { return matrix_map::TransformedCopy(m, p); }
Polyhedron operator*(const Quat &q, const Polyhedron &p) { return matrix_map::TransformedCopy(q, p); }

// ---- The platonic solids ----

namespace {

// Vertices are scaled by s about centerPos and faces copied from the table; the callers pass flip
// when ccwIsFrontFacing is false.
template <size_t numVertices, size_t faceSize, size_t numFaces>
Polyhedron Platonic(const float3 (&vertices)[numVertices], const int (&faces)[numFaces][faceSize],
                    const float3 &centerPos, float s, bool flip) {
    Polyhedron p;
    for (const float3 &vertex : vertices) p.v.push_back(centerPos + vertex * s);
    for (const int(&face)[faceSize] : faces) p.f.push_back(Polyhedron::Face{std::vector<int>(face, face + faceSize)});
    if (flip) p.FlipWindingOrder();
    return p;
}

}  // namespace

Polyhedron Polyhedron::Tetrahedron(const float3 &centerPos, float scale, bool ccwIsFrontFacing) {
    static const float3 vertices[4] = {{1, 1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, 1}};
    static const int faces[4][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 3}, {0, 3, 1}};
    // Table coordinates are ±1, so scale * 0.5 puts the vertices at ±scale/2 on each axis about
    // centerPos.
    return Platonic(vertices, faces, centerPos, scale * 0.5f, !ccwIsFrontFacing);
}

Polyhedron Polyhedron::Octahedron(const float3 &centerPos, float scale, bool ccwIsFrontFacing) {
    const float a = 0.35355338f;
    const float3 vertices[6] = {{-a, 0, a}, {-a, 0, -a}, {0, 0.5f, 0}, {a, 0, -a}, {0, -0.5f, 0}, {a, 0, a}};
    static const int faces[8][3] = {{0, 1, 2}, {1, 3, 2}, {3, 5, 2}, {5, 0, 2},
                                    {3, 1, 4}, {1, 0, 4}, {5, 3, 4}, {0, 5, 4}};
    // The apexes (0, ±0.5, 0) scaled by scale * 0.5 sit scale/4 above and below centerPos.
    return Platonic(vertices, faces, centerPos, scale * 0.5f, !ccwIsFrontFacing);
}

Polyhedron Polyhedron::Hexahedron(const float3 &centerPos, float scale, bool ccwIsFrontFacing) {
    // Half-extent 1 scaled by scale * 0.5: with scale 2 the box spans centerPos ± 1.
    AABB box(float3(-1, -1, -1), float3(1, 1, 1));
    box.Scale(float3::zero, scale * 0.5f);
    box.Translate(centerPos);
    Polyhedron p = box.ToPolyhedron();
    // The box table winds the other way round from the tables of the other solids.
    if (ccwIsFrontFacing) p.FlipWindingOrder();
    return p;
}

Polyhedron Polyhedron::Icosahedron(const float3 &centerPos, float scale, bool ccwIsFrontFacing) {
    const float p = 0.309017f;
    const float3 vertices[12] = {{0, p, -0.5f},  {p, 0.5f, 0},   {-p, 0.5f, 0}, {0, p, 0.5f},
                                 {0, -p, 0.5f},  {-0.5f, 0, p},  {0.5f, 0, p},  {0, -p, -0.5f},
                                 {-0.5f, 0, -p}, {-p, -0.5f, 0}, {p, -0.5f, 0}, {0.5f, 0, -p}};
    static const int faces[20][3] = {{0, 1, 2},  {3, 2, 1},  {3, 4, 5}, {3, 6, 4},   {0, 7, 11},  {0, 8, 7}, {4, 10, 9},
                                     {7, 9, 10}, {2, 5, 8},  {9, 8, 5}, {1, 11, 6},  {10, 6, 11}, {3, 5, 2}, {3, 1, 6},
                                     {0, 2, 8},  {0, 11, 1}, {7, 8, 9}, {7, 10, 11}, {4, 9, 5},   {4, 6, 10}};
    // The full scale here: table coordinates reach ±0.5, keeping vertices within ±scale/2 per
    // axis.
    return Platonic(vertices, faces, centerPos, scale, !ccwIsFrontFacing);
}

Polyhedron Polyhedron::Dodecahedron(const float3 &centerPos, float scale, bool ccwIsFrontFacing) {
    const float q = 0.381966f;
    const float g = 0.618034f;
    const float3 vertices[20] = {{q, 0, 1},   {-q, 0, 1}, {-g, g, g},   {0, 1, q},   {g, g, g},
                                 {g, -g, g},  {0, -1, q}, {-g, -g, g},  {0, -1, -q}, {g, -g, -g},
                                 {-q, 0, -1}, {q, 0, -1}, {-g, -g, -g}, {g, g, -g},  {0, 1, -q},
                                 {-g, g, -g}, {1, q, 0},  {-1, q, 0},   {-1, -q, 0}, {1, -q, 0}};
    static const int faces[12][5] = {{0, 1, 2, 3, 4},      {1, 0, 5, 6, 7},      {11, 10, 12, 8, 9},
                                     {10, 11, 13, 14, 15}, {13, 16, 4, 3, 14},   {2, 17, 15, 14, 3},
                                     {12, 18, 7, 6, 8},    {5, 19, 9, 8, 6},     {16, 19, 5, 0, 4},
                                     {19, 16, 13, 11, 9},  {17, 18, 12, 10, 15}, {18, 17, 2, 1, 7}};
    // Table coordinates reach ±1, so scale * 0.5 keeps vertices within ±scale/2 per axis.
    return Platonic(vertices, faces, centerPos, scale * 0.5f, !ccwIsFrontFacing);
}

// ---- The planar types as polyhedra ----

Polyhedron AABB::ToPolyhedron() const { return BoxPolyhedron(*this); }

Polyhedron OBB::ToPolyhedron() const { return BoxPolyhedron(*this); }

// Both sides of the polygon, even when it has no vertices.
Polyhedron Polygon::ToPolyhedron() const {
    // Both faces index the one shared vertex list: three vertices give {0, 1, 2} and {2, 1, 0}.
    Polyhedron p;
    p.v = vertices;
    Polyhedron::Face front;
    for (int i = 0; i < NumVertices(); ++i) front.v.push_back(i);
    Polyhedron::Face back = front;
    back.FlipWindingOrder();
    p.f.push_back(front);
    p.f.push_back(back);
    return p;
}

// Through Polygon::ToPolyhedron, so the result has a front and a back face.
Polyhedron Triangle::ToPolyhedron() const { return ToPolygon().ToPolyhedron(); }

}  // namespace math
