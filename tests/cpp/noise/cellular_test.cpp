// Cellular noise against a brute-force search of the same 3 x 3 (x 3) cells, and gradient
// perturbation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "noise/Lattice.h"
#include "noise/Noise.h"
#include "noise/NoiseTables.h"

using namespace noise;

namespace {

// One feature point as Search finds it: d is its distance from the sample, measured by Measure and
// not rooted, and cell is the integer cell it belongs to, with cell[2] left at 0 in 2D.
struct Candidate {
    double d;
    int cell[3];
};

// Computes the reference distance in double, so it carries less rounding than the float kernel;
// callers compare with tolerances. For v = (0.3, -0.4): Euclidean gives 0.25 (squared, no root),
// Manhattan 0.7, Natural 0.95.
double Measure(CellularDistanceFunction f, const double *v, int dims) {
    double squared = 0, manhattan = 0;
    for (int k = 0; k < dims; ++k) {
        squared += v[k] * v[k];
        manhattan += std::fabs(v[k]);
    }
    // Any function other than Euclidean or Manhattan takes the sum of the two, which is how
    // Natural is measured here.
    return f == CellularDistanceFunction::Euclidean   ? squared
           : f == CellularDistanceFunction::Manhattan ? manhattan
                                                      : squared + manhattan;
}

// Every feature point of the cells within one of the nearest lattice point, nearest first.
std::vector<Candidate> Search(const Noise &n, CellularDistanceFunction f, const float *p, int dims) {
    // Uses the Noise's own permutation, so the cells hash to the same table entries the kernel
    // reads.
    const Permutation &perm = n.GetPermutation();
    // lround picks the nearest lattice point, and the loops below visit it and its neighbours on
    // each side. For p = (2.6, -1.4) that is cx = 3, cy = -1, so x runs 2 to 4 and y runs -2 to 0.
    const int cx = static_cast<int>(std::lround(p[0])), cy = static_cast<int>(std::lround(p[1]));
    // In 2D cz is 0 and the z loop runs once, at z = 0, so 9 cells are searched instead of 27.
    const int cz = dims == 3 ? static_cast<int>(std::lround(p[2])) : 0;
    std::vector<Candidate> found;
    for (int x = cx - 1; x <= cx + 1; ++x)
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int z = dims == 3 ? cz - 1 : 0; z <= (dims == 3 ? cz + 1 : 0); ++z) {
                double v[3];
                if (dims == 3) {
                    // Hash offset 0 selects the cell's entry, which indexes the tables of the
                    // feature point's offset within the cell.
                    const int q = perm.Index(0, x, y, z);
                    // Vector from the sample to the feature point: the cell's integer corner plus
                    // the table offset, less the sample.
                    v[0] = x + double(CELL_3D_X[q]) - p[0];
                    v[1] = y + double(CELL_3D_Y[q]) - p[1];
                    v[2] = z + double(CELL_3D_Z[q]) - p[2];
                } else {
                    const int q = perm.Index(0, x, y);
                    v[0] = x + double(CELL_2D_X[q]) - p[0];
                    v[1] = y + double(CELL_2D_Y[q]) - p[1];
                }
                // Every searched cell is kept, so the result always holds 9 or 27 candidates and
                // callers may read c[1] unguarded.
                found.push_back({Measure(f, v, dims), {x, y, z}});
            }
    // Ascending by distance; stable, so equal distances keep the loop's order (x outermost, then
    // y, then z).
    std::stable_sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.d < b.d; });
    return found;
}

// Three coordinates per point; 2D checks read only the first two.
struct Point {
    float p[3];
};

// Seeded with 6 on every call, so each test sees the same points, each coordinate uniform in [-60,
// 60).
std::vector<Point> Points(int count) {
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> u(-60, 60);
    std::vector<Point> out(count);
    for (Point &pt : out)
        for (float &c : pt.p) c = u(rng);
    return out;
}

// Dispatches on dims to the 2D or 3D cellular overload; frequency is the caller's to set.
float Sample(const Noise &n, const float *p, int dims) {
    return dims == 3 ? n.GetCellular(p[0], p[1], p[2]) : n.GetCellular(p[0], p[1]);
}

}  // namespace

// For each dimension and distance function, every distance return type must equal its formula in
// the nearest (d1) and second nearest (d2) distances found by Search, all shifted down by 1.
TEST(Cellular, DistancesAreTheNearestOfTheNeighbourhood) {
    for (int dims : {2, 3})
        for (CellularDistanceFunction f : {CellularDistanceFunction::Euclidean, CellularDistanceFunction::Manhattan,
                                           CellularDistanceFunction::Natural}) {
            // A fresh Noise per combination; frequency 1 keeps the sampled coordinates the same as
            // those Search receives.
            Noise n(17);
            n.SetFrequency(1);
            n.SetCellularDistanceFunction(f);
            for (const Point &pt : Points(2000)) {
                const std::vector<Candidate> c = Search(n, f, pt.p, dims);
                const double d1 = c[0].d, d2 = c[1].d;
                // Each call resets the return type on the shared n before sampling, so the checks
                // below may run in any order.
                const auto value = [&](CellularReturnType type) {
                    n.SetCellularReturnType(type);
                    return double(Sample(n, pt.p, dims));
                };
                // 1e-4 absorbs the gap between the float kernel and the double reference.
                const double tol = 1e-4;
                EXPECT_NEAR(value(CellularReturnType::Distance), d1 - 1, tol);
                EXPECT_NEAR(value(CellularReturnType::Distance2), d2 - 1, tol);
                EXPECT_NEAR(value(CellularReturnType::Distance2Add), d2 + d1 - 1, tol);
                EXPECT_NEAR(value(CellularReturnType::Distance2Sub), d2 - d1 - 1, tol);
                EXPECT_NEAR(value(CellularReturnType::Distance2Mul), d2 * d1 - 1, tol);
                // Distance2Div is d1 / d2, which is at most 1 since d1 is the nearer, so after the
                // shift it is at most 0; e.g. d1 = 0.25, d2 = 0.5 gives -0.5. The division widens
                // the error, hence the looser 1e-3.
                const double quotient = value(CellularReturnType::Distance2Div);
                EXPECT_NEAR(quotient, d1 / d2 - 1, 1e-3);
                EXPECT_LE(quotient, 0.0);
            }
        }
}

// The return type is left as constructed; the sample must equal the integer white noise of the
// nearest cell's coordinates.
TEST(Cellular, CellValueIsTheHashOfTheNearestCell) {
    Noise n(23);
    n.SetFrequency(1);
    for (int dims : {2, 3})
        for (const Point &pt : Points(2000)) {
            const std::vector<Candidate> c = Search(n, CellularDistanceFunction::Euclidean, pt.p, dims);
            if (c[1].d - c[0].d < 1e-4) continue;  // a near tie: float rounding may pick either
            // Only the cell, not the feature point, feeds the expected value.
            const int *cell = c[0].cell;
            const float expected =
                dims == 3 ? n.GetWhiteNoiseInt(cell[0], cell[1], cell[2]) : n.GetWhiteNoiseInt(cell[0], cell[1]);
            EXPECT_EQ(Sample(n, pt.p, dims), expected);
        }
}

// Search is run at the point so the check confirms no other feature point lies nearer before the
// kernel's value is checked.
TEST(Cellular, SquaredEuclideanDistanceOfAPointNearby) {
    // At the feature point of cell (4, 5, 6) moved 0.3 along x, that point is 0.09 away
    // squared unless another lies nearer.
    Noise n(29);
    n.SetFrequency(1);
    n.SetCellularReturnType(CellularReturnType::Distance);
    // The same hash the kernel uses for cell (4, 5, 6), giving that cell's feature point offsets.
    const int q = n.GetPermutation().Index(0, 4, 5, 6);
    const float p[3] = {4 + CELL_3D_X[q] + 0.3f, 5 + CELL_3D_Y[q], 6 + CELL_3D_Z[q]};
    const std::vector<Candidate> c = Search(n, CellularDistanceFunction::Euclidean, p, 3);
    // 0.3 squared is 0.09: the Euclidean measure is not rooted.
    EXPECT_NEAR(c[0].d, 0.09, 1e-6);
    // Distance returns d1 - 1, so 0.09 - 1 = -0.91.
    EXPECT_NEAR(n.GetCellular(p[0], p[1], p[2]), -0.91f, 1e-6f);
}

TEST(Cellular, NoiseLookupSamplesTheLookupAtTheFeaturePoint) {
    Noise n(31);
    n.SetFrequency(1);
    n.SetCellularReturnType(CellularReturnType::NoiseLookup);
    const float p[3] = {3.3f, -7.6f, 12.2f};
    // Without a lookup generator the type gives 0.
    EXPECT_EQ(n.GetCellular(p[0], p[1], p[2]), 0.0f);
    EXPECT_EQ(n.GetCellular(p[0], p[1]), 0.0f);

    // The lookup has its own seed, type and frequency; GetNoise on it applies its frequency 0.3 to
    // the feature point's coordinates.
    auto lookup = std::make_unique<Noise>(5);
    lookup->SetNoiseType(NoiseType::Perlin);
    lookup->SetFrequency(0.3f);
    // The raw pointer is taken before the move, since n owns the lookup afterwards.
    const Noise *l = lookup.get();
    // SetCellularNoiseLookup hands back the lookup it replaces, which is null because none was
    // set.
    ASSERT_EQ(n.SetCellularNoiseLookup(std::move(lookup)), nullptr);
    const Permutation &perm = n.GetPermutation();
    for (int dims : {2, 3}) {
        const std::vector<Candidate> c = Search(n, CellularDistanceFunction::Euclidean, p, dims);
        const int *cell = c[0].cell;
        float expected;
        if (dims == 3) {
            const int q = perm.Index(0, cell[0], cell[1], cell[2]);
            // The expected value is the lookup sampled at the nearest feature point itself (cell
            // plus table offset), not at p.
            expected = l->GetNoise(cell[0] + CELL_3D_X[q], cell[1] + CELL_3D_Y[q], cell[2] + CELL_3D_Z[q]);
        } else {
            const int q = perm.Index(0, cell[0], cell[1]);
            expected = l->GetNoise(cell[0] + CELL_2D_X[q], cell[1] + CELL_2D_Y[q]);
        }
        EXPECT_EQ(Sample(n, p, dims), expected) << dims;
        // A nonzero expectation keeps this from passing by the 0 that the no-lookup case gives.
        EXPECT_NE(expected, 0.0f);
    }
}

TEST(Cellular, NoiseLookupAtACoordinateScaledToInfinity) {
    // The feature point of an infinite coordinate lay at infinity, which a lookup of
    // frequency 0 scaled to NaN.
    Noise n(33);
    // 1e30 times ±1e10 is beyond the largest float, so the scaled coordinate is infinite.
    n.SetFrequency(1e30f);
    n.SetCellularReturnType(CellularReturnType::NoiseLookup);
    auto lookup = std::make_unique<Noise>(6);
    lookup->SetNoiseType(NoiseType::Value);
    // A lookup frequency of 0 multiplies an infinite feature point coordinate by 0.
    lookup->SetFrequency(0);
    ASSERT_EQ(n.SetCellularNoiseLookup(std::move(lookup)), nullptr);
    for (float e : {1e10f, -1e10f}) {
        const float v2 = n.GetCellular(e, 0.5f), v3 = n.GetCellular(0.5f, 2.5f, e);
        // Written as two comparisons so that a NaN, which fails both, fails the check.
        EXPECT_TRUE(v2 >= -1 && v2 <= 1) << e << ": " << v2;
        EXPECT_TRUE(v3 >= -1 && v3 <= 1) << e << ": " << v3;
    }
}

TEST(GradientPerturb, ZeroAmplitudeLeavesTheCoordinates) {
    Noise n(37);
    // With amplitude 0 the displacement is a product by 0, so each coordinate must come back bit
    // for bit.
    n.SetGradientPerturbAmp(0);
    float x = 12.5f, y = -3.75f, z = 8.0f;
    n.GradientPerturb(x, y, z);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, -3.75f);
    EXPECT_EQ(z, 8.0f);
    // The fractal form is checked on the same, still unmoved, coordinates.
    n.GradientPerturbFractal(x, y);
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, -3.75f);
}

TEST(GradientPerturb, DisplacementIsBoundedAndSmooth) {
    // The displacement blends vectors of length 0.45, so it is at most 0.45 times the amplitude.
    Noise n(41);
    // Frequency 0.2 spreads the 200-wide range over about 40 cells per axis.
    n.SetFrequency(0.2f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-100, 100);
    for (int i = 0; i < 20000; ++i) {
        const float x0 = u(rng), y0 = u(rng), z0 = u(rng);
        float x = x0, y = y0, z = z0;
        n.GradientPerturb(x, y, z);
        // 2.2222223 is the amplitude the bound assumes when none is set; 1e-4 allows for float
        // rounding.
        EXPECT_LE(std::hypot(x - x0, y - y0, z - z0), 0.45 * 2.2222223 + 1e-4);
        float x2 = x0, y2 = y0;
        n.GradientPerturb(x2, y2);
        EXPECT_LE(std::hypot(x2 - x0, y2 - y0), 0.45 * 2.2222223 + 1e-4);
        // A step of 1e-3 in x must move the displaced point by less than 0.02, which includes the
        // step itself, so the displacement is continuous.
        float xs = x0 + 1e-3f, ys = y0, zs = z0;
        n.GradientPerturb(xs, ys, zs);
        EXPECT_LT(std::hypot(xs - x, ys - y, zs - z), 0.02);
    }
}

TEST(GradientPerturb, ExtremeCoordinatesMoveByAtMostTheAmplitude) {
    // Past 2^31 the wrapped cell's fraction made the moves infinite or NaN; at -(2^24 + 2)
    // a fraction of 2 stretched the blend of offsets 32-fold.
    const float max = std::numeric_limits<float>::max(), inf = std::numeric_limits<float>::infinity();
    // -16777218 is -(2^24 + 2), where floats are spaced 2 apart; 2^31 and beyond is past the int
    // range of the cell index.
    const float extremes[] = {-16777218.0f, 2147483648.0f, -2147483648.0f, 3e9f, -1e30f, max, -max, inf};
    const float ordinary[3] = {12.5f, -3.75f, 0.3f};
    Noise n(53);
    // One octave moves by 0.45 times the amplitude; three by that times the bounding
    // times 1 + 0.5 + 0.25, which is the same.
    const double reach = 0.45 * n.GetGradientPerturbAmp();
    for (float e : extremes)
        for (int axis = 0; axis <= 3; ++axis) {
            float start[3];
            // Axes 0 to 2 put the extreme on one coordinate; axis 3 puts it on all three. In 2D,
            // axis 2 leaves both used coordinates ordinary.
            for (int k = 0; k < 3; ++k) start[k] = axis == 3 || axis == k ? e : ordinary[k];
            for (bool fractal : {false, true})
                for (int dims : {2, 3}) {
                    float p[3] = {start[0], start[1], start[2]};
                    if (dims == 2)
                        fractal ? n.GradientPerturbFractal(p[0], p[1]) : n.GradientPerturb(p[0], p[1]);
                    else
                        fractal ? n.GradientPerturbFractal(p[0], p[1], p[2]) : n.GradientPerturb(p[0], p[1], p[2]);
                    for (int k = 0; k < dims; ++k) {
                        // An infinite coordinate plus any finite move stays infinite, so it must
                        // come back exactly.
                        if (std::isinf(start[k])) {
                            EXPECT_EQ(p[k], start[k]);
                            continue;
                        }
                        // Beyond the reach only by the rounding of the sum.
                        const double moved = std::fabs(double(p[k]) - start[k]);
                        // The spacing of floats just above |start|: at 2^31 it is 256, so adding a
                        // move under 1 may round by that much.
                        const double ulp = std::nextafter(std::fabs(start[k]), inf) - std::fabs(start[k]);
                        EXPECT_LE(moved, reach + 1e-5 + ulp)
                            << e << " on axis " << axis << (fractal ? ", fractal " : ", ") << dims << "D: " << p[k];
                    }
                }
        }
}

TEST(GradientPerturb, AnOverflowingFrequencyLeavesAZeroCoordinateInPlace) {
    // With amplitude 0 nothing moves; the third octave's frequency, 1e30 * 1e10^2,
    // overflows, and times a coordinate of 0 it gave NaN.
    Noise n(59);
    // The three lines set up the overflow the comment above describes, with amplitude 0 so any
    // movement is wrong.
    n.SetFrequency(1e30f);
    n.SetFractalLacunarity(1e10f);
    n.SetGradientPerturbAmp(0);
    float x = 0, y = 0, z = 0;
    n.GradientPerturbFractal(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    float u = 0, v = 0;
    n.GradientPerturbFractal(u, v);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(GradientPerturb, FractalAppliesScaledOctavesInTurn) {
    // Three octaves with amplitudes 2.2222223 * 0.5714286 times 1, 0.5 and 0.25, at
    // frequencies 0.01, 0.02 and 0.04, each moving the already moved coordinates.
    const Noise n(43);
    const Permutation &p = n.GetPermutation();
    float x = 140.5f, y = -77.25f, z = 33.0f;
    float ex = x, ey = y, ez = z;
    // The fractal form scales the amplitude by the fractal bounding; 0.01 is the frequency the
    // expected octaves assume when none is set.
    float amp = n.GetGradientPerturbAmp() * n.GetFractalBounding(), freq = 0.01f;
    for (int i = 0; i < 3; ++i) {
        // Octave i uses permutation entry i as its offset and moves the coordinates already moved
        // by the octaves before it.
        n.SingleGradientPerturb(p[i], amp, freq, ex, ey, ez);
        // Halving the amplitude and doubling the frequency is the octave rule this expectation
        // assumes; the result must match bit for bit.
        amp *= 0.5f;
        freq *= 2;
    }
    n.GradientPerturbFractal(x, y, z);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
    EXPECT_EQ(z, ez);
    // Guards against both sides leaving the point unmoved, which would also make them equal.
    EXPECT_NE(x, 140.5f);

    Noise one(43);
    // An octave count of 0 is run as one octave, so the fractal form matches a single perturbation
    // with entry 0.
    one.SetFractalOctaves(0);  // still one octave
    float a = 140.5f, b = -77.25f, c = a, d = b;
    one.GradientPerturbFractal(a, b);
    // The permutation p comes from n, built with the same seed 43, so it is taken to be the
    // permutation of one as well.
    one.SingleGradientPerturb(p[0], one.GetGradientPerturbAmp() * one.GetFractalBounding(), 0.01f, c, d);
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
}

TEST(GradientPerturb, SingleUsesTheSettings) {
    Noise n(47);
    n.SetFrequency(0.3f);
    n.SetGradientPerturbAmp(1.5f);
    float x = 2.2f, y = 9.1f, ex = x, ey = y;
    n.GradientPerturb(x, y);
    // The non-fractal form uses offset 0 and the set amplitude and frequency as they are, with no
    // fractal bounding.
    n.SingleGradientPerturb(0, 1.5f, 0.3f, ex, ey);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
    EXPECT_NE(x, 2.2f);
}
