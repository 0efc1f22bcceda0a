#include "Geometry/PolyhedronFaceTree.h"

#include <algorithm>
#include <cmath>

#include "Geometry/PolyhedronRayCast.h"

namespace math {

using face_tree::Dot;

namespace {

// Faces per leaf: eight measured fastest on fine meshes.
const int kLeafFaces = 8;

// The extent of the face's vertices along its frame axes; NaN when a coordinate is not finite
// or a vertex index is out of range.
PolyhedronFaceTree::Rectangle RectangleOf(const Polyhedron &p, const Polyhedron::Face &face,
                                          const PolyhedronFaceFrame &frame) {
    PolyhedronFaceTree::Rectangle r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (int index : face.v) {
        const float3 vertex = p.Vertex(index);
        const float along[2] = {static_cast<float>(Dot(vertex, frame.u)), static_cast<float>(Dot(vertex, frame.w))};
        for (int k = 0; k < 2; ++k) {
            if (!std::isfinite(along[k])) return {{NAN, NAN}, {NAN, NAN}};
            r.lo[k] = std::min(r.lo[k], along[k]);
            r.hi[k] = std::max(r.hi[k], along[k]);
        }
    }
    return r;
}

// The world box of the face's frame rectangle laid in its plane.
AABB WorldBox(const PolyhedronFaceFrame &frame, const PolyhedronFaceTree::Rectangle &r) {
    const float3 axes[3] = {frame.u, frame.w, frame.plane.normal};
    AABB box;
    box.SetNegativeInfinity();
    for (double a : {r.lo[0], r.hi[0]})
        for (double b : {r.lo[1], r.hi[1]}) {
            float3 corner;
            for (int k = 0; k < 3; ++k)
                corner.At(k) = static_cast<float>(a * axes[0].At(k) + b * axes[1].At(k) + double(frame.plane.d) * axes[2].At(k));
            box.Enclose(corner);
        }
    return box;
}

}  // namespace

PolyhedronFaceTree::PolyhedronFaceTree(const Polyhedron &p)
    : frames_(p.f.size()),
      rectangles_(p.f.size()),
      castable_(p.f.size(), 0),
      leafOf_(p.f.size(), -1),
      bounds_(p.MinimalEnclosingAABB()) {
    std::vector<int> faces;
    std::vector<AABB> boxes(p.f.size());
    for (size_t j = 0; j < p.f.size(); ++j) {
        if (!CastableFace(p, p.f[j])) continue;
        castable_[j] = 1;
        frames_[j] = FaceFrameOf(p, static_cast<int>(j));
        rectangles_[j] = RectangleOf(p, p.f[j], frames_[j]);
        boxes[j] = WorldBox(frames_[j], rectangles_[j]);
        (boxes[j].IsFinite() ? faces : unboxed_).push_back(static_cast<int>(j));
    }
    if (faces.empty()) return;
    std::vector<float3> centres(p.f.size());
    for (int j : faces) centres[j] = boxes[j].CenterPoint();
    nodes_.reserve(4 * faces.size() / kLeafFaces + 1);
    nodes_.resize(1);
    Build(0, faces, boxes, centres, 0, static_cast<int>(faces.size()));
    order_ = faces;
}

// Fills the node with faces[begin, end): a leaf, or two adjacent children split at the median
// of the box centres along the axis where they spread most.
void PolyhedronFaceTree::Build(int node, std::vector<int> &faces, const std::vector<AABB> &boxes,
                               const std::vector<float3> &centres, int begin, int end) {
    AABB box = boxes[faces[begin]];
    AABB spread(centres[faces[begin]], centres[faces[begin]]);
    for (int k = begin + 1; k < end; ++k) {
        box.Enclose(boxes[faces[k]].minCorner, boxes[faces[k]].maxCorner);
        spread.Enclose(centres[faces[k]]);
    }
    nodes_[node].lo = box.minCorner;
    nodes_[node].hi = box.maxCorner;
    if (end - begin <= kLeafFaces) {
        nodes_[node].start = begin;
        nodes_[node].count = end - begin;
        for (int k = begin; k < end; ++k) leafOf_[faces[k]] = node;
        return;
    }
    const int axis = spread.Size().MaxElementIndex();
    const int middle = begin + (end - begin) / 2;
    std::nth_element(faces.begin() + begin, faces.begin() + middle, faces.begin() + end,
                     [&](int a, int b) { return centres[a].At(axis) < centres[b].At(axis); });
    const int children = static_cast<int>(nodes_.size());
    nodes_[node].start = children;
    nodes_[node].count = 0;
    nodes_.resize(nodes_.size() + 2);
    Build(children, faces, boxes, centres, begin, middle);
    Build(children + 1, faces, boxes, centres, middle, end);
}

// Where the ray runs within reach.across of the plane, the coordinates along u and w run over
// intervals that must meet the rectangle grown by reach.along; checked apart, which only ever
// keeps more faces. A ray parallel to the plane is kept.
bool PolyhedronFaceTree::MeetsRectangle(int faceIndex, const float3 &origin, const float3 &dir,
                                        const FaceReach &reach) const {
    const PolyhedronFaceFrame &frame = frames_[faceIndex];
    const Rectangle &r = rectangles_[faceIndex];
    const double across = Dot(dir, frame.plane.normal);
    if (across == 0.0) return true;
    const double height = Dot(origin, frame.plane.normal) - double(frame.plane.d);
    const double inverse = 1.0 / across;
    double enter = (-reach.across - height) * inverse;
    double leave = (reach.across - height) * inverse;
    if (enter > leave) std::swap(enter, leave);
    if (leave < 0.0) return false;
    enter = std::max(enter, 0.0);
    const float3 axes[2] = {frame.u, frame.w};
    for (int k = 0; k < 2; ++k) {
        const double start = Dot(origin, axes[k]);
        const double step = Dot(dir, axes[k]);
        const double a = start + enter * step;
        const double b = start + leave * step;
        if (std::max(a, b) < r.lo[k] - reach.along || std::min(a, b) > r.hi[k] + reach.along) return false;
    }
    return true;
}

}  // namespace math
