// Point containment per query on tori of 12 to 10,000 triangles: IndexedPolyhedron::Contains
// (its face tree built once, outside the timing) beside CGAL's side-of-mesh classifier (its
// tree likewise) and Polyhedron::Contains, which tests every face for every ray; the summary
// prints their times relative to the index's. Every case runs whole sweeps over the 256 query
// points, so that each point weighs the same: the ray casts per point range from one to
// thousands.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/cpp/Geometry/polyhedron_meshes.h"
#include "Geometry/IndexedPolyhedron.h"
#include "side_by_side.h"

namespace {

using math::float3;

const int kSizes[][2] = {{3, 2}, {10, 5}, {25, 10}, {50, 20}, {100, 50}};  // 12 ... 10,000 faces
const int kQueries = 256;

std::vector<float3> Queries() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.6f, 1.6f);
    std::vector<float3> q;
    for (int i = 0; i < kQueries; ++i) {
        const float x = u(rng);
        const float y = u(rng);
        const float z = u(rng) * 0.4f;
        q.push_back(float3(x, y, z));
    }
    return q;
}

struct Torus {
    test_meshes::Solid solid;
    math::IndexedPolyhedron indexed;
    explicit Torus(const math::Polyhedron &p) : solid("torus", false, p), indexed(p) {}
};

const Torus &TorusOf(int index) {
    static std::vector<std::unique_ptr<Torus>> tori;
    if (tori.empty())
        for (const auto &s : kSizes) tori.emplace_back(new Torus(test_meshes::Torus(s[0], s[1], 1.f, 0.4f)));
    return *tori[index];
}

// One containment query per iteration, cycling through the fixed query points.
template <typename Query>
void TimeQueries(benchmark::State &state, Query query) {
    const std::vector<float3> q = Queries();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(query(q[i++ % q.size()]));
}

// Registers a case of whole sweeps: about as many as a few tenths of a second take at the
// given cost per query and face.
template <typename Query>
void RegisterSweeps(const std::string &name, size_t faces, double microsecondsPerFace, Query query) {
    const double sweepSeconds = kQueries * (0.5 + microsecondsPerFace * faces) * 1e-6;
    const int sweeps = static_cast<int>(std::clamp(0.3 / sweepSeconds, 1.0, 2000.0));
    benchmark::RegisterBenchmark(name.c_str(), [query](benchmark::State &state) { TimeQueries(state, query); })
        ->Iterations(static_cast<benchmark::IterationCount>(sweeps) * kQueries)
        ->Unit(benchmark::kMicrosecond);
}

void Register() {
    for (int k = 0; k < static_cast<int>(std::size(kSizes)); ++k) {
        const Torus &torus = TorusOf(k);
        const test_meshes::Solid &solid = torus.solid;
        const size_t faces = solid.p.f.size();
        const std::string name = "/contains/" + std::to_string(faces);
        RegisterSweeps("vandrel" + name, faces, 0.01, [&torus](const float3 &p) { return torus.indexed.Contains(p); });
        RegisterSweeps("cgal" + name, faces, 0.0, [&solid](const float3 &p) { return solid.Inside(p); });
        RegisterSweeps("scan" + name, faces, 2.0, [&solid](const float3 &p) { return solid.p.Contains(p); });
    }
}

}  // namespace

int main(int argc, char **argv) {
    Register();
    return bench::RunSideBySide(argc, argv);
}
