// The erase tool's search: the points under the cursor's brush in plan view.
#pragma once

#include <vector>

#include "Math/float3.h"

namespace engine {

// The erase tool's reach around the cursor, in plan view.
constexpr float kEraseRadius = 8.0f;

// Indices of the points whose plan-view position lies within the erase radius of the cursor.
std::vector<long> points_near(const std::vector<math::float3> &points, const math::float3 &cursor);

}  // namespace engine
