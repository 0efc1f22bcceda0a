// libFuzzer target for the noise generator: random settings, an optional lookup generator
// and a few samples at random coordinates, ordinary, whole numbers far out (2^24 to 2^64)
// or any bit pattern.
//
// Besides not crashing (the build adds address and undefined-behaviour checks), every
// sample at finite coordinates with finite settings (and every sample at infinite ones that
// is not NaN) lies within the range the generator states for it (noise/Noise.h), computed
// here from the settings: the kernel's bound, the octaves' amplitudes of the fractal sums,
// the cellular distance bounds, the lookup's own range, the perturbation's reach. White
// noise always lies in [-1, 1).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "noise/Noise.h"

namespace {

// Set by NOISE_FUZZ_SHOW=1: the settings and every sample are printed, for reading a crash
// input (./noise_fuzzer crash-...).
const bool show = std::getenv("NOISE_FUZZ_SHOW") != nullptr;

void print_settings(const char *name, const noise::Noise &n) {
    std::fprintf(stderr,
                 "%s: seed %d, frequency %.9g, interpolation %d, type %d, octaves %d, lacunarity %.9g, gain %.9g, "
                 "fractal %d, distance %d, return %d, amplitude %.9g\n",
                 name, n.GetSeed(), n.GetFrequency(), static_cast<int>(n.GetInterp()),
                 static_cast<int>(n.GetNoiseType()), n.GetFractalOctaves(), n.GetFractalLacunarity(),
                 n.GetFractalGain(), static_cast<int>(n.GetFractalType()),
                 static_cast<int>(n.GetCellularDistanceFunction()), static_cast<int>(n.GetCellularReturnType()),
                 n.GetGradientPerturbAmp());
}

[[noreturn]] void fail(const char *what, int sampler) {
    std::fprintf(stderr, "noise_fuzzer: invariant broken: %s (sampler %d)\n", what, sampler);
    std::abort();
}

// Mostly ordinary values, sometimes whole numbers far out, sometimes any bit pattern (NaN,
// infinities, huge or tiny).
float Number(FuzzedDataProvider &in, float lo, float hi) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: {
            const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 1: {
            const float whole =
                std::ldexp(in.ConsumeFloatingPointInRange<float>(1, 2), in.ConsumeIntegralInRange<int>(24, 64));
            return in.ConsumeBool() ? -std::round(whole) : std::round(whole);
        }
        default: return in.ConsumeFloatingPointInRange<float>(lo, hi);
    }
}

// Few octaves as a rule; now and then more than the permutation table holds.
std::int32_t Octaves(FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange<int>(0, 31)) {
        case 0: return in.ConsumeIntegralInRange<std::int32_t>(513, 530);
        case 1: return in.ConsumeIntegralInRange<std::int32_t>(-5, 0);
        default: return in.ConsumeIntegralInRange<std::int32_t>(1, 9);
    }
}

// Settings from the input.
void Configure(FuzzedDataProvider &in, noise::Noise &n) {
    n.SetFrequency(Number(in, -4, 4));
    n.SetInterp(static_cast<noise::Interp>(in.ConsumeIntegralInRange<int>(-1, 3)));
    n.SetNoiseType(static_cast<noise::NoiseType>(in.ConsumeIntegralInRange<int>(-1, 11)));
    n.SetFractalOctaves(Octaves(in));
    n.SetFractalLacunarity(Number(in, 0, 3));
    n.SetFractalGain(Number(in, -1.5f, 1.5f));
    n.SetFractalType(static_cast<noise::FractalType>(in.ConsumeIntegralInRange<int>(-1, 3)));
    n.SetCellularDistanceFunction(static_cast<noise::CellularDistanceFunction>(in.ConsumeIntegralInRange<int>(-1, 3)));
    n.SetCellularReturnType(static_cast<noise::CellularReturnType>(in.ConsumeIntegralInRange<int>(-1, 8)));
    n.SetGradientPerturbAmp(Number(in, -50, 50));
}

// The ranges of noise/Noise.h, as the largest magnitude a sample may have; infinite where
// the settings are not finite or the octaves' amplitudes leave the floats.
constexpr double kUnbounded = HUGE_VAL;

bool FiniteSettings(const noise::Noise &n) {
    return std::isfinite(n.GetFrequency()) && std::isfinite(n.GetFractalLacunarity()) &&
           std::isfinite(n.GetFractalGain()) && std::isfinite(n.GetGradientPerturbAmp());
}

// |a| + |a gain| + ... + |a gain^(octaves - 1)|, the weights of the fractal sums' octaves,
// each as the generator rounds it (a denormal first weight can round up by a third).
double Weights(const noise::Noise &n, float first, int octaves) {
    float amp = first;
    double sum = 0;
    for (int i = 0; i < std::max(1, octaves); ++i, amp *= n.GetFractalGain()) sum += std::fabs(amp);
    return sum;
}

// A kernel within [-k, k] summed in octaves: billow reaches 2k - 1, rigid multifractal's
// terms 1 - |v| stay within 1 for k <= 2, and only those two kinds are scaled.
double FractalBound(const noise::Noise &n, double k) {
    using noise::FractalType;
    const FractalType type = n.GetFractalType();
    if (type < FractalType::FBM || type > FractalType::RigidMulti) return 0;
    const double term = std::max(1.0, 2 * k - 1);
    return term * Weights(n, 1, n.GetFractalOctaves()) *
           (type == FractalType::RigidMulti ? 1 : std::fabs(n.GetFractalBounding()));
}

// The farthest the nearest (d1) and second nearest (d2) feature points can lie.
double CellularBound(const noise::Noise &n, int dims) {
    using noise::CellularDistanceFunction;
    using noise::CellularReturnType;
    const double root = std::sqrt(double(dims));
    const double e1 = std::pow(root / 2 + 0.45, 2), m1 = dims / 2.0 + 0.45 * root;
    const double e2 = std::pow(std::sqrt(1 + (dims - 1) / 4.0) + 0.45, 2), m2 = (dims + 1) / 2.0 + 0.45 * root;
    double d1, d2;
    switch (n.GetCellularDistanceFunction()) {
        case CellularDistanceFunction::Euclidean: d1 = e1, d2 = e2; break;
        case CellularDistanceFunction::Manhattan: d1 = m1, d2 = m2; break;
        case CellularDistanceFunction::Natural: d1 = e1 + m1, d2 = e2 + m2; break;
        default: return 0;
    }
    switch (n.GetCellularReturnType()) {
        case CellularReturnType::CellValue: return 1;
        case CellularReturnType::Distance: return std::max(1.0, d1 - 1);
        case CellularReturnType::Distance2:
        case CellularReturnType::Distance2Sub: return std::max(1.0, d2 - 1);
        case CellularReturnType::Distance2Add: return std::max(1.0, d1 + d2 - 1);
        case CellularReturnType::Distance2Mul: return std::max(1.0, d1 * d2 - 1);
        case CellularReturnType::Distance2Div: return 1;
        default: return 0;
    }
}

double DispatchBound(const noise::Noise &n, int dims);

double CellularOrLookupBound(const noise::Noise &n, int dims) {
    if (n.GetCellularReturnType() != noise::CellularReturnType::NoiseLookup) return CellularBound(n, dims);
    const noise::Noise *lookup = n.GetCellularNoiseLookup();
    return lookup ? DispatchBound(*lookup, dims) : 0;
}

// 3D Perlin noise's eight corner gradients can add up to a little more than 1.
double KernelBound(noise::NoiseType type, int dims) {
    return (type == noise::NoiseType::Perlin || type == noise::NoiseType::PerlinFractal) && dims == 3 ? 1.07 : 1;
}

double DispatchBound(const noise::Noise &n, int dims) {
    using noise::NoiseType;
    if (!FiniteSettings(n)) return kUnbounded;
    const NoiseType type = n.GetNoiseType();
    switch (type) {
        case NoiseType::Value:
        case NoiseType::Perlin:
        case NoiseType::Simplex:
        case NoiseType::Cubic:
        case NoiseType::WhiteNoise: return KernelBound(type, dims);
        case NoiseType::ValueFractal:
        case NoiseType::PerlinFractal:
        case NoiseType::SimplexFractal:
        case NoiseType::CubicFractal: return FractalBound(n, KernelBound(type, dims));
        case NoiseType::Cellular: return CellularOrLookupBound(n, dims);
        default: return 0;
    }
}

double Bound(const noise::Noise &n, int sampler) {
    using noise::NoiseType;
    if (!FiniteSettings(n)) return kUnbounded;
    switch (sampler) {
        case 0: return DispatchBound(n, 2);
        case 1: return DispatchBound(n, 3);
        case 2: return FractalBound(n, 1);
        case 3: return FractalBound(n, 1);
        case 4: return 1;
        case 5: return FractalBound(n, 1);
        case 6: return FractalBound(n, 1);
        case 7: return CellularOrLookupBound(n, 2);
        case 8: return CellularOrLookupBound(n, 3);
        case 9: {
            // Each later octave multiplies by v * amp + 1.
            double product = 1, amp = 1;
            for (int i = 1; i < n.GetFractalOctaves(); ++i) product *= 1 + (amp *= std::fabs(n.GetFractalGain()));
            return product * std::fabs(n.GetFractalBounding());
        }
        default: return 1;
    }
}

// Each coordinate moves by at most 0.45 times the amplitudes of the octaves, beyond that
// only by the rounding of the sums.
void CheckPerturbed(const noise::Noise &n, int sampler, const float *before, const float *after, int dims,
                    bool fractal) {
    if (!FiniteSettings(n)) return;
    const int octaves = fractal ? std::max(1, n.GetFractalOctaves()) : 1;
    const float first = n.GetGradientPerturbAmp() * (fractal ? n.GetFractalBounding() : 1);
    const double reach = 0.45 * Weights(n, first, octaves);
    if (!(reach <= 1e30)) return;  // also NaN: no amplitude times an overflowing sum
    // A NaN coordinate moves every coordinate to NaN, and so may an infinite one (a
    // frequency of 0 makes it NaN).
    if (!std::all_of(before, before + dims, [](float c) { return std::isfinite(c); })) return;
    for (int k = 0; k < dims; ++k) {
        const double far = std::fabs(double(before[k])) + reach;
        const double ulp = std::ldexp(1.0, std::ilogb(std::max(far, 1e-30)) - 23);
        if (!(std::fabs(double(after[k]) - before[k]) <= reach * (1 + 1e-5) + 1e-6 + octaves * ulp))
            fail("perturbation moved a coordinate beyond its reach", sampler);
    }
}

float Sample(const noise::Noise &n, int sampler, const float *c) {
    switch (sampler) {
        case 0: return n.GetNoise(c[0], c[1]);
        case 1: return n.GetNoise(c[0], c[1], c[2]);
        case 2: return n.GetValueFractal(c[0], c[1], c[2]);
        case 3: return n.GetPerlinFractal(c[0], c[1]);
        case 4: return n.GetSimplex(c[0], c[1], c[2], c[3]);
        case 5: return n.GetSimplexFractal(c[0], c[1]);
        case 6: return n.GetCubicFractal(c[0], c[1], c[2]);
        case 7: return n.GetCellular(c[0], c[1]);
        case 8: return n.GetCellular(c[0], c[1], c[2]);
        case 9: return n.SingleSimplexFractalBlend(c[0], c[1]);
        case 10: {
            float p[3] = {c[0], c[1], c[2]};
            n.GradientPerturbFractal(p[0], p[1], p[2]);
            CheckPerturbed(n, sampler, c, p, 3, true);
            return 0;
        }
        case 11: {
            float p[2] = {c[0], c[1]};
            n.GradientPerturb(p[0], p[1]);
            CheckPerturbed(n, sampler, c, p, 2, false);
            return 0;
        }
        default: {
            const float white = n.GetWhiteNoise(c[0], c[1], c[2], c[3]);
            if (!(white >= -1 && white < 1)) fail("white noise outside [-1, 1)", sampler);
            return white;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Seeded once each: dealing the permutation is most of the cost of a short input.
    noise::Noise n(in.ConsumeIntegral<std::int32_t>());
    Configure(in, n);
    if (in.ConsumeBool()) {
        auto lookup = std::make_unique<noise::Noise>(in.ConsumeIntegral<std::int32_t>());
        Configure(in, *lookup);
        n.SetCellularNoiseLookup(std::move(lookup));
    }
    if (show) {
        print_settings("generator", n);
        if (n.GetCellularNoiseLookup()) print_settings("lookup", *n.GetCellularNoiseLookup());
    }
    const int samples = in.ConsumeIntegralInRange<int>(1, 8);
    for (int s = 0; s < samples && in.remaining_bytes() > 0; ++s) {
        const int sampler = in.ConsumeIntegralInRange<int>(0, 12);
        float c[4];
        bool finite = true;
        for (float &v : c) {
            v = Number(in, -2000, 2000);
            finite = finite && std::isfinite(v);
        }
        const float value = Sample(n, sampler, c);
        const double bound = Bound(n, sampler);
        if (show)
            std::fprintf(stderr, "sampler %d at (%.9g, %.9g, %.9g, %.9g): %.9g within %.9g\n", sampler, c[0], c[1],
                         c[2], c[3], value, bound);
        // Float rounding: the curves overshoot 1 by about 1e-6, the sums add their own. An
        // infinite coordinate may give NaN (a frequency of 0), a NaN one always may.
        const bool excused = !finite && !(std::fabs(value) <= HUGE_VAL);
        if (!excused && bound <= 1e30 && !(std::fabs(value) <= bound * (1 + 1e-5) + 1e-6))
            fail("sample outside its range", sampler);
    }
    return 0;
}
