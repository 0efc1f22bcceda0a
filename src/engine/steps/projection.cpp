/*
 * For each point, takes the topmost hit from the surface's projection index (built on first use)
 * and keeps only points that hit a face, in input order. An abort clears every hit already found.
 */
#include "projection.h"

namespace engine {

Prompted<std::vector<Projected>> project_down(const Surface &surface, const std::vector<math::float3> &points,
                                              TimeLimitPrompt &prompt) {
    Prompted<std::vector<Projected>> out;
    const ProjectionIndex &index = surface.projection_index();
    out.result.reserve(points.size());
    for (const math::float3 &p : points) {
        if (prompt.aborted()) {
            out.aborted = true;
            out.result.clear();
            return out;
        }
        math::float3 hit;
        uint32_t face = 0;
        if (index.topmost_hit(p, hit, face)) out.result.push_back({hit, face});
    }
    out.confirmed = prompt.confirmed();
    return out;
}

}  // namespace engine
