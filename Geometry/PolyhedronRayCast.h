#pragma once

// Point containment of a polyhedron by casting rays toward its faces, over a source of faces:
// every face (EveryPolyhedronFace), or a tree that offers only the faces near each ray
// (PolyhedronFaceTree). A source offers:
//   const AABB &Bounds() const;                       the polyhedron's vertex bounds
//   PolyhedronFaceFrame Frame(int faceIndex) const;   the face's frame (FaceFrameOf)
//   NearRay Near(origin, dir, reach) const;           what a walk needs of a ray
//   void VisitNearRay(nearRay, nearFace, visit) const;
// VisitNearRay calls visit(faceIndex) for castable faces, each at most once, until visit
// returns true. It may leave out a face only when the ray from origin along dir passes farther
// than reach (FaceReach) from the face's frame rectangle, the extent of its vertices along its
// frame axes in its plane. Such a face can neither be
// crossed nor bring the ray nearer than the trusted clearance to a face boundary, and neither
// the crossing count nor the nearness of a ray depends on the order of the faces, so every
// source gives the same answers.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "Geometry/AABB.h"
#include "Geometry/ContainmentTolerances.h"
#include "Geometry/LineSegment.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/PolyhedronFaceReach.h"
#include "Geometry/PolyhedronFaceTest.h"
#include "Geometry/Ray.h"
#include "Geometry/Triangle.h"

namespace math {

// Whether the face's first three indices name vertices: the faces a ray cast can use.
inline bool CastableFace(const Polyhedron &p, const Polyhedron::Face &face) {
    if (face.v.size() < 3) return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (face.v[k] < 0 || static_cast<std::size_t>(face.v[k]) >= p.v.size()) return false;
    return true;
}

// Every castable face, in order.
class EveryPolyhedronFace {
public:
    explicit EveryPolyhedronFace(const Polyhedron &p) : p_(p), bounds_(p.MinimalEnclosingAABB()) {}
    const AABB &Bounds() const { return bounds_; }
    PolyhedronFaceFrame Frame(int faceIndex) const { return FaceFrameOf(p_, faceIndex); }
    struct NearRay {};
    NearRay Near(const float3 &, const float3 &, const FaceReach &) const { return {}; }
    template <typename Visit>
    void VisitNearRay(NearRay, int, Visit visit) const {
        for (std::size_t j = 0; j < p_.f.size(); ++j)
            if (CastableFace(p_, p_.f[j]) && visit(static_cast<int>(j))) return;
    }

private:
    const Polyhedron &p_;
    AABB bounds_;
};

namespace ray_cast {

// The planes of the faces in coordinates relative to the query point, each made once per query:
// the casts of one query meet the same faces again and again. A small table keyed by face.
class RelativePlanes {
public:
    RelativePlanes(const Polyhedron &p, const float3 &point) : p_(p), point_(point) {
        for (int &face : faces_) face = -1;
    }
    const Plane &Of(int face) {
        const int slot = face % kSlots;
        if (faces_[slot] != face) {
            const std::vector<int> &i = p_.f[face].v;
            planes_[slot] = Plane(p_.v[i[0]] - point_, p_.v[i[1]] - point_, p_.v[i[2]] - point_);
            faces_[slot] = face;
        }
        return planes_[slot];
    }

private:
    static const int kSlots = 256;
    const Polyhedron &p_;
    const float3 point_;
    int faces_[kSlots];
    Plane planes_[kSlots];
};

struct Cast {
    int crossings;
    float nearest;  // how close the ray came to a face boundary at any plane it hit
};

// Counts the faces that the ray from point along dir passes through. The face test alone
// measures its clearance along one axis of the face, so a ray through an edge that two faces
// share can pass as clear of both and count twice or not at all; the true distance to the
// edges of every face hit says when a ray comes too near an edge to be trusted. The cast gives
// up once the ray comes nearer than giveUpBelow: such a ray can no longer be chosen. It tries
// the face that made the latest cast give up first, and sets latestStop to the face where it
// gives up: the rays of one query run toward neighbouring faces in turn, and the face that
// stopped one most often stops the next.
template <typename FaceSource>
Cast CastRay(const Polyhedron &p, const FaceSource &faces, RelativePlanes &planes, int &latestStop, const float3 &point,
             const float3 &dir, const ContainmentTolerances &tolerances, const FaceReach &reach, float giveUpBelow) {
    Cast cast{0, std::numeric_limits<float>::infinity()};
    const Ray ray(float3::zero, dir);
    // Adds the face to the cast; true when the cast gives up there.
    auto stopsAt = [&](int j) {
        float t;
        if (!planes.Of(j).Intersects(ray, &t)) return false;
        const float3 hit = ray.GetPoint(t) + point;
        const PolyhedronFaceTest test =
            TestPolyhedronFace(p, j, faces.Frame(j), hit, tolerances.planeThickness, tolerances.axisBand, giveUpBelow);
        if (test.distance >= 0.f) ++cast.crossings;
        cast.nearest = std::min(cast.nearest, std::fabs(test.distance));
        cast.nearest = std::min(cast.nearest, test.clearance);
        if (!(cast.nearest < giveUpBelow)) return false;
        latestStop = j;
        return true;
    };
    const int latest = latestStop;
    // The latest stop goes straight to the face test: a face that a source may leave out can
    // neither be crossed nor come near enough to change the cast.
    if (latest >= 0 && stopsAt(latest)) return cast;
    faces.VisitNearRay(faces.Near(point, dir, reach), latest, [&](int j) { return j != latest && stopsAt(j); });
    return cast;
}

}  // namespace ray_cast

// Parity of the faces crossed by a ray toward a point of some face. The first ray that keeps
// clear of every face boundary decides; when none does, the one that came nearest to clear.
// Up to three vertices the polyhedron is a point, a segment or a triangle.
template <typename FaceSource>
bool RayCastContains(const Polyhedron &p, const FaceSource &faces, const float3 &point) {
    switch (p.v.size()) {
        case 0: return false;
        case 1: return p.v[0].Equals(point, 0.001f);
        case 2: return LineSegment(p.v[0], p.v[1]).Contains(point, 0.001f);
        case 3: return Triangle(p.v[0], p.v[1], p.v[2]).Contains(point, 1e-5f);
        default: break;
    }
    const ContainmentTolerances tolerances = ContainmentTolerances::For(faces.Bounds(), MaxAbsCoordinate(point));
    const FaceReach reach = ReachOf(tolerances);
    int best = 0;
    float bestDistance = 0.f;
    ray_cast::RelativePlanes planes(p, point);
    int latestStop = -1;
    for (const Polyhedron::Face &target : p.f) {
        if (!CastableFace(p, target)) continue;
        const float3 centre = (p.v[target.v[0]] + p.v[target.v[1]] + p.v[target.v[2]]) * 0.33333334f;
        float3 dir = centre - point;
        if (dir.Normalize() <= 0.f) continue;
        const ray_cast::Cast cast =
            ray_cast::CastRay(p, faces, planes, latestStop, point, dir, tolerances, reach, bestDistance);
        if (cast.nearest > tolerances.trustedClearance) return cast.crossings % 2 == 1;
        if (cast.nearest >= bestDistance) {
            bestDistance = cast.nearest;
            best = cast.crossings;
        }
    }
    return best % 2 == 1;
}

}  // namespace math
