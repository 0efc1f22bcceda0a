// The boundary, falloff, altitude and slope filters' module functions: each returns copies
// of the kept records.
#include "engine/steps/filters.h"
#include "convert.h"
#include "guard.h"
#include "host.h"
#include "module_functions.h"

namespace binding {

static VALUE boundary_check(VALUE rows, VALUE settings, VALUE defs) {
    RubyHooks hooks;
    engine::Pace pace(hooks);
    const Where settings_at("settings"), defs_at("definitions"), at("rows");
    // Each setting is named by its slot on failure, as settings[0]. A missing entry reads as nil
    // and so fails its reader.
    const std::string mode = read_text(array_entry(settings, 0, settings_at), Where(settings_at, 0L));
    const float distance = read_float(array_entry(settings, 1, settings_at), Where(settings_at, 1L));
    const float percent = read_float(array_entry(settings, 2, settings_at), Where(settings_at, 2L));
    // Called for its check alone: definitions must be an Array in every mode, even in those that
    // never read it.
    array_length(defs, defs_at);
    // Matched exactly, so any other text, such as "Size", gives the other mode.
    const engine::BoundaryMode m = mode == "distance" ? engine::BoundaryMode::distance
                                   : mode == "size"   ? engine::BoundaryMode::size
                                                      : engine::BoundaryMode::other;
    // Only the size mode reads the definitions, each with its box and origin; the other modes pass
    // an empty list.
    const std::vector<engine::Definition> definitions = m == engine::BoundaryMode::size
                                                            ? read_definitions(defs, kReadBox | kReadOrigin, defs_at)
                                                            : std::vector<engine::Definition>();
    // The rows as they are now. list stays referenced until RB_GC_GUARD below, after kept_copies
    // has read it.
    VALUE list = snapshot(rows, at);
    RecordMemory memory;
    const std::vector<engine::PointRecord> &records =
        read_records(list, at, pace, memory, [&](const RecordReader &r, engine::PointRecord &record) {
            record.distance = r.distance();
            // Distance is read first, so a -1.0 record skips its scale, axis scale and definition
            // slots; they stay at their defaults and are never checked.
            if (record.distance == -1.0f) return;  // kept whatever else it holds
            record.scale = r.scale();
            record.axis_scale = r.plan_axis_scale();
            // Only the size mode looks the definition up.
            record.definition = m == engine::BoundaryMode::size
                                    ? r.definition_or_none(static_cast<int>(definitions.size()))
                                    : r.definition();
        });
    // The settings go in as {mode, distance, percent}, with definitions empty outside the size
    // mode.
    const std::vector<engine::Kept> kept = engine::boundary_check(records, {m, distance, percent}, definitions, pace);
    const VALUE result = kept_copies(list, kept, kScale, pace);
    RB_GC_GUARD(list);
    return result;
}

// Reads [on, inverse, distance, percent] of the Array at `at`. Both flags follow Ruby truthiness,
// so nil or an entry past the end means false, and only distance and percent can raise.
static engine::FalloffSettings read_falloff(VALUE settings, const Where &at) {
    const bool on = read_flag(array_entry(settings, 0, at));
    const bool inverse = read_flag(array_entry(settings, 1, at));
    const float distance = read_float(array_entry(settings, 2, at), Where(at, 2L));
    const float percent = read_float(array_entry(settings, 3, at), Where(at, 3L));
    return {on, inverse, distance, percent};
}

static VALUE area_falloff(VALUE rows, VALUE density_settings, VALUE scale_settings) {
    RubyHooks hooks;
    engine::Pace pace(hooks);
    // Density settings are read before scale settings, and both before any row, so a failure names
    // the first bad one in that order.
    const engine::FalloffSettings density = read_falloff(density_settings, Where("density"));
    const engine::FalloffSettings scale = read_falloff(scale_settings, Where("scale"));
    const Where at("rows");
    VALUE list = snapshot(rows, at);
    RecordMemory memory;
    const std::vector<engine::PointRecord> &records =
        read_records(list, at, pace, memory, [&](const RecordReader &r, engine::PointRecord &record) {
            // The falloff reads only distance, seed and scale; every other field keeps its
            // default.
            record.distance = r.distance();
            record.seed = r.seed();
            record.scale = r.scale();
        });
    const VALUE result = kept_copies(list, engine::area_falloff(records, density, scale, pace), kScale, pace);
    RB_GC_GUARD(list);
    return result;
}

// Read in the order lo, hi, soft_lo, soft_hi, each named by its argument on failure.
static engine::Range read_range(VALUE lo, VALUE hi, VALUE soft_lo, VALUE soft_hi) {
    const float l = read_float(lo, Where("lo"));
    const float h = read_float(hi, Where("hi"));
    const float sl = read_float(soft_lo, Where("soft_lo"));
    const float sh = read_float(soft_hi, Where("soft_hi"));
    return {l, h, sl, sh};
}

// Shared by the altitude and slope filters. Seed and both flags are read before any row, and the
// copies of kept rows carry the scale slot the step may change.
static VALUE range_filter(VALUE rows, engine::RangeOf of, const engine::Range &range, VALUE density_flag,
                          VALUE scale_flag, VALUE seed) {
    RubyHooks hooks;
    engine::Pace pace(hooks);
    const int s = read_int(seed, Where("seed"));
    const bool thin = read_flag(density_flag);
    const bool scale = read_flag(scale_flag);
    const Where at("rows");
    VALUE list = snapshot(rows, at);
    RecordMemory memory;
    const std::vector<engine::PointRecord> &records =
        read_records(list, at, pace, memory, [&](const RecordReader &r, engine::PointRecord &record) {
            record.position = r.position();  // a Point for the slope filter too
            // Only the slope filter reads the normal; altitude records keep the default.
            if (of == engine::RangeOf::slope) record.normal = r.normal();
            record.scale = r.scale();
        });
    const auto kept = engine::range_filter(records, {of, range, thin, scale, s}, pace);
    const VALUE result = kept_copies(list, kept, kScale, pace);
    RB_GC_GUARD(list);
    return result;
}

}  // namespace binding

using binding::guarded;

// The first parameter is the receiver and the last is ignored. guarded raises a failure only after
// the body's C++ objects are gone, its message led by this name.
extern "C" VALUE cpp_boundary_check(VALUE, VALUE rows, VALUE settings, VALUE definitions, VALUE) {
    return guarded("cpp_boundary_check", [&] { return binding::boundary_check(rows, settings, definitions); });
}

extern "C" VALUE cpp_area_falloff(VALUE, VALUE rows, VALUE density, VALUE scale, VALUE, VALUE) {
    return guarded("cpp_area_falloff", [&] { return binding::area_falloff(rows, density, scale); });
}

extern "C" VALUE cpp_altitude_range(VALUE, VALUE rows, VALUE lo, VALUE hi, VALUE soft_lo, VALUE soft_hi, VALUE density,
                                    VALUE scale, VALUE seed) {
    return guarded("cpp_altitude_range", [&] {
        // The range is read inside guarded and before range_filter, so its errors come ahead of
        // the seed's.
        const engine::Range range = binding::read_range(lo, hi, soft_lo, soft_hi);
        return binding::range_filter(rows, engine::RangeOf::altitude, range, density, scale, seed);
    });
}

extern "C" VALUE cpp_slope_range(VALUE, VALUE rows, VALUE lo, VALUE hi, VALUE soft_lo, VALUE soft_hi, VALUE density,
                                 VALUE scale, VALUE seed) {
    return guarded("cpp_slope_range", [&] {
        // Unlike the altitude filter, the slope range passes through engine::in_radians before
        // filtering.
        const engine::Range range = engine::in_radians(binding::read_range(lo, hi, soft_lo, soft_hi));
        return binding::range_filter(rows, engine::RangeOf::slope, range, density, scale, seed);
    });
}
