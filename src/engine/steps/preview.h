// Preview boxes of placed instances, and GUIDs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/LineSegment.h"
#include "Math/float4x4.h"
#include "engine/core/pace.h"
#include "engine/core/records.h"

namespace engine {

struct PlacedItem {
    math::float4x4 transform;
    int definition;
};

using BoxEdges = std::array<math::LineSegment, 12>;

// The image of a box under a transformation (its affine part): corner i goes to
// transform x corner i; the 12 edges in the box's edge order.
BoxEdges placed_box_edges(const math::AABB &box, const math::float4x4 &transform);

// Each item's definition box under its transformation, as placed_box_edges gives it.
std::vector<BoxEdges> preview_boxes(const std::vector<PlacedItem> &items, const std::vector<Definition> &definitions,
                                    Pace &pace);

// 36 characters: 16 random bytes as lower-case hexadecimal, grouped 8-4-4-4-12.
std::string new_guid_text();

// More GUIDs than this in one call are refused, as the generators refuse more points.
constexpr long kMaxGuids = 16777216;  // 2^24

}  // namespace engine
