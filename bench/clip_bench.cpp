// Union workloads of the clip library beside GEOS and Boost.Geometry on the same input:
// brush strokes united one at a time into a growing paint area, and a bulk union of many
// random polygons; and offsets of random polygons with each join beside GEOS buffers.
// Prints each library's time relative to the clip library.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "clipping/Engine.h"
#include "clipping/Offsetter.h"
#include "clipping/Path.h"
#include "clipping/TreePaths.h"

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;  // clockwise outer rings
using BMulti = bg::model::multi_polygon<BPolygon>;

// Each Strokes case runs this many unions per iteration, one per stroke, into an area that keeps
// growing.
constexpr int kStrokes = 2000;
constexpr int kBulk = 10000;
constexpr int kOffsetPolygons = 1000;
constexpr int kOffsetVertices = 50;
constexpr double kOffsetRadius = 1e6;
// Used both as the Offsetter delta and as the GEOS buffer distance, so both libraries push each
// polygon outward by the same 50000 units.
constexpr double kOffsetDelta = 5e4;  // 5% of the radius

// A disc of the brush, in paint-area units (model units times 100000).
clip::Path Disc(double x, double y, double radius, int sides) {
    clip::Path ring;
    // Vertices step by 2π/sides from angle 0, so sides 4 gives points at 0, 90, 180 and 270
    // degrees. Each coordinate is rounded to the nearest integer, and the third coordinate is set
    // to 0.
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * M_PI * i / sides;
        ring.emplace_back(std::llround(x + radius * std::cos(a)), std::llround(y + radius * std::sin(a)), 0);
    }
    return ring;
}

// A brush stroke: the outline of a disc dragged a short way along a wandering path.
std::vector<clip::Path> BrushStrokes() {
    // The seed is fixed, so every run and every library gets the same strokes.
    std::mt19937_64 rng(2026);
    std::normal_distribution<double> turn(0, 0.4);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<clip::Path> strokes;
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < kStrokes; ++i) {
        heading += turn(rng);
        // The length is between 2e5 and 8e5 and the radius between 1e5 and 3e5. The next stroke
        // starts at (x1, y1), the centre of this stroke's front disc, so consecutive strokes
        // always overlap and each union joins the painted area instead of adding an island.
        const double length = 2e5 + 6e5 * unit(rng);
        const double radius = 1e5 + 2e5 * unit(rng);
        const double x1 = x + length * std::cos(heading), y1 = y + length * std::sin(heading);
        // The stroke is the convex hull of two discs: half of each, joined by straight sides.
        clip::Path ring;
        // k runs 0..half inclusive, so each half-disc has 13 points and the ring has 26. The front
        // arc goes from heading−π/2 to heading+π/2 around (x1, y1). The back arc continues from
        // heading+π/2 to heading+3π/2 around (x, y), so the ring turns one way throughout.
        const int half = 12;
        for (int k = 0; k <= half; ++k) {
            const double a = heading - M_PI / 2 + M_PI * k / half;
            ring.emplace_back(std::llround(x1 + radius * std::cos(a)), std::llround(y1 + radius * std::sin(a)), 0);
        }
        for (int k = 0; k <= half; ++k) {
            const double a = heading + M_PI / 2 + M_PI * k / half;
            ring.emplace_back(std::llround(x + radius * std::cos(a)), std::llround(y + radius * std::sin(a)), 0);
        }
        strokes.push_back(ring);
        x = x1;
        y = y1;
        // This is checked after the move, so the path may end a stroke just past radius 5e6 before
        // it turns back.
        if (std::hypot(x, y) > 5e6) heading += M_PI;  // stay on the canvas
    }
    return strokes;
}

std::vector<clip::Path> RandomPolygons() {
    std::mt19937_64 rng(77);
    // 10000 polygons on a square of side 1e8 leave about 1e6 by 1e6 each, which is close to the
    // radii of 2e5 to 1.5e6, so the polygons overlap often without forming a single blob.
    std::uniform_real_distribution<double> position(0, 1e8), radius(2e5, 1.5e6);
    std::uniform_int_distribution<int> sides(5, 12);
    std::vector<clip::Path> polygons;
    for (int i = 0; i < kBulk; ++i) polygons.push_back(Disc(position(rng), position(rng), radius(rng), sides(rng)));
    return polygons;
}

// Star-shaped, so simple: vertices at sorted random angles and random radii.
std::vector<clip::Path> OffsetPolygons() {
    std::mt19937_64 rng(23);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<clip::Path> polygons;
    for (int i = 0; i < kOffsetPolygons; ++i) {
        std::vector<double> angles(kOffsetVertices);
        for (double &a : angles) a = 2 * M_PI * unit(rng);
        // Sorted angles make the ring go round the origin once. Radii are at least 0.4 of
        // kOffsetRadius (4e5 to 1e6), so no vertex lands near the centre.
        std::sort(angles.begin(), angles.end());
        clip::Path ring;
        for (const double a : angles) {
            const double r = kOffsetRadius * (0.4 + 0.6 * unit(rng));
            ring.emplace_back(std::llround(r * std::cos(a)), std::llround(r * std::sin(a)), 0);
        }
        polygons.push_back(ring);
    }
    return polygons;
}

const std::vector<clip::Path> &Offsettable() {
    // Built once, on the first call, and then shared by every case, so each library works on
    // identical polygons.
    static const std::vector<clip::Path> polygons = OffsetPolygons();
    return polygons;
}

const std::vector<clip::Path> &Strokes() {
    static const std::vector<clip::Path> strokes = BrushStrokes();
    return strokes;
}

const std::vector<clip::Path> &Bulk() {
    static const std::vector<clip::Path> polygons = RandomPolygons();
    return polygons;
}

// Stored as the "area" counter, so the libraries' results can be compared for the same workload.
double ClipArea(const clip::Paths &paths) {
    double area = 0;
    for (const clip::Path &p : paths) area += clip::Area(p);
    return area;
}

// --- the clip library: a paint area is kept as a tree and listed as paths, like the engine does.

clip::Paths ClipUnite(const clip::Paths &area, const clip::Path &stroke) {
    // A fresh engine is used for each stroke, and the whole painted area is added again as the
    // subject, so each union costs more as the area gains vertices.
    clip::Engine engine;
    engine.AddPaths(area, clip::Subject, true);
    engine.AddPath(stroke, clip::Clip, true);
    clip::PolyTree tree;
    engine.Execute(clip::Union, tree, clip::NonZero, clip::NonZero);
    clip::Paths result;
    clip::PolyTreeToPaths(tree, result);
    return result;
}

void BM_Strokes_Clip(benchmark::State &state) {
    double area = 0;
    for (auto _ : state) {
        clip::Paths painted;
        // painted starts empty, so the first union returns just the first stroke.
        for (const clip::Path &stroke : Strokes()) painted = ClipUnite(painted, stroke);
        area = ClipArea(painted);
    }
    state.counters["area"] = area;
}

void BM_Bulk_Clip(benchmark::State &state) {
    double area = 0;
    for (auto _ : state) {
        clip::Engine engine;
        // Every polygon is added as a subject and no clip path is given. The NonZero union merges
        // all the overlaps in one Execute call.
        for (const clip::Path &p : Bulk()) engine.AddPath(p, clip::Subject, true);
        clip::Paths result;
        engine.Execute(clip::Union, result, clip::NonZero, clip::NonZero);
        area = ClipArea(result);
    }
    state.counters["area"] = area;
}

// Each join of the clip library and the GEOS join style and mitre limit that draws it alike;
// arcs of both keep within kArcTolerance of the true arc.
struct OffsetJoin {
    clip::JoinType join;
    int geosJoin;
    double geosMitreLimit;
};
constexpr OffsetJoin kOffsetJoins[] = {{clip::SquareJoin, GEOSBUF_JOIN_MITRE, 1.0},
                                       {clip::MiterJoin, GEOSBUF_JOIN_MITRE, 2.0},
                                       {clip::RoundJoin, GEOSBUF_JOIN_ROUND, 1.0}};
// 5e4 × 1e-3 = 50 units.
constexpr double kArcTolerance = kOffsetDelta * 1e-3;

void BM_Offset_Clip(benchmark::State &state, int join) {
    double area = 0;
    for (auto _ : state) {
        // area is reset each iteration, so the counter holds one pass's total rather than a sum
        // over iterations.
        area = 0;
        for (const clip::Path &p : Offsettable()) {
            // A fresh offsetter per polygon keeps the results separate, just as GEOS buffers each
            // polygon on its own. Overlapping offsets are therefore counted twice in both
            // libraries, not merged.
            clip::Offsetter offsetter(2.0, kArcTolerance);
            offsetter.AddPath(p, kOffsetJoins[join].join, clip::ClosedPolygon);
            clip::Paths result;
            offsetter.Execute(result, kOffsetDelta);
            area += ClipArea(result);
        }
    }
    state.counters["area"] = area;
}

// --- GEOS

struct GeosContext {
    // One context per benchmark run. Every geometry is destroyed through this handle before the
    // destructor finishes it.
    GEOSContextHandle_t handle = GEOS_init_r();
    ~GeosContext() { GEOS_finish_r(handle); }
};

GEOSGeometry *GeosPolygon(GEOSContextHandle_t h, const clip::Path &ring) {
    // GEOS rings must be closed, so the sequence has size+1 coordinates and the last index wraps
    // to point 0. For a 3-point ring, index 3 reads ring[0].
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(ring.size() + 1), 2);
    for (std::size_t i = 0; i <= ring.size(); ++i) {
        const clip::IntPoint &p = ring[i % ring.size()];
        GEOSCoordSeq_setXY_r(h, seq, unsigned(i), double(p.X), double(p.Y));
    }
    // The linear ring takes the sequence and the polygon takes the ring. The caller owns the
    // returned polygon.
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// Two interleaved combs of n teeth united: the growth with n shows what the sweep still
// walks per event (the active list on insertion, and on merging two rings).
clip::Path Comb(int teeth, std::int64_t shift) {
    // For teeth 4 and shift 0 the ring is (0,0), (1000,100000), (2000,0), (3000,100000),
    // (3000,−1000), (0,−1000). A shift of 500 puts the other comb's tips between these.
    clip::Path ring;
    for (int i = 0; i < teeth; ++i) ring.emplace_back(i * 1000 + shift, (i % 2) * 100000, 0);
    ring.emplace_back((teeth - 1) * 1000 + shift, -1000, 0);
    ring.emplace_back(shift, -1000, 0);
    return ring;
}

void BM_Zigzag_Clip(benchmark::State &state) {
    const int teeth = static_cast<int>(state.range(0));
    const clip::Path a = Comb(teeth, 0), b = Comb(teeth, 500);
    for (auto _ : state) {
        clip::Engine engine;
        engine.AddPath(a, clip::Subject, true);
        engine.AddPath(b, clip::Clip, true);
        clip::PolyTree tree;
        // Unlike the other clip cases, this one uses EvenOdd filling.
        engine.Execute(clip::Union, tree, clip::EvenOdd, clip::EvenOdd);
        // Only the node count is consumed, so the tree is built but never converted to paths.
        benchmark::DoNotOptimize(tree.Total());
    }
}

void BM_Strokes_Geos(benchmark::State &state) {
    GeosContext geos;
    std::vector<GEOSGeometry *> strokes;
    for (const clip::Path &s : Strokes()) strokes.push_back(GeosPolygon(geos.handle, s));
    double area = 0;
    for (auto _ : state) {
        // Each union result replaces painted and the previous geometry is freed, so only one
        // painted geometry is alive at a time.
        GEOSGeometry *painted = GEOSGeom_createEmptyPolygon_r(geos.handle);
        for (GEOSGeometry *stroke : strokes) {
            GEOSGeometry *next = GEOSUnion_r(geos.handle, painted, stroke);
            GEOSGeom_destroy_r(geos.handle, painted);
            painted = next;
        }
        GEOSArea_r(geos.handle, painted, &area);
        GEOSGeom_destroy_r(geos.handle, painted);
    }
    // The stroke geometries are built before the timed loop and freed after it, so conversion is
    // not timed here.
    for (GEOSGeometry *g : strokes) GEOSGeom_destroy_r(geos.handle, g);
    state.counters["area"] = area;
}

void BM_Bulk_Geos(benchmark::State &state) {
    GeosContext geos;
    double area = 0;
    for (auto _ : state) {
        std::vector<GEOSGeometry *> polygons;
        // Conversion happens inside the timed loop, as in the Boost bulk case. The collection
        // takes ownership of these polygons, so destroying all frees them too.
        for (const clip::Path &p : Bulk()) polygons.push_back(GeosPolygon(geos.handle, p));
        GEOSGeometry *all =
            GEOSGeom_createCollection_r(geos.handle, GEOS_MULTIPOLYGON, polygons.data(), unsigned(polygons.size()));
        GEOSGeometry *united = GEOSUnaryUnion_r(geos.handle, all);
        GEOSArea_r(geos.handle, united, &area);
        GEOSGeom_destroy_r(geos.handle, united);
        GEOSGeom_destroy_r(geos.handle, all);
    }
    state.counters["area"] = area;
}

void BM_Offset_Geos(benchmark::State &state, int join) {
    GeosContext geos;
    std::vector<GEOSGeometry *> polygons;
    for (const clip::Path &p : Offsettable()) polygons.push_back(GeosPolygon(geos.handle, p));
    // The arc steps of the clip library for this delta and tolerance, per quarter turn.
    const int quarterSegments = int(std::lround(M_PI / std::acos(1 - kArcTolerance / kOffsetDelta) / 4));
    double area = 0;
    for (auto _ : state) {
        area = 0;
        for (GEOSGeometry *p : polygons) {
            GEOSGeometry *buffer =
                GEOSBufferWithStyle_r(geos.handle, p, kOffsetDelta, quarterSegments, GEOSBUF_CAP_ROUND,
                                      kOffsetJoins[join].geosJoin, kOffsetJoins[join].geosMitreLimit);
            double a = 0;
            GEOSArea_r(geos.handle, buffer, &a);
            area += a;
            GEOSGeom_destroy_r(geos.handle, buffer);
        }
    }
    for (GEOSGeometry *g : polygons) GEOSGeom_destroy_r(geos.handle, g);
    state.counters["area"] = area;
}

// --- Boost.Geometry

BPolygon BoostPolygon(const clip::Path &ring) {
    BPolygon polygon;
    // The points are appended as they come. bg::correct then closes the ring and reverses it if
    // needed to fit the clockwise outer rings of BPolygon.
    for (const clip::IntPoint &p : ring) bg::append(polygon.outer(), BPoint(double(p.X), double(p.Y)));
    bg::correct(polygon);
    return polygon;
}

void BM_Strokes_Boost(benchmark::State &state) {
    std::vector<BPolygon> strokes;
    for (const clip::Path &s : Strokes()) strokes.push_back(BoostPolygon(s));
    double area = 0;
    for (auto _ : state) {
        BMulti painted;
        for (const BPolygon &stroke : strokes) {
            BMulti next;
            bg::union_(painted, stroke, next);
            painted = std::move(next);
        }
        area = bg::area(painted);
    }
    state.counters["area"] = area;
}

// Boost.Geometry has no bulk union; unite pairwise in a balanced tree.
BMulti BoostUniteRange(const std::vector<BPolygon> &polygons, std::size_t begin, std::size_t end) {
    // Needs a nonempty range. A single polygon becomes a one-element multi-polygon. For 5
    // polygons, [0,5) splits into [0,2) and [2,5), and so on down to single polygons.
    if (end - begin == 1) return BMulti{polygons[begin]};
    const std::size_t middle = begin + (end - begin) / 2;
    const BMulti left = BoostUniteRange(polygons, begin, middle);
    const BMulti right = BoostUniteRange(polygons, middle, end);
    BMulti united;
    bg::union_(left, right, united);
    return united;
}

void BM_Bulk_Boost(benchmark::State &state) {
    double area = 0;
    for (auto _ : state) {
        std::vector<BPolygon> polygons;
        for (const clip::Path &p : Bulk()) polygons.push_back(BoostPolygon(p));
        area = bg::area(BoostUniteRange(polygons, 0, polygons.size()));
    }
    state.counters["area"] = area;
}

// The argument is the tooth count of each comb. Doubling it shows how the union's time grows with
// the number of sweep events.
BENCHMARK(BM_Zigzag_Clip)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes_Clip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes_Geos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes_Boost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_Clip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_Geos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bulk_Boost)->Unit(benchmark::kMillisecond);
// The last argument selects the kOffsetJoins row, and the capture name becomes the case suffix,
// for example BM_Offset_Clip/square.
BENCHMARK_CAPTURE(BM_Offset_Clip, square, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Offset_Geos, square, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Offset_Clip, mitre, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Offset_Geos, mitre, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Offset_Clip, round, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Offset_Geos, round, 2)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the time of each library relative to the clip library.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions, the medians alone.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // Keyed by full benchmark name, so a later run under the same name replaces the
            // earlier one.
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    // Pairs every clip case with the other libraries' case of the same workload.
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto &[name, own] : seconds_) {
            // For BM_Offset_Clip/mitre, at is 9. The partner name becomes BM_Offset_Geos/mitre,
            // and the workload is Offset/mitre. Cases with no partner, such as Zigzag, print
            // nothing.
            const std::size_t at = name.find("_Clip");
            // Skipping a zero clip time avoids dividing by it. A printed ratio above 1 means the
            // other library took longer.
            if (at == std::string::npos || own <= 0) continue;
            for (const char *other : {"Geos", "Boost"}) {
                const auto theirs = seconds_.find(name.substr(0, at) + "_" + other + name.substr(at + 5));
                if (theirs == seconds_.end()) continue;
                const std::string workload = name.substr(3, at - 3) + name.substr(at + 5);
                std::printf("%-14s %-6s / clip: %.2f\n", workload.c_str(), other, theirs->second / own);
            }
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The ratio reporter replaces the default display reporter, so the ratios follow the usual
    // console table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
