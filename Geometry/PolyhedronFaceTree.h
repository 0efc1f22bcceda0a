#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Geometry/AABB.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/PolyhedronFaceReach.h"
#include "Geometry/PolyhedronFaceTest.h"
#include "Math/float3.h"

namespace math {

// A bounding-volume tree over the castable faces of a polyhedron, the face source of the ray
// cast (PolyhedronRayCast.h) for many queries against one solid. A face is bounded by its frame
// rectangle: the extent of its vertices along its frame axes u and w, laid in its plane. That
// rectangle, not the face, bounds where a hit point on the face's plane can make the face
// count, since the face test measures along u to vertices anywhere across the face. Faces
// whose rectangle is not finite are visited by every cast. The tree keeps no reference to the
// polyhedron.
class PolyhedronFaceTree {
public:
    struct Rectangle {
        float lo[2], hi[2];  // the vertices' extent along u and along w
    };

    explicit PolyhedronFaceTree(const Polyhedron &p);

    const AABB &Bounds() const { return bounds_; }
    PolyhedronFaceFrame Frame(int faceIndex) const { return frames_[faceIndex]; }
    // Whether the ray from origin along dir may pass within reach of the face's rectangle.
    bool MeetsRectangle(int faceIndex, const float3 &origin, const float3 &dir, const FaceReach &reach) const;
    // Visits the faces whose rectangle the ray may pass within reach of, the faces that share a
    // leaf with nearFace first, then the rest nearest first by their boxes.
    template <typename Visit>
    void VisitNearRay(const float3 &origin, const float3 &dir, const FaceReach &reach, int nearFace, Visit visit) const;

private:
    struct Node {
        float3 lo, hi;
        int start;  // leaf: the first entry of order_; inner node: the first of its two children
        int count;  // leaf: its number of faces; 0 for an inner node
    };
    std::vector<PolyhedronFaceFrame> frames_;  // by face index; set for castable faces only
    std::vector<Rectangle> rectangles_;        // likewise
    std::vector<char> castable_;               // by face index
    std::vector<int> leafOf_;                  // by face index: the leaf node holding it, or -1
    std::vector<int> order_;                   // face indices, each leaf's faces together
    std::vector<Node> nodes_;                  // node 0 is the root
    std::vector<int> unboxed_;                 // castable faces without a finite rectangle
    AABB bounds_;

    void Build(int node, std::vector<int> &faces, const std::vector<AABB> &boxes, const std::vector<float3> &centres,
               int begin, int end);
};

namespace face_tree {

inline double Dot(const float3 &a, const float3 &b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

// A ray in double precision against axis-aligned boxes.
struct RayLine {
    double origin[3], dir[3], inverse[3];
    RayLine(const float3 &o, const float3 &d) {
        for (int k = 0; k < 3; ++k) {
            origin[k] = o.At(k);
            dir[k] = d.At(k);
            inverse[k] = dir[k] == 0.0 ? 0.0 : 1.0 / dir[k];
        }
    }
    // Whether the ray meets the box grown by margin at a distance of 0 or more, and where.
    bool Meets(const float3 &lo, const float3 &hi, double margin, double &entry) const {
        double near = 0.0;
        double far = INFINITY;
        for (int k = 0; k < 3; ++k) {
            const double low = lo.At(k) - margin;
            const double high = hi.At(k) + margin;
            if (dir[k] == 0.0) {
                if (origin[k] < low || origin[k] > high) return false;
                continue;
            }
            double t0 = (low - origin[k]) * inverse[k];
            double t1 = (high - origin[k]) * inverse[k];
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) return false;
        }
        entry = near;
        return true;
    }
};

}  // namespace face_tree

template <typename Visit>
void PolyhedronFaceTree::VisitNearRay(const float3 &origin, const float3 &dir, const FaceReach &reach, int nearFace,
                                      Visit visit) const {
    // Without a finite ray and reach no box can be trusted to leave a face out.
    if (!origin.IsFinite() || !dir.IsFinite() || !(reach.along >= 0.f && reach.across >= 0.f)) {
        for (size_t face = 0; face < castable_.size(); ++face)
            if (castable_[face] && visit(static_cast<int>(face))) return;
        return;
    }
    for (int face : unboxed_)
        if (visit(face)) return;
    if (nodes_.empty()) return;
    auto visitLeaf = [&](const Node &leaf) {
        for (int k = leaf.start; k < leaf.start + leaf.count; ++k)
            if (MeetsRectangle(order_[k], origin, dir, reach) && visit(order_[k])) return true;
        return false;
    };
    const int nearLeaf = nearFace >= 0 && static_cast<size_t>(nearFace) < leafOf_.size() ? leafOf_[nearFace] : -1;
    if (nearLeaf >= 0 && visitLeaf(nodes_[nearLeaf])) return;
    // A point within reach of the rectangle, along its plane and across it, lies within this
    // distance of its world box.
    const double grow = 1.4142136 * reach.along + reach.across;
    const face_tree::RayLine ray(origin, dir);
    double entry;
    if (!ray.Meets(nodes_[0].lo, nodes_[0].hi, grow, entry)) return;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const int at = stack[--top];
        const Node &node = nodes_[at];
        if (at == nearLeaf) continue;
        if (node.count > 0) {
            if (visitLeaf(node)) return;
            continue;
        }
        const Node &first = nodes_[node.start];
        const Node &second = nodes_[node.start + 1];
        double entryFirst, entrySecond;
        const bool a = ray.Meets(first.lo, first.hi, grow, entryFirst);
        const bool b = ray.Meets(second.lo, second.hi, grow, entrySecond);
        // The nearer child on top of the stack: near faces are the likeliest to stop a cast.
        if (a && b) {
            const bool firstNearer = entryFirst <= entrySecond;
            stack[top++] = node.start + (firstNearer ? 1 : 0);
            stack[top++] = node.start + (firstNearer ? 0 : 1);
        } else if (a) {
            stack[top++] = node.start;
        } else if (b) {
            stack[top++] = node.start + 1;
        }
    }
}

}  // namespace math
