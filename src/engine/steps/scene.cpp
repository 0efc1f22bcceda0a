/*
 * Builds the parts of the scene and keeps the current scene in a function-local static slot that
 * install replaces whole. Surface rotates each face by q when asked, then records per-face x/y
 * bounds and a box around all vertices. The indexes over faces and footprints are built on first
 * request and cached. Each install_* function reads the current scene, copies the parts it does
 * not replace, and swaps in the new scene.
 */
#include "scene.h"

namespace engine {

namespace {

// Running x and y bounds over the vertices of one face; a NaN coordinate never replaces one.
struct Bounds2D {
    // All four start at zero, so a face recorded before any start call gives a box of zeros.
    float minx = 0, maxx = 0, miny = 0, maxy = 0;

    void start(const math::float3 &p) {
        minx = maxx = p.x;
        miny = maxy = p.y;
    }
    void extend(const math::float3 &p) {
        if (p.x < minx) minx = p.x;
        if (p.x > maxx) maxx = p.x;
        if (p.y < miny) miny = p.y;
        if (p.y > maxy) maxy = p.y;
    }
    math::AABB2D record() const {
        math::AABB2D box;
        box.minCorner = math::float2(minx, miny);
        box.maxCorner = math::float2(maxx, maxy);
        return box;
    }
};

// Starts as an empty scene of kind none with empty parts, so current_scene has something to return
// before any load.
std::shared_ptr<const Scene> &scene_slot() {
    static std::shared_ptr<const Scene> scene = std::make_shared<const Scene>(
        Scene{SceneKind::none,
              std::make_shared<const Surface>(std::vector<std::vector<math::float3>>{}, false, math::Quat::identity),
              std::make_shared<const Curves>(),
              std::make_shared<const ObjectAreas>(std::vector<std::vector<std::vector<math::float3>>>{})});
    return scene;
}

// Only the slot's pointer changes; a step still holding the old shared_ptr keeps the old scene
// alive and unchanged.
void install(Scene scene) { scene_slot() = std::make_shared<const Scene>(std::move(scene)); }

}  // namespace

Surface::Surface(std::vector<std::vector<math::float3>> vertices, bool rotate, const math::Quat &q)
    : faces_(vertices.size()), face_bounds_(vertices.size()), bounds_(math::float3(0, 0, 0), math::float3(0, 0, 0)) {
    // Starts inverted so that enclosing the first face yields exactly that face's box.
    bounds_.SetNegativeInfinity();
    Bounds2D bounds;  // carries over from face to face: an empty face keeps the previous bounds
    for (size_t i = 0; i < vertices.size(); ++i) {
        std::vector<math::float3> &face = vertices[i];
        for (size_t j = 0; j < face.size(); ++j) {
            // Rotation comes before the bounds, so both bounds are in the rotated frame.
            if (rotate) face[j] = q.Transform(face[j]);
            // Example: if the first face is empty, its bounds are all zeros from the defaults.
            if (j == 0)
                bounds.start(face[j]);
            else
                bounds.extend(face[j]);
        }
        faces_[i].vertices = std::move(face);
        bounds_.Enclose(faces_[i]);
        face_bounds_[i] = bounds.record();
    }
}

const ProjectionIndex &Surface::projection_index() const {
    // Built from faces_ and face_bounds_ on the first call and reused after that; the mutable
    // pointer lets a const surface cache it.
    if (!projection_index_) projection_index_ = std::make_shared<const ProjectionIndex>(faces_, face_bounds_);
    return *projection_index_;
}

std::shared_ptr<const Curves> make_curves(const std::vector<std::vector<math::float3>> &points) {
    // There is one entry per input curve even when it stays empty: {{a,b,c},{d}} gives {{ab, bc},
    // {}}.
    auto curves = std::make_shared<Curves>(points.size());
    for (size_t i = 0; i < points.size(); ++i)  // a curve of fewer than two points has no segments
        for (size_t j = 1; j < points[i].size(); ++j) (*curves)[i].emplace_back(points[i][j - 1], points[i][j]);
    return curves;
}

ObjectAreas::ObjectAreas(std::vector<std::vector<std::vector<math::float3>>> outlines) : objects_(outlines.size()) {
    for (size_t i = 0; i < outlines.size(); ++i) {
        for (std::vector<math::float3> &outline : outlines[i]) {
            // Flattened to z = 0, so every footprint lies in the xy plane whatever heights the
            // outlines had.
            for (math::float3 &v : outline) v.z = 0.0f;
            objects_[i].emplace_back();
            objects_[i].back().vertices = std::move(outline);
        }
    }
}

const FootprintIndex &ObjectAreas::index(Pace &pace) const {
    // Pace ticks only on the call that builds the index; later calls return the cached one.
    if (!index_) index_ = std::make_shared<const FootprintIndex>(objects_, pace);
    return *index_;
}

std::shared_ptr<const Scene> current_scene() { return scene_slot(); }

void install_surface(std::shared_ptr<const Surface> surface) {
    const Scene &now = *scene_slot();
    // Marks the surface as the last load while keeping the current curves and footprints.
    install({SceneKind::surface, std::move(surface), now.curves, now.object_areas});
}

void install_curves(std::shared_ptr<const Curves> curves) {
    const Scene &now = *scene_slot();
    install({SceneKind::curve, now.surface, std::move(curves), now.object_areas});
}

void install_object_areas(std::shared_ptr<const ObjectAreas> areas) {
    const Scene &now = *scene_slot();
    // Kind stays as it was, because footprints are neither the surface load nor the curve load.
    install({now.kind, now.surface, now.curves, std::move(areas)});
}

}  // namespace engine
