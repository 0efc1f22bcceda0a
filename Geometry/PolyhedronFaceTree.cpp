#include "Geometry/PolyhedronFaceTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Geometry/ContainmentTolerances.h"
#include "Geometry/PolyhedronRayCast.h"

namespace math {

namespace {

using Lanes = PolyhedronFaceTree::Lanes;
using LaneMask = int __attribute__((vector_size(16)));

const int kLanes = PolyhedronFaceTree::kLanes;

// The float tests of boxes and rectangles round by a few 1e-7 of the largest coordinate
// involved, in position; this slack on every margin covers that many times over.
const float kSlack = 1e-5f;

// Below this a direction component or a plane crossing rate counts as zero: a ray that moves
// less along an axis stays put there for any distance the boxes can matter at.
const float kStill = 1e-20f;

// Bins of box centres that a split chooses among.
const int kBins = 16;

double Dot(const float3 &a, const float3 &b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

Lanes Broadcast(float value) { return Lanes{value, value, value, value}; }

Lanes Min(Lanes a, Lanes b) { return a < b ? a : b; }

Lanes Max(Lanes a, Lanes b) { return a > b ? a : b; }

Lanes Abs(Lanes a) { return a < 0.f ? -a : a; }

// The lanes set in the mask, one bit each, the first lowest.
int Bits(LaneMask mask) { return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8); }

// Bits for the first count lanes.
int Filled(int count) { return (1 << count) - 1; }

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

// Whether the frame's axes are unit vectors, as a rectangle laid in the plane needs. A face
// whose plane normal is zero (its edges' cross product overflows) or not a number lies on no
// plane the boxes could bound: the face test then takes every point as on its plane.
bool Orthonormal(const PolyhedronFaceFrame &frame) {
    return frame.plane.normal.IsNormalized(1e-3f) && frame.u.IsNormalized(1e-3f) && frame.w.IsNormalized(1e-3f);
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
                corner.At(k) =
                    static_cast<float>(a * axes[0].At(k) + b * axes[1].At(k) + double(frame.plane.d) * axes[2].At(k));
            box.Enclose(corner);
        }
    return box;
}

int SplitAtMedian(std::vector<int> &faces, const std::vector<float3> &centres, int axis, int begin, int end) {
    const int middle = begin + (end - begin) / 2;
    std::nth_element(faces.begin() + begin, faces.begin() + middle, faces.begin() + end,
                     [&](int a, int b) { return centres[a].At(axis) < centres[b].At(axis); });
    return middle;
}

}  // namespace

// What the build works over: the boxed faces, reordered as it goes, and by face index their
// rectangles, world boxes and box centres.
struct PolyhedronFaceTree::Parts {
    std::vector<int> faces;
    std::vector<Rectangle> rectangles;
    std::vector<AABB> boxes;
    std::vector<float3> centres;
};

AABB PolyhedronFaceTree::BoxOf(const Parts &parts, int begin, int end) {
    const std::vector<int> &faces = parts.faces;
    AABB box = parts.boxes[faces[begin]];
    for (int k = begin + 1; k < end; ++k) box.Enclose(parts.boxes[faces[k]].minCorner, parts.boxes[faces[k]].maxCorner);
    return box;
}

// Splits faces[begin, end) in two where the binned surface-area estimate of a ray's cost is
// least: the boxes of the two sides weighted by their face counts, cut between bins of the box
// centres along the axis where they spread most. Each side keeps a quarter of the faces or
// more, which bounds the depth of the tree; where no cut does, or the centres do not spread,
// the cut is at the median. Returns where the second side begins.
int PolyhedronFaceTree::SplitBySurfaceArea(Parts &parts, int begin, int end) {
    std::vector<int> &faces = parts.faces;
    const std::vector<float3> &centres = parts.centres;
    AABB spread(centres[faces[begin]], centres[faces[begin]]);
    for (int k = begin + 1; k < end; ++k) spread.Enclose(centres[faces[k]]);
    const int axis = spread.Size().MaxElementIndex();
    const float low = spread.minCorner.At(axis);
    const float width = spread.maxCorner.At(axis) - low;
    auto binOf = [&](int face) {
        const int bin = static_cast<int>((centres[face].At(axis) - low) / width * kBins);
        return std::min(std::max(bin, 0), kBins - 1);
    };
    if (!(width > 0.f) || !std::isfinite(width)) return SplitAtMedian(faces, centres, axis, begin, end);
    AABB boxes[kBins];
    int counts[kBins] = {};
    for (AABB &box : boxes) box.SetNegativeInfinity();
    for (int k = begin; k < end; ++k) {
        const int bin = binOf(faces[k]);
        boxes[bin].Enclose(parts.boxes[faces[k]].minCorner, parts.boxes[faces[k]].maxCorner);
        ++counts[bin];
    }
    // The cost of cutting after each bin, from the left sweep and then the right one.
    float leftCost[kBins];
    AABB sweep;
    sweep.SetNegativeInfinity();
    int count = 0;
    for (int b = 0; b < kBins - 1; ++b) {
        sweep.Enclose(boxes[b].minCorner, boxes[b].maxCorner);
        count += counts[b];
        leftCost[b] = count > 0 ? sweep.SurfaceArea() * count : 0.f;
    }
    sweep.SetNegativeInfinity();
    count = 0;
    const int least = std::max(1, (end - begin) / 4);
    int best = -1;
    float bestCost = INFINITY;
    for (int b = kBins - 1; b > 0; --b) {
        sweep.Enclose(boxes[b].minCorner, boxes[b].maxCorner);
        count += counts[b];
        const float cost = leftCost[b - 1] + (count > 0 ? sweep.SurfaceArea() * count : 0.f);
        if (count >= least && end - begin - count >= least && cost < bestCost) {
            bestCost = cost;
            best = b;
        }
    }
    if (best < 0) return SplitAtMedian(faces, centres, axis, begin, end);
    return static_cast<int>(
        std::partition(faces.begin() + begin, faces.begin() + end, [&](int face) { return binOf(face) < best; }) -
        faces.begin());
}

PolyhedronFaceTree::NearRay::NearRay(const float3 &o, const float3 &d, const FaceReach &reach, float magnitude)
    : boxed(o.IsFinite() && d.IsFinite() && reach.along >= 0.f && reach.across >= 0.f) {
    const float slack = kSlack * std::max(magnitude, MaxAbsCoordinate(o));
    for (int k = 0; k < 3; ++k) {
        moves[k] = std::fabs(d.At(k)) > kStill;
        origin[k] = Broadcast(o.At(k));
        dir[k] = Broadcast(d.At(k));
        inverse[k] = Broadcast(moves[k] ? 1.f / d.At(k) : 0.f);
    }
    // A point within reach of a rectangle, along its plane and across it, lies within
    // 1.4142136 * along + across of its world box.
    grow = Broadcast(1.4142136f * reach.along + reach.across + slack);
    across = Broadcast(reach.across + slack);
    alongPlane = Broadcast(reach.along + slack);
}

PolyhedronFaceTree::PolyhedronFaceTree(const Polyhedron &p)
    : frames_(p.f.size()),
      castable_(p.f.size(), 0),
      leafOf_(p.f.size(), -1),
      bounds_(p.MinimalEnclosingAABB()),
      magnitude_(0.f) {
    Parts parts{{}, std::vector<Rectangle>(p.f.size()), std::vector<AABB>(p.f.size()), std::vector<float3>(p.f.size())};
    for (size_t j = 0; j < p.f.size(); ++j) {
        if (!CastableFace(p, p.f[j])) continue;
        castable_[j] = 1;
        frames_[j] = FaceFrameOf(p, static_cast<int>(j));
        parts.rectangles[j] = RectangleOf(p, p.f[j], frames_[j]);
        parts.boxes[j] = WorldBox(frames_[j], parts.rectangles[j]);
        parts.centres[j] = parts.boxes[j].CenterPoint();
        (parts.boxes[j].IsFinite() && Orthonormal(frames_[j]) ? parts.faces : unboxed_).push_back(static_cast<int>(j));
    }
    if (parts.faces.empty()) return;
    const AABB all = BoxOf(parts, 0, static_cast<int>(parts.faces.size()));
    magnitude_ = std::max(MaxAbsCoordinate(all.minCorner), MaxAbsCoordinate(all.maxCorner));
    // Up to four faces make a lone leaf and no node: VisitNearRay then visits leaf 0 alone.
    Build(parts, 0, static_cast<int>(parts.faces.size()));
}

// The subtree over faces[begin, end): a leaf (~index) of up to four faces, or a node (index)
// over up to four parts, each cut in two as SplitBySurfaceArea says.
int PolyhedronFaceTree::Build(Parts &parts, int begin, int end) {
    if (end - begin <= kLanes) return MakeLeaf(parts, begin, end);
    // Two halves, each cut again where it holds more than a leaf.
    int cuts[kLanes + 1];
    int count = 0;
    const int middle = SplitBySurfaceArea(parts, begin, end);
    for (const std::pair<int, int> &half : {std::make_pair(begin, middle), std::make_pair(middle, end)}) {
        cuts[count++] = half.first;
        if (half.second - half.first > kLanes) cuts[count++] = SplitBySurfaceArea(parts, half.first, half.second);
    }
    cuts[count] = end;
    const int node = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    for (int k = 0; k < count; ++k) {
        const AABB box = BoxOf(parts, cuts[k], cuts[k + 1]);
        const int child = Build(parts, cuts[k], cuts[k + 1]);
        Node &n = nodes_[node];
        for (int c = 0; c < 3; ++c) {
            n.lo[c][k] = box.minCorner.At(c);
            n.hi[c][k] = box.maxCorner.At(c);
        }
        n.child[k] = child;
        if (child < 0) leafParent_[~child] = node;
    }
    nodes_[node].count = count;
    return node;
}

int PolyhedronFaceTree::MakeLeaf(const Parts &parts, int begin, int end) {
    Leaf leaf{};
    leaf.count = end - begin;
    for (int k = 0; k < leaf.count; ++k) {
        const int j = parts.faces[begin + k];
        const PolyhedronFaceFrame &frame = frames_[j];
        const float3 axes[2] = {frame.u, frame.w};
        for (int c = 0; c < 3; ++c) {
            leaf.normal[c][k] = frame.plane.normal.At(c);
            for (int a = 0; a < 2; ++a) leaf.axes[a][c][k] = axes[a].At(c);
        }
        leaf.offset[k] = frame.plane.d;
        for (int a = 0; a < 2; ++a) {
            leaf.lo[a][k] = parts.rectangles[j].lo[a];
            leaf.hi[a][k] = parts.rectangles[j].hi[a];
        }
        leaf.face[k] = j;
        leafOf_[j] = static_cast<int>(leaves_.size());
    }
    leaves_.push_back(leaf);
    leafParent_.push_back(-1);
    return ~static_cast<int>(leaves_.size() - 1);
}

PolyhedronFaceTree::NearRay PolyhedronFaceTree::Near(const float3 &origin, const float3 &dir,
                                                     const FaceReach &reach) const {
    return NearRay(origin, dir, reach, magnitude_);
}

// A slab test per axis; an axis the ray does not move along keeps the boxes its origin lies
// across.
int PolyhedronFaceTree::MeetsBoxes(const Node &node, const NearRay &ray, Lanes &entry) {
    Lanes near = Broadcast(0.f);
    Lanes far = Broadcast(INFINITY);
    LaneMask meets = near == near;
    for (int k = 0; k < 3; ++k) {
        const Lanes lo = node.lo[k] - ray.grow;
        const Lanes hi = node.hi[k] + ray.grow;
        if (!ray.moves[k]) {
            meets &= (ray.origin[k] >= lo) & (ray.origin[k] <= hi);
            continue;
        }
        const Lanes t0 = (lo - ray.origin[k]) * ray.inverse[k];
        const Lanes t1 = (hi - ray.origin[k]) * ray.inverse[k];
        near = Max(near, Min(t0, t1));
        far = Min(far, Max(t0, t1));
    }
    meets &= near <= far;
    entry = near;
    return Bits(meets) & Filled(node.count);
}

// Where the ray runs within reach across of the plane, its coordinates along the two axes run
// over intervals that must meet the rectangle grown by reach along; checked apart, which only
// ever keeps more faces. A ray parallel to the plane, and any lane whose arithmetic overflows
// to NaN, is kept.
int PolyhedronFaceTree::MeetsRectangles(const Leaf &leaf, const NearRay &ray) {
    auto dot = [](const Lanes(&a)[3], const Lanes(&b)[3]) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; };
    const Lanes rate = dot(ray.dir, leaf.normal);
    const Lanes height = dot(ray.origin, leaf.normal) - leaf.offset;
    const LaneMask parallel = !(Abs(rate) > kStill);
    const Lanes inverse = 1.f / (parallel ? Broadcast(1.f) : rate);
    const Lanes enter = (-ray.across - height) * inverse;
    const Lanes leave = (ray.across - height) * inverse;
    const LaneMask unknown = (enter != enter) | (leave != leave);
    const Lanes first = Max(Min(enter, leave), Broadcast(0.f));
    const Lanes last = Max(enter, leave);
    LaneMask misses = last < 0.f;
    for (int a = 0; a < 2; ++a) {
        const Lanes start = dot(ray.origin, leaf.axes[a]);
        const Lanes step = dot(ray.dir, leaf.axes[a]);
        const Lanes from = start + first * step;
        const Lanes to = start + last * step;
        const Lanes lo = leaf.lo[a] - ray.alongPlane;
        const Lanes hi = leaf.hi[a] + ray.alongPlane;
        misses |= ((from < lo) & (to < lo)) | ((from > hi) & (to > hi));
    }
    return Bits(parallel | unknown | !misses) & Filled(leaf.count);
}

}  // namespace math
