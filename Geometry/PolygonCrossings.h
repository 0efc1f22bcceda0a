// The even-odd rule by which a polygon contains a point: a ray from the point along the
// polygon's in-plane axis u crosses its outline an odd number of times. Inline, for the loops
// that test many points against one polygon and must answer exactly as Polygon::Contains does.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "Math/float2.h"
#include "Math/float3.h"

namespace math {

// An end of an edge this near the ray is moved just below it, so that an outline passing
// through a vertex on the ray is counted once.
constexpr float kOnRay = 1e-4f;

// A vertex already taken relative to the point (vertex - p), in the frame of the axes u, v.
inline float2 InRayFrame(const float3 &d, const float3 &u, const float3 &v) {
    float2 q(d.Dot(u), d.Dot(v));
    if (std::fabs(q.y) < kOnRay) q.y = -kOnRay;
    return q;
}

// Whether the edge between two ends in the ray's frame crosses the ray.
inline bool CrossesRay(const float2 &prev, const float2 &cur) {
    if (!(prev.y * cur.y < 0.f)) return false;
    if (prev.x > 0.f && cur.x > 0.f) return true;
    if (!(std::max(prev.x, cur.x) > 0.f && cur.y - prev.y != 0.f)) return false;
    const float t = -prev.y / (cur.y - prev.y);
    const float x = prev.x + (cur.x - prev.x) * t;
    return t >= 0.f && t <= 1.f && x > 0.f;
}

// Whether the ray from p crosses the closed outline through the vertices an odd number of
// times; never for fewer than three vertices.
inline bool CrossesOddTimes(const std::vector<float3> &vertices, const float3 &p, const float3 &u, const float3 &v) {
    if (vertices.size() < 3) return false;
    int crossings = 0;
    float2 prev = InRayFrame(vertices.back() - p, u, v);
    for (const float3 &vertex : vertices) {
        const float2 cur = InRayFrame(vertex - p, u, v);
        if (CrossesRay(prev, cur)) ++crossings;
        prev = cur;
    }
    return crossings % 2 == 1;
}

}  // namespace math
