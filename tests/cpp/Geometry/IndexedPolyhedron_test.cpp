// The indexed containment test against the plain one, which casts every ray across every face:
// the same answer for every point, on convex and non-convex solids at several scales, on a
// finer mesh, and on malformed ones, with points near vertices, edges and faces and points
// whose rays run through edges and vertices.

#include "Geometry/IndexedPolyhedron.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/LineSegment.h"
#include "Geometry/Polygon.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/PolyhedronFaceTree.h"
#include "Geometry/PolyhedronRayCast.h"
#include "Geometry/polyhedron_meshes.h"

using math::float3;
using math::IndexedPolyhedron;
using math::Polyhedron;

namespace {

float3 RandomUnit(std::mt19937 &rng) {
    std::normal_distribution<float> n;
    float3 d(n(rng), n(rng), n(rng));
    d.Normalize();
    return d;
}

// Points around the solid and at 1e-7 to 1e-1 of its size from its vertices, edges and face
// centres, the vertices and centres themselves, and points whose first ray passes through a
// vertex or an edge midpoint.
std::vector<float3> Probes(const Polyhedron &p, unsigned seed, size_t perKind) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::uniform_real_distribution<float> exponent(-7.f, -1.f);
    const math::AABB box = p.MinimalEnclosingAABB();
    const float size = box.Size().MaxElement();
    auto near = [&](const float3 &q) { return q + RandomUnit(rng) * (size * std::pow(10.f, exponent(rng))); };
    std::vector<float3> points;
    for (size_t i = 0; i < perKind; ++i) {
        const float x = unit(rng);
        const float y = unit(rng);
        const float z = unit(rng);
        points.push_back(box.minCorner - box.Size() * 0.3f + box.Size().Mul(float3(x, y, z)) * 1.6f);
    }
    const std::vector<math::LineSegment> edges = p.Edges();
    const float3 target = (p.v[p.f[0].v[0]] + p.v[p.f[0].v[1]] + p.v[p.f[0].v[2]]) * 0.33333334f;
    for (size_t i = 0; i < perKind; ++i) {
        const float3 &vertex = p.v[rng() % p.v.size()];
        const math::LineSegment &edge = edges[rng() % edges.size()];
        const math::Polygon face = p.FacePolygon(static_cast<int>(rng() % p.f.size()));
        const float3 centre = face.Centroid();
        points.push_back(near(vertex));
        points.push_back(near(edge.GetPoint(unit(rng))));
        points.push_back(near(centre));
        points.push_back(centre);
        points.push_back(vertex);
        points.push_back(target + (vertex - target) * 1.5f);
        points.push_back(target + (edge.CenterPoint() - target) * 2.f);
    }
    return points;
}

struct Differences {
    int compared = 0;
    int differ = 0;
    std::string first;
};

Differences Compare(const Polyhedron &p, const std::vector<float3> &points) {
    const IndexedPolyhedron indexed(p);
    Differences d;
    for (const float3 &q : points) {
        ++d.compared;
        if (indexed.Contains(q) == p.Contains(q)) continue;
        if (d.differ++ == 0) d.first = q.ToString();
    }
    return d;
}

Polyhedron Scaled(Polyhedron p, float scale) {
    for (float3 &v : p.v) v *= scale;
    return p;
}

TEST(IndexedPolyhedron, AnswersAsTheFullCastOnEveryTestSolid) {
    unsigned seed = 1;
    for (float scale : {1.f, 0.001f, 1000.f})
        for (const test_meshes::Solid &solid : test_meshes::TestSolids()) {
            const Differences d = Compare(Scaled(solid.p, scale), Probes(Scaled(solid.p, scale), seed++, 150));
            EXPECT_EQ(d.differ, 0) << solid.name << " at scale " << scale << ": " << d.first;
        }
}

// Faces a few times the trusted clearance across: most rays come near some face boundary.
TEST(IndexedPolyhedron, AnswersAsTheFullCastOnAFineTorus) {
    const Polyhedron torus = test_meshes::Torus(50, 20, 1.f, 0.4f);
    const Differences d = Compare(torus, Probes(torus, 77, 20));
    EXPECT_EQ(d.differ, 0) << d.first;
    EXPECT_GT(d.compared, 150);
}

// Faces the cast cannot use, faces with an index out of range past their first three, and
// vertices that are not finite: the tree leaves none of them out where the full cast counts it.
TEST(IndexedPolyhedron, AnswersAsTheFullCastOnMalformedSolids) {
    const Polyhedron box = test_meshes::UnitBox();
    struct Case {
        const char *what;
        Polyhedron p;
    };
    std::vector<Case> cases = {{"two-index face", box}, {"index out of range", box},
                               {"NaN vertex", box},     {"infinite vertex", box},
                               {"no faces", box},       {"normal overflowing to zero", box}};
    cases[0].p.f.push_back(Polyhedron::Face{{0, 1}});
    cases[1].p.f[2].v.push_back(40);
    cases[2].p.v.push_back(float3::nan);
    cases[2].p.f.push_back(Polyhedron::Face{{0, 1, 8}});
    cases[3].p.v.push_back(float3(INFINITY, 0.5f, 0.5f));
    cases[3].p.f.push_back(Polyhedron::Face{{0, 8, 1}});
    cases[4].p.f.clear();
    // Edges of 4e9: their cross product overflows, and the face's plane has a zero normal.
    for (const float3 &v : {float3(4e9f, 0, 0), float3(4e9f, 4e9f, 0), float3(4e9f, 0, 4e9f)})
        cases[5].p.v.push_back(v);
    cases[5].p.f.push_back(Polyhedron::Face{{8, 9, 10}});
    for (const Case &c : cases) {
        const Differences d = Compare(c.p, Probes(box, 5, 200));
        EXPECT_EQ(d.differ, 0) << c.what << ": " << d.first;
    }
}

// One cast through the tree and across every face, each trying the face latest first: the same
// crossings, and the same nearness wherever it is within the trusted clearance.
bool CastsAgree(const Polyhedron &p, const math::PolyhedronFaceTree &tree, const float3 &q, const float3 &dir,
                int latest = -1) {
    const math::EveryPolyhedronFace every(p);
    const math::ContainmentTolerances tolerances =
        math::ContainmentTolerances::For(tree.Bounds(), math::MaxAbsCoordinate(q));
    const math::FaceReach reach = math::ReachOf(tolerances);
    math::ray_cast::RelativePlanes planesA(p, q), planesB(p, q);
    int stopA = latest, stopB = latest;
    const math::ray_cast::Cast a = math::ray_cast::CastRay(p, every, planesA, stopA, q, dir, tolerances, reach, 0.f);
    const math::ray_cast::Cast b = math::ray_cast::CastRay(p, tree, planesB, stopB, q, dir, tolerances, reach, 0.f);
    return a.crossings == b.crossings &&
           (a.nearest <= tolerances.trustedClearance ? b.nearest == a.nearest
                                                     : b.nearest > tolerances.trustedClearance);
}

// Single casts, which decide the answers only now and then: through the tree a ray crosses the
// same faces and comes as near to a face boundary as across every face, wherever that is
// within the trusted clearance. Rays from the probes toward a few hundred faces, as Contains
// casts them.
TEST(IndexedPolyhedron, CastsSeeEveryFaceThatCounts) {
    const Polyhedron solids[] = {test_meshes::Torus(16, 8, 1.f, 0.4f), test_meshes::BumpySphere(9, 14),
                                 Scaled(test_meshes::Torus(50, 20, 1.f, 0.4f), 0.01f)};
    for (const Polyhedron &p : solids) {
        const math::PolyhedronFaceTree tree(p);
        Differences d;
        for (const float3 &q : Probes(p, 9, 20))
            for (size_t j = 0; j < p.f.size(); j += p.f.size() / 200 + 1) {
                float3 dir = (p.v[p.f[j].v[0]] + p.v[p.f[j].v[1]] + p.v[p.f[j].v[2]]) * 0.33333334f - q;
                if (dir.Normalize() <= 0.f) continue;
                // Without a latest face, and from the target face, whose neighbours the tree
                // then visits ahead of the rest.
                for (int latest : {-1, static_cast<int>(j)}) {
                    ++d.compared;
                    if (!CastsAgree(p, tree, q, dir, latest) && d.differ++ == 0)
                        d.first =
                            q.ToString() + " toward face " + std::to_string(j) + " after " + std::to_string(latest);
                }
            }
        EXPECT_EQ(d.differ, 0) << p.f.size() << " faces: " << d.first;
        EXPECT_GT(d.compared, 2000);
    }
}

// The tree tests boxes and face rectangles in float with a slack for rounding, and takes a ray
// that hardly moves along an axis, or runs along a face's plane, apart: rays along the axes, along
// the faces' own axes, and with a component far below any rounding, on a lone leaf of four faces,
// on a box whose faces lie along the axes, and on solids far from the origin.
TEST(IndexedPolyhedron, CastsAlongAxesAndFacesSeeEveryFaceThatCounts) {
    Polyhedron tetrahedron = test_meshes::Make({float3(0, 0, 0), float3(1, 0, 0), float3(0, 1, 0), float3(0, 0, 1)},
                                               {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
    Polyhedron farBox = Scaled(test_meshes::UnitBox(), 1000.f);
    farBox.Translate(float3(2e5f, -3e4f, 7e3f));
    Polyhedron farTorus = test_meshes::Torus(16, 8, 1.f, 0.4f);
    farTorus.Translate(float3(300.f, -20.f, 7.f));
    struct Case {
        const char *what;
        Polyhedron p;
    };
    const Case cases[] = {{"tetrahedron", tetrahedron},
                          {"unit box", test_meshes::UnitBox()},
                          {"L prism", test_meshes::LPrism()},
                          {"far box", farBox},
                          {"far torus", farTorus}};
    for (const Case &c : cases) {
        const math::PolyhedronFaceTree tree(c.p);
        std::vector<float3> dirs;
        for (int k = 0; k < 3; ++k)
            for (float sign : {1.f, -1.f}) {
                float3 axis = float3::zero;
                axis.At(k) = sign;
                dirs.push_back(axis);
                float3 almost = axis;
                almost.At((k + 1) % 3) = 1e-25f;
                dirs.push_back(almost);
            }
        for (size_t j = 0; j < c.p.f.size(); j += c.p.f.size() / 12 + 1) {
            const math::PolyhedronFaceFrame frame = tree.Frame(static_cast<int>(j));
            for (const float3 &axis : {frame.u, frame.w, -frame.u, -frame.w}) dirs.push_back(axis);
        }
        Differences d;
        std::vector<float3> points = Probes(c.p, 21, 20);
        for (const float3 &vertex : c.p.v) points.push_back(vertex);
        for (const float3 &q : points)
            for (const float3 &dir : dirs) {
                ++d.compared;
                if (!CastsAgree(c.p, tree, q, dir) && d.differ++ == 0)
                    d.first = q.ToString() + " along " + dir.ToString();
            }
        EXPECT_EQ(d.differ, 0) << c.what << ": " << d.first;
    }
}

// Faces whose sizes grow geometrically leave most box centres in one end of their spread,
// where the cheapest cut would take off a few large faces at a time: the tree still stays
// shallow enough for its walk, and the casts see every face that counts.
TEST(IndexedPolyhedron, CastsSeeEveryFaceThatCountsAmongFacesOfGrowingSize) {
    std::vector<float3> vertices;
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 600; ++i) {
        const float s = std::pow(1.03f, static_cast<float>(i));
        const int first = static_cast<int>(vertices.size());
        for (const float3 &v : {float3(s, 0, 0), float3(s, s, 0), float3(s, 0, s)}) vertices.push_back(v);
        faces.push_back({first, first + 1, first + 2});
    }
    const Polyhedron p = test_meshes::Make(vertices, faces);
    const math::PolyhedronFaceTree tree(p);
    Differences d;
    for (int i = 0; i < 600; i += 7) {
        const float s = std::pow(1.03f, static_cast<float>(i));
        const float3 q(s * 0.5f, s * 0.25f, s * 0.25f);
        for (const float3 &dir : {float3(1, 0, 0), float3(-1, 0, 0), float3(0.6f, 0.f, 0.8f)}) {
            ++d.compared;
            if (!CastsAgree(p, tree, q, dir) && d.differ++ == 0) d.first = q.ToString() + " along " + dir.ToString();
        }
    }
    EXPECT_EQ(d.differ, 0) << d.first;
}

// The index keeps its own copy: changing the polyhedron it was made from changes nothing.
TEST(IndexedPolyhedron, KeepsItsOwnCopy) {
    Polyhedron box = test_meshes::UnitBox();
    const IndexedPolyhedron indexed(box);
    box.Translate(float3(5, 0, 0));
    const IndexedPolyhedron copy = indexed;
    EXPECT_TRUE(indexed.Contains(float3(0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(indexed.Contains(float3(5.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(copy.Contains(float3(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(box.Contains(float3(5.5f, 0.5f, 0.5f)));
}

}  // namespace
