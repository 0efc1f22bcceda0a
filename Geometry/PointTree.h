#pragma once

#include <vector>

#include "Geometry/HullPlane.h"
#include "Math/float3.h"

namespace math {

// A tree of boxes over a fixed set of points, built once, that tells whether any point stands
// above a plane by more than a threshold while testing only the points of the boxes that reach
// that high.
class PointTree {
public:
    explicit PointTree(const std::vector<float3> &points);

    // Whether plane.SignedDistance(p) > threshold for some point p: always the answer of testing
    // every point, as a box is passed over only when a bound on its points' distances, with the
    // rounding of both computations allowed for, stays at or below the threshold.
    bool AnyAbove(const HullPlane &plane, double threshold) const;

private:
    struct Node {
        float lo[3], hi[3];
        int begin, end;  // of the node's points
        int left;        // the first child; the second follows it. -1 for a leaf
    };

    void Build(int index, int begin, int end);

    std::vector<float3> points_;  // those with no NaN coordinate, which no plane can find above
    std::vector<Node> nodes_;
    double magnitude_ = 0.0;  // the largest coordinate magnitude, which bounds the rounding
};

}  // namespace math
