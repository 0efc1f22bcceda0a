/*
 * Scales the fixed containment tolerances to the solid's size and to the size of the coordinates
 * involved.
 */
#include "Geometry/ContainmentTolerances.h"

#include <algorithm>
#include <cmath>

namespace math {

float MaxAbsCoordinate(const float3 &point) { return point.Abs().MaxElement(); }

// Solids without a finite positive size, and non-finite coordinates, keep the unit lengths.
ContainmentTolerances ContainmentTolerances::For(const AABB &bounds, float queryMagnitude) {
    const float size = bounds.Size().MaxElement();
    const float sizeScale = size > 0.f && size < 1.f ? size : 1.f;
    const float magnitude =
        std::max({MaxAbsCoordinate(bounds.minCorner), MaxAbsCoordinate(bounds.maxCorner), queryMagnitude});
    const float roundingScale = magnitude * 0.01f;
    // Size 0.5 and magnitude 200 give sizeScale 0.5 and roundingScale 2, so lengthScale 2 and
    // tolerances 0.002, 0.02, 5e-5, 5e-5; a NaN or infinite magnitude falls back to sizeScale.
    const float lengthScale = std::isfinite(roundingScale) && roundingScale > sizeScale ? roundingScale : sizeScale;
    return {0.001f * lengthScale, 0.01f * lengthScale, 1e-4f * sizeScale, 1e-4f * sizeScale, magnitude};
}

}  // namespace math
