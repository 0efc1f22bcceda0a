#pragma once

// Convex hulls against qhull, and the point sets that the hull tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include "Geometry/Polyhedron.h"
#include "Math/float3.h"
#include "Math/float3x3.h"

namespace hull_oracle {

using math::float3;
using math::Polyhedron;

struct QhullResult {
    bool solid = false;  // false when qhull finds the points flat
    double volume = 0;
    double area = 0;
    std::set<int> vertices;                   // input indices of the extreme points
    std::vector<std::vector<double>> planes;  // unit normal and offset: n.p + offset <= 0 inside
};

inline QhullResult RunQhull(const std::vector<float3> &points) {
    std::vector<coordT> coords;
    for (const float3 &p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
    qhT qhStorage;
    qhT *qh = &qhStorage;
    QHULL_LIB_CHECK
    qh_zero(qh, stderr);
    char options[] = "qhull FA";
    QhullResult result;
    // A flat set is an error to qhull: its message goes nowhere.
    FILE *quiet = std::fopen("/dev/null", "w");
    const int exitCode =
        qh_new_qhull(qh, 3, static_cast<int>(points.size()), coords.data(), False, options, nullptr, quiet);
    if (exitCode == 0) {
        result.solid = true;
        result.volume = qh->totvol;
        result.area = qh->totarea;
        vertexT *vertex;
        FORALLvertices result.vertices.insert(qh_pointid(qh, vertex->point));
        facetT *facet;
        FORALLfacets result.planes.push_back({facet->normal[0], facet->normal[1], facet->normal[2], facet->offset});
    }
    qh_freeqhull(qh, !qh_ALL);
    int curlong, totlong;
    qh_memfreeshort(qh, &curlong, &totlong);
    std::fclose(quiet);
    return result;
}

// ---- Point sets ----

inline std::vector<float3> Grid(int n, const float3 &origin, float step) {
    std::vector<float3> points;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) points.push_back(origin + float3(i * step, j * step, k * step));
    return points;
}

// A unit grid of n x n x n points turned by 0.3 radians about x and 0.4 about y: its faces are
// flat only up to the rounding of the turn.
inline std::vector<float3> TurnedGrid(int n) {
    const math::float3x3 turn = math::float3x3::RotateX(0.3f) * math::float3x3::RotateY(0.4f);
    std::vector<float3> points = Grid(n, float3(0, 0, 0), 1.f);
    for (float3 &p : points) p = turn * p;
    return points;
}

inline std::vector<float3> OnSphere(std::mt19937 &rng, int n, float radius) {
    std::normal_distribution<float> normal(0.f, 1.f);
    std::vector<float3> points;
    while (static_cast<int>(points.size()) < n) {
        const float3 d(normal(rng), normal(rng), normal(rng));
        if (d.LengthSq() > 1e-4f) points.push_back(d.Normalized() * radius);
    }
    return points;
}

inline std::vector<float3> InCube(std::mt19937 &rng, int n, float half) {
    std::uniform_real_distribution<float> u(-half, half);
    std::vector<float3> points;
    for (int i = 0; i < n; ++i) {
        const float x = u(rng);
        const float y = u(rng);
        const float z = u(rng);
        points.push_back(float3(x, y, z));
    }
    return points;
}

// Random points on the faces of a 2 x 4 x 1 box, turned and moved off the origin.
inline std::vector<float3> OnTurnedBoxFaces(std::mt19937 &rng, int n) {
    const math::float3x3 turn = math::float3x3::RotateAxisAngle(float3(0.48f, 0.6f, 0.64f), 0.9f);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    const float half[3] = {1.f, 2.f, 0.5f};
    std::vector<float3> points;
    for (int i = 0; i < n; ++i) {
        const int face = i % 6;
        const int axis = face / 2;
        float c[3];
        c[axis] = face % 2 ? 1.f : -1.f;
        c[(axis + 1) % 3] = u(rng);
        c[(axis + 2) % 3] = u(rng);
        points.push_back(turn * float3(c[0] * half[0], c[1] * half[1], c[2] * half[2]) + float3(1, -2, 3));
    }
    return points;
}

// Rings of points around the z axis, one above the other.
inline std::vector<float3> Cylinder(int around, int rings) {
    std::vector<float3> points;
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < around; ++i) {
            const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(around);
            points.push_back(float3(std::cos(t), std::sin(t), 0.5f * static_cast<float>(k)));
        }
    return points;
}

// ---- Checks ----

// The hull's tolerance: 2^-22 of the set's largest coordinate magnitude, a few float roundings.
inline double Tolerance(const std::vector<float3> &points) {
    double extent = 0;
    for (const float3 &p : points)
        extent = std::max({extent, double(std::fabs(p.x)), double(std::fabs(p.y)), double(std::fabs(p.z))});
    return extent / 4194304.0;
}

struct PlaneD {
    double x, y, z, d;
    double Distance(const float3 &p) const { return x * p.x + y * p.y + z * p.z - d; }
};

inline PlaneD FacePlaneD(const Polyhedron &hull, const Polyhedron::Face &face) {
    const float3 &a = hull.v[face.v[0]], &b = hull.v[face.v[1]], &c = hull.v[face.v[2]];
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    return PlaneD{nx / length, ny / length, nz / length, (nx * a.x + ny * a.y + nz * a.z) / length};
}

inline double VolumeOf(const Polyhedron &hull) {
    double sum = 0;
    for (const Polyhedron::Face &face : hull.f) {
        const float3 &a = hull.v[face.v[0]];
        for (size_t k = 1; k + 1 < face.v.size(); ++k) {
            const float3 &b = hull.v[face.v[k]], &c = hull.v[face.v[k + 1]];
            sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                   double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
        }
    }
    return sum / 6;
}

using Coordinates = std::tuple<float, float, float>;

inline std::set<Coordinates> CoordinatesOf(const std::vector<float3> &points) {
    std::set<Coordinates> set;
    for (const float3 &p : points) set.insert(Coordinates(p.x, p.y, p.z));
    return set;
}

// Closed, of genus 0, convex within the tolerance at every edge (which, closed and with qhull's
// volume, makes it convex), holding every input point within the tolerance, and with qhull's
// volume up to what the points it holds outside its faces may add.
inline void ExpectSoundHull(const std::vector<float3> &points, const Polyhedron &hull) {
    const double tolerance = Tolerance(points);
    // The hull's own planes round differently from these.
    const double slack = tolerance * (1 + 1e-6);
    ASSERT_TRUE(hull.FaceIndicesValid());
    EXPECT_TRUE(hull.IsClosed());
    EXPECT_TRUE(hull.EulerFormulaHolds());
    std::map<std::pair<int, int>, int> faceOfEdge;
    for (size_t i = 0; i < hull.f.size(); ++i) {
        const std::vector<int> &v = hull.f[i].v;
        for (size_t k = 0; k < v.size(); ++k) faceOfEdge[{v[k], v[(k + 1) % v.size()]}] = static_cast<int>(i);
    }
    double worst = -1e300;
    for (const auto &edge : faceOfEdge) {
        const auto across = faceOfEdge.find({edge.first.second, edge.first.first});
        if (across == faceOfEdge.end()) continue;
        const PlaneD plane = FacePlaneD(hull, hull.f[edge.second]);
        for (int vertex : hull.f[across->second].v) worst = std::max(worst, plane.Distance(hull.v[vertex]));
    }
    EXPECT_LE(worst, slack) << "a fold at an edge";
    const std::set<Coordinates> vertices = CoordinatesOf(hull.v);
    EXPECT_EQ(vertices.size(), hull.v.size()) << "a vertex twice";
    std::vector<PlaneD> planes;
    for (const Polyhedron::Face &face : hull.f) planes.push_back(FacePlaneD(hull, face));
    double outside = -1e300;
    for (const float3 &p : points) {
        if (vertices.count(Coordinates(p.x, p.y, p.z))) continue;
        for (const PlaneD &plane : planes) outside = std::max(outside, plane.Distance(p));
    }
    EXPECT_LE(outside, slack) << "an input point outside";
    const std::set<Coordinates> inputs = CoordinatesOf(points);
    EXPECT_TRUE(std::includes(inputs.begin(), inputs.end(), vertices.begin(), vertices.end()))
        << "a vertex not from the input";
    const QhullResult q = RunQhull(points);
    ASSERT_TRUE(q.solid);
    EXPECT_NEAR(VolumeOf(hull), q.volume, 2 * q.area * tolerance + 1e-9 * q.volume);
}

}  // namespace hull_oracle
