// The point generators: candidate points on, above or along the scene.
#pragma once

#include <cstddef>

#include "engine/core/pace.h"
#include "engine/core/records.h"
#include "engine/steps/scene.h"

namespace engine {

// Where a generator's points go as it makes them, a batch at a time and in order. The caller
// builds its result from each batch as it comes: a copy of all of them, hundreds of megabytes
// at the largest counts, took longer to give back than an interrupted step may take to stop.
class PointSink {
public:
    virtual ~PointSink() = default;
    // Once, before the first batch: whether the points are bare positions (only `position`
    // used) rather than records, and how many are expected (0 when not known).
    virtual void start(bool bare_points, size_t expected) = 0;
    virtual void take(const GeneratedPoint *points, size_t count) = 0;
};

// Grid spacings, jitters (percent of a spacing) and offsets along the grid's two axes.
struct GridSettings {
    float sx, sy, jx, jy, ox, oy;
};

// A jittered grid over the faces, turned by angle degrees about +Z, at the top of their box.
void grid_points(const Surface &surface, float angle, int seed, const GridSettings &grid, Pace &pace, PointSink &sink);

// Points every spacing along each curve, the spacing running on across joints.
void curve_spacing_points(const Curves &curves, int seed, float spacing, float offset, float jitter, Pace &pace,
                          PointSink &sink);

struct DensitySettings {
    bool above_faces;  // bare points spread over the faces' box, to be projected, rather than on the faces
    int seed;
    float density;
    float factor;
};

// Random points by density: on the faces, above them, or along the curves (by scene kind).
void random_points(const Scene &scene, const DensitySettings &settings, Pace &pace, PointSink &sink);

// One record per curve vertex but the last, with the heading of the segment ending there.
void curve_vertex_points(const Curves &curves, PointSink &sink);

// One record per face, at its centroid.
void face_centre_points(const Surface &surface, PointSink &sink);

}  // namespace engine
