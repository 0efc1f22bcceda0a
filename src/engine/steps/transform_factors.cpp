#include "transform_factors.h"

#include <cmath>

namespace engine {

namespace {

using math::float3;

// float3::Normalized, which lies out of line in the library, with its order of operations:
// scaled by 1 / length when the length passes 1e-6, otherwise the X axis.
inline float3 normalized(const float3 &v) {
    const float length = v.Length();
    if (!(length > 1e-6f)) return float3(1.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / length;
    return float3(v.x * inverse, v.y * inverse, v.z * inverse);
}

// (a i + b j) + c k: a column of the product of the matrix with columns a, b, c and a matrix
// whose column holds i, j, k.
inline float3 combined(const float3 &a, float i, const float3 &b, float j, const float3 &c, float k) {
    return float3((a.x * i + b.x * j) + c.x * k, (a.y * i + b.y * j) + c.y * k, (a.z * i + b.z * j) + c.z * k);
}

}  // namespace

// The world frame (right, up and the target as columns) times the local frame (right, up and
// forward as rows), whose columns are then made orthonormal in order.
math::float3x3 look_at(const float3 &local_forward, const float3 &target, const float3 &local_up,
                       const float3 &world_up) {
    const float3 &f = local_forward, &u = local_up;
    const float3 r = normalized(u.Cross(f));
    const float3 world_right = normalized(world_up.Cross(target));
    const float3 world_perp_up = normalized(target.Cross(world_right));
    const float3 col0 = combined(world_right, r.x, world_perp_up, u.x, target, f.x);
    const float3 col1 = combined(world_right, r.y, world_perp_up, u.y, target, f.y);
    const float3 col2 = combined(world_right, r.z, world_perp_up, u.z, target, f.z);
    const float3 a = normalized(col0);
    const float3 b = normalized(col1 - a * a.Dot(col1));
    const float3 c_less_a = col2 - a * a.Dot(col2);
    const float3 c = normalized(c_less_a - b * b.Dot(c_less_a));
    return math::float3x3(a.x, b.x, c.x, a.y, b.y, c.y, a.z, b.z, c.z);
}

}  // namespace engine
