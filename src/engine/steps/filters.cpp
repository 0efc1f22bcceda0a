/*
 * Filters records by their distance to a boundary, by that distance with chance and scaling, or by
 * altitude or slope within a range with soft edges. Each filter returns Kept entries by record
 * index, in input order, with a flag and a value; where the flag is set, the value is the record's
 * new scale. Pace ticks once per record. Random percentages come from the shared draw functions
 * inside a ReseedingScope: range_filter seeds once from its settings, and area_falloff reseeds
 * from each record's own seed.
 */
#include "filters.h"

#include <algorithm>
#include <cmath>

#include "Math/MathConstants.h"
#include "engine/draws/random_draws.h"
#include "engine/draws/reseeding_scope.h"

namespace engine {

// ---------------------------------------------------------------- boundary check

// How far from the boundary a definition's instances must stay, at scale 1.
static std::vector<float> footprint_radii(const std::vector<Definition> &definitions, float percent) {
    std::vector<float> radii;
    for (const Definition &d : definitions) {
        const math::float3 &a = d.box_min, &b = d.box_max;
        // Centred boxes take half their larger side; others take the farthest box coordinate from
        // the origin. For x in [-1, 3], y in [-2, 2] and percent 50: centred 4 * 0.5 * 0.5 = 1,
        // corner 3 * 0.5 = 1.5.
        const float centred_radius = std::max(b.y - a.y, b.x - a.x) * 0.5f * percent / 100.0f;
        const float corner_radius =
            std::max({std::fabs(b.y), std::fabs(b.x), std::fabs(a.y), std::fabs(a.x)}) * percent / 100.0f;
        radii.push_back(d.centred ? centred_radius : corner_radius);
    }
    return radii;
}

// Whether a record at its distance from the boundary stays; only asked for records that have one.
static bool clear_of_boundary(const PointRecord &r, const BoundarySettings &settings, const std::vector<float> &radii) {
    switch (settings.mode) {
        // The comparison is strict, so a record exactly at the limit is dropped.
        case BoundaryMode::distance: return r.distance > settings.distance;
        case BoundaryMode::size: {
            // A record with no definition cannot be sized and is dropped.
            if (r.definition == -1) return false;
            check_definition_index(r.definition, static_cast<int>(radii.size()));
            const float s = static_cast<float>(r.scale);
            // The required distance grows with the record's scale and its larger plan axis scale:
            // a radius of 1.5 at scale 2 with axis scale (1, 3) needs a distance above 9.
            return r.distance > s * radii[r.definition] * std::max(r.axis_scale.x, r.axis_scale.y);
        }
        case BoundaryMode::other: break;
    }
    return false;
}

std::vector<Kept> boundary_check(const std::vector<PointRecord> &records, const BoundarySettings &settings,
                                 const std::vector<Definition> &definitions, Pace &pace) {
    // Radii are built only in size mode, the only mode that indexes them.
    const std::vector<float> radii =
        settings.mode == BoundaryMode::size ? footprint_radii(definitions, settings.percent) : std::vector<float>();
    std::vector<Kept> kept;
    for (size_t i = 0; i < records.size(); ++i) {
        pace.tick();
        const PointRecord &r = records[i];
        // A distance of -1 marks a record with no boundary distance, which is kept without
        // testing; kept entries carry a false flag and 0.
        if (r.distance == -1.0f || clear_of_boundary(r, settings, radii))
            kept.push_back({static_cast<int>(i), false, 0.0f});
    }
    return kept;
}

// ---------------------------------------------------------------- area falloff

std::vector<Kept> area_falloff(const std::vector<PointRecord> &records, const FalloffSettings &density,
                               const FalloffSettings &scale, Pace &pace) {
    const float r = density.distance;
    // t is percent of the density distance. With r = 10 and percent 20, t = 2, so a record at d =
    // 3 has threshold 50 and is kept on draws up to 50; inverse keeps the rest.
    const float t = density.percent * r / 100.0f;
    const float l = scale.distance;
    const float m = l * scale.percent / 100.0f;
    const float o = scale.percent / 100.0f;
    std::vector<Kept> kept;
    const ReseedingScope reseeding;  // every record reseeds
    for (size_t i = 0; i < records.size(); ++i) {
        pace.tick();
        // A record without a distance (-1) goes through the same formulas.
        const float d = records[i].distance;
        // Seeding from the record's own seed makes its draw independent of which records come
        // before it.
        rng_seed(static_cast<unsigned>(records[i].seed));
        bool keep = true;
        if (density.on) {
            const float pct = percentage_draw();
            const float threshold = (t + d) / r * 100.0f;
            keep = (pct <= threshold) != density.inverse;
        }
        float f = 1.0f;
        if (scale.on && !scale.inverse) {
            // Scale ramps up to 1 with distance: l = 10, percent 50 gives m = 5, so d = 2 yields
            // 0.7.
            f = (d + m) / l;
            if (f > 1.0f) f = 1.0f;
        } else if (scale.on) {
            // Inverse scale falls linearly from 1 at d = 0 and is floored at o: with o = 0.5 and l
            // = 10, d = 2 gives 0.9, and d = 10 or beyond gives 0.5.
            const float x = (o * d - d) / l + 1.0f;
            f = o > x ? o : x;
        }
        // The flag is always set here; with scale off, f stays 1 and the record keeps its own
        // scale.
        if (keep) kept.push_back({static_cast<int>(i), true, f * static_cast<float>(records[i].scale)});
    }
    return kept;
}

// ---------------------------------------------------------------- altitude and slope ranges

// Whether a record at v survives the soft bands; h receives the fraction of its scale that
// it keeps. Thinning draws one percentage per entered band, even after a first drop.
static bool survives_bands(const Range &range, float v, bool thin, float &h) {
    const float bottom = range.lo + range.soft_lo;
    const float top = range.hi - range.soft_hi;
    bool keep = true;
    h = 1.0f;
    // The lower band runs from lo up to lo + soft_lo; u goes from 0 to 1 across it. With lo = 0,
    // soft_lo = 10 and v = 2.5, u = 0.25: scale 0.25, kept on draws up to 25.
    if (range.soft_lo > 0.0f && v <= bottom) {
        const float u = (v - range.lo) / range.soft_lo;
        h = v - range.lo < range.soft_lo ? u : 1.0f;
        if (thin) {
            const float pct = percentage_draw();
            keep = u * 100.0f >= pct;
        }
    }
    if (range.soft_hi > 0.0f && v >= top) {
        const float w = range.hi - v;
        // Multiplying rather than assigning lets a value in both bands, when they overlap, take
        // both reductions; with hi = 90, soft_hi = 10 and v = 85, h halves.
        if (range.soft_hi > w) h = h * w / range.soft_hi;
        if (thin) {
            const float pct = percentage_draw();
            if (w / range.soft_hi * 100.0f < pct) keep = false;
        }
    }
    return keep;
}

static float tested_value(RangeOf of, const PointRecord &r) {
    if (of == RangeOf::altitude) return r.position.z;
    // Any mode other than altitude tests the slope: the angle in radians between the normal and
    // +z.
    return r.normal.AngleBetween(math::float3(0.0f, 0.0f, 1.0f));
}

std::vector<Kept> range_filter(const std::vector<PointRecord> &records, const RangeSettings &s, Pace &pace) {
    const ReseedingScope stream;  // the step draws from a stream of its own
    rng_seed(static_cast<unsigned>(s.seed));
    const Range &range = s.range;
    std::vector<Kept> kept;
    for (size_t i = 0; i < records.size(); ++i) {
        pace.tick();
        const float v = tested_value(s.of, records[i]);
        // Values outside the inclusive range are dropped before any draw.
        if (!(range.lo <= v && v <= range.hi)) continue;
        float h = 1.0f;
        // Without thinning or scaling, every in-range record is kept at h = 1; with scaling alone,
        // no draws are made.
        if ((s.thin || s.scale) && !survives_bands(range, v, s.thin, h)) continue;
        kept.push_back({static_cast<int>(i), s.scale, static_cast<float>(records[i].scale) * h});
    }
    return kept;
}

static float radians(float degrees) { return degrees / 180.0f * math::kPi; }

Range in_radians(const Range &degrees) {
    // The soft widths are converted too, since they are measured in the same unit as the bounds.
    return {radians(degrees.lo), radians(degrees.hi), radians(degrees.soft_lo), radians(degrees.soft_hi)};
}

}  // namespace engine
