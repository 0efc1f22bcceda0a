#include "drop_target.h"

#include <cmath>

#include "Geometry/PolygonCrossings.h"

namespace engine {

static const math::float3 kDown(0.0f, 0.0f, -1.0f);
static constexpr float kThicknessSq = 1e-5f;

// The axes are ContainmentAxes(), v taken from the plane at hand as it takes v from the
// face's own plane.
DropTarget::DropTarget(const math::Polygon &face)
    : plane_(face.PlaneCCW()),
      u_(face.BasisU()),
      v_(plane_.normal.Cross(u_).Normalized()),
      normal_(u_.Cross(v_)),
      first_(face.vertices.empty() ? math::float3::nan : face.vertices[0]),
      plan_(face, plane_) {}

// Plane::IntersectLinePlane, its common case inline.
bool DropTarget::meets_plane(const math::float3 &p, float &t) const {
    const float slope = plane_.normal.Dot(kDown);
    if (!(std::fabs(slope) > 1e-4f)) return math::Plane::IntersectLinePlane(plane_.normal, plane_.d, p, kDown, t);
    t = (plane_.d - plane_.normal.Dot(p)) / slope;
    return true;
}

// Polygon::Contains, with the axes and u x v at hand, is near_plane and CrossesOddTimes.
bool DropTarget::near_plane(const math::float3 &h) const {
    const float plane_distance = normal_.Dot(first_ - h);
    return !(plane_distance * plane_distance > kThicknessSq);
}

bool DropTarget::hit(const math::float3 &p, const math::Polygon &face, math::float3 &h) const {
    const PlanSide side = plan_.side(p);
    if (side == PlanSide::outside) return false;
    float t = 0.0f;
    if (!meets_plane(p, t)) return false;
    // Line::GetPoint along (0, 0, -1): the zero products keep its signs of zero; -1 * t is
    // -t for every t but a NaN, which no containment test passes.
    h = math::float3(p.x + 0.0f * t, p.y + 0.0f * t, p.z - t);
    return near_plane(h) && (side == PlanSide::inside || math::CrossesOddTimes(face.vertices, h, u_, v_));
}

}  // namespace engine
