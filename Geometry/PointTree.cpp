/*
 * Builds a binary tree of axis-aligned boxes once over the points that have no NaN coordinate,
 * then answers AnyAbove by walking that tree with an explicit stack. Build splits each box of more
 * than 16 points at the median of its longest side and appends both children as adjacent slots in
 * nodes_. AnyAbove bounds the largest signed distance any point in a box can have, widens that
 * bound by a rounding margin taken from magnitude_, skips boxes that cannot reach above the
 * threshold, and tests leaf points exactly.
 */
#include "Geometry/PointTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {

namespace {

const int kLeafSize = 16;

float Coordinate(const float3 &p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

PointTree::PointTree(const std::vector<float3> &points) {
    for (const float3 &p : points) {
        if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) continue;
        points_.push_back(p);
        magnitude_ = std::max({magnitude_, static_cast<double>(std::fabs(p.x)), static_cast<double>(std::fabs(p.y)),
                               static_cast<double>(std::fabs(p.z))});
    }
    // With no points, nodes_ stays empty and AnyAbove returns false at once.
    if (points_.empty()) return;
    nodes_.resize(1);
    Build(0, 0, static_cast<int>(points_.size()));
}

// The node at index over points [begin, end), split at the median of its box's longest side.
void PointTree::Build(int index, int begin, int end) {
    Node node{};
    node.begin = begin;
    node.end = end;
    node.left = -1;
    for (int axis = 0; axis < 3; ++axis) {
        node.lo[axis] = node.hi[axis] = Coordinate(points_[begin], axis);
        for (int i = begin + 1; i < end; ++i) {
            node.lo[axis] = std::min(node.lo[axis], Coordinate(points_[i], axis));
            node.hi[axis] = std::max(node.hi[axis], Coordinate(points_[i], axis));
        }
    }
    if (end - begin > kLeafSize) {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (node.hi[a] - node.lo[a] > node.hi[axis] - node.lo[axis]) axis = a;
        // With 33 points starting at 0, middle is 16, so the children hold [0, 16) and [16, 33).
        const int middle = begin + (end - begin) / 2;
        std::nth_element(
            points_.begin() + begin, points_.begin() + middle, points_.begin() + end,
            [axis](const float3 &a, const float3 &b) { return Coordinate(a, axis) < Coordinate(b, axis); });
        node.left = static_cast<int>(nodes_.size());
        nodes_.resize(nodes_.size() + 2);
        Build(node.left, begin, middle);
        Build(node.left + 1, middle, end);
    }
    // The node is written only after the recursion, because the resizes inside it may move nodes_;
    // it is kept meanwhile as a local copy.
    nodes_[index] = node;
}

bool PointTree::AnyAbove(const HullPlane &plane, double threshold) const {
    if (nodes_.empty()) return false;
    // Both the signed distance and the bound are four roundings of terms no larger than these.
    const double scale =
        (std::fabs(plane.x) + std::fabs(plane.y) + std::fabs(plane.z)) * magnitude_ + std::fabs(plane.d);
    const double margin = 8.0 * std::numeric_limits<double>::epsilon() * scale;
    const double n[3] = {plane.x, plane.y, plane.z};
    // Each level leaves at most one sibling waiting: the depth, about log2 of the count, bounds it.
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node &node = nodes_[stack[--top]];
        double bound = -plane.d;
        // On each axis, the larger of the two corner products is the box's maximum of that term.
        // For n = (1, -1, 0) and a box from (0,0,0) to (2,3,1), the bound is 2 - d.
        for (int axis = 0; axis < 3; ++axis) bound += std::max(n[axis] * node.lo[axis], n[axis] * node.hi[axis]);
        if (bound + margin <= threshold) continue;
        if (node.left >= 0) {
            // The right child goes on first, so the left child is popped next.
            stack[top++] = node.left + 1;
            stack[top++] = node.left;
            continue;
        }
        for (int i = node.begin; i < node.end; ++i)
            if (plane.SignedDistance(points_[i]) > threshold) return true;
    }
    return false;
}

}  // namespace math
