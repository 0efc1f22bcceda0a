/*
 * Implements the sampling paths of the generator. Each public Get method multiplies the
 * coordinates by frequency in Scaled. Dispatch then routes by noise type to a kernel at offset 0,
 * to CellularOf, to white noise, or to Fractal, which picks a FractalSum instantiation by the
 * fractal type. FractalSum calls kernels through member pointers, taking each octave's permutation
 * offset from m_perm. The seed lives twice: in m_perm for the kernels and in m_seed for the
 * hashes, and both are set together. SetCellularNoiseLookup keeps the chain of lookup generators
 * free of cycles, so the walk in Reaches ends.
 */
#include "noise/Noise.h"

#include <cmath>
#include <cstring>

namespace noise {

// The permutation is dealt from the seed as it is built, as SetSeed would deal it.
Noise::Noise(std::int32_t seed) : m_perm(seed), m_seed(seed) {
    // The bound is 1 + gain + ... + gain^(octaves - 1), the largest sum of octaves within [-1, 1].
    // With gain 0.5 and 3 octaves it is 1 + 0.5 + 0.25 = 1.75, matching the member's default of 1
    // / 1.75. With one octave or fewer it stays 1.
    float bound = 1;
    float amp = m_gain;
    for (int i = 1; i < m_octaves; ++i) {
        bound += amp;
        amp *= m_gain;
    }
    m_fractalBounding = 1 / bound;
}

void Noise::SetSeed(std::int32_t seed) {
    m_seed = seed;
    // m_seed feeds the white-noise and cell-value hashes, and the permutation feeds the kernels.
    // Reseeding only one of them would leave the two families following different seeds.
    m_perm.Reseed(seed);
}

namespace {

// True when `target` is `from` or one of the generators that `from`'s lookups lead to.
bool Reaches(const Noise *from, const Noise *target) {
    // The walk ends at a null lookup, which SetCellularNoiseLookup guarantees by never letting a
    // chain close on itself.
    for (const Noise *n = from; n; n = n->GetCellularNoiseLookup())
        if (n == target) return true;
    return false;
}

}  // namespace

std::unique_ptr<Noise> Noise::SetCellularNoiseLookup(std::unique_ptr<Noise> lookup) {
    // A generator that reaches this one, including this one itself, would recurse forever when
    // sampled. A generator that this one already reaches would end up owned twice. Either way the
    // pointer goes back to the caller untouched. A null lookup passes and clears the current one.
    if (lookup && (Reaches(lookup.get(), this) || Reaches(this, lookup.get()))) return lookup;
    // Move assignment frees the previous lookup and its whole chain.
    m_cellularNoiseLookup = std::move(lookup);
    return nullptr;
}

template <FractalType T, class... C>
float Noise::FractalSum(Kernel<C...> kernel, C... c) const {
    // Billow maps |v| in [0, 1] onto [-1, 1]: v = 0.25 gives -0.5. Rigid maps it to 1 - |v|, so
    // values near 0 become ridges near 1.
    const auto shape = [](float v) {
        if constexpr (T == FractalType::Billow)
            return std::fabs(v) * 2 - 1;
        else if constexpr (T == FractalType::RigidMulti)
            return 1 - std::fabs(v);
        else
            return v;
    };
    // The first octave has weight 1 and the unscaled coordinates. Octave i samples at c *
    // lacunarity^i, weighted gain^i.
    float sum = shape((this->*kernel)(m_perm.Octave(0), c...));
    float amp = 1;
    for (int i = 1; i < m_octaves; ++i) {
        ((c = Finite(c) * m_lacunarity), ...);
        amp *= m_gain;
        const float octave = shape((this->*kernel)(m_perm.Octave(i), c...)) * amp;
        // Rigid multifractal subtracts the later octaves and is left unscaled.
        if constexpr (T == FractalType::RigidMulti)
            sum -= octave;
        else
            sum += octave;
    }
    // With gain 0.5 and 3 octaves, FBM returns (v0 + 0.5 v1 + 0.25 v2) / 1.75. Rigid returns r0 -
    // 0.5 r1 - 0.25 r2, where r = 1 - |v|.
    if constexpr (T == FractalType::RigidMulti)
        return sum;
    else
        return sum * m_fractalBounding;
}

template <class... C>
float Noise::Fractal(Kernel<C...> kernel, C... c) const {
    // Reads m_fractalType at each call, so SetFractalType takes effect immediately. An unknown
    // value gives 0 without sampling.
    switch (m_fractalType) {
        case FractalType::FBM: return FractalSum<FractalType::FBM>(kernel, c...);
        case FractalType::Billow: return FractalSum<FractalType::Billow>(kernel, c...);
        case FractalType::RigidMulti: return FractalSum<FractalType::RigidMulti>(kernel, c...);
        default: return 0;
    }
}

// These wrappers fix the fractal type at compile time and ignore m_fractalType and m_frequency.
float Noise::SingleValueFractalFBM(float x, float y) const {
    return FractalSum<FractalType::FBM>(&Noise::SingleValue, x, y);
}
float Noise::SingleValueFractalFBM(float x, float y, float z) const {
    return FractalSum<FractalType::FBM>(&Noise::SingleValue, x, y, z);
}
float Noise::SingleValueFractalBillow(float x, float y) const {
    return FractalSum<FractalType::Billow>(&Noise::SingleValue, x, y);
}
float Noise::SingleValueFractalBillow(float x, float y, float z) const {
    return FractalSum<FractalType::Billow>(&Noise::SingleValue, x, y, z);
}
float Noise::SingleValueFractalRigidMulti(float x, float y) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SingleValue, x, y);
}
float Noise::SingleValueFractalRigidMulti(float x, float y, float z) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SingleValue, x, y, z);
}
float Noise::SinglePerlinFractalFBM(float x, float y) const {
    return FractalSum<FractalType::FBM>(&Noise::SinglePerlin, x, y);
}
float Noise::SinglePerlinFractalFBM(float x, float y, float z) const {
    return FractalSum<FractalType::FBM>(&Noise::SinglePerlin, x, y, z);
}
float Noise::SinglePerlinFractalBillow(float x, float y) const {
    return FractalSum<FractalType::Billow>(&Noise::SinglePerlin, x, y);
}
float Noise::SinglePerlinFractalBillow(float x, float y, float z) const {
    return FractalSum<FractalType::Billow>(&Noise::SinglePerlin, x, y, z);
}
float Noise::SinglePerlinFractalRigidMulti(float x, float y) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SinglePerlin, x, y);
}
float Noise::SinglePerlinFractalRigidMulti(float x, float y, float z) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SinglePerlin, x, y, z);
}
float Noise::SingleSimplexFractalFBM(float x, float y) const {
    return FractalSum<FractalType::FBM>(&Noise::SingleSimplex, x, y);
}
float Noise::SingleSimplexFractalFBM(float x, float y, float z) const {
    return FractalSum<FractalType::FBM>(&Noise::SingleSimplex, x, y, z);
}
float Noise::SingleSimplexFractalBillow(float x, float y) const {
    return FractalSum<FractalType::Billow>(&Noise::SingleSimplex, x, y);
}
float Noise::SingleSimplexFractalBillow(float x, float y, float z) const {
    return FractalSum<FractalType::Billow>(&Noise::SingleSimplex, x, y, z);
}
float Noise::SingleSimplexFractalRigidMulti(float x, float y) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SingleSimplex, x, y);
}
float Noise::SingleSimplexFractalRigidMulti(float x, float y, float z) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SingleSimplex, x, y, z);
}
float Noise::SingleCubicFractalFBM(float x, float y) const {
    return FractalSum<FractalType::FBM>(&Noise::SingleCubic, x, y);
}
float Noise::SingleCubicFractalFBM(float x, float y, float z) const {
    return FractalSum<FractalType::FBM>(&Noise::SingleCubic, x, y, z);
}
float Noise::SingleCubicFractalBillow(float x, float y) const {
    return FractalSum<FractalType::Billow>(&Noise::SingleCubic, x, y);
}
float Noise::SingleCubicFractalBillow(float x, float y, float z) const {
    return FractalSum<FractalType::Billow>(&Noise::SingleCubic, x, y, z);
}
float Noise::SingleCubicFractalRigidMulti(float x, float y) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SingleCubic, x, y);
}
float Noise::SingleCubicFractalRigidMulti(float x, float y, float z) const {
    return FractalSum<FractalType::RigidMulti>(&Noise::SingleCubic, x, y, z);
}
template <class... C>
float Noise::CellularOf(C... c) const {
    // The return types after Distance in enum order need the two nearest distances. CellValue,
    // NoiseLookup and Distance need only the nearest. Unknown values larger than Distance reach
    // Cellular2Edge and give 0 there.
    return m_cellularReturnType > CellularReturnType::Distance ? SingleCellular2Edge(c...) : SingleCellular(c...);
}

template <class... C>
float Noise::Dispatch(NoiseType type, C... c) const {
    switch (type) {
        // Plain kernels use permutation offset 0, the same offset the first fractal octave takes
        // from Octave(0) only if that yields 0.
        case NoiseType::Value: return SingleValue(0, c...);
        case NoiseType::ValueFractal: return Fractal(&Noise::SingleValue, c...);
        case NoiseType::Perlin: return SinglePerlin(0, c...);
        case NoiseType::PerlinFractal: return Fractal(&Noise::SinglePerlin, c...);
        case NoiseType::Simplex: return SingleSimplex(0, c...);
        case NoiseType::SimplexFractal: return Fractal(&Noise::SingleSimplex, c...);
        case NoiseType::Cellular: return CellularOf(c...);
        // Reached through GetNoise, white noise hashes the bits of the coordinates after frequency
        // scaling. GetWhiteNoise hashes them unscaled.
        case NoiseType::WhiteNoise: return GetWhiteNoise(c...);
        case NoiseType::Cubic: return SingleCubic(0, c...);
        case NoiseType::CubicFractal: return Fractal(&Noise::SingleCubic, c...);
        default: return 0;
    }
}

template <class... C>
float Noise::Scaled(NoiseType type, C... c) const {
    // Frequency multiplies every coordinate before any kernel, fractal, cellular or white-noise
    // call, for example 100 * 0.01 = 1.
    return Dispatch(type, (c * m_frequency)...);
}

float Noise::GetNoise(float x, float y) const { return Scaled(m_noiseType, x, y); }
float Noise::GetNoise(float x, float y, float z) const { return Scaled(m_noiseType, x, y, z); }
float Noise::GetValue(float x, float y) const { return Scaled(NoiseType::Value, x, y); }
float Noise::GetValue(float x, float y, float z) const { return Scaled(NoiseType::Value, x, y, z); }
float Noise::GetValueFractal(float x, float y) const { return Scaled(NoiseType::ValueFractal, x, y); }
float Noise::GetValueFractal(float x, float y, float z) const { return Scaled(NoiseType::ValueFractal, x, y, z); }
float Noise::GetPerlin(float x, float y) const { return Scaled(NoiseType::Perlin, x, y); }
float Noise::GetPerlin(float x, float y, float z) const { return Scaled(NoiseType::Perlin, x, y, z); }
float Noise::GetPerlinFractal(float x, float y) const { return Scaled(NoiseType::PerlinFractal, x, y); }
float Noise::GetPerlinFractal(float x, float y, float z) const { return Scaled(NoiseType::PerlinFractal, x, y, z); }
float Noise::GetSimplex(float x, float y) const { return Scaled(NoiseType::Simplex, x, y); }
float Noise::GetSimplex(float x, float y, float z) const { return Scaled(NoiseType::Simplex, x, y, z); }
// Only simplex has a 4D kernel. Dispatch cannot take four coordinates, because its other cases
// have no such overloads, so this calls the kernel directly and has no fractal form.
float Noise::GetSimplex(float x, float y, float z, float w) const {
    return SingleSimplex(0, x * m_frequency, y * m_frequency, z * m_frequency, w * m_frequency);
}
float Noise::GetSimplexFractal(float x, float y) const { return Scaled(NoiseType::SimplexFractal, x, y); }
float Noise::GetSimplexFractal(float x, float y, float z) const { return Scaled(NoiseType::SimplexFractal, x, y, z); }
float Noise::GetCubic(float x, float y) const { return Scaled(NoiseType::Cubic, x, y); }
float Noise::GetCubic(float x, float y, float z) const { return Scaled(NoiseType::Cubic, x, y, z); }
float Noise::GetCubicFractal(float x, float y) const { return Scaled(NoiseType::CubicFractal, x, y); }
float Noise::GetCubicFractal(float x, float y, float z) const { return Scaled(NoiseType::CubicFractal, x, y, z); }
float Noise::GetCellular(float x, float y) const { return Scaled(NoiseType::Cellular, x, y); }
float Noise::GetCellular(float x, float y, float z) const { return Scaled(NoiseType::Cellular, x, y, z); }

namespace {

// A coordinate's bits as a signed integer, folded so that the high half reaches the hash.
std::int32_t Fold(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    // 1.0f has the bits 0x3F800000, whose low half is zero; folding gives 0x3F803F80. 0.0f and
    // -0.0f differ in their sign bit, so they hash apart.
    return i ^ (i >> 16);
}

}  // namespace

// The seed comes from m_seed, not the permutation, so these follow SetSeed without depending on
// the permutation's tables.
float Noise::GetWhiteNoise(float x, float y) const { return Hash(m_seed, Fold(x), Fold(y)); }
float Noise::GetWhiteNoise(float x, float y, float z) const { return Hash(m_seed, Fold(x), Fold(y), Fold(z)); }
float Noise::GetWhiteNoise(float x, float y, float z, float w) const {
    return Hash(m_seed, Fold(x), Fold(y), Fold(z), Fold(w));
}

}  // namespace noise
