// The scene loaders: each converts everything it is given into a new part of the scene and
// swaps the part in only when the whole load succeeded (broken geometry included). A load that fails leaves the scene
// as it was; a load run by a conversion inside another load is simply an earlier load,
// which the outer one then replaces.
#include "engine/core/custom_axis.h"
#include "engine/steps/scene.h"
#include "convert.h"
#include "guard.h"
#include "host.h"
#include "module_functions.h"
#include "scene_store.h"

namespace binding {

// The points of a face, a curve or a footprint: at least `least` of them (a face of fewer
// than three has no plane, a curve of one point no segment), each with finite coordinates
// (a number past the float range is infinite once read). Broken geometry is refused with its
// place rather than stored, where it would spoil every step that reads the scene.
static std::vector<math::float3> read_geometry(VALUE points, const Where &at, int least, const char *what,
                                               engine::Pace &pace) {
    std::vector<math::float3> read = read_points(points, at, &pace);
    if (static_cast<int>(read.size()) < least)
        throw RubyError(rb_eArgError, "%s: a %s needs at least %d points, not %zu", at.text().c_str(), what, least,
                        read.size());
    for (size_t j = 0; j < read.size(); ++j) {
        const math::float3 &p = read[j];
        if (!p.IsFinite())
            throw RubyError(rb_eArgError,
                            "%s: coordinates must be finite numbers within the float range, not [%g, %g, %g]",
                            Where(at, static_cast<long>(j)).text().c_str(), p.x, p.y, p.z);
    }
    return read;
}

static VALUE initialize_surface(VALUE faces, VALUE use_axis, VALUE axis) {
    const math::Quat q = engine::quat_from_z_to_axis(read_point(axis, Where("axis")), false);
    const bool rotate = read_flag(use_axis);
    const Where faces_at("faces");
    VALUE list = snapshot(faces, faces_at);
    const int n = array_length(list, faces_at);
    std::vector<std::vector<math::float3>> vertices(n);
    const VALUE normals = hidden_array(n);
    RubyHooks hooks;
    engine::Pace pace(hooks);
    for (int i = 0; i < n; ++i) {
        pace.tick();
        Prefetch::ahead<Depth::grandchildren>(list, i);
        const Where face_at(faces_at, i);
        const VALUE face = array_entry(list, i, faces_at);
        vertices[i] = read_geometry(array_entry(face, 0, face_at), Where(face_at, 0L), 3, "face", pace);
        array_push(normals, rb_ary_entry(face, 1));
    }
    auto surface = std::make_shared<const engine::Surface>(std::move(vertices), rotate, q);
    const float min_x = surface->bounds().minCorner.x;
    store_surface(std::move(surface), normals);
    RB_GC_GUARD(list);
    return float_value(min_x);
}

static VALUE initialize_curves(VALUE curves) {
    const Where at("curves");
    VALUE list = snapshot(curves, at);
    const int n = array_length(list, at);
    std::vector<std::vector<math::float3>> points(n);
    RubyHooks hooks;
    engine::Pace pace(hooks);
    for (int i = 0; i < n; ++i) {
        pace.tick();
        points[i] = read_geometry(array_entry(list, i, at), Where(at, i), 2, "curve", pace);
    }
    engine::install_curves(engine::make_curves(points));
    RB_GC_GUARD(list);
    return Qtrue;
}

static VALUE initialize_object_areas(VALUE areas) {
    const Where at("areas");
    VALUE list = snapshot(areas, at);
    const int n = array_length(list, at);
    std::vector<std::vector<std::vector<math::float3>>> outlines(n);
    RubyHooks hooks;
    engine::Pace pace(hooks);
    for (int i = 0; i < n; ++i) {
        const Where object_at(at, i);
        const VALUE object = array_entry(list, i, at);
        const int k = array_length(object, object_at);
        for (int j = 0; j < k; ++j) {
            pace.tick();
            outlines[i].push_back(read_geometry(rb_ary_entry(object, j), Where(object_at, j), 0, "footprint", pace));
        }
    }
    engine::install_object_areas(std::make_shared<const engine::ObjectAreas>(std::move(outlines)));
    RB_GC_GUARD(list);
    return Qtrue;
}

}  // namespace binding

using binding::guarded;

extern "C" VALUE cpp_initialize_surface(VALUE, VALUE faces, VALUE use_axis, VALUE axis) {
    return guarded("cpp_initialize_surface", [&] { return binding::initialize_surface(faces, use_axis, axis); });
}

extern "C" VALUE cpp_initialize_curves(VALUE, VALUE curves) {
    return guarded("cpp_initialize_curves", [&] { return binding::initialize_curves(curves); });
}

extern "C" VALUE cpp_initialize_object_areas(VALUE, VALUE areas) {
    return guarded("cpp_initialize_object_areas", [&] { return binding::initialize_object_areas(areas); });
}
