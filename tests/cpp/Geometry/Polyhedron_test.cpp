/*
 * Tests Polyhedron's measures, topology checks, face text, editing, transforms, convex hull
 * building and Platonic solids against hand-worked expected values. Most tests start from kBox, a
 * 2×3×4 box, or Turned(), a fixed rotated oriented box, and compare the result with the box's own
 * corner and face numbering. WithFaces assembles a polyhedron directly from raw vertex and index
 * lists, so tests can feed in empty, short or out-of-range faces that no builder would produce. On
 * empty or bad input the expected results are sentinels: -1 for indices, NaN for points and
 * planes, and infinity for distances. Warning text is captured from stdout or stderr and compared
 * word for word.
 */
#include "Geometry/Polyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/OBB.h"
#include "Geometry/PBVolume.h"
#include "Geometry/Plane.h"
#include "Geometry/Polygon.h"
#include "Geometry/Triangle.h"
#include "Math/Quat.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"
#include "log_capture.h"

using math::AABB;
using math::float3;
using math::float3x3;
using math::float3x4;
using math::float4x4;
using math::OBB;
using math::Plane;
using math::Polyhedron;
using math::Quat;

namespace {

using Face = Polyhedron::Face;
using Indices = std::vector<int>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const double kPi = 3.14159265358979323846;

// A 2×3×4 box: volume 2·3·4 = 24, surface area 2(6+8+12) = 52, centre (1, 1.5, 2).
const AABB kBox(float3(0, 0, 0), float3(2, 3, 4));

// The axis (0.48, 0.6, 0.64) has squared length 0.2304+0.36+0.4096 = 1, so it is already unit. The
// half sizes 1, 2, 0.5 give a full 2×4×1 box of volume 8.
OBB Turned() {
    const float3x3 r = float3x3::RotateAxisAngle(float3(0.48f, 0.6f, 0.64f), 0.9f);
    return OBB(float3(1, -2, 3), float3(1, 2, 0.5f), r.Col(0), r.Col(1), r.Col(2));
}

// Checks each component separately, so a failure reports which coordinate is off.
void ExpectNear3(const float3 &expected, const float3 &actual, float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// True only when all three components are NaN, so a partly filled result still fails.
bool IsNaN3(const float3 &v) { return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z); }

// Takes both lists by value and moves them in, with no index checks, so malformed faces reach the
// polyhedron unchanged.
Polyhedron WithFaces(std::vector<float3> vertices, std::vector<Indices> faces) {
    Polyhedron p;
    p.v = std::move(vertices);
    for (Indices &face : faces) p.f.push_back(Face{std::move(face)});
    return p;
}

// Bundles the four whole-solid checks that every well-formed convex solid in these tests must
// pass.
void ExpectClosedConvexSolid(const Polyhedron &p) {
    EXPECT_TRUE(p.FaceIndicesValid());
    EXPECT_TRUE(p.IsClosed());
    EXPECT_TRUE(p.IsConvex());
    EXPECT_TRUE(p.EulerFormulaHolds());
}

}  // namespace

TEST(PolyhedronTest, BoxFigures) {
    const Polyhedron p = kBox.ToPolyhedron();
    ASSERT_EQ(p.v.size(), 8u);
    ASSERT_EQ(p.f.size(), 6u);
    // 8 vertices, 12 edges and 6 faces give the Euler characteristic 8 − 12 + 6 = 2.
    EXPECT_EQ(p.NumEdges(), 12);
    EXPECT_EQ(p.EdgeIndices().size(), 12u);
    ExpectClosedConvexSolid(p);
    EXPECT_FLOAT_EQ(p.Volume(), 24.f);
    EXPECT_FLOAT_EQ(p.SurfaceArea(), 52.f);
    // A strip of consecutive triples instead of a fan from the face's first index misses the
    // quads' second halves and pulls the centroid off the box centre.
    ExpectNear3(float3(1, 1.5f, 2), p.ConvexCentroid(), 1e-6f);
    ExpectNear3(float3(1, 1.5f, 2), p.ApproximateConvexCentroid(), 1e-6f);
    // A unit cube is a second case, so a centroid that only happens to be right for kBox's
    // proportions is caught.
    ExpectNear3(float3(0.5f, 0.5f, 0.5f), AABB(float3(0, 0, 0), float3(1, 1, 1)).ToPolyhedron().ConvexCentroid(),
                1e-6f);
}

// Vertices follow the corner numbering and faces the face numbering, with outward normals.
TEST(PolyhedronTest, BoxesKeepTheBoxNumbering) {
    const OBB turned = Turned();
    struct Case {
        const char *name;
        Polyhedron p;
        // Plain function pointers accept only captureless lambdas, so the OBB case calls Turned()
        // again instead of capturing the local turned.
        float3 (*corner)(int);
        Plane (*plane)(int);
        float volume;
    } cases[] = {
        {"aabb", kBox.ToPolyhedron(), [](int i) { return kBox.CornerPoint(i); },
         [](int i) { return kBox.FacePlane(i); }, 24.f},
        {"obb", turned.ToPolyhedron(), [](int i) { return Turned().CornerPoint(i); },
         [](int i) {
             // The oriented box's own face order runs -X +X -Y +Y -Z +Z too, in its axes.
             const OBB b = Turned();
             // Faces pair up by axis: k = i/2 picks the axis and an odd i takes the + side. For
             // example i = 3 gives k = 1 and n = +axis[1], so the plane passes through pos +
             // axis[1]·2.
             const int k = i / 2;
             const float3 n = i % 2 ? b.axis[k] : -b.axis[k];
             return Plane(b.pos + n * b.halfSize.At(k), n);
         },
         8.f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // BitEquals requires the exact same floats, so vertices must come straight from
        // CornerPoint rather than from a recomputation.
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(c.p.v[i].BitEquals(c.corner(i))) << i;
        ExpectClosedConvexSolid(c.p);
        EXPECT_NEAR(c.p.Volume(), c.volume, 1e-4f);
        for (int i = 0; i < 6; ++i) {
            const Plane expected = c.plane(i);
            ExpectNear3(expected.normal, c.p.FaceNormal(i), 1e-5f);
            // Only d is checked here, because the normals were already compared within a
            // tolerance.
            EXPECT_NEAR(expected.d, c.p.FacePlane(i).d, 1e-5f) << i;
        }
    }
}

TEST(PolyhedronTest, BoxesGiveTheirFacePlanesAsSixPlaneVolumes) {
    const OBB turned = Turned();
    const math::PBVolume a = kBox.ToPBVolume();
    const math::PBVolume b = turned.ToPBVolume();
    // Exact equality: each of the six planes must be the box's own FacePlane(i), in the same
    // order.
    for (int i = 0; i < math::PBVolume::kNumPlanes; ++i) {
        EXPECT_TRUE(a.p[i].normal.BitEquals(kBox.FacePlane(i).normal));
        EXPECT_EQ(a.p[i].d, kBox.FacePlane(i).d);
        EXPECT_TRUE(b.p[i].normal.BitEquals(turned.FacePlane(i).normal));
        EXPECT_EQ(b.p[i].d, turned.FacePlane(i).d);
    }
}

TEST(PolyhedronTest, PlanarShapesBecomeTwoSidedPolyhedra) {
    const math::Triangle t(float3(0, 0, 0), float3(1, 0, 0), float3(0, 1, 0));
    const Polyhedron p = t.ToPolyhedron();
    ASSERT_EQ(p.v.size(), 3u);
    // The two faces wind in opposite directions, so each edge is used once each way. That makes
    // the shape closed, and 3 − 3 + 2 = 2 satisfies Euler's formula.
    ASSERT_EQ(p.f.size(), 2u);
    EXPECT_EQ(p.f[0].v, (Indices{0, 1, 2}));
    EXPECT_EQ(p.f[1].v, (Indices{2, 1, 0}));
    EXPECT_EQ(p.NumEdges(), 3);
    EXPECT_TRUE(p.IsClosed());
    EXPECT_TRUE(p.EulerFormulaHolds());

    // An empty polygon still yields the two faces, both with no indices.
    const Polyhedron empty = math::Polygon().ToPolyhedron();
    EXPECT_TRUE(empty.v.empty());
    ASSERT_EQ(empty.f.size(), 2u);
    EXPECT_TRUE(empty.f[0].v.empty() && empty.f[1].v.empty());
    EXPECT_TRUE(empty.IsClosed());  // empty faces have no edges
}

TEST(PolyhedronTest, FaceTextRoundTrips) {
    struct Case {
        const char *text;
        Indices expected;
    } cases[] = {
        {"3, 1, 2", {3, 1, 2}}, {"1,x", {1}},      {"x", {}},    {"", {}},
        {" 4 ,, 5 ", {4, 5}},   {"-1,2", {-1, 2}}, {"7;8", {7}}, {"12 , 0", {12, 0}},
    };
    // Parsing stops at the first token that is not a number ("1,x" gives {1}, "7;8" gives {7}).
    // Blank entries between commas are skipped, and negative values are kept.
    for (const Case &c : cases) EXPECT_EQ(Face::FromString(c.text).v, c.expected) << c.text;
    EXPECT_TRUE(Face::FromString(nullptr).v.empty());
    // ToString joins indices with ", ", the format FromString reads back.
    EXPECT_EQ((Face{{3, 1, 2}}.ToString()), "3, 1, 2");
    EXPECT_EQ(Face{}.ToString(), "");
}

TEST(PolyhedronTest, ExtremeAndNearestVertices) {
    const Polyhedron p = WithFaces({{0, 0, 0}, {1, 5, 0}, {1, -5, 0}, {-2, 0, 0}}, {});
    // Vertices 1 and 2 both project to x = 1, and the tie goes to index 1.
    EXPECT_EQ(p.ExtremeVertex(float3(1, 0, 0)), 1);  // equal projections: the lowest index
    EXPECT_EQ(p.ExtremeVertex(float3(-1, 0, 0)), 3);
    // A NaN direction makes every projection comparison false, and the result is -1.
    EXPECT_EQ(p.ExtremeVertex(float3(kNaN, 0, 0)), -1);
    float lo, hi;
    // The projection range runs from vertex 3's x = -2 up to x = 1.
    p.ProjectToAxis(float3(1, 0, 0), lo, hi);
    EXPECT_EQ(lo, -2.f);
    EXPECT_EQ(hi, 1.f);
    float d2;
    EXPECT_EQ(p.FindClosestVertex(float3(0.9f, 4, 0), d2), 1);
    // d2 holds the squared distance: (1 − 0.9)² + (5 − 4)² = 0.01 + 1.
    EXPECT_NEAR(d2, 0.01f + 1.f, 1e-6f);
    EXPECT_EQ(p.NearestVertex(float3(-3, 0, 0)), 3);

    // An empty polyhedron yields -1 for indices, infinity for the distance and NaN for every
    // derived point.
    const Polyhedron none;
    EXPECT_EQ(none.ExtremeVertex(float3(1, 0, 0)), -1);
    EXPECT_TRUE(IsNaN3(none.ExtremePoint(float3(1, 0, 0))));
    EXPECT_EQ(none.FindClosestVertex(float3(0, 0, 0), d2), -1);
    EXPECT_TRUE(std::isinf(d2));
    EXPECT_TRUE(IsNaN3(none.ConvexCentroid()));
    EXPECT_TRUE(IsNaN3(none.ApproximateConvexCentroid()));
}

TEST(PolyhedronTest, EdgesAndFacePolygons) {
    const Polyhedron p = kBox.ToPolyhedron();
    const std::vector<std::pair<int, int>> edges = p.EdgeIndices();
    // The box's edge table, which lists each corner pair with the smaller corner first, sorted.
    const std::pair<int, int> expected[12] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3},
                                              {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
    ASSERT_EQ(edges.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(edges[i], expected[i]);
        // Edge(i) follows the EdgeIndices order, with endpoint a at the smaller corner.
        EXPECT_TRUE(p.Edge(i).a.BitEquals(kBox.CornerPoint(expected[i].first)));
    }
    // Edge indices out of range on either side give a NaN segment.
    EXPECT_TRUE(IsNaN3(p.Edge(12).a));
    EXPECT_TRUE(IsNaN3(p.Edge(-1).b));
    EXPECT_EQ(p.FacePolygon(1).NumVertices(), 4);
    // A face index one past the end gives an empty polygon rather than a read past the array.
    EXPECT_EQ(p.FacePolygon(6).NumVertices(), 0);
    EXPECT_EQ(p.Faces().size(), 6u);
    // Six quads with two triangles each give 12.
    EXPECT_EQ(p.Triangulate().size(), 12u);
    const AABB box = p.MinimalEnclosingAABB();
    EXPECT_TRUE(box.minCorner.BitEquals(kBox.minCorner) && box.maxCorner.BitEquals(kBox.maxCorner));
}

// A face or vertex index out of range, or an empty face, gives NaN instead of a stray read.
TEST(PolyhedronTest, BadFacesGiveNaNPlanesAndNormals) {
    // Face 0 is valid. Faces 1 to 5 are, in turn: empty, out of range (9), negative (-1), two
    // indices and one index.
    const Polyhedron p =
        WithFaces({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {}, {0, 1, 9}, {-1, 0, 1}, {0, 1}, {2}});
    EXPECT_NEAR(p.FacePlane(0).normal.z, 1.f, 1e-6f);
    for (int i : {-1, 1, 2, 3, 6}) {
        EXPECT_TRUE(IsNaN3(p.FacePlane(i).normal)) << i;
        EXPECT_TRUE(std::isnan(p.FacePlane(i).d)) << i;
        EXPECT_TRUE(IsNaN3(p.FaceNormal(i))) << i;
    }
    EXPECT_TRUE(p.FaceNormal(5).BitEquals(float3(0, 1, 0)));  // one index: the fixed up normal
    EXPECT_TRUE(p.FacePlane(5).normal.BitEquals(float3(0, 1, 0)));
    // Any single bad face makes the whole face array invalid.
    EXPECT_FALSE(p.FaceIndicesValid());

    Polyhedron noVertices = WithFaces({}, {{0, 1, 2}});
    // With no vertices, orienting must leave the face's winding alone.
    noVertices.OrientNormalsOutsideConvex();
    EXPECT_EQ(noVertices.f[0].v, (Indices{0, 1, 2}));
}

TEST(PolyhedronTest, ClosednessNamesTheOffendingEdge) {
    Polyhedron open = kBox.ToPolyhedron();
    open.f.pop_back();  // face +Z {1, 5, 7, 3}
    // The message is compared word for word, including which edge is named first and in what
    // order. Changing IsClosed's wording or its edge visiting order breaks this check.
    std::string log = StdoutOf([&] { EXPECT_FALSE(open.IsClosed()); });
    EXPECT_EQ(FirstLine(log), "Warning: The edge (3,1) does not exist. Polyhedron is not closed!");

    Polyhedron twice = kBox.ToPolyhedron();
    // A copy of face 0 uses each of its edges a second time in the same direction.
    twice.f.push_back(twice.f[0]);
    log = StdoutOf([&] { EXPECT_FALSE(twice.IsClosed()); });
    EXPECT_EQ(FirstLine(log), "Warning: The edge (2,0) is used twice. Polyhedron is not simple and closed!");
    // No faces means no edges, so an empty polyhedron counts as closed.
    EXPECT_TRUE(Polyhedron().IsClosed());
}

TEST(PolyhedronTest, SwapVerticesRenumbersFaces) {
    Polyhedron p = WithFaces({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 1, 0}});
    // Positions swap and face indices are renamed to match, so {0,1,2} becomes {2,1,0} and the
    // geometry is unchanged.
    p.SwapVertices(0, 2);
    EXPECT_TRUE(p.v[0].BitEquals(float3(0, 1, 0)));
    EXPECT_EQ(p.f[0].v, (Indices{2, 1, 0}));
    EXPECT_EQ(p.f[1].v, (Indices{0, 1, 2}));
    // An out-of-range index, a negative index and a self-swap must each leave vertices and faces
    // untouched.
    for (const std::pair<int, int> &bad : {std::make_pair(0, 3), std::make_pair(-1, 1), std::make_pair(1, 1)}) {
        const Polyhedron before = p;
        p.SwapVertices(bad.first, bad.second);
        EXPECT_EQ(p.f[0].v, before.f[0].v);
        EXPECT_TRUE(p.v[0].BitEquals(before.v[0]));
    }
}

TEST(PolyhedronTest, CanonicalFaceArray) {
    // Each face is rotated so that its smallest index comes first ({5,3,4,1} becomes {1,5,3,4},
    // {2,0,1} becomes {0,1,2}), then the faces are sorted. Longer faces come first, and faces of
    // equal length are ordered lexicographically, so the empty face ends up last. Rotation never
    // reverses a face, so {0,2,1} stays a different face from {0,1,2}.
    Polyhedron p = WithFaces({}, {{2, 0, 1}, {5, 3, 4, 1}, {0, 2, 1}, {7}, {}});
    p.CanonicalizeFaceArray();
    const std::vector<Indices> expected = {{1, 5, 3, 4}, {0, 1, 2}, {0, 2, 1}, {7}, {}};
    ASSERT_EQ(p.f.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(p.f[i].v, expected[i]) << i;
    // Length decides before contents: a four-index face sorts before a three-index face even
    // though 1 > 0.
    EXPECT_LT(math::CmpFaces(Face{{1, 2, 3, 4}}, Face{{0, 1, 2}}), 0);
    EXPECT_GT(math::CmpFaces(Face{{0, 2, 1}}, Face{{0, 1, 2}}), 0);
    EXPECT_EQ(math::CmpFaces(Face{{0, 2, 1}}, Face{{0, 2, 1}}), 0);
    // Both the deduced and the explicitly typed Swap must exchange the index lists.
    Face a{{1}}, b{{2, 3}};
    math::Swap(a, b);
    EXPECT_EQ(a.v, (Indices{2, 3}));
    EXPECT_EQ(b.v, (Indices{1}));
    math::Swap<math::Polyhedron::Face>(a, b);
    EXPECT_EQ(a.v, (Indices{1}));
    EXPECT_EQ(b.v, (Indices{2, 3}));
}

TEST(PolyhedronTest, ContainsFaceUpToRotation) {
    const Polyhedron p = WithFaces({}, {{1, 2, 3}, {}});
    // Matching works up to cyclic rotation, so {2,3,1} matches {1,2,3} but the reversed {3,2,1}
    // does not.
    EXPECT_TRUE(p.ContainsFace(Face{{2, 3, 1}}));
    EXPECT_TRUE(p.ContainsFace(Face{{1, 2, 3}}));
    EXPECT_FALSE(p.ContainsFace(Face{{3, 2, 1}}));
    EXPECT_FALSE(p.ContainsFace(Face{{1, 2}}));
    // This matches the empty face that p holds.
    EXPECT_TRUE(p.ContainsFace(Face{}));
}

TEST(PolyhedronTest, SetEqualsIgnoresVertexOrder) {
    Polyhedron a = kBox.ToPolyhedron();
    Polyhedron b = kBox.ToPolyhedron();
    const int order[8] = {5, 2, 7, 0, 3, 6, 1, 4};
    // Swapping each slot in turn with order[i] scrambles the vertex numbering while the face
    // indices follow the vertices.
    for (int i = 0; i < 8; ++i) b.SwapVertices(i, order[i]);
    EXPECT_TRUE(a.SetEquals(b));
    // After SetEquals, both operands' face arrays already equal their canonical form, so SetEquals
    // reorders its arguments in place. That is why c and d below are fresh, non-const copies.
    for (const Polyhedron *p : {&a, &b}) {
        Polyhedron canonical = *p;
        canonical.CanonicalizeFaceArray();
        for (size_t i = 0; i < p->f.size(); ++i) EXPECT_EQ(p->f[i].v, canonical.f[i].v);
    }
    Polyhedron moved = kBox.ToPolyhedron();
    moved.v[6].x += 0.02f;  // squared distance 0.0004 > 1e-4
    Polyhedron c = kBox.ToPolyhedron();
    EXPECT_FALSE(c.SetEquals(moved));
    Polyhedron flipped = kBox.ToPolyhedron();
    // Reversing every face keeps the same vertex set but reverses each face's cyclic order, so the
    // faces no longer match.
    flipped.FlipWindingOrder();
    Polyhedron d = kBox.ToPolyhedron();
    EXPECT_FALSE(d.SetEquals(flipped));
}

TEST(PolyhedronTest, TransformsMoveEveryVertex) {
    const float3x3 r = float3x3::RotateAxisAngle(float3(0, 0.6f, 0.8f), 0.7f);
    const float3x4 m(r, float3(1, 2, 3));
    const Quat q = r.ToQuat();
    const Polyhedron p = kBox.ToPolyhedron();
    const Polyhedron byR = r * p, byM = m * p, byM4 = float4x4(m) * p, byQ = q * p;
    Polyhedron moved = p;
    moved.Translate(float3(1, 2, 3));
    for (size_t i = 0; i < p.v.size(); ++i) {
        // The 3×3 and 3×4 products must match per-vertex multiplication bit for bit. The float4x4
        // and quaternion paths do different arithmetic, so they only need to agree within 1e-5.
        EXPECT_TRUE(byR.v[i].BitEquals(r * p.v[i]));
        EXPECT_TRUE(byM.v[i].BitEquals(m.MulPos(p.v[i])));
        EXPECT_TRUE(byM4.v[i].Equals(m.MulPos(p.v[i]), 1e-5f));
        EXPECT_TRUE(byQ.v[i].Equals(r * p.v[i], 1e-5f));
        EXPECT_TRUE(moved.v[i].BitEquals(p.v[i] + float3(1, 2, 3)));
    }
    // A rotation followed by a translation keeps the volume at 24, up to rounding.
    EXPECT_NEAR(byM.Volume(), 24.f, 1e-3f);
}

TEST(PolyhedronTest, Text) {
    EXPECT_EQ(Polyhedron().ToString(), "Polyhedron(0 vertices)");
    const Polyhedron p = WithFaces({{0, 1, 2}, {-1, 0.5f, 3}}, {});
    // Vertices are joined by "," with no space, after a count and colon.
    EXPECT_EQ(p.ToString(),
              "Polyhedron(2 vertices:" + float3(0, 1, 2).ToString() + "," + float3(-1, 0.5f, 3).ToString() + ")");
}

TEST(PolyhedronTest, PlanarityOfFaces) {
    Polyhedron p = kBox.ToPolyhedron();
    EXPECT_TRUE(p.FacesAreNondegeneratePlanar(1e-5f));
    // Lifting corner 7 by 0.1 bends the three faces that meet there well past the 1e-2 tolerance.
    p.v[7].z += 0.1f;
    EXPECT_FALSE(p.FacesAreNondegeneratePlanar(1e-2f));
    // A two-vertex face has no area, so it fails even with a loose tolerance of 1.
    EXPECT_FALSE(WithFaces({{0, 0, 0}, {1, 0, 0}}, {{0, 1}}).FacesAreNondegeneratePlanar(1.f));
}

// ---- Construction ----

TEST(ConvexHullTest, FewPointsGiveOneFace) {
    const float3 points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Polyhedron three = Polyhedron::ConvexHull(points, 3);
    EXPECT_EQ(three.v.size(), 3u);
    ASSERT_EQ(three.f.size(), 1u);
    // Three points yield one face in input order, with no back face.
    EXPECT_EQ(three.f[0].v, (Indices{0, 1, 2}));
    const Polyhedron none = Polyhedron::ConvexHull(points, 0);
    EXPECT_TRUE(none.v.empty() && none.f.empty());
    // A null array yields an empty hull even with a positive count.
    EXPECT_TRUE(Polyhedron::ConvexHull(nullptr, 5).v.empty());
}

// Four box corners in corner order lie on one face; the hull must not start from them.
TEST(ConvexHullTest, BoxCornersInCornerOrder) {
    float3 corners[8];
    kBox.GetCornerPoints(corners);
    std::string log;
    Polyhedron hull;
    // The build must print nothing to stderr, and any diagnostic fails the test.
    log = StderrOf([&] { hull = Polyhedron::ConvexHull(corners, 8); });
    EXPECT_EQ(log, "");
    ExpectClosedConvexSolid(hull);
    EXPECT_EQ(hull.v.size(), 8u);
    // Each rectangular side is split into two triangles: 6·2 = 12.
    EXPECT_EQ(hull.f.size(), 12u);
    EXPECT_NEAR(hull.Volume(), 24.f, 1e-4f);
    EXPECT_NEAR(hull.SurfaceArea(), 52.f, 1e-4f);
}

// No direction of the start's search picks (-1, 1, -1): the four points still span a solid.
TEST(ConvexHullTest, ATetrahedronWhoseFourthPointNoSearchDirectionPicks) {
    const float3 points[4] = {{6, -1, -5}, {1, -8, -5}, {-1, 7, 3}, {-1, 1, -1}};
    const Polyhedron hull = Polyhedron::ConvexHull(points, 4);
    EXPECT_EQ(hull.v.size(), 4u);
    EXPECT_EQ(hull.f.size(), 4u);
    ExpectClosedConvexSolid(hull);
    // The volume is |det| / 6 of the edge vectors from one vertex, which is 116/6 for these
    // points.
    EXPECT_NEAR(hull.Volume(), 116.f / 6.f, 1e-4f);
}

TEST(ConvexHullTest, CoplanarAndCollinearPointsGiveOneFaceOfAll) {
    std::vector<float3> flat, line;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) flat.push_back(float3(i * 0.3f, j * 0.7f, 2.f));
    // Nine evenly spaced points on one line through (1,2,3).
    for (int i = 0; i < 9; ++i) line.push_back(float3(1, 2, 3) + float3(0.5f, -1, 2) * static_cast<float>(i));
    for (const std::vector<float3> *points : {&flat, &line}) {
        const Polyhedron p = Polyhedron::ConvexHull(points->data(), static_cast<int>(points->size()));
        // Every input point is kept, even the ones inside the grid or between the ends of the
        // line.
        EXPECT_EQ(p.v.size(), points->size());
        ASSERT_EQ(p.f.size(), 1u);
        EXPECT_EQ(p.f[0].v.size(), points->size());
    }
}

TEST(ConvexHullTest, MergeConvex) {
    // The fixed tetrahedron with corners (±1,±1,±1) that have an odd number of minus signs; vertex
    // 0 is (1,1,1).
    Polyhedron p = Polyhedron::Tetrahedron(float3(0, 0, 0), 2, false);
    const Polyhedron before = p;
    // A point inside the solid leaves vertices and faces unchanged.
    p.MergeConvex(float3(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(p.v.size(), before.v.size());
    EXPECT_EQ(p.f.size(), before.f.size());
    p.MergeConvex(float3(2, 2, 2));  // sees the three faces around vertex 0
    EXPECT_EQ(p.v.size(), 5u);
    // The three faces around vertex 0 are replaced by three faces through the new point. Vertex 0
    // stays in the array, but no face uses it.
    EXPECT_EQ(p.f.size(), 4u - 3u + 3u);
    EXPECT_TRUE(p.IsClosed());
    EXPECT_TRUE(p.IsConvex());
    p.RemoveRedundantVertices();  // vertex 0 is buried
    EXPECT_EQ(p.v.size(), 4u);
    ExpectClosedConvexSolid(p);
}

// Into the tetrahedron A (1,1,1), B (-1,1,-1), C (1,-1,-1), D (-1,-1,1): a point the polyhedron
// holds (a vertex again, a point a rounding away from one) changes nothing; a point on the line
// through A and B beyond B, or in the plane of A, B and C beyond C, leaves the vertex it passes
// in the middle of an edge or a face, and that vertex goes.
TEST(ConvexHullTest, MergeConvexHoldsNearPointsAndBuriesPassedVertices) {
    // used lists the sorted vertex indices the faces use afterwards. Index 4 is the merged point,
    // appended after the original four.
    const struct Case {
        const char *name;
        float3 point;
        std::vector<int> used;  // the vertices the faces use afterwards
    } cases[] = {
        {"a vertex again", float3(1, 1, 1), {0, 1, 2, 3}},
        {"a rounding off a vertex", float3(1, 1, 1.0000001f), {0, 1, 2, 3}},
        {"beyond B on the line AB", float3(-3, 1, -3), {0, 2, 3, 4}},
        {"beyond C in the plane ABC", float3(2, -3, -2), {0, 1, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Polyhedron p = Polyhedron::Tetrahedron(float3(0, 0, 0), 2, false);
        const Polyhedron before = p;
        p.MergeConvex(c.point);
        std::set<int> used;
        for (const Face &face : p.f) used.insert(face.v.begin(), face.v.end());
        // The buried vertex drops out of every face, while the new point 4 joins them.
        EXPECT_EQ(std::vector<int>(used.begin(), used.end()), c.used);
        EXPECT_EQ(p.f.size(), 4u);
        EXPECT_TRUE(p.IsClosed());
        EXPECT_TRUE(p.IsConvex());
        // When no face uses index 4, no vertex was appended, so the count stays at 4.
        if (c.used.back() == 3) { EXPECT_EQ(p.v.size(), before.v.size()); }
    }
}

TEST(ConvexHullTest, RemoveRedundantVerticesKeepsOrder) {
    std::vector<float3> v;
    for (int i = 0; i < 8; ++i) v.push_back(float3(static_cast<float>(i), 0, 0));
    Polyhedron p = WithFaces(v, {{7, 2, 5}});
    // Unused vertices go, and the survivors keep their relative order 2, 5, 7 as indices 0, 1, 2.
    // The face {7,2,5} is then renumbered to {2,0,1}.
    p.RemoveRedundantVertices();
    ASSERT_EQ(p.v.size(), 3u);
    EXPECT_EQ(p.v[0].x, 2.f);
    EXPECT_EQ(p.v[1].x, 5.f);
    EXPECT_EQ(p.v[2].x, 7.f);
    EXPECT_EQ(p.f[0].v, (Indices{2, 0, 1}));
}

TEST(PlatonicSolidsTest, MeasuresMatchClosedForms) {
    const double sqrt2 = std::sqrt(2.0), sqrt3 = std::sqrt(3.0), sqrt5 = std::sqrt(5.0);
    struct Case {
        const char *name;
        Polyhedron (*make)(const float3 &, float, bool);
        // At scale 2 the tetrahedron's corners (1,1,1) and (-1,1,-1) are √8 = 2√2 apart. The
        // closed form 1/(6√2)·(2√2)³ then gives volume 8/3.
        double edge;  // at scale 2
        double volumePerEdgeCubed;
        double areaPerEdgeSquared;
        size_t vertices, faces;
    } cases[] = {
        {"tetrahedron", Polyhedron::Tetrahedron, 2 * sqrt2, 1 / (6 * sqrt2), sqrt3, 4, 4},
        {"octahedron", Polyhedron::Octahedron, 0.5 * sqrt2, sqrt2 / 3, 2 * sqrt3, 6, 8},
        {"hexahedron", Polyhedron::Hexahedron, 2, 1, 6, 8, 6},
        {"icosahedron", Polyhedron::Icosahedron, 4 * 0.309017, 5 * (3 + sqrt5) / 12, 5 * sqrt3, 12, 20},
        {"dodecahedron", Polyhedron::Dodecahedron, 2 * 0.381966, (15 + 7 * sqrt5) / 4, 3 * std::sqrt(25 + 10 * sqrt5),
         20, 12},
    };
    const float3 center(1, -2, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Polyhedron outward = c.make(center, 2, false);
        EXPECT_EQ(outward.v.size(), c.vertices);
        EXPECT_EQ(outward.f.size(), c.faces);
        ExpectClosedConvexSolid(outward);
        EXPECT_TRUE(outward.FacesAreNondegeneratePlanar(1e-5f));
        const double e = c.edge;
        // The tolerances are relative (1e-5 of the expected value), so large and small solids are
        // held to the same precision.
        EXPECT_NEAR(outward.Volume(), c.volumePerEdgeCubed * e * e * e, 1e-5 * c.volumePerEdgeCubed * e * e * e);
        EXPECT_NEAR(outward.SurfaceArea(), c.areaPerEdgeSquared * e * e, 1e-5 * c.areaPerEdgeSquared * e * e);
        // Each solid is centred on center, which is not the origin, so the centroid also checks
        // the offset.
        ExpectNear3(center, outward.ConvexCentroid(), 1e-5f);
        // Front-facing counter-clockwise winding turns every normal into the solid.
        const Polyhedron inward = c.make(center, 2, true);
        for (size_t i = 0; i < inward.f.size(); ++i)
            EXPECT_GT(inward.FacePlane(static_cast<int>(i)).SignedDistance(center), 0.f) << i;
    }
    const Polyhedron t = Polyhedron::Tetrahedron(float3(0, 0, 0), 2, true);
    const float3 corners[4] = {{1, 1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, 1}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(t.v[i].BitEquals(corners[i]));
    // Pins the index order of one face, not just its vertex set.
    EXPECT_EQ(t.f[1].v, (Indices{1, 3, 2}));
    const Polyhedron ico = Polyhedron::Icosahedron(float3(1, 1, 1), 1, false);
    // All twelve icosahedron vertices must lie at one common distance from the centre.
    for (const float3 &p : ico.v) EXPECT_NEAR(p.Distance(float3(1, 1, 1)), std::sqrt(0.309017 * 0.309017 + 0.25), 1e-6);
}
