// The kernels: values pinned by their definition, and properties that hold for any
// permutation (the permutation itself depends on the standard library's distribution).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "noise/Lattice.h"
#include "noise/Noise.h"
#include "noise/NoiseTables.h"

using namespace noise;

namespace {

// A sampler at coordinates already scaled (frequency 1), in up to four dimensions.
struct Sampler {
    // Shown in failure messages.
    std::string name;
    // How many of the four coordinates the sampler reads.
    int dimensions;
    // Calls the kernel directly, so coordinates reach it unscaled when frequency is 1.
    std::function<float(const Noise &, const float *)> at;
    // Small steps give small changes: not so for white noise, the cells' values and 2D
    // simplex, which has seams where a corner's radius reaches past its triangle.
    bool continuous;
};

// The kernels and a sample of fractal sums, each called by its own method rather than through
// GetNoise.
std::vector<Sampler> Samplers() {
    return {
        {"value 2D", 2, [](const Noise &n, const float *p) { return n.GetValue(p[0], p[1]); }, true},
        {"value 3D", 3, [](const Noise &n, const float *p) { return n.GetValue(p[0], p[1], p[2]); }, true},
        {"perlin 2D", 2, [](const Noise &n, const float *p) { return n.GetPerlin(p[0], p[1]); }, true},
        {"perlin 3D", 3, [](const Noise &n, const float *p) { return n.GetPerlin(p[0], p[1], p[2]); }, true},
        {"simplex 2D", 2, [](const Noise &n, const float *p) { return n.GetSimplex(p[0], p[1]); }, false},
        {"simplex 3D", 3, [](const Noise &n, const float *p) { return n.GetSimplex(p[0], p[1], p[2]); }, true},
        {"simplex 4D", 4, [](const Noise &n, const float *p) { return n.GetSimplex(p[0], p[1], p[2], p[3]); }, true},
        {"cubic 2D", 2, [](const Noise &n, const float *p) { return n.GetCubic(p[0], p[1]); }, true},
        {"cubic 3D", 3, [](const Noise &n, const float *p) { return n.GetCubic(p[0], p[1], p[2]); }, true},
        {"cellular 2D", 2, [](const Noise &n, const float *p) { return n.GetCellular(p[0], p[1]); }, false},
        {"cellular 3D", 3, [](const Noise &n, const float *p) { return n.GetCellular(p[0], p[1], p[2]); }, false},
        {"white 2D", 2, [](const Noise &n, const float *p) { return n.GetWhiteNoise(p[0], p[1]); }, false},
        {"white 3D", 3, [](const Noise &n, const float *p) { return n.GetWhiteNoise(p[0], p[1], p[2]); }, false},
        {"white 4D", 4, [](const Noise &n, const float *p) { return n.GetWhiteNoise(p[0], p[1], p[2], p[3]); }, false},
        {"value fractal 3D", 3, [](const Noise &n, const float *p) { return n.GetValueFractal(p[0], p[1], p[2]); },
         true},
        {"perlin fractal 2D", 2, [](const Noise &n, const float *p) { return n.GetPerlinFractal(p[0], p[1]); }, true},
        {"simplex fractal 3D", 3, [](const Noise &n, const float *p) { return n.GetSimplexFractal(p[0], p[1], p[2]); },
         true},
        {"cubic fractal 2D", 2, [](const Noise &n, const float *p) { return n.GetCubicFractal(p[0], p[1]); }, true},
    };
}

// Frequency 1, so any scaling by frequency leaves coordinates as given.
Noise Unscaled(std::int32_t seed = 1337) {
    Noise n(seed);
    n.SetFrequency(1);
    return n;
}

// Always fills all four entries, uniform in [-scale, scale); lower-dimensional samplers ignore the
// rest.
void RandomPoint(std::mt19937 &rng, float scale, float *p) {
    std::uniform_real_distribution<float> u(-scale, scale);
    for (int k = 0; k < 4; ++k) p[k] = u(rng);
}

// memcpy reads the float's bits without breaking aliasing rules.
std::int32_t Bits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// At an integer point the offset from the cell's corner is zero, so the gradient's dot product is
// zero whatever the gradient.
TEST(NoiseKernels, PerlinIsZeroAtEveryIntegerPoint) {
    const Noise n = Unscaled(8);
    for (int x = -20; x <= 20; x += 3)
        for (int y = -20; y <= 20; y += 2) {
            EXPECT_EQ(n.GetPerlin(float(x), float(y)), 0.0f) << x << " " << y;
            for (int z = -9; z <= 9; z += 3) EXPECT_EQ(n.GetPerlin(float(x), float(y), float(z)), 0.0f);
        }
    // The interpolation curve only weighs terms that are all zero here, so each setting gives 0.
    for (Interp interp : {Interp::Linear, Interp::Hermite}) {
        Noise m = Unscaled(8);
        m.SetInterp(interp);
        EXPECT_EQ(m.GetPerlin(-3.0f, 5.0f, -2.0f), 0.0f);
    }
}

// At non-negative integers the fraction is 0, so every interpolation curve weights only the lower
// corner and the value is that corner's table entry exactly.
TEST(NoiseKernels, ValueNoiseAtNonNegativeIntegersIsTheLatticeValue) {
    for (Interp interp : {Interp::Linear, Interp::Hermite, Interp::Quintic}) {
        Noise n = Unscaled(21);
        n.SetInterp(interp);
        const Permutation &p = n.GetPermutation();
        for (int x = 0; x < 300; x += 7)
            for (int y = 0; y < 300; y += 13) {
                EXPECT_EQ(n.GetValue(float(x), float(y)), VAL_LUT[p.Index(0, x, y)]);
                // z varies with x and y while staying under 260.
                const int z = (x + y) % 260;
                EXPECT_EQ(n.GetValue(float(x), float(y), float(z)), VAL_LUT[p.Index(0, x, y, z)]);
                // The offset passed to SingleValue is the offset the hash receives: 99 on both
                // sides.
                EXPECT_EQ(n.SingleValue(99, float(x), float(y), float(z)), VAL_LUT[p.Index(99, x, y, z)]);
            }
    }
}

TEST(NoiseKernels, ValueNoiseAtNegativeIntegersIsNearTheLatticeValue) {
    // There the cell is the one below and the fraction is 1: a + 1 * (b - a) rounds.
    const Noise n = Unscaled(21);
    const Permutation &p = n.GetPermutation();
    // Exact equality could fail here by rounding, hence 1e-6.
    for (int x = -40; x < 0; ++x) EXPECT_NEAR(n.GetValue(float(x), 3.0f), VAL_LUT[p.Index(0, x, 3)], 1e-6f) << x;
}

TEST(NoiseKernels, WhiteNoiseHashesTheFoldedBits) {
    const Noise n(99);
    const float coords[] = {0.0f, -0.0f, 1.0f, -1.5f, 3.14159f, 1e-30f, 1e30f, kInf, -kInf};
    // Mixes the high half of the bits into the low half; the shift is arithmetic on a signed int.
    const auto fold = [](float f) { return Bits(f) ^ (Bits(f) >> 16); };
    for (float x : coords)
        for (float y : coords) {
            // White noise must hash the folded bits of each coordinate with the seed, in each of
            // 2, 3 and 4 dimensions.
            EXPECT_EQ(n.GetWhiteNoise(x, y), Hash(99, fold(x), fold(y)));
            EXPECT_EQ(n.GetWhiteNoise(x, y, 2.5f), Hash(99, fold(x), fold(y), fold(2.5f)));
            EXPECT_EQ(n.GetWhiteNoise(x, y, 2.5f, -7.0f), Hash(99, fold(x), fold(y), fold(2.5f), fold(-7.0f)));
        }
    // -0.0f has the sign bit: 0x80000000 folds, by the arithmetic shift, to 0x7fff8000.
    EXPECT_EQ(fold(-0.0f), 0x7fff8000);
    // The two zeros have different bits, so they hash differently.
    EXPECT_NE(n.GetWhiteNoise(0.0f, 1.0f), n.GetWhiteNoise(-0.0f, 1.0f));
    // 0.0f has all bits clear and folds to 0, the same input the integer form gets for 0.
    EXPECT_EQ(n.GetWhiteNoise(0.0f, 0.0f), n.GetWhiteNoiseInt(0, 0));
    EXPECT_EQ(Noise(0).GetWhiteNoiseInt(0, 0), 0.0f);
    EXPECT_EQ(Noise(0).GetWhiteNoiseInt(0, 0, 0, 0), 0.0f);
}

// GetWhiteNoise reads the coordinates as given, but GetNoise multiplies them by frequency first.
TEST(NoiseKernels, WhiteNoiseIgnoresFrequencyButTheDispatchScales) {
    Noise n(3);
    const float before = n.GetWhiteNoise(1.25f, 2.5f, 3.75f);
    n.SetFrequency(7);
    EXPECT_EQ(n.GetWhiteNoise(1.25f, 2.5f, 3.75f), before);
    n.SetNoiseType(NoiseType::WhiteNoise);
    // 7 times (1.25, 2.5, 3.75) is (8.75, 17.5, 26.25).
    EXPECT_EQ(n.GetNoise(1.25f, 2.5f, 3.75f), n.GetWhiteNoise(8.75f, 17.5f, 26.25f));
}

TEST(NoiseKernels, SimplexIsZeroAtTheOrigin) {
    // Corner 0 sits on the point, so its gradient term is 0; every other corner lies at or
    // beyond its radius (in 2D the far corner exactly on it). No permutation changes that.
    const Noise n = Unscaled(5);
    // Offsets 0, 17, ..., 255: sixteen permutation offsets.
    for (int offset = 0; offset < 256; offset += 17) {
        const auto o = static_cast<std::uint8_t>(offset);
        EXPECT_EQ(n.SingleSimplex(o, 0, 0), 0.0f);
        EXPECT_EQ(n.SingleSimplex(o, 0, 0, 0), 0.0f);
        EXPECT_EQ(n.SingleSimplex(o, 0, 0, 0, 0), 0.0f);
    }
    // Away from the origin the value is nonzero, so the zeros above are not a constant output.
    EXPECT_NE(n.SingleSimplex(0, 0.2f, 0.1f, 0.05f), 0.0f);
}

// Two Noise objects of one seed must agree bit for bit; a neighbouring seed must differ at more
// than 150 of 200 points.
TEST(NoiseKernels, SameSeedSameFieldOtherSeedOtherField) {
    std::mt19937 rng(1);
    // The generator is shared across samplers, so each sampler sees different points.
    for (const Sampler &s : Samplers()) {
        const Noise a = Unscaled(1234), b = Unscaled(1234), c = Unscaled(1235);
        int differing = 0;
        for (int i = 0; i < 200; ++i) {
            float p[4];
            RandomPoint(rng, 50, p);
            ASSERT_EQ(s.at(a, p), s.at(b, p)) << s.name;
            differing += s.at(a, p) != s.at(c, p);
        }
        EXPECT_GT(differing, 150) << s.name;
    }
}

TEST(NoiseKernels, EveryTypeStaysInMinusOneToOneOverAMillionSamples) {
    std::mt19937 rng(2);
    for (const Sampler &s : Samplers()) {
        const Noise n = Unscaled(77);
        // Starting at the opposite infinities, the first sample sets both ends.
        float lo = kInf, hi = -kInf;
        for (int i = 0; i < 1000000; ++i) {
            float p[4];
            RandomPoint(rng, 300, p);
            const float v = s.at(n, p);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_GE(lo, -1.0f) << s.name;
        EXPECT_LE(hi, 1.0f) << s.name;
        // And it is not stuck at a constant.
        EXPECT_GT(hi - lo, 0.5f) << s.name;
    }
}

TEST(NoiseKernels, RigidMultifractalIsUnscaled) {
    // Three octaves with gain 0.5: 1 - |v0| - 0.5 (1 - |v1|) - 0.25 (1 - |v2|) in [-0.75, 1].
    const Noise n = Unscaled(9);
    // n keeps its constructed fractal type and is used only for the integer-point sum below.
    Noise rigid = Unscaled(9);
    rigid.SetFractalType(FractalType::RigidMulti);
    std::mt19937 rng(3);
    float lo = kInf, hi = -kInf;
    for (int i = 0; i < 100000; ++i) {
        float p[4];
        RandomPoint(rng, 100, p);
        const float v = rigid.GetPerlinFractal(p[0], p[1], p[2]);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -0.75f);
    EXPECT_LE(hi, 1.0f);
    // Shows the low end is actually reached, not merely respected.
    EXPECT_LT(lo, -0.3f);
    // At an integer point every Perlin octave whose coordinates stay integers is 0, so the sum is exact.
    EXPECT_EQ(rigid.GetPerlinFractal(3.0f, 4.0f, 5.0f), 1.0f - 0.5f - 0.25f);
    // Octaves of 0 summed and scaled by the bounding stay 0.
    EXPECT_EQ(n.GetPerlinFractal(3.0f, 4.0f, 5.0f), 0.0f);
}

TEST(NoiseKernels, FractalSumsFollowTheOctaveRule) {
    Noise n = Unscaled(10);
    n.SetFractalLacunarity(1.75f);
    n.SetFractalGain(0.4f);
    const Permutation &p = n.GetPermutation();
    const float x = 1.3f, y = -2.7f, z = 0.45f;
    // Octave i uses permutation entry i as its offset and coordinates times the lacunarity i
    // times.
    const float v0 = n.SingleValue(p[0], x, y, z);
    const float v1 = n.SingleValue(p[1], x * 1.75f, y * 1.75f, z * 1.75f);
    const float v2 = n.SingleValue(p[2], x * 1.75f * 1.75f, y * 1.75f * 1.75f, z * 1.75f * 1.75f);
    const float bounding = n.GetFractalBounding();
    // EXPECT_EQ requires the sum in this order and grouping, including gain squared computed
    // first, to match the kernel bit for bit.
    EXPECT_EQ(n.GetValueFractal(x, y, z), (v0 + v1 * 0.4f + v2 * (0.4f * 0.4f)) * bounding);
    n.SetFractalType(FractalType::Billow);
    // Billow maps an octave v to 2|v| - 1, so 0 becomes -1 and ±1 becomes 1.
    const auto billow = [](float v) { return std::fabs(v) * 2 - 1; };
    EXPECT_EQ(n.GetValueFractal(x, y, z), (billow(v0) + billow(v1) * 0.4f + billow(v2) * (0.4f * 0.4f)) * bounding);
    n.SetFractalType(FractalType::RigidMulti);
    const auto rigid = [](float v) { return 1 - std::fabs(v); };
    // Rigid subtracts the later octaves and, unlike the others, takes no bounding.
    EXPECT_EQ(n.GetValueFractal(x, y, z), rigid(v0) - rigid(v1) * 0.4f - rigid(v2) * (0.4f * 0.4f));
    n.SetFractalOctaves(1);
    // With one octave only the first term is left.
    EXPECT_EQ(n.GetValueFractal(x, y, z), rigid(v0));
}

TEST(NoiseKernels, NamedFractalSumsAreTheDispatchedOnes) {
    using Sum2 = float (Noise::*)(float, float) const;
    using Sum3 = float (Noise::*)(float, float, float) const;
    // The member pointer types Sum2 and Sum3 choose the 2D and 3D overloads of each named method.
    struct Case {
        const char *name;
        NoiseType type;
        FractalType fractal;
        Sum2 sum2;
        Sum3 sum3;
    };
    const Case cases[] = {
        {"value fbm", NoiseType::ValueFractal, FractalType::FBM, &Noise::SingleValueFractalFBM,
         &Noise::SingleValueFractalFBM},
        {"value billow", NoiseType::ValueFractal, FractalType::Billow, &Noise::SingleValueFractalBillow,
         &Noise::SingleValueFractalBillow},
        {"value rigid", NoiseType::ValueFractal, FractalType::RigidMulti, &Noise::SingleValueFractalRigidMulti,
         &Noise::SingleValueFractalRigidMulti},
        {"perlin fbm", NoiseType::PerlinFractal, FractalType::FBM, &Noise::SinglePerlinFractalFBM,
         &Noise::SinglePerlinFractalFBM},
        {"perlin billow", NoiseType::PerlinFractal, FractalType::Billow, &Noise::SinglePerlinFractalBillow,
         &Noise::SinglePerlinFractalBillow},
        {"perlin rigid", NoiseType::PerlinFractal, FractalType::RigidMulti, &Noise::SinglePerlinFractalRigidMulti,
         &Noise::SinglePerlinFractalRigidMulti},
        {"simplex fbm", NoiseType::SimplexFractal, FractalType::FBM, &Noise::SingleSimplexFractalFBM,
         &Noise::SingleSimplexFractalFBM},
        {"simplex billow", NoiseType::SimplexFractal, FractalType::Billow, &Noise::SingleSimplexFractalBillow,
         &Noise::SingleSimplexFractalBillow},
        {"simplex rigid", NoiseType::SimplexFractal, FractalType::RigidMulti, &Noise::SingleSimplexFractalRigidMulti,
         &Noise::SingleSimplexFractalRigidMulti},
        {"cubic fbm", NoiseType::CubicFractal, FractalType::FBM, &Noise::SingleCubicFractalFBM,
         &Noise::SingleCubicFractalFBM},
        {"cubic billow", NoiseType::CubicFractal, FractalType::Billow, &Noise::SingleCubicFractalBillow,
         &Noise::SingleCubicFractalBillow},
        {"cubic rigid", NoiseType::CubicFractal, FractalType::RigidMulti, &Noise::SingleCubicFractalRigidMulti,
         &Noise::SingleCubicFractalRigidMulti},
    };
    std::mt19937 rng(11);
    for (const Case &c : cases) {
        // The named sums ignore the fractal type setting: set another one.
        Noise named(19);
        named.SetFractalOctaves(4);
        named.SetFractalGain(0.6f);
        named.SetFractalLacunarity(2.5f);
        // Billow if the case is not Billow, else FBM, so the two always differ.
        named.SetFractalType(FractalType::Billow == c.fractal ? FractalType::FBM : FractalType::Billow);
        Noise dispatched(19);
        dispatched.SetFractalOctaves(4);
        dispatched.SetFractalGain(0.6f);
        dispatched.SetFractalLacunarity(2.5f);
        // dispatched scales by 0.37 itself; named receives coordinates already multiplied by 0.37,
        // and its own frequency goes unused.
        dispatched.SetFrequency(0.37f);
        dispatched.SetNoiseType(c.type);
        dispatched.SetFractalType(c.fractal);
        for (int i = 0; i < 200; ++i) {
            float p[4];
            RandomPoint(rng, 40, p);
            const float x = p[0] * 0.37f, y = p[1] * 0.37f, z = p[2] * 0.37f;
            // Bit equality needs the float product p * 0.37 to match the one the dispatch forms.
            ASSERT_EQ((named.*c.sum2)(x, y), dispatched.GetNoise(p[0], p[1])) << c.name << " 2D";
            ASSERT_EQ((named.*c.sum3)(x, y, z), dispatched.GetNoise(p[0], p[1], p[2])) << c.name << " 3D";
        }
    }
}

TEST(NoiseKernels, SmallStepsGiveSmallChanges) {
    std::mt19937 rng(4);
    for (const Sampler &s : Samplers()) {
        if (!s.continuous) continue;
        const Noise n = Unscaled(31);
        float worst = 0;
        for (int i = 0; i < 20000; ++i) {
            float p[4], q[4];
            RandomPoint(rng, 40, p);
            // Every axis moves by 1e-3, so the step's length is up to 2e-3 in 4D.
            for (int k = 0; k < 4; ++k) q[k] = p[k] + 1e-3f;
            worst = std::max(worst, std::fabs(s.at(n, p) - s.at(n, q)));
        }
        // 0.05 is loose enough for steep gradients but fails on a jump.
        EXPECT_LT(worst, 0.05f) << s.name;
    }
}

TEST(NoiseKernels, InterpolationSettingsChangeValueAndPerlinNoise) {
    // quintic keeps the constructed interpolation; linear and hermite are set below.
    Noise linear = Unscaled(12), hermite = Unscaled(12), quintic = Unscaled(12);
    linear.SetInterp(Interp::Linear);
    hermite.SetInterp(Interp::Hermite);
    std::mt19937 rng(5);
    double valueGap = 0, perlinGap = 0, curveGap = 0;
    for (int i = 0; i < 1000; ++i) {
        float p[4];
        RandomPoint(rng, 30, p);
        valueGap += std::fabs(linear.GetValue(p[0], p[1], p[2]) - hermite.GetValue(p[0], p[1], p[2]));
        perlinGap += std::fabs(linear.GetPerlin(p[0], p[1]) - quintic.GetPerlin(p[0], p[1]));
        curveGap += std::fabs(hermite.GetPerlin(p[0], p[1], p[2]) - quintic.GetPerlin(p[0], p[1], p[2]));
    }
    // Each mean absolute gap must exceed its bound, so each setting changes the output; Hermite
    // against the third setting gets the smaller bound 0.005.
    EXPECT_GT(valueGap / 1000, 0.01);
    EXPECT_GT(perlinGap / 1000, 0.01);
    EXPECT_GT(curveGap / 1000, 0.005);
}

namespace {

// A sampler with the range it promises, through the dispatch (frequency applies).
struct Ranged {
    // Shown in failure messages, built from kernel, dimension, fractal or return type.
    std::string name;
    int dimensions;
    // Applied to a fresh Noise before sampling; sets types and the lookup.
    std::function<void(Noise &)> configure;
    std::function<float(const Noise &, const float *)> at;
    // The promised closed range; checks add kSlack at both ends.
    float lo, hi;
};

// GetNoise applies the frequency; only 2 and 3 dimensions are dispatched.
float Dispatch(const Noise &n, const float *p, int dimensions) {
    return dimensions == 2 ? n.GetNoise(p[0], p[1]) : n.GetNoise(p[0], p[1], p[2]);
}

// Every kernel, fractal type and cellular return type with its stated range.
std::vector<Ranged> RangedSamplers() {
    std::vector<Ranged> out;
    struct Kernel {
        const char *name;
        NoiseType single, fractal;
        // Perlin 3D is given 1.07, the others 1.
        float k2, k3;  // the single kernel's bound in 2D and 3D
    };
    const Kernel kernels[] = {{"value", NoiseType::Value, NoiseType::ValueFractal, 1, 1},
                              {"perlin", NoiseType::Perlin, NoiseType::PerlinFractal, 1, 1.07f},
                              {"simplex", NoiseType::Simplex, NoiseType::SimplexFractal, 1, 1},
                              {"cubic", NoiseType::Cubic, NoiseType::CubicFractal, 1, 1}};
    // Three octaves of gain 0.5: g = 0.75 beyond the first.
    const float g = 0.75f;
    for (const Kernel &kernel : kernels)
        for (int dims : {2, 3}) {
            // Example: Perlin 3D gives k = 1.07.
            const float k = dims == 2 ? kernel.k2 : kernel.k3;
            const auto at = [dims](const Noise &n, const float *p) { return Dispatch(n, p, dims); };
            const std::string name = std::string(kernel.name) + " " + std::to_string(dims) + "D";
            // The single kernel is expected within [-k, k].
            out.push_back({name, dims, [t = kernel.single](Noise &n) { n.SetNoiseType(t); }, at, -k, k});
            const struct {
                FractalType type;
                const char *name;
                float lo, hi;
            } fractals[] = {{FractalType::FBM, " fbm", -k, k},
                            {FractalType::Billow, " billow", -1, 2 * k - 1},
                            {FractalType::RigidMulti, " rigid", 1 - k - g, 1 - (1 - k) * g}};
            // Billow octaves lie in [-1, 2k - 1]. Rigid starts with 1 - |v0| in [1 - k, 1] and
            // subtracts later octaves of 1 - |v| in [1 - k, 1] weighted by g. For k = 1.07 that
            // gives [-0.82, 1.0525]; for k = 1, [-0.75, 1].
            for (const auto &f : fractals)
                out.push_back({name + f.name, dims,
                               [t = kernel.fractal, ft = f.type](Noise &n) {
                                   n.SetNoiseType(t);
                                   n.SetFractalType(ft);
                               },
                               at, f.lo, f.hi});
        }
    // configure does nothing because the sampler calls GetSimplex directly.
    out.push_back({"simplex 4D", 4, [](Noise &) {},
                   [](const Noise &n, const float *p) { return n.GetSimplex(p[0], p[1], p[2], p[3]); }, -1, 1});
    for (int dims : {2, 3, 4})
        out.push_back({"white " + std::to_string(dims) + "D", dims, [](Noise &) {},
                       [dims](const Noise &n, const float *p) {
                           return dims == 2   ? n.GetWhiteNoise(p[0], p[1])
                                  : dims == 3 ? n.GetWhiteNoise(p[0], p[1], p[2])
                                              : n.GetWhiteNoise(p[0], p[1], p[2], p[3]);
                       },
                       -1, 1});
    const struct {
        CellularDistanceFunction f;
        const char *name;
    } distances[] = {{CellularDistanceFunction::Euclidean, "euclidean"},
                     {CellularDistanceFunction::Manhattan, "manhattan"},
                     {CellularDistanceFunction::Natural, "natural"}};
    for (int dims : {2, 3})
        for (const auto &d : distances) {
            // The farthest the nearest and the second nearest feature point can lie.
            const float root = std::sqrt(float(dims)), offset = 0.45f;
            const float e1 = std::pow(root / 2 + offset, 2.0f), m1 = dims / 2.0f + offset * root;
            // In 2D: e2 = (√1.25 + 0.45)^2 ≈ 2.459 and m2 = 1.5 + 0.636 ≈ 2.136. Euclidean bounds
            // are squared because the measure is not rooted.
            const float e2 = std::pow(std::sqrt(1 + (dims - 1) / 4.0f) + offset, 2.0f);
            const float m2 = (dims + 1) / 2.0f + offset * root;
            // Natural adds the Euclidean and Manhattan bounds, as it adds the two measures.
            const float d1 = d.f == CellularDistanceFunction::Euclidean   ? e1
                             : d.f == CellularDistanceFunction::Manhattan ? m1
                                                                          : e1 + m1;
            const float d2 = d.f == CellularDistanceFunction::Euclidean   ? e2
                             : d.f == CellularDistanceFunction::Manhattan ? m2
                                                                          : e2 + m2;
            const struct {
                CellularReturnType type;
                float lo, hi;
            } returns[] = {{CellularReturnType::CellValue, -1, 1},
                           {CellularReturnType::NoiseLookup, -1, 1},
                           {CellularReturnType::Distance, -1, d1 - 1},
                           {CellularReturnType::Distance2, -1, d2 - 1},
                           {CellularReturnType::Distance2Add, -1, d1 + d2 - 1},
                           {CellularReturnType::Distance2Sub, -1, d2 - 1},
                           {CellularReturnType::Distance2Mul, -1, d1 * d2 - 1},
                           {CellularReturnType::Distance2Div, -1, 0}};
            for (const auto &r : returns)
                out.push_back({"cellular " + std::to_string(dims) + "D " + d.name + " return " +
                                   std::to_string(static_cast<int>(r.type)),
                               dims,
                               [f = d.f, t = r.type](Noise &n) {
                                   n.SetNoiseType(NoiseType::Cellular);
                                   n.SetCellularDistanceFunction(f);
                                   n.SetCellularReturnType(t);
                                   // Every cellular sampler gets a Value lookup, so the
                                   // NoiseLookup type has one to sample; the returned previous
                                   // lookup is null and dropped.
                                   auto lookup = std::make_unique<Noise>(3);
                                   lookup->SetNoiseType(NoiseType::Value);
                                   n.SetCellularNoiseLookup(std::move(lookup));
                               },
                               [dims](const Noise &n, const float *p) { return Dispatch(n, p, dims); }, r.lo, r.hi});
        }
    return out;
}

// The curves round up to about 1e-6 past 1 near a fraction of 1.
constexpr float kSlack = 1e-5f;

}  // namespace

// Each sampler gets its own Noise at frequency 1, configured afresh, so no setting leaks from one
// to the next.
TEST(NoiseKernels, EveryRangedSamplerStaysInItsRangeOverRandomPoints) {
    std::mt19937 rng(9);
    for (const Ranged &s : RangedSamplers()) {
        Noise n(61);
        n.SetFrequency(1);
        s.configure(n);
        for (int i = 0; i < 20000; ++i) {
            float p[4];
            RandomPoint(rng, 200, p);
            const float v = s.at(n, p);
            // ASSERT stops at the first sample out of range; a NaN fails both comparisons.
            ASSERT_TRUE(v >= s.lo - kSlack && v <= s.hi + kSlack) << s.name << ": " << v;
        }
    }
}

TEST(NoiseKernels, ExtremeCoordinatesStayInRange) {
    // Past 2^31 cells the cell once wrapped while its fraction did not (values of 1e28, NaN
    // or 999998); at -(2^24 + 2) the cell's float rounded to two below, a fraction of 2.
    const float max = std::numeric_limits<float>::max();
    const float extremes[] = {
        -16777218.0f, 16777218.0f, -33554436.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f, 3e9f,
        -3e9f,        1e30f,       -1e30f,       max,           -max,           kInf,           -kInf};
    const float ordinary[4] = {0.37f, -1.6f, 2.2f, 0.9f};
    for (const Ranged &s : RangedSamplers())
        for (float frequency : {1.0f, 10.0f}) {  // 10 takes the largest floats to infinity
            Noise n(1);
            n.SetFrequency(frequency);
            s.configure(n);
            for (float e : extremes)
                // Each axis alone, then all of them, then all with alternating signs (whose
                // sums met inf - inf in the simplex skew).
                for (int axis = 0; axis <= s.dimensions + 1; ++axis) {
                    float p[4];
                    for (int k = 0; k < 4; ++k)
                        p[k] = axis > s.dimensions                 ? (k % 2 ? -e : e)
                               : axis == s.dimensions || axis == k ? e
                                                                   : ordinary[k];
                    const float v = s.at(n, p);
                    EXPECT_TRUE(v >= s.lo - kSlack && v <= s.hi + kSlack)
                        << s.name << " at " << e << " on axis " << axis << ", frequency " << frequency << ": " << v;
                }
        }
}

TEST(NoiseKernels, AScaledCoordinateThatOverflowsMeetsALacunarityOfZero) {
    // 1e30 times 1e10 overflows; the octaves after it multiply by 0, which took inf to NaN.
    Noise n(4);
    // 1e30 times 1e10 is past the float range, so the scaled coordinate is infinite.
    n.SetFrequency(1e10f);
    // Lacunarity 0 makes the octaves after the first multiply the coordinates by 0.
    n.SetFractalLacunarity(0);
    for (NoiseType type :
         {NoiseType::ValueFractal, NoiseType::PerlinFractal, NoiseType::SimplexFractal, NoiseType::CubicFractal}) {
        n.SetNoiseType(type);
        for (float e : {1e30f, -1e30f}) {
            const float v2 = n.GetNoise(e, 0.5f), v3 = n.GetNoise(0.5f, e, -e);
            EXPECT_TRUE(v2 >= -1 && v2 <= 1) << static_cast<int>(type) << ": " << v2;
            // The 3D bound allows for Perlin's 1.07.
            EXPECT_TRUE(v3 >= -1.07f && v3 <= 1.07f) << static_cast<int>(type) << ": " << v3;
        }
    }
}

TEST(NoiseKernels, NaNCoordinatesGiveNaN) {
    for (const Ranged &s : RangedSamplers()) {
        // Default frequency here: a NaN stays NaN under any scaling.
        Noise n(2);
        s.configure(n);
        for (int axis = 0; axis < s.dimensions; ++axis) {
            float p[4] = {0.37f, -1.6f, 2.2f, 0.9f};
            p[axis] = kNaN;
            const float v = s.at(n, p);
            // White noise hashes the bits of a NaN like any others.
            if (s.name.rfind("white", 0) == 0)
                EXPECT_TRUE(v >= -1 && v < 1) << s.name << ": " << v;
            else
                EXPECT_TRUE(std::isnan(v)) << s.name << " on axis " << axis << ": " << v;
        }
    }
}

TEST(NoiseKernels, OctavesBeyondTheTableReadOnlyInside) {
    // Octave i takes its offset from entry i mod 256, so 600 octaves stay in the table.
    Noise n = Unscaled(13);
    // Octave offsets cycle through the 256 table entries instead of reading past them.
    n.SetFractalOctaves(600);
    // Gain and lacunarity 1 give every octave weight 1 and the same coordinates.
    n.SetFractalGain(1.0f);
    n.SetFractalLacunarity(1.0f);
    for (FractalType t : {FractalType::FBM, FractalType::Billow, FractalType::RigidMulti}) {
        n.SetFractalType(t);
        EXPECT_TRUE(std::isfinite(n.GetValueFractal(0.3f, 0.7f, 1.1f)));
        EXPECT_TRUE(std::isfinite(n.GetSimplexFractal(0.3f, 0.7f)));
    }
    n.SetFractalType(FractalType::FBM);
    // With lacunarity 1 and gain 1, octave i + 256 repeats octave i exactly: 512 octaves are
    // the first 256 twice.
    Noise half = Unscaled(13);
    half.SetFractalGain(1.0f);
    half.SetFractalLacunarity(1.0f);
    half.SetFractalOctaves(256);
    n.SetFractalOctaves(512);
    // Dividing out the bounding recovers the raw sum of the octaves.
    const float once = half.GetPerlinFractal(0.3f, 0.7f) / half.GetFractalBounding();
    const float twice = n.GetPerlinFractal(0.3f, 0.7f) / n.GetFractalBounding();
    // 1e-3 allows for rounding across hundreds of additions.
    EXPECT_NEAR(twice, 2 * once, 1e-3f);
    float x = 0.3f, y = 0.7f;
    // The perturbation with 512 octaves walks the same cycling offsets and must stay finite.
    n.GradientPerturbFractal(x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST(NoiseKernels, SimplexBlendMultipliesOctaves) {
    Noise n = Unscaled(14);
    const Permutation &p = n.GetPermutation();
    const float x = 0.8f, y = -1.9f;
    // The first octave is taken as is; each later one enters as 1 + value × amplitude, with
    // amplitude halving and frequency doubling.
    float expected = n.SingleSimplex(p[0], x, y);
    expected *= n.SingleSimplex(p[1], x * 2, y * 2) * 0.5f + 1;
    expected *= n.SingleSimplex(p[2], x * 4, y * 4) * 0.25f + 1;
    // The product is scaled by the bounding once, at the end.
    EXPECT_EQ(n.SingleSimplexFractalBlend(x, y), expected * n.GetFractalBounding());
}

TEST(NoiseKernels, Simplex2DKeepsItsSeams) {
    // With skew 0.5 and unskew 0.25 a corner's radius reaches past the far edge of its
    // triangle: the value jumps where the lattice cell changes (the lines 1.5 x + 0.5 y =
    // integer). Beside those lines the same small step changes almost nothing.
    const Noise n = Unscaled(15);
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> u(-4, 4);
    // h is small enough that a step of 2h across a seam shows the jump and not the slope.
    const float h = 2e-6f;
    float seam = 0, smooth = 0;
    for (int i = 0; i < 20000; ++i) {
        const float y = u(rng), m = std::round(u(rng));
        const float x = (m - 0.5f * y) / 1.5f;
        seam = std::max(seam, std::fabs(n.GetSimplex(x + h, y) - n.GetSimplex(x - h, y)));
        // Moving x by 0.2 moves 1.5 x + 0.5 y by 0.3, off the seam.
        smooth = std::max(smooth, std::fabs(n.GetSimplex(x + 0.2f + h, y) - n.GetSimplex(x + 0.2f - h, y)));
    }
    // Across the seam the change exceeds 1e-3 while beside it the same step stays under 1e-4; each
    // message shows the other maximum.
    EXPECT_GT(seam, 1e-3f) << smooth;
    EXPECT_LT(smooth, 1e-4f) << seam;
}
