#pragma once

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
// whose rectangle is not finite, or whose frame has no unit normal, are visited by every cast.
// The tree keeps no reference to the polyhedron.
//
// Every node holds four child boxes and every leaf four faces, lane by lane, so that one pass
// of four-lane float arithmetic tests a ray against all of them. Float rounding of those tests
// is covered by a slack on every margin (NearRay), so that they only ever keep more faces
// than the exact geometry would.
class PolyhedronFaceTree {
public:
    using Lanes = float __attribute__((vector_size(16)));
    static constexpr int kLanes = 4;

    struct Rectangle {
        float lo[2], hi[2];  // the vertices' extent along u and along w
    };

    // A ray and the reach around it, in every lane, once per walk of the tree.
    class NearRay {
    public:
        NearRay(const float3 &origin, const float3 &dir, const FaceReach &reach, float magnitude);

    private:
        friend class PolyhedronFaceTree;
        bool boxed;  // whether a finite ray and reach let boxes leave faces out
        Lanes origin[3], dir[3], inverse[3];
        bool moves[3];     // whether the ray moves along the axis at all
        Lanes grow;        // how far a face box grows: reach in any direction, with the slack
        Lanes across;      // reach across a face's plane, with the slack
        Lanes alongPlane;  // reach along it, with the slack
    };

    explicit PolyhedronFaceTree(const Polyhedron &p);

    const AABB &Bounds() const { return bounds_; }
    PolyhedronFaceFrame Frame(int faceIndex) const { return frames_[faceIndex]; }
    NearRay Near(const float3 &origin, const float3 &dir, const FaceReach &reach) const;
    // Visits the faces whose rectangle the ray may pass within reach of: those in the leaf of
    // nearFace and the rest of its parent's subtree first, then the rest of the tree, each
    // node's children nearest first by their boxes.
    template <typename Visit>
    void VisitNearRay(const NearRay &ray, int nearFace, Visit visit) const;

private:
    // Four child boxes of an inner node; a child is an inner node (>= 0) or a leaf (~leaf).
    struct Node {
        Lanes lo[3], hi[3];
        int child[kLanes];
        int count;
    };
    // Up to four faces, their frames and rectangles lane by lane; lanes past count are left out.
    struct Leaf {
        Lanes normal[3], offset, axes[2][3], lo[2], hi[2];
        int face[kLanes];
        int count;
    };

    std::vector<PolyhedronFaceFrame> frames_;  // by face index; set for castable faces only
    std::vector<char> castable_;               // by face index
    std::vector<int> leafOf_;                  // by face index: the leaf holding it, or -1
    std::vector<Node> nodes_;                  // node 0 is the root, when there are two leaves or more
    std::vector<Leaf> leaves_;
    std::vector<int> leafParent_;  // by leaf: its parent node, or -1 for a lone leaf
    std::vector<int> unboxed_;     // castable faces without a finite rectangle in a plane
    AABB bounds_;
    float magnitude_;  // the largest coordinate of the boxed faces' boxes

    struct Parts;
    int Build(Parts &parts, int begin, int end);
    int MakeLeaf(const Parts &parts, int begin, int end);
    static AABB BoxOf(const Parts &parts, int begin, int end);
    static int SplitBySurfaceArea(Parts &parts, int begin, int end);
    // The lanes of the node whose child box the ray meets, and where it enters each.
    static int MeetsBoxes(const Node &node, const NearRay &ray, Lanes &entry);
    // The lanes of the leaf whose face rectangle the ray may pass within reach of.
    static int MeetsRectangles(const Leaf &leaf, const NearRay &ray);
};

template <typename Visit>
void PolyhedronFaceTree::VisitNearRay(const NearRay &ray, int nearFace, Visit visit) const {
    if (!ray.boxed) {
        for (size_t face = 0; face < castable_.size(); ++face)
            if (castable_[face] && visit(static_cast<int>(face))) return;
        return;
    }
    for (int face : unboxed_)
        if (visit(face)) return;
    if (leaves_.empty()) return;
    auto visitLeaf = [&](int at) {
        const Leaf &leaf = leaves_[at];
        const int meets = MeetsRectangles(leaf, ray);
        for (int k = 0; k < leaf.count; ++k)
            if ((meets >> k & 1) && visit(leaf.face[k])) return true;
        return false;
    };
    if (nodes_.empty()) {
        visitLeaf(0);
        return;
    }
    // Pushes the node's children that the ray meets, all but skip, the nearest on top: near
    // faces are the likeliest to stop a cast.
    auto pushChildren = [&](int at, int skip, int *stack, int &top) {
        const Node &node = nodes_[at];
        Lanes entry;
        const int meets = MeetsBoxes(node, ray, entry);
        int order[kLanes];
        int n = 0;
        for (int k = 0; k < node.count; ++k) {
            if (!(meets >> k & 1) || node.child[k] == skip) continue;
            int i = n++;
            for (; i > 0 && entry[order[i - 1]] < entry[k]; --i) order[i] = order[i - 1];
            order[i] = k;
        }
        for (int i = 0; i < n; ++i) stack[top++] = node.child[order[i]];
    };
    // Visits the subtrees on the stack, leaving out the child skip; true once visit stops.
    auto walkDown = [&](int *stack, int top, int skip) {
        while (top > 0) {
            const int at = stack[--top];
            if (at < 0) {
                if (visitLeaf(~at)) return true;
            } else {
                pushChildren(at, skip, stack, top);
            }
        }
        return false;
    };
    int stack[128];  // three per level at most: splits keep a quarter or more a side, so under 40 levels
    const int nearLeaf = nearFace >= 0 && static_cast<size_t>(nearFace) < leafOf_.size() ? leafOf_[nearFace] : -1;
    int done = 0;  // the subtree visited around the near leaf; node 0, the root, is no child
    if (nearLeaf >= 0) {
        if (visitLeaf(nearLeaf)) return;
        done = leafParent_[nearLeaf];
        int top = 0;
        pushChildren(done, ~nearLeaf, stack, top);
        if (walkDown(stack, top, 0) || done == 0) return;
    }
    stack[0] = 0;
    walkDown(stack, 1, done);
}

}  // namespace math
