// Cellular noise: one feature point per lattice cell, displaced from the cell's corner by a
// table offset; the kernels find the nearest points among the 3 x 3 (x 3) cells around the
// coordinate's nearest lattice point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "noise/Noise.h"
#include "noise/NoiseTables.h"

namespace noise {

namespace {

template <int D>
struct CellTables;
template <>
struct CellTables<2> {
    static constexpr const float *offset[2] = {CELL_2D_X, CELL_2D_Y};
};
template <>
struct CellTables<3> {
    static constexpr const float *offset[3] = {CELL_3D_X, CELL_3D_Y, CELL_3D_Z};
};

std::uint8_t IndexOf(const Permutation &perm, const std::int32_t (&c)[2]) { return perm.Index(0, c[0], c[1]); }
std::uint8_t IndexOf(const Permutation &perm, const std::int32_t (&c)[3]) { return perm.Index(0, c[0], c[1], c[2]); }

// A NaN coordinate has no nearest point: every distance would be NaN and none would replace
// the searches' starting value, which would pass for a distance.
template <int D>
bool HasNaN(const float (&p)[D]) {
    bool nan = false;
    for (float c : p) nan |= std::isnan(c);
    return nan;
}

bool Known(CellularDistanceFunction f) {
    return f >= CellularDistanceFunction::Euclidean && f <= CellularDistanceFunction::Natural;
}

// The loops over the two or three components, and over the neighbours, are unrolled by
// hand-placed pragmas: the search runs them up to 27 times per sample and -O2 would keep
// them rolled, at up to half the speed.
template <int D>
float Distance(CellularDistanceFunction f, const float (&v)[D]) {
    float squared = 0, manhattan = 0;
#pragma GCC unroll 3
    for (int n = 0; n < D; ++n) {
        squared += v[n] * v[n];
        manhattan += std::fabs(v[n]);
    }
    switch (f) {
        case CellularDistanceFunction::Euclidean: return squared;
        case CellularDistanceFunction::Manhattan: return manhattan;
        default: return squared + manhattan;  // Natural: unknown functions never search
    }
}

// Calls visit(distance, cell) for each of the 3^D cells around the nearest lattice point of
// p, the first axis varying slowest. From 2^24 on the cells of a whole coordinate lie at
// the coordinate itself (Whole): only the feature points' offsets tell them apart.
template <int D, class Visit>
void ForEachNeighbour(const Permutation &perm, CellularDistanceFunction f, const float (&p)[D], Visit visit) {
    // Per axis, the three cells around the nearest lattice point and the offsets to them,
    // taken once rather than per neighbour.
    std::int32_t around[D][3];
    float toward[D][3];
    for (int n = 0; n < D; ++n) {
        const std::int32_t centre = Nearest(p[n]);
        for (int a = 0; a < 3; ++a) {
            around[n][a] = Wrap(std::int64_t{centre} + a - 1);
            toward[n][a] = ToLattice(p[n], around[n][a]);
        }
    }
    std::int32_t cell[D];
    float to[D];
    const auto candidate = [&] {
        const std::uint8_t q = IndexOf(perm, cell);
        float v[D];
#pragma GCC unroll 3
        for (int n = 0; n < D; ++n) v[n] = to[n] + CellTables<D>::offset[n][q];
        visit(Distance(f, v), cell);
    };
    const auto select = [&](int n, int a) {
        cell[n] = around[n][a];
        to[n] = toward[n][a];
    };
#pragma GCC unroll 3
    for (int a = 0; a < 3; ++a) {
        select(0, a);
#pragma GCC unroll 3
        for (int b = 0; b < 3; ++b) {
            select(1, b);
            if constexpr (D == 2) {
                candidate();
            } else {
                for (int c = 0; c < 3; ++c) {
                    select(2, c);
                    candidate();
                }
            }
        }
    }
}

}  // namespace

// An unknown distance function measures nothing: like other unknown settings it gives 0.
template <int D>
float Noise::Cellular(const float (&p)[D]) const {
    if (!Known(m_cellularDistanceFunction)) return 0;
    if (HasNaN(p)) return std::numeric_limits<float>::quiet_NaN();
    float best = 999999;
    std::int32_t closest[D] = {};
    ForEachNeighbour(m_perm, m_cellularDistanceFunction, p, [&](float d, const std::int32_t(&cell)[D]) {
        if (d < best) {
            best = d;
            std::copy(cell, cell + D, closest);
        }
    });
    switch (m_cellularReturnType) {
        case CellularReturnType::CellValue:
            if constexpr (D == 2)
                return Hash(m_seed, closest[0], closest[1]);
            else
                return Hash(m_seed, closest[0], closest[1], closest[2]);
        case CellularReturnType::NoiseLookup: {
            // Without a lookup generator there is nothing to sample.
            if (!m_cellularNoiseLookup) return 0;
            const std::uint8_t q = IndexOf(m_perm, closest);
            float at[D];
            for (int n = 0; n < D; ++n) at[n] = LatticeFloat(p[n], closest[n]) + CellTables<D>::offset[n][q];
            if constexpr (D == 2)
                return m_cellularNoiseLookup->GetNoise(at[0], at[1]);
            else
                return m_cellularNoiseLookup->GetNoise(at[0], at[1], at[2]);
        }
        case CellularReturnType::Distance: return best - 1;
        default: return 0;
    }
}

template <int D>
float Noise::Cellular2Edge(const float (&p)[D]) const {
    if (!Known(m_cellularDistanceFunction)) return 0;
    if (HasNaN(p)) return std::numeric_limits<float>::quiet_NaN();
    float d1 = 999999, d2 = 999999;
    ForEachNeighbour(m_perm, m_cellularDistanceFunction, p, [&](float d, const std::int32_t(&)[D]) {
        d2 = std::fmax(std::fmin(d2, d), d1);
        d1 = std::fmin(d1, d);
    });
    switch (m_cellularReturnType) {
        case CellularReturnType::Distance2: return d2 - 1;
        case CellularReturnType::Distance2Add: return d2 + d1 - 1;
        case CellularReturnType::Distance2Sub: return d2 - d1 - 1;
        case CellularReturnType::Distance2Mul: return d2 * d1 - 1;
        case CellularReturnType::Distance2Div: return d1 / d2 - 1;
        default: return 0;
    }
}

float Noise::SingleCellular(float x, float y) const { return Cellular<2>({x, y}); }
float Noise::SingleCellular(float x, float y, float z) const { return Cellular<3>({x, y, z}); }
float Noise::SingleCellular2Edge(float x, float y) const { return Cellular2Edge<2>({x, y}); }
float Noise::SingleCellular2Edge(float x, float y, float z) const { return Cellular2Edge<3>({x, y, z}); }

}  // namespace noise
