/*
 * Finds, in input order, the indices of the points that, dropped to z = 0, lie strictly closer
 * than kEraseRadius to the cursor.
 */
#include "erase_search.h"

namespace engine {

std::vector<long> points_near(const std::vector<math::float3> &points, const math::float3 &cursor) {
    std::vector<long> hits;
    for (size_t i = 0; i < points.size(); ++i) {
        const math::float3 &p = points[i];
        if (math::float3(p.x, p.y, 0.f).Distance(cursor) < kEraseRadius) hits.push_back(static_cast<long>(i));
    }
    return hits;
}

}  // namespace engine
