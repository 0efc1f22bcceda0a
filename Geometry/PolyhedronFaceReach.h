#pragma once

#include "Geometry/ContainmentTolerances.h"

namespace math {

// How far from a face's frame rectangle a hit point on its plane can lie and still make the
// face count: along the plane, the trusted clearance plus twice the axis band (the face test
// measures along its axis to vertices, or to edges whose ends the band moves by up to twice
// its width); across it, the plane thickness; each with a share for float rounding of the hit
// points and the frames at these coordinates.
struct FaceReach {
    float along;
    float across;
};

inline FaceReach ReachOf(const ContainmentTolerances &t) {
    const float rounding = 1e-5f * t.magnitude;
    return {t.trustedClearance + 2.f * t.axisBand + rounding, t.planeThickness + rounding};
}

}  // namespace math
