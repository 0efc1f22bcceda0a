// The point generators' module functions.
#include "engine/steps/generators.h"

#include <optional>

#include "convert.h"
#include "engine/draws/reseeding_scope.h"
#include "guard.h"
#include "host.h"
#include "module_functions.h"
#include "scene_store.h"

namespace binding {

// Builds the call's result from a generator's points as they come: bare positions as Points,
// the others as point records. The generator's ReseedingScope spans the building, which
// draws nothing and runs no Ruby code but at the start.
class ResultSink : public engine::PointSink {
public:
    // The pace must outlive the sink, since every append ticks it.
    explicit ResultSink(engine::Pace &pace) : pace_(pace) {}

    // The Pause spans the builder's creation, whose collector hold asks Ruby for GC.stress.
    // expected becomes the Array's capacity.
    void start(bool bare_points, size_t expected) override {
        const engine::ReseedingScope::Pause pause;  // the collector hold asks Ruby for GC.stress
        bare_points_ = bare_points;
        builder_.emplace(expected);
    }
    // Needs start first, which alone makes builder_. Each batch is appended in chunks of 64 with a
    // pace tick before each chunk, as Points for bare positions and as point records otherwise.
    void take(const engine::GeneratedPoint *points, size_t count) override {
        if (bare_points_)
            builder_->append(count, pace_, [&](size_t i) { return new_point(points[i].position); });
        else
            builder_->append(count, pace_, [&](size_t i) { return generated_record(points[i]); });
    }
    // [] when the generator made nothing.
    VALUE result() const { return builder_ ? builder_->finish() : new_array(); }

private:
    engine::Pace &pace_;
    bool bare_points_ = false;
    // Empty until start, so no Array is made and the collector is not held before the generator
    // knows the count.
    std::optional<ArrayBuilder> builder_;
};

// The points a generator gives, made the call's result as they come, under a pace over the
// host's hooks.
template <class Generate>
static VALUE generated(Generate generate) {
    // Hooks, pace and sink live across the whole generation. result is taken only after generate
    // returns, so a generator that never started gives [].
    RubyHooks hooks;
    engine::Pace pace(hooks);
    ResultSink sink(pace);
    generate(pace, sink);
    return sink.result();
}

static VALUE generate_uniform_points(VALUE sx, VALUE sy, VALUE jx, VALUE jy, VALUE ox, VALUE oy, VALUE angle,
                                     VALUE seed) {
    // The scene is held for the whole call. The seed is read before the scene kind is checked, so
    // a bad seed fails even when nothing would be generated.
    const HeldScene held = hold_scene();
    const engine::Scene &scene = *held.scene;
    const int s = read_int(seed, Where("seed"));
    return generated([&](engine::Pace &pace, ResultSink &sink) {
        // A surface reads angle, then sx, sy, jx, jy, ox, oy; a curve reads only sx as spacing, ox
        // as offset and jx as jitter. Any other kind generates nothing, and the call returns [].
        if (scene.kind == engine::SceneKind::surface) {
            const float a = read_float(angle, Where("angle"));
            // Named locals: the settings are read in this order.
            const float vsx = read_float(sx, Where("sx")), vsy = read_float(sy, Where("sy"));
            const float vjx = read_float(jx, Where("jx")), vjy = read_float(jy, Where("jy"));
            const float vox = read_float(ox, Where("ox")), voy = read_float(oy, Where("oy"));
            engine::grid_points(*scene.surface, a, s, {vsx, vsy, vjx, vjy, vox, voy}, pace, sink);
        } else if (scene.kind == engine::SceneKind::curve) {
            const float spacing = read_float(sx, Where("sx"));
            const float offset = read_float(ox, Where("ox"));
            const float jitter = read_float(jx, Where("jx"));
            engine::curve_spacing_points(*scene.curves, s, spacing, offset, jitter, pace, sink);
        }
    });
}

static VALUE generate_random_points(VALUE density, VALUE mode, VALUE factor, VALUE seed) {
    const HeldScene held = hold_scene();
    // Reads mode, seed, density and factor in that order. A mode of exactly "projection" sets the
    // first setting; any other text clears it.
    const std::string m = read_text(mode, Where("mode"));
    const int s = read_int(seed, Where("seed"));
    const float dens = read_float(density, Where("density"));
    const float fac = read_float(factor, Where("factor"));
    return generated([&](engine::Pace &pace, ResultSink &sink) {
        engine::random_points(*held.scene, {m == "projection", s, dens, fac}, pace, sink);
    });
}

static VALUE generate_vertices_points(VALUE arg) {
    const HeldScene held = hold_scene();
    // A scene that is not a curve returns arg unchanged, with no generator run.
    if (held.scene->kind != engine::SceneKind::curve) return arg;
    // The vertex generator gets no pace, but the sink's appending still ticks it.
    return generated([&](engine::Pace &, ResultSink &sink) { engine::curve_vertex_points(*held.scene->curves, sink); });
}

static VALUE generate_faces_points() {
    const HeldScene held = hold_scene();
    // Passes the held scene's surface to the face-centre generator, which, like the vertex one,
    // gets no pace of its own.
    return generated([&](engine::Pace &, ResultSink &sink) { engine::face_centre_points(*held.scene->surface, sink); });
}

}  // namespace binding

using binding::guarded;

// Each wrapper drops the receiver and runs its body under guarded, which names the function in a
// failure's message.
extern "C" VALUE cpp_generate_uniform_points(VALUE, VALUE sx, VALUE sy, VALUE jx, VALUE jy, VALUE ox, VALUE oy,
                                             VALUE angle, VALUE seed) {
    return guarded("cpp_generate_uniform_points",
                   [&] { return binding::generate_uniform_points(sx, sy, jx, jy, ox, oy, angle, seed); });
}

extern "C" VALUE cpp_generate_random_points(VALUE, VALUE density, VALUE mode, VALUE factor, VALUE seed) {
    return guarded("cpp_generate_random_points",
                   [&] { return binding::generate_random_points(density, mode, factor, seed); });
}

// Its one argument is what a non-curve scene returns.
extern "C" VALUE cpp_generate_vertices_points(VALUE, VALUE arg) {
    return guarded("cpp_generate_vertices_points", [&] { return binding::generate_vertices_points(arg); });
}

extern "C" VALUE cpp_generate_faces_points(VALUE) {
    return guarded("cpp_generate_faces_points", [] { return binding::generate_faces_points(); });
}
